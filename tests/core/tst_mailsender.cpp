#include "TestSupport.h"
#include "agency/AgencyData.h"
#include "mail/MailReports.h"
#include "mail/MailSender.h"
#include "mail/tables/MailLogFile.h"
#include "store/DataStore.h"
#include "store/Settings.h"
#include "store/SettingsRows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

/// The loopback relay of tests/support, running for one test.
class Relay
{
public:
    explicit Relay(const QStringList &options = {})
    {
        m_process.start(u"python3"_s, QStringList {QStringLiteral(VELKARO_SMTP_RELAY), m_dir.filePath(u"port"_s),
                                                   m_dir.path()}
                                          + options);
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(m_dir.filePath(u"port"_s)) && waited.elapsed() < 10000)
            QTest::qWait(20);
        m_port = readFile(m_dir.filePath(u"port"_s)).toInt();
    }
    ~Relay()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    int port() const { return m_port; }
    QByteArray message(int n) const { return readFile(m_dir.filePath(u"%1.eml"_s.arg(n))); }
    QString envelope(int n) const { return QString::fromUtf8(readFile(m_dir.filePath(u"%1.env"_s.arg(n)))); }
    bool anyMessage() const { return QFile::exists(m_dir.filePath(u"1.eml"_s)); }
    QString refused() const { return QString::fromUtf8(readFile(m_dir.filePath(u"refused"_s))); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

MailMessage message()
{
    return {u"agency@example.gr"_s, u"secret-password"_s, u"owner@example.gr"_s, u"Velkaro"_s,
            u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ<br>ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ:400<br>"_s};
}

MailRelay plainRelay(int port)
{
    MailRelay relay;
    relay.host = u"127.0.0.1"_s;
    relay.port = port;
    relay.requireTls = false;
    return relay;
}

/// The body of a received message, decoded.
QString bodyOf(const QByteArray &eml)
{
    const qsizetype start = eml.indexOf("\r\n\r\n");
    return QString::fromUtf8(QByteArray::fromBase64(eml.mid(start + 4)));
}

} // namespace

class TestMailSender : public QObject
{
    Q_OBJECT

private slots:
    void deliveredWithGreekIntact();
    void wrongPasswordIsAFailure();
    void tlsRequiredSendsNothingInTheClear();
    void noRelayFailsInTime();
    void singleAddressOnly_data();
    void singleAddressOnly();
    void reportSent_data();
    void reportSent();
    void noReportWithoutContact();
};

void TestMailSender::deliveredWithGreekIntact()
{
    Relay relay;
    QVERIFY(relay.port() > 0);
    QString error;
    MailMessage m = message();
    m.subject = u"Velkaro Ενημέρωση"_s;
    QVERIFY2(MailSender(plainRelay(relay.port())).send(m, &error), qPrintable(error));
    QCOMPARE(relay.envelope(1),
             u"agency@example.gr\n<agency@example.gr>\n<owner@example.gr>\n"_s);
    const QByteArray eml = relay.message(1);
    QVERIFY(eml.contains("Content-Type: text/html; charset=UTF-8"));
    const QByteArray subject = QByteArray("Subject: =?UTF-8?B?") + u"Velkaro Ενημέρωση"_s.toUtf8().toBase64() + "?=";
    QVERIFY(eml.contains(subject));
    QCOMPARE(bodyOf(eml), m.htmlBody);
}

void TestMailSender::wrongPasswordIsAFailure()
{
    Relay relay;
    MailMessage m = message();
    m.password = u"wrong"_s;
    QString error;
    QVERIFY(!MailSender(plainRelay(relay.port())).send(m, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!error.contains(u"wrong"_s));
    QVERIFY(!relay.anyMessage());
}

void TestMailSender::tlsRequiredSendsNothingInTheClear()
{
    // The relay offers no STARTTLS: with TLS required the login is never sent.
    Relay relay;
    MailRelay settings = plainRelay(relay.port());
    settings.requireTls = true;
    QString error;
    QVERIFY(!MailSender(settings).send(message(), &error));
    QVERIFY(!relay.anyMessage());
    QVERIFY(relay.refused().isEmpty());
}

void TestMailSender::noRelayFailsInTime()
{
    MailRelay settings = plainRelay(1); // nothing listens on port 1
    settings.connectTimeoutMs = 2000;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!MailSender(settings).send(message()));
    QVERIFY(timer.elapsed() < 10000);
}

void TestMailSender::singleAddressOnly_data()
{
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << u"owner@example.gr"_s << true;
    QTest::newRow("empty") << QString() << false;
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
    QCOMPARE(MailSender::isSingleAddress(recipient), accepted);
    if (!accepted) {
        MailMessage m = message();
        m.recipient = recipient;
        QString error;
        // Refused before any connection: no relay is running here.
        QVERIFY(!MailSender(plainRelay(1)).send(m, &error));
        QCOMPARE(error, u"the recipient is not one plain address"_s);
    }
}

void TestMailSender::reportSent_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("sent");
    QTest::newRow("accepted") << u"secret-password"_s << true;
    QTest::newRow("refused") << u"wrong"_s << false;
}

