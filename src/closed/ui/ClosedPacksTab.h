#pragma once

#include <QWidget>

class ClosedPackActions;
class GridView;
class QAction;
class QMenu;
class Messenger;
class QLineEdit;
class Receptions;
class SessionState;
class Sounds;
class Table;

/// The tab "ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ": the reception field above the closed-packs table and the check
/// field below it, with the table's menu of closed-pack actions.
class ClosedPacksTab : public QWidget
{
    Q_OBJECT

public:
    ClosedPacksTab(Receptions &receptions, ClosedPackActions &actions, Table &closedPacks,
                   const SessionState &session, Messenger &messenger, Sounds &sounds,
                   QWidget *parent = nullptr);

    /// Watching mode shows another agency's data: nothing is received or checked here then.
    void setScanningEnabled(bool enabled);

signals:
    /// A scan was refused, for the reason given in the program's words.
    void refused(const QString &reason);
    /// The operator asked for a date change (whether or not it goes through).
    void dateChangeRequested();
    /// A reception date was changed: the days since reception are due again.
    void receptionDateChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void menuRequested(const QPoint &position);
    /// The pointer is over the marked row, which holds a pack; says so when it is not over it.
    bool guardMarkedRow();
    void leave(int how);
    /// Rows moved or went: the marked row number may now hold another pack.
    void forgetMark();
    void changeDate();
    void showToday();
    void receptionEntered();
    void checkEntered();

    Receptions &m_receptions;
    ClosedPackActions &m_actions;
    const SessionState &m_session;
    Messenger &m_messenger;
    Sounds &m_sounds;
    QLineEdit *m_receptionField;
    GridView *m_closedPacksView;
    QLineEdit *m_checkField;
    QMenu *m_menu;
    QAction *m_dateChange;
    QAction *m_sellWhole;
    QAction *m_return;
    QAction *m_vendingMachine;
    QAction *m_save;
    /// The row the operator last clicked, and the row the menu was opened over (0: none).
    int m_markedRow = 0;
    int m_pointerRow = 0;
    /// Hidden; follows today's date in the short date format in force.
    QLineEdit *m_todayField;
};
