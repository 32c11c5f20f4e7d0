#include "app/ui/SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int timeoutMs = 3000;
constexpr quint32 magic = 0x56454c4b; // "VELK"

} // namespace

SingleInstance::SingleInstance(const QString &key, QObject *parent)
    : QObject(parent)
{
    QString folder = QDir::cleanPath(key);
#ifdef Q_OS_WIN
    // Windows' file names know no case: "C:\Velkaro" and "c:\velkaro" are one data folder.
    folder = folder.toLower();
#endif
    const QByteArray hash
        = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    user.remove(QRegularExpression(u"[^A-Za-z0-9_]"_s));
    m_serverName = u"velkaro-"_s + user + u'-' + QString::fromLatin1(hash);
    m_lockPath = QDir::temp().filePath(m_serverName + u".lock"_s);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim(const QStringList &arguments)
{
    // Two starts at the same moment must not both become the first: serialise the check.
    QLockFile lock(m_lockPath);
    // The lock object lives until the function returns, so a held lock covers both the hand-over
    // and the listen, and a start that waited for it finds the server ready.
    lock.setStaleLockTime(10000);
    lock.tryLock(timeoutMs);

    if (handOver(arguments))
        return false;

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        // A socket left behind by a crashed process: nobody answered on it above.
        QLocalServer::removeServer(m_serverName);
        m_server->listen(m_serverName);
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return true;
}

bool SingleInstance::handOver(const QStringList &arguments)
{
    // The blocking waits let this run without an event loop. Each has its own three-second limit,
    // and a failure at any step counts as no answer.
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << magic << arguments;
    socket.write(payload);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // Wait for the answer so that the first instance really exists, not a dead socket.
    if (!socket.waitForReadyRead(timeoutMs))
        return false;
    return socket.readAll().startsWith("ok");
}

void SingleInstance::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QPointer<QLocalSocket> guard(socket);
        connect(socket, &QLocalSocket::readyRead, this, [this, guard] {
            if (!guard)
                return;
            QDataStream in(guard.data());
            // The message may arrive in pieces. An incomplete read is rolled back, so the next
            // readyRead starts again at the magic number.
            in.startTransaction();
            quint32 header = 0;
            QStringList arguments;
            in >> header >> arguments;
            if (!in.commitTransaction())
                return; // wait for the rest
            if (header != magic) {
                guard->abort();
                return;
            }
            // The answer is flushed before the signal, because the other process waits only three
            // seconds and the receivers of the signal may take longer.
            guard->write("ok");
            guard->flush();
            emit activationRequested(arguments);
        });
    }
}
