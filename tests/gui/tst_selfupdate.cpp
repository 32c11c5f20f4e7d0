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

/// The vendor's server on loopback: it announces v.9.9.9 and serves the signed installer of
/// @p kind, changed on the way when @p tampered, slowly enough to see the progress.
struct ReleaseServer
{
    ReleaseServer(Updater::Installation::Kind kind, bool tampered)
        : name(Updater::installerName(kind))
        , publicKey(makeRelease(release.path(), name))
    {
        HttpServer::Route version;
        version.body = "v.9.9.9\r\n";
        server.setRoute(u"/lic/?version=true"_s, version);
        HttpServer::Route installer;
        installer.body = readFile(release.path() + u'/' + name);
        // One bit changed on the way: the program would still run.
        if (tampered)
            installer.body[installer.body.size() / 2]
                = char(installer.body.at(installer.body.size() / 2) ^ 0x01);
        // In 16 pieces, slow enough to see the progress.
        installer.chunkBytes = int(installer.body.size() / 16) + 1;
        installer.chunkDelayMs = 20;
        installerBody = installer.body;
        server.setRoute(u"/softupdate/"_s + name, installer);
        HttpServer::Route signature;
        signature.body = readFile(release.path() + u'/' + name + u".sig"_s);
        server.setRoute(u"/softupdate/"_s + name + u".sig"_s, signature);
    }

    /// How the program installs the release, the stand-in for pkexec beside it.
    Updater::Installation installation(Updater::Installation::Kind kind) const
    {
        Updater::Installation how;
        how.kind = kind;
        how.elevator = elevatorIn(release.path());
        return how;
    }

    /// Where what ran writes its arguments: the setup program downloaded into the data folder
    /// of @p folders, or pkexec for the package.
    QString marker(Updater::Installation::Kind kind, const TempFolders &folders) const
    {
        return recordOf(kind == Updater::Installation::Kind::WindowsSetup ? folders.dataPath(name)
                                                                          : elevatorIn(release.path()));
    }

    QTemporaryDir release;
    const QString name;
    const QString publicKey;
    /// The installer as served.
    QByteArray installerBody;
    HttpServer server;
};

} // namespace

Q_DECLARE_METATYPE(Updater::Installation::Kind)
Q_DECLARE_METATYPE(Messenger::Answer)

class TestSelfUpdate : public QObject
{
    Q_OBJECT

private slots:
    void noticeDownloadsAndStartsTheInstaller_data();
    void noticeDownloadsAndStartsTheInstaller();
    void stalledVersionServerDoesNotHoldUpTheStart();
    void unsavedSettingsAreAskedAboutBeforeTheInstaller_data();
    void unsavedSettingsAreAskedAboutBeforeTheInstaller();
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
    ReleaseServer vendor(kind, tampered);
    QVERIFY(!vendor.publicKey.isEmpty());
    const QString &name = vendor.name;
    const bool setup = kind == Updater::Installation::Kind::WindowsSetup;

    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    const QString marker = vendor.marker(kind, folders);
    Program p(serverConfig(folders, vendor.server, vendor.publicKey));
    p.context.updater.setInstallation(vendor.installation(kind));
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    auto *notice = p.control<QPushButton>(u"button8"_s);
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10'000);
    QCOMPARE(
        notice->text(),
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
        QTRY_COMPARE_WITH_TIMEOUT(
            p.messenger.messages,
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
    QCOMPARE(readFile(folders.dataPath(name)), vendor.installerBody);
    // One argument a line.
    const QByteArray command = setup
        ? QByteArray("/silent\n")
        : "/usr/bin/apt-get\ninstall\n-y\n--reinstall\n" + folders.dataPath(name).toUtf8() + '\n';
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

void TestSelfUpdate::unsavedSettingsAreAskedAboutBeforeTheInstaller_data()
{
    QTest::addColumn<Messenger::Answer>("answer");
    QTest::addColumn<bool>("installs");
    QTest::addColumn<QString>("stored");

    QTest::newRow("ΝΑΙ") << Messenger::Answer::Yes << true << u"45"_s;
    QTest::newRow("ΟΧΙ") << Messenger::Answer::No << true << u"90"_s;
    QTest::newRow("ΑΚΥΡΟ") << Messenger::Answer::Cancel << false << u"90"_s;
}

void TestSelfUpdate::unsavedSettingsAreAskedAboutBeforeTheInstaller()
{
    QFETCH(Messenger::Answer, answer);
    QFETCH(bool, installs);
    QFETCH(QString, stored);
    const auto kind = Updater::Installation::Kind::WindowsSetup;
    ReleaseServer vendor(kind, false);
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    Program p(serverConfig(folders, vendor.server, vendor.publicKey));
    p.context.updater.setInstallation(vendor.installation(kind));
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    // A change typed into the settings table and not saved.
    p.context.data.settings.setValue(SettingsRow::ReminderDays, u"45"_s);
    p.context.settingsEditing.noteEdited();
    p.messenger.nextChoice = answer;

    auto *notice = p.control<QPushButton>(u"button8"_s);
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10'000);
    QTest::mouseClick(notice, Qt::LeftButton);
    // Asked once the installer is in, before it runs: it gives the program only a while to end.
    QTRY_COMPARE_WITH_TIMEOUT(
        p.messenger.questions,
        QStringList { u"ΟΙ ΑΛΛΑΓΕΣ ΣΤΙΣ ΡΥΘΜΙΣΕΙΣ ΔΕΝ ΕΧΟΥΝ ΣΩΘΕΙ. ΝΑ ΣΩΘΟΥΝ ΠΡΙΝ ΚΛΕΙΣΕΙ "
                      u"ΤΟ ΠΡΟΓΡΑΜΜΑ?"_s },
        20'000);
    if (installs) {
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(vendor.marker(kind, folders)), 10'000);
        QTRY_VERIFY(!p.window->isVisible());
    } else {
        QTest::qWait(300);
        QVERIFY(!QFileInfo::exists(vendor.marker(kind, folders)));
        QVERIFY(p.window->isVisible());
    }
    // Asked once only, the closing included.
    QCOMPARE(p.messenger.questions.size(), 1);
    QCOMPARE(storedSetting(folders, SettingsRow::ReminderDays), stored);
}

QTEST_MAIN(TestSelfUpdate)
#include "tst_selfupdate.moc"
