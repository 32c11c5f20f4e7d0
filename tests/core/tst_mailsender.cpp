/*
 * Exercises the mailing code end to end against a loopback relay: single messages through
 * MailSender, and the report, login notice and admin code mail through MailReports. message() and
 * MailSetup supply data the relay accepts, faultyRelay spoils one thing at a time, and the tests
 * compare what the program says (return value, error text, finished signal) with what the relay
 * recorded. A MailReports job goes on after its start method has returned and ends with a signal
 * carrying a bool, so the spy has to exist before the job starts. The control character rows share
 * one relay; other tests that need one start their own.
 */
#include "SmtpRelay.h"
#include "TestSupport.h"
#include "agency/AgencyData.h"
#include "config/Settings.h"
#include "config/SettingsRows.h"
#include "mail/MailReports.h"
#include "mail/MailSender.h"
#include "mail/tables/MailLogFile.h"
#include "store/Changeset.h"
#include "store/DataStore.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A message the relay takes as it stands. Tests change one field of it, so that a refusal can be
// put down to that field. The user is both the login and the sender address.
MailMessage message()
{
    return { SmtpRelay::User, SmtpRelay::Password, u"owner@example.gr"_s, u"Velkaro"_s,
             u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ<br>ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ:400<br>"_s };
}

/// Settings with a contact address and the agency number, the relay's account in rows 2 and 3.
struct MailSetup
{
    MailSetup()
        : store(folders.dataDir())
    {
        SettingsRows::complete(data.settingsTable);
        // The contact address is the recipient of the mails MailReports builds. The agency number
        // and the admin code come back in the expected bodies, so changing them here means
        // changing those too.
        data.settings.setValue(SettingsRow::ContactEmail, u"owner@example.gr"_s);
        data.settings.setValue(SettingsRow::AgencyNumber, u"123456"_s);
        data.settings.setValue(SettingsRow::AdminCode, u"9731"_s);
        data.settings.setValue(SettingsRow::MailUser, SmtpRelay::User);
        data.settings.setValue(SettingsRow::MailPassword, SmtpRelay::Password);
    }

    // Must stay declared before store: members are built in this order, and store takes its folder
    // from here. It also outlives store, since destruction runs the other way round.
    TempFolders folders;
    AgencyData data;
    DataStore store;
};

} // namespace

/// The failures a report can meet on its way, each against the loopback relay.
enum class RelayFault { None, ClosedPort, RefusedLogin, RefusedRecipient, Silent, UnknownCertificate };
Q_DECLARE_METATYPE(RelayFault)

class TestMailSender : public QObject
{
    Q_OBJECT

private slots:
    void deliveredOverTlsWithGreekIntact();
    void failuresAreReported_data();
    void failuresAreReported();
    void tlsRequiredSendsNothingInTheClear();
    void clearOnlyWhenAllowed();
    void singleAddressOnly_data();
    void singleAddressOnly();
    void controlCharactersRefused_data();
    void controlCharactersRefused();
    void account_data();
    void account();
    void reportSent();
    void failedReportKeepsItsLines_data();
    void failedReportKeepsItsLines();
    void nothingWithoutContact();
    void loginNotice_data();
    void loginNotice();
    void adminCodeMail();
    void jobsDoNotWaitForEachOther();

private:
    /// One relay for the many rows of a table, started by the first of them.
    SmtpRelay &sharedRelay()
    {
        // Qt Test runs the rows of a table on one test object, so the relay started by the first
        // row is still there for the next.
        if (!m_sharedRelay)
            m_sharedRelay = std::make_unique<SmtpRelay>();
        return *m_sharedRelay;
    }

    // Its counts and refused logins carry over from row to row. A test using it has to compare
    // with values read at its own start, not with zero.
    std::unique_ptr<SmtpRelay> m_sharedRelay;
};

