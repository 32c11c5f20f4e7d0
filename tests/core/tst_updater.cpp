// The version query and the self-update against a real web server on loopback: which answers
// announce an update, a server that never answers, and an installer that is started only when
// its signature, made by the `openssl` command with a key made at test time, verifies.

#include "HttpServer.h"
#include "TestSupport.h"

#include "online/HttpClient.h"
#include "online/Updater.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray openssl(const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(u"openssl"_s, arguments);
    if (!process.waitForFinished(30'000) || process.exitCode() != 0)
        qWarning("openssl %s: %s", qPrintable(arguments.join(u' ')), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

/// The vendor's release: a key pair, an installer (a script that writes its arguments into
/// @p marker) and its detached signature, in @p folder. Returns the public key as velkaro.ini
/// holds it.
QString makeRelease(const QString &folder, const QString &marker)
{
    openssl({ u"genpkey"_s, u"-algorithm"_s, u"ed25519"_s, u"-out"_s, u"release.key"_s }, folder);
    const QByteArray installer = "#!/bin/sh\necho \"$@\" > '" + marker.toUtf8() + "'\n";
    writeFile(folder + u"/VelkaroSetup.exe"_s, installer);
    openssl({ u"pkeyutl"_s, u"-sign"_s, u"-rawin"_s, u"-inkey"_s, u"release.key"_s, u"-in"_s, u"VelkaroSetup.exe"_s,
              u"-out"_s, u"VelkaroSetup.exe.sig"_s },
            folder);
    QStringList pem = QString::fromLatin1(openssl({ u"pkey"_s, u"-in"_s, u"release.key"_s, u"-pubout"_s }, folder))
                          .split(u'\n', Qt::SkipEmptyParts);
    pem.removeIf([](const QString &line) { return line.startsWith(u"-----"_s); });
    return pem.join(QString());
}

} // namespace

class TestUpdater : public QObject
{
    Q_OBJECT

private slots:
    void versionQuery_data();
    void versionQuery();
    void selfUpdate_data();
    void selfUpdate();
};

void TestUpdater::versionQuery_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("hang");
    QTest::addColumn<bool>("announced");

    const QByteArray running = Updater::runningVersion().toLatin1();
    QTest::newRow("the same version") << 200 << running << false << false;
    QTest::newRow("the same, a line break after") << 200 << running + "\r\n" << false << false;
    QTest::newRow("the same, capital V") << 200 << running.toUpper() << false << false;
    QTest::newRow("another version") << 200 << QByteArray("v.9.0.0") << false << true;
    QTest::newRow("empty") << 200 << QByteArray() << false << false;
    QTest::newRow("error status") << 500 << QByteArray("v.9.0.0") << false << false;
    QTest::newRow("a server that never answers") << 200 << QByteArray() << true << false;
}

void TestUpdater::versionQuery()
{
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(bool, hang);
    QFETCH(bool, announced);
    HttpServer server;
    QVERIFY(server.port() > 0);
    HttpServer::Route route;
    route.status = status;
    route.body = answer;
    route.hang = hang;
    server.setRoute(u"/lic/?version=true"_s, route);
    HttpClient http;
    FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3, 45)));
    QTemporaryDir data;
    Updater updater(http, { u"127.0.0.1"_s, server.port(), server.port(), 2000 }, data.path(), QString(), clock);
    QSignalSpy checked(&updater, &Updater::versionChecked);
    QSignalSpy announcements(&updater, &Updater::updateAnnounced);

    updater.checkVersion();
    // Asked in the background: nothing has happened when the call returns.
    QCOMPARE(checked.count(), 0);
    QVERIFY(checked.wait(10'000));
    QCOMPARE(announcements.count(), announced ? 1 : 0);
    QCOMPARE(updater.isUpdateAnnounced(), announced);
}

void TestUpdater::selfUpdate_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("failure"); // empty: installed

    const QString notDownloaded = u"ΤΟ ΑΡΧΕΙΟ ΔΕΝ ΚΑΤΕΒΗΚΕ ΔΟΚΙΜΑΣΤΕ ΞΑΝΑ."_s;
    const QString notVerified = u"Η ΝΕΑ ΕΚΔΟΣΗ ΔΕΝ ΕΓΚΑΤΑΣΤΑΘΗΚΕ: ΤΟ ΑΡΧΕΙΟ ΠΟΥ ΚΑΤΕΒΗΚΕ ΔΕΝ ΦΕΡΕΙ ΤΗΝ ΥΠΟΓΡΑΦΗ ΤΟΥ "
                                u"ΚΑΤΑΣΚΕΥΑΣΤΗ ΚΑΙ ΔΙΑΓΡΑΦΗΚΕ."_s;
    QTest::newRow("signed by the vendor") << QString() << QString();
    QTest::newRow("installer changed on the way") << u"tampered"_s << notVerified;
    QTest::newRow("no public key set") << u"no key"_s << notVerified;
    QTest::newRow("no signature on the server") << u"no signature"_s << notDownloaded;
    QTest::newRow("installer missing on the server") << u"no installer"_s << notDownloaded;
}

