#pragma once

#include <QWidget>

class QAction;
class Table;

/// The tab "ΙΣΤΟΡΙΚΟ": the sales history and the reception history on two inner tabs, each
/// with its context menu.
class HistoryTab : public QWidget
{
    Q_OBJECT

public:
    HistoryTab(Table &salesHistory, Table &receptionHistory, QWidget *parent = nullptr);

    /// The deletions from both histories are offered only when the settings allow them.
    void setDeletionAllowed(bool allowed);

private:
    QAction *m_trimSalesHistory;
    QAction *m_deleteSoldPacks;
};