void TestMailSender::deliveredOverTlsWithGreekIntact()
{
    SmtpRelay relay;
    QVERIFY(relay.port() > 0);
    QString error;
    MailMessage m = message();
    m.subject = u"Velkaro Ενημέρωση"_s;
    QVERIFY2(MailSender(relay.relay()).send(m, &error), qPrintable(error));
    // The first two entries are the login and the sender, which are the same account; then come
    // the recipient and the kind of connection, "tls" or "clear". Messages are numbered from 1.
    QCOMPARE(relay.envelope(1),
             (QStringList { SmtpRelay::User, SmtpRelay::User, u"owner@example.gr"_s, u"tls"_s }));
    const QByteArray eml = relay.message(1);
    QCOMPARE(SmtpRelay::headerOf(eml, "From"), u"<agency@example.gr>"_s);
    QCOMPARE(SmtpRelay::headerOf(eml, "To"), u"<owner@example.gr>"_s);
    QCOMPARE(SmtpRelay::headerOf(eml, "Content-Type"), u"text/html; charset=UTF-8"_s);
    // Compared with the text that was put in, so the Greek has to survive the encoding for the
    // header and the decoding back.
    QCOMPARE(SmtpRelay::subjectOf(eml), m.subject);
    QCOMPARE(SmtpRelay::bodyOf(eml), m.htmlBody);
}

void TestMailSender::failuresAreReported_data()
{
    // RelayFault::None has no row, because the tests that use this table expect the sending to
    // fail.
    QTest::addColumn<RelayFault>("fault");
    QTest::newRow("closed port") << RelayFault::ClosedPort;
    QTest::newRow("refused login") << RelayFault::RefusedLogin;
    QTest::newRow("refused recipient") << RelayFault::RefusedRecipient;
    QTest::newRow("relay that never answers") << RelayFault::Silent;
    QTest::newRow("certificate of an unknown authority") << RelayFault::UnknownCertificate;
}

namespace {

/// A relay showing @p fault, and where to send to meet it.
std::pair<std::unique_ptr<SmtpRelay>, MailRelay> faultyRelay(RelayFault fault, MailMessage *message = nullptr)
{
    QStringList options;
    if (fault == RelayFault::RefusedRecipient)
        options << u"--refuse-rcpt"_s;
    if (fault == RelayFault::Silent)
        options << u"--silent"_s;
    // Handed to the caller along with the address: it has to stay alive during the sending and is
    // asked for its counts afterwards.
    auto relay = std::make_unique<SmtpRelay>(options);
    // Taken before the stop below, so that a closed port is the one this relay has just given up.
    MailRelay where = relay->relay();
    if (fault == RelayFault::ClosedPort)
        relay->stop();
    if (fault == RelayFault::UnknownCertificate)
        where.caFile.clear(); // the system's authorities have never heard of the test CA
    // This fault lies in the message, not in the relay. A caller that passes no message has to
    // spoil the password itself, as failedReportKeepsItsLines does through the settings.
    if (fault == RelayFault::RefusedLogin && message)
        message->password = u"wrong-password"_s;
    return { std::move(relay), where };
}

} // namespace

void TestMailSender::failuresAreReported()
{
    QFETCH(RelayFault, fault);
    // QSKIP ends this row only; the other faults are still tested under Wine.
    if (fault == RelayFault::UnknownCertificate && runsUnderWine())
        QSKIP("Wine's Schannel takes any certificate when no CA file is given; Windows checks it against its "
              "authorities");
    MailMessage m = message();
    // The message has to exist by now, as a refused login is brought about by changing its
    // password.
    auto [relay, where] = faultyRelay(fault, &m);
    QString error;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!MailSender(where).send(m, &error));
    // Bounded by the time-outs (3 s to connect, 5 s in all).
    QVERIFY2(timer.elapsed() < 9000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!error.isEmpty());
    // The error text must not repeat the password, not even the wrong one of the refused login.
    QVERIFY(!error.contains(m.password));
    QCOMPARE(relay->messageCount(), 0);
    // An unverified relay never sees the login.
    if (fault == RelayFault::UnknownCertificate)
        QCOMPARE(relay->refusedLogins(), QString());
    // The relay notes one user per line, so a single line also shows that the login was not tried
    // again.
    if (fault == RelayFault::RefusedLogin)
        QCOMPARE(relay->refusedLogins(), SmtpRelay::User + u'\n');
}