void TestMailSender::reportSent()
{
    QFETCH(QString, password);
    QFETCH(bool, sent);
    Relay relay;
    TempFolders folders;
    AgencyData data;
    DataStore store(folders.dataDir());
    SettingsRows::complete(data.settingsTable);
    data.settings.setValue(SettingsRow::ContactEmail, u"owner@example.gr"_s);
    data.settings.setValue(SettingsRow::AgencyNumber, u"123456"_s);
    data.settings.setValue(SettingsRow::MailPassword, password);
    // A description from the catalogue download that looks like markup.
    const QStringList queued {u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ"_s, u"ΠΕΡΙΓΡΑΦΗ:<b>ΧΡΥΣΟ & ΑΣΗΜΙ</b>"_s};
    data.mailLog.setLines(queued);
    store.saveLines(queued, MailLogFile::descriptor().file);
    MailReports reports(data, store, plainRelay(relay.port()), u"agency@example.gr"_s, u"vendor-password"_s);
    QSignalSpy finished(&reports, &MailReports::reportFinished);

    QVERIFY(reports.startReport());
    QVERIFY(!reports.startReport()); // still sending
    // A closing while the report is on its way.
    data.mailLog.withLines([](QStringList &lines) { lines << u"ΠΡΟΣΘΗΚΗ ΝΕΟΥ ΠΑΚΕΤΟΥ"_s; });
    QVERIFY(finished.wait(15000));
    QCOMPARE(finished.first().first().toBool(), sent);
    if (sent) {
        QCOMPARE(bodyOf(relay.message(1)),
                 u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ<br>ΠΕΡΙΓΡΑΦΗ:&lt;b&gt;ΧΡΥΣΟ &amp; ΑΣΗΜΙ&lt;/b&gt;<br>"
                 u"----------------------------------- <br><br>ΑΝΑΦΟΡΑ ΠΡΑΚΤΟΡΕΙΟΥ:123456 <br><br>"
                 u"----------------------------------- <br><br>"_s);
        QVERIFY(bodyOf(relay.message(1)).startsWith(u"ΚΛΕΙΣΙΜΟ"_s));
        const QByteArray subject = QByteArray("Subject: =?UTF-8?B?") + QByteArray("Velkaro").toBase64() + "?=";
        QVERIFY(relay.message(1).contains(subject));
        // Only what went out leaves the log and its file.
        QCOMPARE(data.mailLog.lines(), QStringList {u"ΠΡΟΣΘΗΚΗ ΝΕΟΥ ΠΑΚΕΤΟΥ"_s});
        QCOMPARE(DataStore::bytesToLines(readFile(folders.dataPath(MailLogFile::descriptor().file))),
                 QStringList {u"ΠΡΟΣΘΗΚΗ ΝΕΟΥ ΠΑΚΕΤΟΥ"_s});
    } else {
        QVERIFY(!relay.anyMessage());
        // Nothing lost: the queued lines first, the new ones after, no heading lines.
        QCOMPARE(data.mailLog.lines(), queued + QStringList {u"ΠΡΟΣΘΗΚΗ ΝΕΟΥ ΠΑΚΕΤΟΥ"_s});
    }
    QVERIFY(!reports.isSending());
}

void TestMailSender::noReportWithoutContact()
{
    TempFolders folders;
    AgencyData data;
    DataStore store(folders.dataDir());
    SettingsRows::complete(data.settingsTable);
    data.mailLog.setLines({u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ"_s});
    MailReports reports(data, store, plainRelay(1), u"agency@example.gr"_s, u"vendor-password"_s);
    QVERIFY(!reports.startReport());
    QCOMPARE(data.mailLog.lines(), QStringList {u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ"_s});
}

QTEST_GUILESS_MAIN(TestMailSender)
#include "tst_mailsender.moc"
