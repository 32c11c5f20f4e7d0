// The update notice and the self-update through the program's window, against a real web
// server on loopback: a newer version announced, the notice clicked, the installer downloaded,
// checked and started before the window closes (the setup program with "/silent", the Debian
// package through pkexec and apt-get); a tampered one never runs; a version server that never
// answers does not hold up the start. The installer and pkexec are a small program that
// records its arguments, which Windows starts as well as Linux.

#include "HttpServer.h"
#include "InstallerStandIn.h"
#include "ProgramFixture.h"
#include "ReleaseSigning.h"

#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;

namespace {

/// The vendor's release in @p folder: the installer @p name (the argument recorder), its
/// signature, and the public key as velkaro.ini holds it. The stand-in for pkexec, the same
/// recorder, beside it.
QString makeRelease(const QString &folder, const QString &name)
{
    const QString publicKey = makeKeyPair(folder, u"release"_s);
    if (!copyRecorder(folder + u'/' + name) || !copyRecorder(elevatorIn(folder)))
        return {};
    sign(folder, u"release"_s, name);
    return publicKey;
}

AppConfig serverConfig(const TempFolders &folders, const HttpServer &server, const QString &publicKey)
{
    AppConfig config = folders.config();
    config.serverHost = u"127.0.0.1"_s;
    config.serverPort = server.port();
    config.versionPort = server.port();
    config.updatePublicKey = publicKey;
    return config;
}

} // namespace

Q_DECLARE_METATYPE(Updater::Installation::Kind)

class TestSelfUpdate : public QObject
{
    Q_OBJECT

private slots:
    void noticeDownloadsAndStartsTheInstaller_data();
    void noticeDownloadsAndStartsTheInstaller();
    void stalledVersionServerDoesNotHoldUpTheStart();
};

void TestSelfUpdate::noticeDownloadsAndStartsTheInstaller_data()
{
    QTest::addColumn<Updater::Installation::Kind>("kind");
    QTest::addColumn<bool>("tampered");
    const auto setup = Updater::Installation::Kind::WindowsSetup;
    const auto package = Updater::Installation::Kind::DebianPackage;
    QTest::newRow("signed setup program") << setup << false;
    QTest::newRow("setup program changed on the way") << setup << true;
    QTest::newRow("signed package") << package << false;
    QTest::newRow("package changed on the way") << package << true;
}

