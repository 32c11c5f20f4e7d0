#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class Clock;
class HttpClient;
class HttpJob;
struct HttpReply;

/// The version query at start and the self-update behind the update notice.
///
/// Everything runs in the background: the window never waits on the vendor's server. The
/// installer is downloaded under a temporary name with its detached signature, checked against
/// the vendor's public key, and only then given its name in the data folder; an installer that
/// does not verify is deleted and never started.
///
/// On Windows the release is the vendor's setup program, started with "/silent". On Linux it is
/// the program's Debian package, installed by apt-get after pkexec has asked for the
/// administrator's password.
class Updater : public QObject
{
    Q_OBJECT

public:
    /// How a release is installed on this kind of system.
    struct Installation
    {
        enum class Kind { WindowsSetup, DebianPackage };
        Kind kind = Kind::WindowsSetup;
        /// Asks for the administrator's password and runs the package manager (a package only).
        QString elevator = QStringLiteral("pkexec");

        /// The installation of the system the program was built for.
        static Installation native();
    };

    struct Server
    {
        QString host;
        int port = 80;
        int versionPort = 8070;
        /// The longest the version query may take; the window is up long before.
        int versionTimeoutMs = 15'000;
    };

    Updater(const HttpClient &http, Server server, QString dataDir, QString publicKey, const Clock &clock,
            QObject *parent = nullptr);

    /// The version the program runs, as the server names versions.
    static QString runningVersion();
    /// The installer's name, on the server's /softupdate/ and in the data folder:
    /// VelkaroSetup.exe, or velkaro_<architecture>.deb (velkaro_amd64.deb on a PC).
    static QString installerName(Installation::Kind kind);
    /// The installer's path in the data folder.
    QString installerPath() const;
    /// The program and arguments that install the downloaded installer at @p path.
    static std::pair<QString, QStringList> installCommand(const Installation &installation,
                                                          const QString &path);

    /// Replaces the native installation, before download().
    void setInstallation(Installation installation) { m_installation = std::move(installation); }

    /// Asks the server for the current version; updateAnnounced() follows when it names
    /// another one. Nothing is reported when the server cannot be reached.
    void checkVersion();
    bool isUpdateAnnounced() const { return m_announced; }

    /// Downloads the installer and its signature and checks them: installerReady() or
    /// downloadFailed() follows.
    void download();
    /// Whether this run is downloading @p path or about to start it: the left-over removal
    /// leaves it alone then.
    bool isBusyWith(const QString &path) const;

    /// Starts the verified installer (installCommand()); false when it could not be started.
    bool startInstaller();

    /// Why an installer that came is not started: no key, or a signature that does not match.
    static QString notVerifiedMessage();

signals:
    void updateAnnounced();
    /// The version query ended, with or without an answer.
    void versionChecked();
    void downloadProgress(qint64 received, qint64 total);
    void installerReady();
    void downloadFailed(const QString &message);

private:
    void installerArrived(const HttpReply &reply);
    void signatureArrived(const HttpReply &reply);
    void fail(const QString &message, const QString &detail);

    const HttpClient &m_http;
    Server m_server;
    QString m_dataDir;
    QString m_publicKey;
    const Clock &m_clock;
    Installation m_installation = Installation::native();
    bool m_announced = false;
    bool m_downloading = false;
    bool m_ready = false;
    QString m_temporary;
};
