#pragma once

#include <QWidget>

#include <functional>

class GridView;
class HistoryEditing;
class Messenger;
class QAction;
class QListWidget;
class Table;

/// The tab "ΙΣΤΟΡΙΚΟ": the sales history and the reception history on two inner tabs, each
/// with its context menu; then the shifts beside the till, with a line per operator under them,
/// and the record of corrections, newest first, both read-only.
class HistoryTab : public QWidget
{
    Q_OBJECT

public:
    HistoryTab(HistoryEditing &editing, Table &salesHistory, Table &receptionHistory, Table &shiftTill,
               Table &corrections, Messenger &messenger, QWidget *parent = nullptr);

    /// "ΔΙΑΓΡΑΦΗ ΠΟΥΛΗΜΕΝΑ ΠΑΚΕΤΑ" clears the reception history by the receptions' own rule:
    /// @p allowed says, each time a menu opens, whether it is offered (until set, it is not);
    /// the item then asks for it with soldPacksDeletionRequested().
    void setSoldPacksDeletion(std::function<bool()> allowed);

    /// The tab opens on the newest rows of both histories.
    void showNewest();
    /// Whatever the header clicks did, the sales history shows its rows in their order of entry.
    void showInEntryOrder();

signals:
    void soldPacksDeletionRequested();

private:
    void offerDeletions();
    void salesCellClicked();
    void trim();
    void showOperatorSums();

    HistoryEditing &m_editing;
    std::function<bool()> m_soldPacksDeletionAllowed;
    Messenger &m_messenger;
    GridView *m_salesView;
    GridView *m_receptionView;
    GridView *m_tillView;
    QListWidget *m_operatorSums;
    GridView *m_correctionsView;
    QAction *m_saveSalesHistory;
    QAction *m_trimSalesHistory;
    QAction *m_deleteSoldPacks;
};