void TestMailSender::tlsRequiredSendsNothingInTheClear()
{
    // The relay offers no STARTTLS: with TLS required the login is never sent.
    SmtpRelay relay({ u"--no-tls"_s });
    QString error;
    // Account and addresses are valid here, which leaves the missing TLS as the reason to fail.
    // clearOnlyWhenAllowed sends the same message to the same kind of relay and succeeds with
    // requireTls turned off.
    QVERIFY(!MailSender(relay.relay()).send(message(), &error));
    QCOMPARE(relay.messageCount(), 0);
    QCOMPARE(relay.refusedLogins(), QString());
}

void TestMailSender::clearOnlyWhenAllowed()
{
    // require_tls=false in velkaro.ini is a deliberate choice for a relay without TLS.
    SmtpRelay relay({ u"--no-tls"_s });
    MailRelay where = relay.relay();
    where.requireTls = false;
    QString error;
    QVERIFY2(MailSender(where).send(message(), &error), qPrintable(error));
    QCOMPARE(relay.envelope(1).last(), u"clear"_s);
}

void TestMailSender::singleAddressOnly_data()
{
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << u"owner@example.gr"_s << true;
    QTest::newRow("empty") << QString() << false;
    // A CR LF would end the To line, and the rest would become a header of its own, here a Bcc to
    // a second recipient.
    QTest::newRow("header injected") << u"owner@example.gr\r\nBcc: x@example.gr"_s << false;
    QTest::newRow("two addresses") << u"owner@example.gr, x@example.gr"_s << false;
    QTest::newRow("semicolon") << u"owner@example.gr;x@example.gr"_s << false;
    QTest::newRow("no at") << u"owner"_s << false;
    QTest::newRow("two ats") << u"a@b@example.gr"_s << false;
}

void TestMailSender::singleAddressOnly()
{
    QFETCH(QString, recipient);
    QFETCH(bool, accepted);
    // The check by itself and send() are both tested, so that the two cannot come to disagree
    // about an address.
    QCOMPARE(MailSender::isSingleAddress(recipient), accepted);
    if (!accepted) {
        MailMessage m = message();
        m.recipient = recipient;
        QString error;
        // Refused before any connection: nothing listens on port 1.
        MailRelay nowhere;
        nowhere.host = u"127.0.0.1"_s;
        nowhere.port = 1;
        QVERIFY(!MailSender(nowhere).send(m, &error));
        // A failed connection would return false as well. The exact text tells the refusal of the
        // address from that.
        QCOMPARE(error, u"the recipient is not one plain address"_s);
    }
}

void TestMailSender::controlCharactersRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("character");
    QList<int> controls;
    for (int c = 0; c < 0x20; ++c)
        controls << c;
    // DEL and two characters from the range U+0080 to U+009F, which a test for values below 0x20
    // would miss. With the 32 before them that makes 35 characters, or 70 rows for the two fields.
    controls << 0x7f << 0x85 << 0x9f;
    for (const char *field : { "recipient", "sender" }) {
        // std::as_const keeps the loop from detaching the list, which would copy it if it were
        // shared.
        for (int c : std::as_const(controls))
            QTest::addRow("%s, U+%04X", field, c) << QString::fromLatin1(field) << c;
    }
    // No addresses, but a NUL would cut them short where libcurl reads them just the same.
    QTest::newRow("password, U+0000") << u"password"_s << 0;
    QTest::newRow("CA file, U+0000") << u"CA file"_s << 0;
}