void TestSelfUpdate::noticeDownloadsAndStartsTheInstaller()
{
    QFETCH(Updater::Installation::Kind, kind);
    QFETCH(bool, tampered);
    QTemporaryDir release;
    const QString name = Updater::installerName(kind);
    const QString publicKey = makeRelease(release.path(), name);
    QVERIFY(!publicKey.isEmpty());
    HttpServer server;
    HttpServer::Route version;
    version.body = "v.9.9.9\r\n";
    server.setRoute(u"/lic/?version=true"_s, version);
    HttpServer::Route installer;
    installer.body = readFile(release.path() + u'/' + name);
    // One bit changed on the way: the program would still run.
    if (tampered)
        installer.body[installer.body.size() / 2] = char(installer.body.at(installer.body.size() / 2) ^ 0x01);
    // In 16 pieces, slow enough to see the progress.
    installer.chunkBytes = int(installer.body.size() / 16) + 1;
    installer.chunkDelayMs = 20;
    server.setRoute(u"/softupdate/"_s + name, installer);
    HttpServer::Route signature;
    signature.body = readFile(release.path() + u'/' + name + u".sig"_s);
    server.setRoute(u"/softupdate/"_s + name + u".sig"_s, signature);

    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    // What ran: the setup program downloaded into the data folder, or pkexec for the package.
    const bool setup = kind == Updater::Installation::Kind::WindowsSetup;
    const QString marker = recordOf(setup ? folders.dataPath(name) : elevatorIn(release.path()));
    Program p(serverConfig(folders, server, publicKey));
    Updater::Installation installation;
    installation.kind = kind;
    installation.elevator = elevatorIn(release.path());
    p.context.updater.setInstallation(installation);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    auto *notice = p.control<QPushButton>(u"button8"_s);
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10'000);
    QCOMPARE(notice->text(),
             u"ΝΕΑ ΕΚΔΟΣΗ !!!\nΚΑΝΤΕ ΚΛΙΚ ΠΑΝΩ ΣΤΟ ΜΗΝΥΜΑ ΓΙΑ ΕΝΗΜΕΡΩΣΗ.\nΗ ΔΙΑΔΙΚΑΣΙΑ ΓΙΝΕΤΕ ΑΥΤΟΜΑΤΑ ΑΠΟ ΤΟ "
             u"ΠΡΟΓΡΑΜΜΑ.\nΤΑ ΔΕΔΟΜΕΝΑ ΔΕΝ ΧΑΝΟΝΤΑΙ ΜΕΤΑ ΤΗΝ ΕΝΗΜΕΡΩΣΗ"_s);
    QCOMPARE(p.window->windowTitle(),
             u"ΚΑΤΕΒΑΣΤΕ ΤΗΝ ΝΕΑ ΕΚΔΟΣΗ.TA ΔΕΔΟΜΕΝΑ ΣΑΣ ΔΕΝ ΧΑΝΟΝΤΑΙ.Η ΔΙΑΔΙΚΑΣΙΑ ΓΙΝΕΤΕ ΑΥΤΟΜΑΤΑ."_s);

    QTest::mouseClick(notice, Qt::LeftButton);
    // One click: the notice is off and says it downloads, a progress bar below it.
    QVERIFY(!notice->isEnabled());
    QCOMPARE(notice->text(), u"ΚΑΤΕΒΑΖΩ ΝΕΟ ΑΡΧΕΙΟ..."_s);
    QVERIFY(p.control<QProgressBar>(u"updateProgress"_s)->isVisible());

    if (tampered) {
        QTRY_COMPARE_WITH_TIMEOUT(p.messenger.messages,
                                  QStringList { u"Η ΝΕΑ ΕΚΔΟΣΗ ΔΕΝ ΕΓΚΑΤΑΣΤΑΘΗΚΕ: ΤΟ ΑΡΧΕΙΟ ΠΟΥ ΚΑΤΕΒΗΚΕ ΔΕΝ ΦΕΡΕΙ "
                                                u"ΤΗΝ ΥΠΟΓΡΑΦΗ ΤΟΥ ΚΑΤΑΣΚΕΥΑΣΤΗ ΚΑΙ ΔΙΑΓΡΑΦΗΚΕ."_s },
                                  20'000);
        QVERIFY(p.window->isVisible());
        QVERIFY(!QFileInfo::exists(folders.dataPath(name)));
        QTest::qWait(300);
        QVERIFY(!QFileInfo::exists(marker));
        QVERIFY(!notice->isEnabled());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!p.window->isVisible(), 20'000);
    // The installer served is the one that ran.
    QCOMPARE(readFile(folders.dataPath(name)), installer.body);
    // One argument a line.
    const QByteArray command
        = setup ? QByteArray("/silent\n") : "/usr/bin/apt-get\ninstall\n-y\n--reinstall\n" + folders.dataPath(name).toUtf8() + '\n';
    QTRY_COMPARE_WITH_TIMEOUT(readFile(marker), command, 10'000);
    QVERIFY(p.messenger.messages.isEmpty());
}

void TestSelfUpdate::stalledVersionServerDoesNotHoldUpTheStart()
{
    HttpServer server;
    HttpServer::Route never;
    never.hang = true;
    server.setRoute(u"/lic/?version=true"_s, never);
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    Program p(serverConfig(folders, server, QString()));
    QSignalSpy checked(&p.context.updater, &Updater::versionChecked);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    // The window is up and usable while the server holds the query it got.
    QTRY_VERIFY(!server.requests().isEmpty());
    QCOMPARE(server.requests().first().path, u"/lic/?version=true"_s);
    QCOMPARE(checked.count(), 0);
    QVERIFY(!p.control<QPushButton>(u"button8"_s)->isVisible());
    QCOMPARE(p.window->windowTitle(), u"Velkaro"_s);
}

QTEST_MAIN(TestSelfUpdate)
#include "tst_selfupdate.moc"
