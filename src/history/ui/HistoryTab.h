#pragma once

#include <QWidget>

class ClosedPackActions;
class GridView;
class HistoryEditing;
class Messenger;
class QAction;
class Table;

/// The tab "ΙΣΤΟΡΙΚΟ": the sales history and the reception history on two inner tabs, each
/// with its context menu.
class HistoryTab : public QWidget
{
    Q_OBJECT

public:
    HistoryTab(HistoryEditing &editing, ClosedPackActions &receptions, Table &salesHistory, Table &receptionHistory,
               Messenger &messenger, QWidget *parent = nullptr);

    /// The tab opens on the newest rows of both histories.
    void showNewest();
    /// Whatever the header clicks did, the sales history shows its rows in their order of entry.
    void showInEntryOrder();

private:
    void salesCellClicked();
    void trim();

    HistoryEditing &m_editing;
    ClosedPackActions &m_receptions;
    Messenger &m_messenger;
    GridView *m_salesView;
    GridView *m_receptionView;
    QAction *m_saveSalesHistory;
    QAction *m_trimSalesHistory;
    QAction *m_deleteSoldPacks;
};
