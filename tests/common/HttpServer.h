#pragma once

#include "HostTools.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

/// The loopback web server of tests/support/http_server.py, running for one test: it answers
/// each path as setRoute() says, and records every request it gets.
class HttpServer
{
public:
    /// One answer; see the script for the meaning of each field.
    struct Route
    {
        int status = 200;
        QByteArray contentType = "text/plain"; // empty: no Content-Type header
        QByteArray body;
        qint64 fill = 0; // a body of this many "x" instead
        QByteArray location;
        bool noLength = false;
        int chunkBytes = 0;
        int chunkDelayMs = 0;
        bool hang = false;
    };

    /// One request as the server saw it.
    struct Request
    {
        QString path;
        QJsonObject headers; // names in lower case
    };

    HttpServer()
    {
        m_process.start(QStringLiteral(VELKARO_TEST_PYTHON),
                        QStringList { QStringLiteral(VELKARO_HTTP_SERVER), hostPath(portFile()),
                                      hostPath(m_dir.path()) });
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(portFile()) && waited.elapsed() < 20000 && m_process.isRunning())
            QTest::qWait(20);
        m_port = readFile(portFile()).toInt();
    }
    ~HttpServer() { stop(); }
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    /// The server goes away; its port stays closed.
    void stop() { m_process.stop(); }

    int port() const { return m_port; }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }

    /// From the next request on, @p path is answered with @p route.
    void setRoute(const QString &path, const Route &route)
    {
        QJsonObject answer;
        answer.insert(QStringLiteral("status"), route.status);
        if (!route.contentType.isEmpty())
            answer.insert(QStringLiteral("content_type"), QString::fromLatin1(route.contentType));
        answer.insert(QStringLiteral("body_hex"), QString::fromLatin1(route.body.toHex()));
        if (route.fill > 0)
            answer.insert(QStringLiteral("fill"), route.fill);
        if (!route.location.isEmpty())
            answer.insert(QStringLiteral("location"), QString::fromLatin1(route.location));
        answer.insert(QStringLiteral("no_length"), route.noLength);
        answer.insert(QStringLiteral("chunk_bytes"), route.chunkBytes);
        answer.insert(QStringLiteral("chunk_delay_ms"), route.chunkDelayMs);
        answer.insert(QStringLiteral("hang"), route.hang);
        m_routes.insert(path, answer);
        writeRoutes();
    }
    /// A body as text, sent with @p contentType.
    void setText(const QString &path, const QByteArray &body, const QByteArray &contentType = "text/plain",
                 int status = 200)
    {
        Route route;
        route.body = body;
        route.contentType = contentType;
        route.status = status;
        setRoute(path, route);
    }
    void removeRoute(const QString &path)
    {
        m_routes.remove(path);
        writeRoutes();
    }

    /// Every request so far, in the order they came.
    QList<Request> requests() const
    {
        QList<Request> list;
        const QByteArray log = readFile(m_dir.filePath(QStringLiteral("requests.jsonl")));
        for (const QByteArray &line : log.split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            const QJsonObject entry = QJsonDocument::fromJson(line).object();
            list.append({ entry.value(QStringLiteral("path")).toString(),
                          entry.value(QStringLiteral("headers")).toObject() });
        }
        return list;
    }
    /// How many requests asked for @p path (with or without a query).
    int requestCount(const QString &path) const
    {
        int count = 0;
        for (const Request &request : requests()) {
            if (request.path == path || request.path.startsWith(path + u'?'))
                ++count;
        }
        return count;
    }

private:
    QString portFile() const { return m_dir.filePath(QStringLiteral("port")); }
    void writeRoutes()
    {
        // Replaced whole in one step: the server may read it at any moment.
        QSaveFile file(m_dir.filePath(QStringLiteral("routes.json")));
        const QByteArray bytes = QJsonDocument(m_routes).toJson();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            qWarning("the routes of the web server were not written");
    }

    QTemporaryDir m_dir;
    HostProcess m_process;
    int m_port = 0;
    QJsonObject m_routes;
};
