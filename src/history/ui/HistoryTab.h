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

private:
    void salesCellClicked();
    void trim();

    HistoryEditing &m_editing;
    ClosedPackActions &m_receptions;
    Messenger &m_messenger;
    GridView *m_salesView;
    QAction *m_saveSalesHistory;
    QAction *m_trimSalesHistory;
    QAction *m_deleteSoldPacks;
};
