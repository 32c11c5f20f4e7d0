/*
 * Asks the server for its version and, separately, fetches an installer, checks it and starts it.
 * The download is a chain of callbacks: download() requests the installer into a temporary file,
 * installerArrived() requests its signature into memory, and signatureArrived() verifies the file
 * and renames it. Each failure in the chain ends in fail(), which deletes the files and clears the
 * busy flag. m_downloading covers the whole chain, and m_ready is set only at its successful end;
 * startInstaller() refuses to run without it.
 */
#include "online/Updater.h"

#include "online/HttpClient.h"
#include "online/UpdateCheck.h"
#include "seams/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

/// No installer comes near this; a larger reply is not the vendor's.
constexpr qint64 MaxInstallerBytes = 512LL * 1024 * 1024;

} // namespace

// The client and the clock are kept as references, so both must outlive this object.
Updater::Updater(const HttpClient &http, Server server, QString dataDir, QString publicKey,
                 const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_http(http)
    , m_server(std::move(server))
    , m_dataDir(std::move(dataDir))
    , m_publicKey(std::move(publicKey))
    , m_clock(clock)
{ }

QString Updater::runningVersion()
{
    return QStringLiteral(VELKARO_VERSION_TEXT);
}

Updater::Installation Updater::Installation::native()
{
    // The kind starts as WindowsSetup, which stays in place on any system but Linux.
    Installation installation;
#ifdef Q_OS_LINUX
    installation.kind = Kind::DebianPackage;
#endif
    return installation;
}

QString Updater::installerName(Installation::Kind kind)
{
    if (kind == Installation::Kind::WindowsSetup)
        return u"VelkaroSetup.exe"_s;
    // Debian's name of the architecture the program was built for, as in the package's name.
    QString architecture = QSysInfo::buildCpuArchitecture();
    // Qt and Debian name these two differently; other names pass unchanged, so arm64 gives
    // velkaro_arm64.deb.
    if (architecture == u"x86_64")
        architecture = u"amd64"_s;
    else if (architecture == u"arm")
        architecture = u"armhf"_s;
    return u"velkaro_%1.deb"_s.arg(architecture);
}

QString Updater::installerPath() const
{
    return QDir(m_dataDir).filePath(installerName(m_installation.kind));
}

std::pair<QString, QStringList> Updater::installCommand(const Installation &installation, const QString &path)
{
    // The setup program is itself the command, while a package is an argument to apt-get. The path
    // is made absolute because apt-get takes an argument without a slash for a package name, not a
    // file.
    if (installation.kind == Installation::Kind::WindowsSetup)
        return { path, { u"/silent"_s } };
    // --reinstall: a package of the running version, sent again to repair it, is installed too.
    return { installation.elevator,
             { u"/usr/bin/apt-get"_s, u"install"_s, u"-y"_s, u"--reinstall"_s,
               QFileInfo(path).absoluteFilePath() } };
}

QString Updater::notVerifiedMessage()
{
    return u"Η ΝΕΑ ΕΚΔΟΣΗ ΔΕΝ ΕΓΚΑΤΑΣΤΑΘΗΚΕ: ΤΟ ΑΡΧΕΙΟ ΠΟΥ ΚΑΤΕΒΗΚΕ ΔΕΝ ΦΕΡΕΙ ΤΗΝ ΥΠΟΓΡΑΦΗ ΤΟΥ ΚΑΤΑΣΚΕΥΑΣΤΗ "
           u"ΚΑΙ "
           u"ΔΙΑΓΡΑΦΗΚΕ."_s;
}

void Updater::checkVersion()
{
    if (m_server.host.isEmpty())
        return;
    HttpRequest request;
    request.url = HttpClient::url(m_server.host, m_server.versionPort, u"/lic/?version=true"_s);
    request.maxBytes = 4096;
    request.timeoutMs = m_server.versionTimeoutMs;
    HttpJob *job = m_http.get(request);
    // With this as the context object, the lambda is disconnected if the updater is destroyed
    // before the reply comes.
    connect(job, &HttpJob::finished, this, [this](const HttpReply &reply) {
        if (!reply.ok())
            qWarning("Version query failed: %ls (status %d)", qUtf16Printable(reply.error), reply.status);
        else if (UpdateCheck::announcesOtherVersion(reply.text, runningVersion()))
            m_announced = true;
        // The flag is not cleared by a later query, so once a version was announced the signal is
        // repeated even when that query fails. It comes before versionChecked(), whose listeners
        // can rely on isUpdateAnnounced().
        if (m_announced)
            emit updateAnnounced();
        emit versionChecked();
    });
}

bool Updater::isBusyWith(const QString &path) const
{
    // m_temporary keeps its name after a download ends, so the flags must be asked before the
    // paths are compared.
    if (!m_downloading && !m_ready)
        return false;
    const QString canonical = QFileInfo(path).absoluteFilePath();
    return canonical == QFileInfo(installerPath()).absoluteFilePath()
        || (!m_temporary.isEmpty() && canonical == QFileInfo(m_temporary).absoluteFilePath());
}

void Updater::download()
{
    // A call during a running download is ignored and emits no signal of its own.
    if (m_downloading || m_server.host.isEmpty())
        return;
    m_downloading = true;
    m_ready = false;
    // An older installer is never started by mistake.
    QFile::remove(installerPath());
    // The temporary file lies in the same folder as the final name, so the later rename does not
    // cross file systems.
    m_temporary = installerPath() + u".download"_s;
    HttpRequest request;
    const QString remote = u"/softupdate/"_s + installerName(m_installation.kind);
    request.url = HttpClient::url(m_server.host, m_server.port,
                                  remote + u"?rad="_s + UpdateCheck::downloadStamp(m_clock.now()));
    request.toFile = m_temporary;
    request.maxBytes = MaxInstallerBytes;
    request.timeoutMs = 30 * 60 * 1000; // a slow line, a large file
    HttpJob *job = m_http.get(request);
    connect(job, &HttpJob::progress, this, &Updater::downloadProgress);
    connect(job, &HttpJob::finished, this, &Updater::installerArrived);
}

void Updater::installerArrived(const HttpReply &reply)
{
    // An error status such as 404 leaves reply.error empty, which is why the status is logged
    // beside it.
    if (!reply.ok()) {
        fail(UpdateCheck::downloadFailedMessage(),
             u"installer download: %1 (status %2)"_s.arg(reply.error).arg(reply.status));
        return;
    }
    // No toFile is set, so the raw signature bytes arrive in reply.body. m_downloading stays true
    // meanwhile, which keeps isBusyWith() covering the temporary file.
    HttpRequest request;
    request.url = HttpClient::url(m_server.host, m_server.port,
                                  u"/softupdate/"_s + installerName(m_installation.kind) + u".sig"_s);
    request.maxBytes = 1024;
    HttpJob *job = m_http.get(request);
    connect(job, &HttpJob::finished, this, &Updater::signatureArrived);
}

void Updater::signatureArrived(const HttpReply &reply)
{
    if (!reply.ok()) {
        fail(UpdateCheck::downloadFailedMessage(),
             u"signature download: %1 (status %2)"_s.arg(reply.error).arg(reply.status));
        return;
    }
    QFile file(m_temporary);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(UpdateCheck::downloadFailedMessage(), u"installer cannot be read back: "_s + file.errorString());
        return;
    }
    // The check needs the installer in one piece, so memory for the whole file is taken, up to the
    // 512 MiB cap.
    const QByteArray installer = file.readAll();
    // Windows does not rename a file that is still open here.
    file.close();
    QString error;
    if (!UpdateCheck::verifyInstaller(installer, reply.body, m_publicKey, &error)) {
        fail(notVerifiedMessage(), u"installer not verified: "_s + error);
        return;
    }
    // QFile::rename does not overwrite an existing file; it relies on download() having removed
    // the old installer.
    if (!QFile::rename(m_temporary, installerPath())) {
        fail(UpdateCheck::downloadFailedMessage(), u"installer cannot take its name"_s);
        return;
    }
#ifndef Q_OS_WIN
    // A downloaded file has no execute permission by default, and a setup program is started
    // directly by its path.
    if (m_installation.kind == Installation::Kind::WindowsSetup)
        QFile::setPermissions(installerPath(), QFile::permissions(installerPath()) | QFileDevice::ExeOwner);
#endif
    // Both flags change before the signal, so a slot may call startInstaller() at once.
    m_downloading = false;
    m_ready = true;
    emit installerReady();
}

// The detail goes to the log and the message to the listener. The flag is cleared before the
// signal, so a slot may call download() again right away.
void Updater::fail(const QString &message, const QString &detail)
{
    qWarning("Self-update: %ls", qUtf16Printable(detail));
    QFile::remove(m_temporary);
    QFile::remove(installerPath());
    m_downloading = false;
    emit downloadFailed(message);
}

bool Updater::startInstaller()
{
    if (!m_ready)
        return false;
    // An argument list, never a command line: the path is passed as it is.
    const auto [program, arguments] = installCommand(m_installation, installerPath());
    qint64 pid = 0;
    // The detached process goes on after this program exits. True means only that it was launched,
    // not that the installation succeeded; m_ready stays set, so a further call is possible.
    const bool started = QProcess::startDetached(program, arguments, m_dataDir, &pid);
    if (!started)
        qWarning("The installer could not be started: %ls %ls",
                 qUtf16Printable(QDir::toNativeSeparators(program)), qUtf16Printable(arguments.join(u' ')));
    return started;
}