void TestMailSender::controlCharactersRefused()
{
    QFETCH(QString, field);
    QFETCH(int, character);
    SmtpRelay &relay = sharedRelay();
    QVERIFY(relay.port() > 0);
    // Read before the sending, because earlier rows use the same relay.
    const int received = relay.messageCount();
    const QString refusedLogins = relay.refusedLogins();

    // Each value is one the relay would take if it were cut at the character: a real address, the
    // right password, the relay's own CA.
    const QString tail = QChar(char16_t(character)) + u"x"_s;
    MailMessage m = message();
    MailRelay where = relay.relay();
    QString expected;
    if (field == u"recipient") {
        // The length of a QString does not depend on a NUL: the 16 characters of the address
        // become 18 with the tail, while code reading up to the first NUL would see the plain
        // address and accept it.
        m.recipient += tail;
        expected = u"the recipient is not one plain address"_s;
    } else if (field == u"sender") {
        // The user serves as sender address too, so it is refused under the address rule and the
        // error speaks of the sender.
        m.user += tail;
        expected = u"the sender is not one plain address"_s;
    } else if (field == u"password") {
        m.password += tail;
        expected = u"the password holds a NUL character"_s;
    } else {
        where.caFile += tail;
        expected = u"the CA file name holds a NUL character"_s;
    }
    QString error;
    QVERIFY(!MailSender(where).send(m, &error));
    QCOMPARE(error, expected);
    // Refused before the relay heard of it: nothing delivered, not even a login tried.
    QCOMPARE(relay.messageCount(), received);
    QCOMPARE(relay.refusedLogins(), refusedLogins);
    // The address check has to turn the value down by itself as well. Password and CA file are not
    // addresses and have no such check.
    if (field == u"recipient" || field == u"sender")
        QVERIFY(!MailSender::isSingleAddress(field == u"recipient" ? m.recipient : m.user));
}

void TestMailSender::account_data()
{
    // row2 and row3 are what the settings hold; user and password are what the message is expected
    // to carry.
    QTest::addColumn<QString>("row2");
    QTest::addColumn<QString>("row3");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // The vendor's account of velkaro.ini is the relay's account here.
    QTest::newRow("rows 2 and 3 empty: the vendor's account")
        << QString() << QString() << SmtpRelay::User << SmtpRelay::Password;
    // An empty row 3 is filled from the vendor's account even if row 2 names another user. The
    // resulting pair does not belong together, and the relay refuses it.
    QTest::newRow("row 2 only: its user, the vendor's password")
        << u"shop@example.gr"_s << QString() << u"shop@example.gr"_s << SmtpRelay::Password;
    QTest::newRow("rows 2 and 3: the agency's own account")
        << SmtpRelay::User << SmtpRelay::Password << SmtpRelay::User << SmtpRelay::Password;
}

void TestMailSender::account()
{
    QFETCH(QString, row2);
    QFETCH(QString, row3);
    QFETCH(QString, user);
    QFETCH(QString, password);
    SmtpRelay relay;
    MailSetup setup;
    // Replaces the account that MailSetup has filled in; an empty string stands for a row left
    // blank.
    setup.data.settings.setValue(SettingsRow::MailUser, row2);
    setup.data.settings.setValue(SettingsRow::MailPassword, row3);
    MailReports mail(setup.data, setup.store, relay.relay(), SmtpRelay::User, SmtpRelay::Password);
    // Builds the message without sending it, so the choice of account can be checked before the
    // relay is involved.
    const MailMessage m = mail.messageTo(u"Velkaro"_s, u"x"_s);
    QCOMPARE(m.user, user);
    QCOMPARE(m.password, password);
    QCOMPARE(m.recipient, u"owner@example.gr"_s);

    // Sent as that account, named as the sender.
    QSignalSpy finished(&mail, &MailReports::loginNoticeFinished);
    QVERIFY(mail.startLoginNotice(true));
    // Runs the event loop until the signal comes, for 15 s at the longest. It waits for a signal
    // that arrives during the call, so nothing between start and wait may run the event loop.
    QVERIFY(finished.wait(15000));
    if (user == SmtpRelay::User) {
        // The first argument of the first signal: whether the mail was sent.
        QVERIFY(finished.first().first().toBool());
        QCOMPARE(relay.envelope(1).mid(0, 2), (QStringList { user, user }));
        QCOMPARE(SmtpRelay::headerOf(relay.message(1), "From"), u'<' + user + u'>');
    } else {
        // The relay knows no such user: the login with the vendor's password was refused.
        QVERIFY(!finished.first().first().toBool());
        QCOMPARE(relay.refusedLogins(), user + u'\n');
    }
}

