// The version query and the self-update against a real web server on loopback: which answers
// announce an update, a server that never answers, and an installer that is started only when
// its signature, made by the `openssl` command with a key made at test time, verifies. Both
// installations run here: the Windows setup program and the Debian package's pkexec are a small
// program that writes down the arguments it was started with.

#include "HttpServer.h"
#include "InstallerStandIn.h"
#include "ReleaseSigning.h"
#include "TestSupport.h"
#include "online/HttpClient.h"
#include "online/Updater.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

/// The vendor's release: a key pair, the installer @p name (the argument recorder) and its
/// detached signature, in @p folder. Returns the public key as velkaro.ini holds it.
QString makeRelease(const QString &folder, const QString &name)
{
    const QString publicKey = makeKeyPair(folder, u"release"_s);
    if (!copyRecorder(folder + u'/' + name))
        return {};
    sign(folder, u"release"_s, name);
    return publicKey;
}

} // namespace

Q_DECLARE_METATYPE(Updater::Installation::Kind)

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
    Updater updater(http, { u"127.0.0.1"_s, server.port(), server.port(), 2000 }, data.path(), QString(),
                    clock);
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
    QTest::addColumn<Updater::Installation::Kind>("kind");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("failure"); // empty: installed

    const QString notDownloaded = u"ΤΟ ΑΡΧΕΙΟ ΔΕΝ ΚΑΤΕΒΗΚΕ ΔΟΚΙΜΑΣΤΕ ΞΑΝΑ."_s;
    const QString notVerified
        = u"Η ΝΕΑ ΕΚΔΟΣΗ ΔΕΝ ΕΓΚΑΤΑΣΤΑΘΗΚΕ: ΤΟ ΑΡΧΕΙΟ ΠΟΥ ΚΑΤΕΒΗΚΕ ΔΕΝ ΦΕΡΕΙ ΤΗΝ ΥΠΟΓΡΑΦΗ ΤΟΥ "
          u"ΚΑΤΑΣΚΕΥΑΣΤΗ ΚΑΙ ΔΙΑΓΡΑΦΗΚΕ."_s;
    const QList<std::pair<Updater::Installation::Kind, QString>> kinds {
        { Updater::Installation::Kind::WindowsSetup, u"setup program: "_s },
        { Updater::Installation::Kind::DebianPackage, u"package: "_s },
    };
    for (const auto &[kind, name] : kinds) {
        const QByteArray prefix = name.toUtf8();
        QTest::newRow(QByteArray(prefix + "signed by the vendor").constData())
            << kind << QString() << QString();
        QTest::newRow(QByteArray(prefix + "installer changed on the way").constData())
            << kind << u"tampered"_s << notVerified;
        QTest::newRow(QByteArray(prefix + "no public key set").constData())
            << kind << u"no key"_s << notVerified;
        QTest::newRow(QByteArray(prefix + "no signature on the server").constData())
            << kind << u"no signature"_s << notDownloaded;
        QTest::newRow(QByteArray(prefix + "installer missing on the server").constData())
            << kind << u"no installer"_s << notDownloaded;
    }
    // Verified, but nothing asks for the administrator's password: the program is told and stays.
    QTest::newRow("package: pkexec missing")
        << Updater::Installation::Kind::DebianPackage << u"no pkexec"_s << QString();
}

void TestUpdater::selfUpdate()
{
    QFETCH(Updater::Installation::Kind, kind);
    QFETCH(QString, change);
    QFETCH(QString, failure);
    QTemporaryDir release;
    QTemporaryDir data;
    const QString name = Updater::installerName(kind);
    QString publicKey = makeRelease(release.path(), name);
    QVERIFY(!publicKey.isEmpty());
    if (change == u"tampered") {
        // One bit changed: the program would still run.
        QByteArray program = readFile(release.path() + u'/' + name);
        program[program.size() / 2] = char(program.at(program.size() / 2) ^ 0x01);
        QVERIFY(writeFile(release.path() + u'/' + name, program));
    }
    if (change == u"no key")
        publicKey.clear();
    // A left-over of an earlier run is never what is started.
    QVERIFY(writeFile(data.path() + u'/' + name, "old"));

    // pkexec asks for the password through the desktop, which no test has; the recorder in its
    // place writes down the command it would run.
    Updater::Installation installation;
    installation.kind = kind;
    installation.elevator = elevatorIn(release.path());
    if (change != u"no pkexec")
        QVERIFY(copyRecorder(installation.elevator));
    // What ran: the setup program downloaded into the data folder, or pkexec for the package.
    const QString marker = recordOf(
        kind == Updater::Installation::Kind::WindowsSetup ? data.filePath(name) : installation.elevator);

    HttpServer server;
    HttpServer::Route installer;
    installer.body = readFile(release.path() + u'/' + name);
    installer.contentType = "application/octet-stream";
    if (change == u"no installer")
        installer.status = 404;
    server.setRoute(u"/softupdate/"_s + name, installer);
    HttpServer::Route signature;
    signature.body = readFile(release.path() + u'/' + name + u".sig"_s);
    signature.contentType = "application/octet-stream";
    if (change == u"no signature")
        signature.status = 404;
    server.setRoute(u"/softupdate/"_s + name + u".sig"_s, signature);

    HttpClient http;
    FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3, 45)));
    Updater updater(http, { u"127.0.0.1"_s, server.port(), server.port(), 2000 }, data.path(), publicKey,
                    clock);
    updater.setInstallation(installation);
    QSignalSpy ready(&updater, &Updater::installerReady);
    QSignalSpy failed(&updater, &Updater::downloadFailed);

    updater.download();
    QVERIFY(updater.isBusyWith(updater.installerPath()));
    QTRY_VERIFY_WITH_TIMEOUT(ready.count() + failed.count() == 1, 20'000);
    // The stamp of the moment keeps caches from serving an older installer.
    const QString expectedPath = u"/softupdate/"_s + name + u"?rad=05032024090703045"_s;
    QVERIFY2(server.requests().first().path == expectedPath, qPrintable(server.requests().first().path));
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
    QCOMPARE(left, QStringList { name });
    QCOMPARE(updater.installerPath(), data.filePath(name));
    QVERIFY(updater.isBusyWith(updater.installerPath()));
    if (change == u"no pkexec") {
        QVERIFY(!updater.startInstaller());
        return;
    }
    QVERIFY(updater.startInstaller());
    // One argument a line.
    const QByteArray command = kind == Updater::Installation::Kind::WindowsSetup
        ? QByteArray("/silent\n")
        : "/usr/bin/apt-get\ninstall\n-y\n--reinstall\n" + data.filePath(name).toUtf8() + '\n';
    QTRY_COMPARE_WITH_TIMEOUT(readFile(marker), command, 10'000);
}

QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_updater.moc"
