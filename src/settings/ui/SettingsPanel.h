#pragma once

#include <QWidget>

class Firewall;
class GridView;
class MailReports;
class Messenger;
class QFrame;
class QLineEdit;
class QPushButton;
class QTimer;
class SettingsEditing;
class Sounds;
class Table;

/// The right half of the tab "ΡΥΘΜΙΣΕΙΣ": the settings table and its buttons, kept under the
/// yellow lock panel until the admin code is typed, and the two buttons outside the lock.
class SettingsPanel : public QWidget
{
    Q_OBJECT

public:
    SettingsPanel(SettingsEditing &editing, MailReports &mail, Table &settingsTable, Messenger &messenger,
                  Sounds &sounds, Firewall &firewall, QWidget *parent = nullptr);

    /// A value still in an open cell editor is taken into the table, as Enter would.
    void commitOpenEdit();

signals:
    /// Why a value of the settings will not be read as it is written; for the status bar.
    void refused(const QString &reason);
    /// "ΠΑΡΑΓΓΕΛΙΑ ΣΚΡΑΤΣ", outside the lock.
    void orderSuggestionRequested();
    /// "ΕΠΑΝΑΦΟΡΑ ΑΝΤΙΓΡΑΦΟΥ", behind the lock.
    void restoreRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildLockPanel();
    void placeLockPanel();
    void adminCodeEntered();
    void showWhyMisread(int number, const QString &value);
    void mailAdminCode();
    void adminCodeMailed(bool sent);
    void resetClicked();
    void showResetArmed(bool armed);
    void resetEverything();
    void allowThroughFirewall();

    SettingsEditing &m_editing;
    MailReports &m_mail;
    Messenger &m_messenger;
    Sounds &m_sounds;
    Firewall &m_firewall;
    Table &m_settingsTable;

    /// The part of the panel that the lock covers.
    QWidget *m_lockedArea;
    GridView *m_settingsView;
    QPushButton *m_saveButton;
    QPushButton *m_resetButton;
    /// The lock, 431 px high, over the settings table and the save, reset and firewall
    /// buttons. While it is shown they are disabled as well; hiding it gives them back.
    QFrame *m_lock;
    QLineEdit *m_adminCodeField;
    /// "ΣΤΕΙΛΕ ΚΩΔΙΚΟ ΣΤΟ ΕΜΑΙΛ": once per start of the program.
    QPushButton *m_mailCodeButton;
    /// Disarms the reset button three seconds after its first click.
    QTimer *m_resetTimer;
};
