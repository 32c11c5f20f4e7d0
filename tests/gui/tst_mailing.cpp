/*
 * Drives the whole program through its widgets and checks the mails it sends to a test SMTP relay.
 * Each test fills a temporary data folder, starts the program with the relay's host, port and CA
 * file, triggers a closing, a login or the code button, and then looks at the relay, the sounds
 * and the messenger. Sending is asynchronous, so a signal spy marks the end of a mail, while tests
 * that expect no mail wait a fixed time. The settings have to be on disk before the program is
 * constructed, because it reads them as it starts.
 */
#include "ProgramFixture.h"
#include "SmtpRelay.h"
#include "mail/tables/MailLogFile.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

/// An agency in use with one 2-euro game, a contact address and the relay's account in
/// settings rows 2 and 3; @p settings on top.
void prepareAgency(const QString &dataDir, const QList<std::pair<int, QString>> &settings = {})
{
    // Extra settings are appended after these, so a row can appear twice; the test without a
    // contact address relies on the later, empty entry winning.
    const QList<std::pair<int, QString>> inUse { { SettingsRow::AdminCode, u"9731"_s },
                                                 { SettingsRow::OrderSuggestion, u"0"_s },
                                                 { SettingsRow::ContactEmail, u"owner@example.gr"_s },
                                                 { SettingsRow::MailUser, SmtpRelay::User },
                                                 { SettingsRow::MailPassword, SmtpRelay::Password } };
    prepareOneGameAgency(dataDir, inUse + settings, true);
}

/// The program's configuration, sending to @p relay.
AppConfig sendingTo(const TempFolders &folders, const SmtpRelay &relay)
{
    // Works on a copy of the folders' configuration. The port is read at the moment of the call,
    // so the relay must already be constructed.
    AppConfig config = folders.config();
    config.mailHost = relay.relay().host;
    config.mailPort = relay.port();
    config.mailCaFile = relay.caFile();
    return config;
}

// Reads the log from disk rather than from the program's memory, so a test sees what would survive
// a restart.
QStringList mailFile(const TempFolders &folders)
{
    return DataStore::bytesToLines(readFile(folders.dataPath(MailLogFile::descriptor().file)));
}

// Scans one ticket before pressing the closing button; Return is what submits the typed code.
void closeAShift(Program &p)
{
    QLineEdit *field = p.control<QLineEdit>(u"Edit1"_s);
    QTest::keyClicks(field, u"0123000000109942"_s);
    QTest::keyClick(field, Qt::Key_Return);
    p.control<QPushButton>(u"LMDButton1"_s)->click();
}

// The window has to be shown first, since isVisible() is false for any widget whose window is
// hidden.
QLineEdit *lockField(Program &p)
{
    p.window->show();
    p.control<QTabWidget>(u"LMDPageControl1"_s)->setCurrentIndex(5);
    return p.control<QLineEdit>(u"Edit6"_s);
}

} // namespace

class TestMailing : public QObject
{
    Q_OBJECT

private slots:
    void reportAfterAClosing();
    void reportWithTheRelayDown();
    void noReportWithRow5Off();
    void loginNotices();
    void adminCodeOncePerStart();
    void adminCodeThatCannotBeSent();
    void adminCodeWithoutContactDoesNothing();
};