void TestUpdater::selfUpdate()
{
    QFETCH(QString, change);
    QFETCH(QString, failure);
    QTemporaryDir release;
    QTemporaryDir data;
    const QString marker = release.path() + u"/installer-ran"_s;
    QString publicKey = makeRelease(release.path(), marker);
    QVERIFY(!publicKey.isEmpty());
    if (change == u"tampered") {
        QByteArray script = readFile(release.path() + u"/VelkaroSetup.exe"_s);
        script.replace("echo", "touch /dev/null; echo");
        QVERIFY(writeFile(release.path() + u"/VelkaroSetup.exe"_s, script));
    }
    if (change == u"no key")
        publicKey.clear();
    // A left-over of an earlier run is never what is started.
    QVERIFY(writeFile(data.path() + u"/VelkaroSetup.exe"_s, "old"));

    HttpServer server;
    HttpServer::Route installer;
    installer.body = readFile(release.path() + u"/VelkaroSetup.exe"_s);
    installer.contentType = "application/octet-stream";
    if (change == u"no installer")
        installer.status = 404;
    server.setRoute(u"/softupdate/VelkaroSetup.exe"_s, installer);
    HttpServer::Route signature;
    signature.body = readFile(release.path() + u"/VelkaroSetup.exe.sig"_s);
    signature.contentType = "application/octet-stream";
    if (change == u"no signature")
        signature.status = 404;
    server.setRoute(u"/softupdate/VelkaroSetup.exe.sig"_s, signature);

    HttpClient http;
    FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3, 45)));
    Updater updater(http, { u"127.0.0.1"_s, server.port(), server.port(), 2000 }, data.path(), publicKey, clock);
    QSignalSpy ready(&updater, &Updater::installerReady);
    QSignalSpy failed(&updater, &Updater::downloadFailed);

    updater.download();
    QVERIFY(updater.isBusyWith(updater.installerPath()));
    QTRY_VERIFY_WITH_TIMEOUT(ready.count() + failed.count() == 1, 20'000);
    // The stamp of the moment keeps caches from serving an older installer.
    QVERIFY2(server.requests().first().path == u"/softupdate/VelkaroSetup.exe?rad=05032024090703045"_s,
             qPrintable(server.requests().first().path));
    const QStringList left = QDir(data.path()).entryList(QDir::Files);

    if (!failure.isEmpty()) {
        QCOMPARE(failed.first().first().toString(), failure);
        QVERIFY(!updater.isBusyWith(updater.installerPath()));
        QVERIFY(!updater.startInstaller());
        // Nothing that came is kept, nothing is started.
        QCOMPARE(left, QStringList());
        QTest::qWait(200);
        QVERIFY(!QFileInfo::exists(marker));
        return;
    }
    QCOMPARE(left, QStringList { u"VelkaroSetup.exe"_s });
    QVERIFY(updater.isBusyWith(updater.installerPath()));
    QVERIFY(updater.startInstaller());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker) && readFile(marker) == "/silent\n", 10'000);
}

QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_updater.moc"