void TestMailSender::reportSent()
{
    SmtpRelay relay;
    MailSetup setup;
    // A description from the catalogue download that looks like markup.
    const QStringList queued { u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ"_s, u"ΠΕΡΙΓΡΑΦΗ:<b>ΧΡΥΣΟ & ΑΣΗΜΙ</b>"_s };
    setup.data.mailLog.setLines(queued);
    Changeset changes;
    // The log exists twice, as lines in memory and as a file. Both are filled with the same lines,
    // so that the checks below can follow each of them through the sending.
    changes.addLines(MailLogFile::descriptor(), queued);
    setup.store.commit(changes);
    // The relay does not know this vendor account. A delivered report therefore shows that rows 2
    // and 3 of the settings were used.
    MailReports reports(setup.data, setup.store, relay.relay(), u"vendor@example.gr"_s, u"vendor-password"_s);
    QSignalSpy finished(&reports, &MailReports::reportFinished);

    QVERIFY(reports.startReport());
    QVERIFY(!reports.startReport()); // still sending
    // A closing while the report is on its way.
    setup.data.mailLog.withLines([](QStringList &lines) { lines << u"ΠΡΟΣΘΗΚΗ ΝΕΟΥ ΠΑΚΕΤΟΥ"_s; });
    QVERIFY(finished.wait(15000));
    QVERIFY(finished.first().first().toBool());
    // The second startReport was turned down, not put off: one message arrives, not two.
    QCOMPARE(relay.messageCount(), 1);
    const QByteArray eml = relay.message(1);
    QCOMPARE(SmtpRelay::subjectOf(eml), u"Velkaro"_s);
    QCOMPARE(SmtpRelay::headerOf(eml, "To"), u"<owner@example.gr>"_s);
    // Markup inside a queued line is escaped, while the <br> after each line is the report's own.
    // The line added during the sending is absent, so the body was fixed when the report started.
    QCOMPARE(SmtpRelay::bodyOf(eml),
             u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ<br>ΠΕΡΙΓΡΑΦΗ:&lt;b&gt;ΧΡΥΣΟ &amp; ΑΣΗΜΙ&lt;/b&gt;<br>"
             u"----------------------------------- <br><br>ΑΝΑΦΟΡΑ ΠΡΑΚΤΟΡΕΙΟΥ:123456 <br><br>"
             u"----------------------------------- <br><br>"_s);
    // Only what went out leaves the log and its file.
    QCOMPARE(setup.data.mailLog.lines(), QStringList { u"ΠΡΟΣΘΗΚΗ ΝΕΟΥ ΠΑΚΕΤΟΥ"_s });
    // The new line was added in memory only. Finding it in the file shows that a delivered report
    // writes the remaining lines back, instead of just deleting the sent ones.
    QCOMPARE(DataStore::bytesToLines(readFile(setup.folders.dataPath(MailLogFile::descriptor().file))),
             QStringList { u"ΠΡΟΣΘΗΚΗ ΝΕΟΥ ΠΑΚΕΤΟΥ"_s });

    // The next report carries only the new line.
    finished.clear();
    QVERIFY(reports.startReport());
    QVERIFY(finished.wait(15000));
    QVERIFY(SmtpRelay::bodyOf(relay.message(2)).startsWith(u"ΠΡΟΣΘΗΚΗ ΝΕΟΥ ΠΑΚΕΤΟΥ<br>----"_s));
    QCOMPARE(setup.data.mailLog.lines(), QStringList());
    // With no line left the file is kept with zero bytes, not removed.
    QVERIFY(QFile::exists(setup.folders.dataPath(MailLogFile::descriptor().file)));
    QCOMPARE(readFile(setup.folders.dataPath(MailLogFile::descriptor().file)), QByteArray());
}

void TestMailSender::failedReportKeepsItsLines_data()
{
    // Takes over the same rows, so a fault added there is tested for a single message and for a
    // report alike.
    failuresAreReported_data();
}

void TestMailSender::failedReportKeepsItsLines()
{
    QFETCH(RelayFault, fault);
    if (fault == RelayFault::UnknownCertificate && runsUnderWine())
        QSKIP("Wine's Schannel takes any certificate when no CA file is given; Windows checks it against its "
              "authorities");
    MailSetup setup;
    // MailReports builds its message from the settings, so the wrong password has to be placed
    // there before the report starts.
    if (fault == RelayFault::RefusedLogin)
        setup.data.settings.setValue(SettingsRow::MailPassword, u"wrong-password"_s);
    auto [relay, where] = faultyRelay(fault);
    const QStringList queued { u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ"_s, u"ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ:400"_s };
    setup.data.mailLog.setLines(queued);
    Changeset changes;
    changes.addLines(MailLogFile::descriptor(), queued);
    setup.store.commit(changes);
    // Kept as raw bytes, to show later that a failed report leaves the file exactly as it was.
    const QByteArray fileBefore = readFile(setup.folders.dataPath(MailLogFile::descriptor().file));
    MailReports reports(setup.data, setup.store, where, u"vendor@example.gr"_s, u"vendor-password"_s);
    QSignalSpy finished(&reports, &MailReports::reportFinished);

    QVERIFY(reports.startReport());
    // The program goes on while the job waits for the relay: a closing appends its block.
    QElapsedTimer responsive;
    responsive.start();
    setup.data.mailLog.withLines([](QStringList &lines) { lines << u"ΠΡΟΣΘΗΚΗ ΝΕΟΥ ΠΑΚΕΤΟΥ"_s; });
    // An append that waited for the job would take seconds with the silent relay, which holds the
    // job until its time-out.
    QVERIFY(responsive.elapsed() < 1000);
    QVERIFY(finished.wait(15000));
    QVERIFY(!finished.first().first().toBool());
    QCOMPARE(relay->messageCount(), 0);
    // Nothing lost: the queued lines first, the new one after, no heading lines.
    QCOMPARE(setup.data.mailLog.lines(), queued + QStringList { u"ΠΡΟΣΘΗΚΗ ΝΕΟΥ ΠΑΚΕΤΟΥ"_s });
    // The line added meanwhile is in memory but not in the file: a failed report does not write
    // the log back.
    QCOMPARE(readFile(setup.folders.dataPath(MailLogFile::descriptor().file)), fileBefore);
    // The job no longer counts as running once its signal has been received, so a new attempt is
    // not turned down as still sending.
    QVERIFY(!reports.isSending());
}

void TestMailSender::nothingWithoutContact()
{
    SmtpRelay relay;
    MailSetup setup;
    // An empty contact is enough to stop all three kinds of mail, although the account and the
    // relay would work.
    setup.data.settings.setValue(SettingsRow::ContactEmail, QString());
    setup.data.mailLog.setLines({ u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ"_s });
    MailReports mail(setup.data, setup.store, relay.relay(), SmtpRelay::User, SmtpRelay::Password);
    QVERIFY(!mail.hasContact());
    QVERIFY(!mail.startReport());
    QVERIFY(!mail.startLoginNotice(false));
    QVERIFY(!mail.startAdminCodeMail());
    // The event loop runs on for a while, so a job started in spite of the false results has time
    // to reach the relay before the count is checked.
    QTest::qWait(300);
    QCOMPARE(setup.data.mailLog.lines(), QStringList { u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ"_s });
    QCOMPARE(relay.messageCount(), 0);
}

void TestMailSender::loginNotice_data()
{
    QTest::addColumn<bool>("unlocked");
    QTest::addColumn<QString>("body");
    QTest::newRow("wrong code") << false << u"Αποτυχημένη προσπάθεια είσοδο στις ρυθμίσεις."_s;
    QTest::newRow("right code") << true << u"Επιτυχημένη είσοδο στις ρυθμίσεις."_s;
}

void TestMailSender::loginNotice()
{
    QFETCH(bool, unlocked);
    QFETCH(QString, body);
    SmtpRelay relay;
    MailSetup setup;
    // Sent whatever row 5 says.
    setup.data.settings.setValue(SettingsRow::MailReport, u"0"_s);
    MailReports mail(setup.data, setup.store, relay.relay(), SmtpRelay::User, SmtpRelay::Password);
    QSignalSpy finished(&mail, &MailReports::loginNoticeFinished);
    QVERIFY(mail.startLoginNotice(unlocked));
    QVERIFY(!mail.startLoginNotice(unlocked)); // the previous run is still going
    QVERIFY(finished.wait(15000));
    QVERIFY(finished.first().first().toBool());
    // Gives a second mail time to arrive; without the pause the count of one might just be read
    // too early.
    QTest::qWait(200);
    QCOMPARE(relay.messageCount(), 1);
    QCOMPARE(SmtpRelay::subjectOf(relay.message(1)), u"Velkaro Login"_s);
    QCOMPARE(SmtpRelay::bodyOf(relay.message(1)), body);
}

void TestMailSender::adminCodeMail()
{
    SmtpRelay relay;
    MailSetup setup;
    MailReports mail(setup.data, setup.store, relay.relay(), SmtpRelay::User, SmtpRelay::Password);
    QSignalSpy finished(&mail, &MailReports::adminCodeMailFinished);
    QVERIFY(mail.startAdminCodeMail());
    QVERIFY(finished.wait(15000));
    QVERIFY(finished.first().first().toBool());
    QCOMPARE(SmtpRelay::subjectOf(relay.message(1)), u"Velkaro Password"_s);
    QCOMPARE(SmtpRelay::bodyOf(relay.message(1)), u"ΦΙΛΙΚΗ ΟΝΟΜΑΣΙΑ:123456 -- ΚΩΔΙΚΟΣ:9731"_s);
    // This mail carries the admin code, so the connection is checked as well as the text.
    QCOMPARE(relay.envelope(1).last(), u"tls"_s);
}

void TestMailSender::jobsDoNotWaitForEachOther()
{
    // A report stuck on a relay that never answers does not hold back the login notice.
    SmtpRelay silent({ u"--silent"_s });
    SmtpRelay relay;
    MailSetup setup;
    setup.data.mailLog.setLines({ u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ"_s });
    // Both objects work on the same data and store but have a relay each, so a delay of the notice
    // could not come from its own relay.
    MailReports stuck(setup.data, setup.store, silent.relay(), SmtpRelay::User, SmtpRelay::Password);
    MailReports mail(setup.data, setup.store, relay.relay(), SmtpRelay::User, SmtpRelay::Password);
    QSignalSpy reported(&stuck, &MailReports::reportFinished);
    QSignalSpy noticed(&mail, &MailReports::loginNoticeFinished);
    QVERIFY(stuck.startReport());
    QVERIFY(mail.startLoginNotice(false));
    QVERIFY(noticed.wait(15000));
    QVERIFY(noticed.first().first().toBool());
    // The report is still open after the notice has finished, which proves the overlap. It also
    // means its signal is yet to come, as the wait below requires.
    QVERIFY(reported.isEmpty());
    QVERIFY(reported.wait(15000));
    // The silent relay never takes the report, so the job ends by its time-out and signals
    // failure.
    QVERIFY(!reported.first().first().toBool());
}

// Supplies a main() with a QCoreApplication and no GUI, which is enough for the event loop the
// spies wait in.
QTEST_GUILESS_MAIN(TestMailSender)
#include "tst_mailsender.moc"