void TestMailing::reportAfterAClosing()
{
    // The relay and the folders are declared before the program so that they are destroyed after
    // it.
    SmtpRelay relay;
    TempFolders folders;
    prepareAgency(folders.dataDir(), { { SettingsRow::MailReport, u"1"_s } });
    Program p(sendingTo(folders, relay));
    // A spy records only what is emitted after its creation, so it has to exist before the
    // closing.
    QSignalSpy finished(&p.context.mailReports, &MailReports::reportFinished);
    closeAShift(p);
    QCOMPARE(p.sounds.beeps, 1); // the closing's own
    // 15000 ms is only the upper limit; wait() returns as soon as the signal arrives.
    QVERIFY(finished.wait(15000));
    QVERIFY(finished.first().first().toBool());
    QCOMPARE(p.sounds.beeps, 2); // and the report's

    QCOMPARE(relay.messageCount(), 1);
    const QByteArray eml = relay.message(1);
    QCOMPARE(SmtpRelay::subjectOf(eml), u"Velkaro"_s);
    QCOMPARE(SmtpRelay::headerOf(eml, "To"), u"<owner@example.gr>"_s);
    QCOMPARE(relay.envelope(1).last(), u"tls"_s);
    const QString body = SmtpRelay::bodyOf(eml);
    QVERIFY2(body.startsWith(u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ<br>"_s), qPrintable(body));
    // The agency line closes the mail but is not part of the log, as the test with the stopped
    // relay shows.
    QVERIFY(
        body.endsWith(u"ΑΝΑΦΟΡΑ ΠΡΑΚΤΟΡΕΙΟΥ:123456 <br><br>----------------------------------- <br><br>"_s));
    // A sent report empties the log without deleting it, so existence and emptiness are checked
    // separately.
    QVERIFY(QFile::exists(folders.dataPath(MailLogFile::descriptor().file)));
    QCOMPARE(mailFile(folders), QStringList());
    QVERIFY(p.messenger.errors.isEmpty());
}

void TestMailing::reportWithTheRelayDown()
{
    SmtpRelay relay;
    relay.stop();
    TempFolders folders;
    prepareAgency(folders.dataDir(), { { SettingsRow::MailReport, u"1"_s } });
    Program p(sendingTo(folders, relay));
    QSignalSpy finished(&p.context.mailReports, &MailReports::reportFinished);
    closeAShift(p);
    QVERIFY(finished.wait(15000));
    // The signal also reports failure, with false as its first argument.
    QVERIFY(!finished.first().first().toBool());
    // Nothing shown to the operator; the report waits in the file for the next one.
    QVERIFY(p.messenger.errors.isEmpty());
    QVERIFY(p.messenger.messages.isEmpty());
    const QStringList kept = mailFile(folders);
    QVERIFY(!kept.isEmpty());
    QCOMPARE(kept.first(), u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ"_s);
    QVERIFY(!kept.join(u'\n').contains(u"ΑΝΑΦΟΡΑ ΠΡΑΚΤΟΡΕΙΟΥ"_s));
    // Memory and disk must agree, or the next report would differ depending on a restart in
    // between.
    QCOMPARE(p.context.data.mailLog.lines(), kept);
}

void TestMailing::noReportWithRow5Off()
{
    SmtpRelay relay;
    TempFolders folders;
    prepareAgency(folders.dataDir(), { { SettingsRow::MailReport, u"0"_s } });
    Program p(sendingTo(folders, relay));
    closeAShift(p);
    QVERIFY(!p.context.mailReports.isSending());
    // There is no signal for a mail that is not sent; the wait runs the event loop long enough for
    // a stray one to show up.
    QTest::qWait(500);
    QCOMPARE(relay.messageCount(), 0);
    // Row 5 governs the sending only; the closing is logged regardless.
    QCOMPARE(mailFile(folders).first(), u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ"_s);
}

void TestMailing::loginNotices()
{
    SmtpRelay relay;
    TempFolders folders;
    prepareAgency(folders.dataDir());
    Program p(sendingTo(folders, relay));
    QSignalSpy finished(&p.context.mailReports, &MailReports::loginNoticeFinished);
    QLineEdit *field = lockField(p);

    QTest::keyClicks(field, u"1111"_s);
    QTest::keyClick(field, Qt::Key_Return);
    // Waiting for the first notice before the second login fixes the order of messages 1 and 2.
    QVERIFY(finished.wait(15000));
    // Typed into the same field without clearing it: a leftover 1111 would make this 11119731 and
    // keep the lock shut.
    QTest::keyClicks(field, u"9731"_s);
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(!p.control<QFrame>(u"Panel2"_s)->isVisible());
    QVERIFY(finished.wait(15000));

    QCOMPARE(relay.messageCount(), 2);
    QCOMPARE(SmtpRelay::subjectOf(relay.message(1)), u"Velkaro Login"_s);
    QCOMPARE(SmtpRelay::bodyOf(relay.message(1)), u"Αποτυχημένη προσπάθεια είσοδο στις ρυθμίσεις."_s);
    QCOMPARE(SmtpRelay::bodyOf(relay.message(2)), u"Επιτυχημένη είσοδο στις ρυθμίσεις."_s);
    // Nothing to hear or read for the operator.
    QCOMPARE(p.sounds.beeps, 0);
    QVERIFY(p.messenger.messages.isEmpty());
}

void TestMailing::adminCodeOncePerStart()
{
    SmtpRelay relay;
    TempFolders folders;
    prepareAgency(folders.dataDir());
    Program p(sendingTo(folders, relay));
    QSignalSpy finished(&p.context.mailReports, &MailReports::adminCodeMailFinished);
    lockField(p);
    auto *button = p.control<QPushButton>(u"Button26"_s);
    QVERIFY(button->isEnabled());
    QVERIFY(button->isVisible()); // outside the lock
    button->click();
    // Disabled by the click itself, before the outcome is known, so a second click cannot send a
    // second mail.
    QVERIFY(!button->isEnabled());
    QVERIFY(finished.wait(15000));
    QCOMPARE(p.sounds.beeps, 1);
    QCOMPARE(p.messenger.messages,
             QStringList { u"Τσεκάρετε το εμαίλ που έχετε δηλώσει για να δείτε το κωδικό."_s });
    QCOMPARE(SmtpRelay::subjectOf(relay.message(1)), u"Velkaro Password"_s);
    QCOMPARE(SmtpRelay::bodyOf(relay.message(1)), u"ΦΙΛΙΚΗ ΟΝΟΜΑΣΙΑ:123456 -- ΚΩΔΙΚΟΣ:9731"_s);
    // Once per start.
    QVERIFY(!button->isEnabled());
}

void TestMailing::adminCodeThatCannotBeSent()
{
    // The relay is running and reachable here; the failure comes from the recipient being refused.
    SmtpRelay relay({ u"--refuse-rcpt"_s });
    TempFolders folders;
    prepareAgency(folders.dataDir());
    Program p(sendingTo(folders, relay));
    QSignalSpy finished(&p.context.mailReports, &MailReports::adminCodeMailFinished);
    lockField(p);
    p.control<QPushButton>(u"Button26"_s)->click();
    QVERIFY(finished.wait(15000));
    QCOMPARE(p.sounds.beeps, 1);
    // Not told to look in a mailbox where nothing arrived.
    QVERIFY(p.messenger.messages.isEmpty());
    QCOMPARE(p.messenger.errors.size(), 1);
    QVERIFY(p.messenger.errors.first().startsWith(u"Το εμαίλ με τον κωδικό δεν στάλθηκε."_s));
    // The error must not reveal the code, since the operator reading it may not be the owner of
    // the mailbox.
    QVERIFY(!p.messenger.errors.first().contains(u"9731"_s));
    // A failed attempt uses up the one request per start too.
    QVERIFY(!p.control<QPushButton>(u"Button26"_s)->isEnabled());
}

void TestMailing::adminCodeWithoutContactDoesNothing()
{
    SmtpRelay relay;
    TempFolders folders;
    prepareAgency(folders.dataDir(), { { SettingsRow::ContactEmail, QString() } });
    Program p(sendingTo(folders, relay));
    QLineEdit *field = lockField(p);
    QTest::keyClicks(field, u"1111"_s);
    QTest::keyClick(field, Qt::Key_Return);
    auto *button = p.control<QPushButton>(u"Button26"_s);
    button->click();
    // With no address nothing was attempted, so the request is not used up.
    QVERIFY(button->isEnabled());
    QTest::qWait(500);
    QCOMPARE(relay.messageCount(), 0);
    QCOMPARE(p.sounds.beeps, 0);
    QVERIFY(p.messenger.messages.isEmpty());
    QVERIFY(p.messenger.errors.isEmpty());
}

QTEST_MAIN(TestMailing)
#include "tst_mailing.moc"
