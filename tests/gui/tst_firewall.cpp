#include "ProgramFixture.h"
#include "app/ui/SettingsTab.h"
#include "seams/SystemFirewall.h"
#include "settings/ui/SettingsPanel.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

/// Opens the admin lock of @p panel with the first-use code, as the operator types it.
void unlock(QWidget *panel)
{
    auto *code = child<QLineEdit>(panel, u"Edit6"_s);
    code->setFocus();
    QTest::keyClicks(code, u"6284"_s);
    QTest::keyClick(code, Qt::Key_Return);
    // isVisible() is also false inside a hidden window, so the caller shows the panel first. A
    // failed QVERIFY leaves only this helper; the calling test runs on.
    QVERIFY(!child<QFrame>(panel, u"Panel2"_s)->isVisible());
}

/// The settings tab of @p p, shown.
SettingsTab *showSettingsTab(Program &p)
{
    p.window->show();
    p.control<QTabWidget>(u"LMDPageControl1"_s)->setCurrentIndex(5);
    return child<SettingsTab>(p.window.get(), QString());
}

/// Whether this Windows program runs under Wine, whose firewall takes the calls and keeps
/// nothing: only there may a test add an entry for real.
bool underWine()
{
#ifdef Q_OS_WIN
    return GetProcAddress(GetModuleHandleW(L"ntdll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}

} // namespace

class TestFirewall : public QObject
{
    Q_OBJECT

private slots:
    void buttonWaitsForTheAdminCode();
    void clickAddsThisProgram_data();
    void clickAddsThisProgram();
    void otherSystemsNeedNoEntry();
    void windowsFirewallTakesTheProgram();
};

void TestFirewall::buttonWaitsForTheAdminCode()
{
    TempFolders folders;
    Program p(folders);
    SettingsTab *tab = showSettingsTab(p);
    auto *button = child<QPushButton>(tab, u"Button29"_s);
    QCOMPARE(button->text(), u"FireWall (Run App As Admin)"_s);

    // The page is still locked, so this click must leave no request behind.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(p.firewall.requests.isEmpty());

    unlock(tab);
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // Exactly one: the click made before unlocking was dropped, not kept for later.
    QCOMPARE(p.firewall.requests.size(), 1);
}

void TestFirewall::clickAddsThisProgram_data()
{
    QTest::addColumn<FirewallResult::Outcome>("outcome");
    QTest::addColumn<QString>("systemText");
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QStringList>("errors");

    const QString refused
        = u"Το πρόγραμμα δεν καταχωρήθηκε στο τείχος προστασίας των Windows. Το σύστημα απάντησε: "
          u"%1\nΑν το πρόγραμμα δεν τρέχει ως διαχειριστής, ξεκινήστε το ως διαχειριστής και "
          u"δοκιμάστε ξανά."_s;
    // Added as asked: the operator is not interrupted.
    QTest::newRow("added") << FirewallResult::Outcome::Allowed << QString() << 0u << QStringList();
    // A Greek system's own text stands unchanged inside the Greek.
    QTest::newRow("refused, Greek system")
        << FirewallResult::Outcome::Failed << u"Δεν επιτρέπεται η πρόσβαση."_s << 0x80070005u
        << QStringList { refused.arg(u"Δεν επιτρέπεται η πρόσβαση."_s) };
    // A system in another language: the common reasons in Greek, any other by its code.
    QTest::newRow("refused, English system")
        << FirewallResult::Outcome::Failed << u"Access is denied."_s << 0x80070005u
        << QStringList { refused.arg(u"Δεν επιτρέπεται η πρόσβαση."_s) };
    QTest::newRow("no firewall service, English system")
        << FirewallResult::Outcome::Failed << u"The service cannot be started."_s << 0x80070422u
        << QStringList { refused.arg(u"Η υπηρεσία του τείχους προστασίας είναι απενεργοποιημένη."_s) };
    QTest::newRow("unknown reason, English system")
        << FirewallResult::Outcome::Failed << u"Unspecified error"_s << 0x80004005u
        << QStringList { refused.arg(u"σφάλμα συστήματος με κωδικό 0x80004005"_s) };
    QTest::newRow("refused without a text") << FirewallResult::Outcome::Failed << QString() << 0u
                                            << QStringList { refused.arg(u"άγνωστο σφάλμα"_s) };
}

void TestFirewall::clickAddsThisProgram()
{
    QFETCH(FirewallResult::Outcome, outcome);
    QFETCH(QString, systemText);
    QFETCH(quint32, code);
    QFETCH(QStringList, errors);
    TempFolders folders;
    Program p(folders);
    p.firewall.answer.outcome = outcome;
    p.firewall.answer.systemText = systemText;
    p.firewall.answer.code = code;
    p.firewall.answer.detail = u"INetFwAuthorizedApplications::Add: 0x%1"_s.arg(code, 8, 16, QChar(u'0'));
    SettingsTab *tab = showSettingsTab(p);
    unlock(tab);

    // The system's own text and code go to the log whatever the operator is shown.
    if (outcome == FirewallResult::Outcome::Failed)
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(u'^'
                               + QRegularExpression::escape(u"Firewall entry refused: "_s
                                                            + p.firewall.answer.detail + u' ' + systemText)
                               + u'$'));
    QTest::mouseClick(child<QPushButton>(tab, u"Button29"_s), Qt::LeftButton);

    // The running program itself, not a fixed installation path.
    const QList<std::pair<QString, QString>> expected { { QCoreApplication::applicationFilePath(),
                                                          u"Velkaro"_s } };
    QCOMPARE(p.firewall.requests, expected);
    QCOMPARE(p.messenger.errors, errors);
    QVERIFY(p.messenger.messages.isEmpty());
    QVERIFY(p.messenger.questions.isEmpty());
}

void TestFirewall::otherSystemsNeedNoEntry()
{
#ifdef Q_OS_WIN
    // QSKIP returns from the slot, so on Windows no SystemFirewall is created and nothing is
    // clicked.
    QSKIP("on Windows the real firewall would be changed");
#endif
    TempFolders folders;
    Program p(folders);
    SystemFirewall system;
    // Only the firewall differs from the fixture's; the messages and sounds still arrive in p,
    // where the checks below read them.
    SettingsPanel panel(p.context.settingsEditing, p.context.mailReports, p.context.data.settingsTable,
                        p.messenger, p.sounds, system);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    unlock(&panel);

    QTest::mouseClick(child<QPushButton>(&panel, u"Button29"_s), Qt::LeftButton);

    QCOMPARE(p.messenger.messages,
             QStringList { u"Το τείχος προστασίας αυτού του συστήματος δεν χρειάζεται "
                           u"καταχώρηση για το πρόγραμμα. Δεν άλλαξε τίποτα."_s });
    QVERIFY(p.messenger.errors.isEmpty());
    QCOMPARE(p.sounds.beeps + p.sounds.warnings, 0);
}

void TestFirewall::windowsFirewallTakesTheProgram()
{
#ifndef Q_OS_WIN
    QSKIP("the Windows firewall is on Windows only");
#endif
    if (!underWine())
        QSKIP("on Windows the real firewall would be changed; Wine's keeps nothing");
    TempFolders folders;
    Program p(folders);
    SystemFirewall system;
    SettingsPanel panel(p.context.settingsEditing, p.context.mailReports, p.context.data.settingsTable,
                        p.messenger, p.sounds, system);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    unlock(&panel);

    // The back end's COM calls, one after the other, with this program's path: accepted.
    QTest::mouseClick(child<QPushButton>(&panel, u"Button29"_s), Qt::LeftButton);
    QVERIFY(p.messenger.errors.isEmpty());
    QVERIFY(p.messenger.messages.isEmpty());

    // A call the firewall refuses (no program named) comes back with the step, the code and
    // the system's own text.
    const FirewallResult refused = system.allowProgram(QString(), u"Velkaro"_s);
    QCOMPARE(refused.outcome, FirewallResult::Outcome::Failed);
    QCOMPARE(refused.detail, u"INetFwAuthorizedApplication::put_ProcessImageFileName: 0x80070057"_s);
    QCOMPARE(refused.code, 0x80070057u);
    QVERIFY(!refused.systemText.isEmpty());
}

QTEST_MAIN(TestFirewall)
#include "tst_firewall.moc"
