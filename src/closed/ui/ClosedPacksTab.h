#pragma once

#include <QWidget>

class GridView;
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
    ClosedPacksTab(Receptions &receptions, Table &closedPacks, const SessionState &session, Messenger &messenger,
                   Sounds &sounds, QWidget *parent = nullptr);

    /// Watching mode shows another agency's data: nothing is received or checked here then.
    void setScanningEnabled(bool enabled);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void showToday();
    void receptionEntered();
    void checkEntered();

    Receptions &m_receptions;
    const SessionState &m_session;
    Messenger &m_messenger;
    Sounds &m_sounds;
    QLineEdit *m_receptionField;
    GridView *m_closedPacksView;
    QLineEdit *m_checkField;
    /// Hidden; follows today's date in the short date format in force.
    QLineEdit *m_todayField;
};
