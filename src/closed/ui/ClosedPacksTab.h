#pragma once

#include <QWidget>

class GridView;
class QLineEdit;
class SessionState;
class Table;

/// The tab "ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ": the reception field above the closed-packs table and the check
/// field below it, with the table's menu of closed-pack actions.
class ClosedPacksTab : public QWidget
{
    Q_OBJECT

public:
    ClosedPacksTab(Table &closedPacks, const SessionState &session, QWidget *parent = nullptr);

private:
    void buildMenu();
    void showToday();

    const SessionState &m_session;
    QLineEdit *m_receptionField;
    GridView *m_closedPacksView;
    QLineEdit *m_checkField;
    /// Hidden; follows today's date in the short date format in force.
    QLineEdit *m_todayField;
};
