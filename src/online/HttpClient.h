#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <utility>

struct AppConfig;

/// One GET request.
struct HttpRequest
{
    /// http:// or https:// only; any other scheme fails before a connection.
    QString url;
    /// Extra request headers, e.g. {"Accept", "*/*"}. A "User-Agent" given here replaces the
    /// client's.
    QList<std::pair<QByteArray, QByteArray>> headers;
    /// The most bytes the reply's body may have: a larger one fails (announced by its
    /// Content-Length before anything is read, or while it arrives).
    qint64 maxBytes = 4 * 1024 * 1024;
    /// Empty: the body is kept in memory (HttpReply::body and text). Otherwise the body is
    /// written to this file, replacing it; the caller picks the name (a temporary one when it
    /// must not be seen half written). The file is removed again unless the transfer worked
    /// and the status is 2xx, so that only a whole reply is ever left there.
    QString toFile;
    /// Time-outs of this request in milliseconds; 0 takes the client's (velkaro.ini [server]).
    int connectTimeoutMs = 0;
    int timeoutMs = 0;
};

/// What came back. A transfer that worked may still carry an error status (404, 500): check
/// ok() or status.
struct HttpReply
{
    /// The final HTTP status after redirects; 0 when no reply came.
    int status = 0;
    /// The body as received (empty when it went to a file).
    QByteArray body;
    /// The body decoded in the character set the reply declared (Content-Type charset), UTF-8
    /// when it declared none. Empty when the body went to a file or could not be decoded.
    QString text;
    /// Why @ref text is empty although the body is not: an unknown character set, or bytes
    /// that are not valid in it. Technical, for the log. A binary body (a signature, say)
    /// simply leaves this set and is read from @ref body.
    QString textError;
    /// The Content-Type the reply declared, as sent.
    QByteArray contentType;
    /// Technical, for the log; empty when the transfer worked (whatever the status).
    /// No connection, a time-out, a refused redirect, a reply larger than the cap, a file that
    /// could not be written, a cancel.
    QString error;
    /// The request was cancelled (error is set too).
    bool cancelled = false;

    /// The transfer worked and the status is 2xx.
    bool ok() const { return error.isEmpty() && status >= 200 && status < 300; }
};

/// The client's settings, from velkaro.ini [server].
struct HttpSettings
{
    int connectTimeoutMs = 5000;
    /// The longest a whole request may take, from its start to the last byte.
    int timeoutMs = 30000;
    /// The user agent the vendor's server has always been asked with.
    QByteArray userAgent = "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0";
    /// Redirects followed, to http:// and https:// only.
    int maxRedirects = 5;

    static HttpSettings fromConfig(const AppConfig &config);
};

/// One request on its way. It lives on the thread that started it (the GUI thread) and hears
/// from the worker only through queued calls: progress() now and then, finished() exactly
/// once, after which the job deletes itself (deleteLater). Deleting it earlier cancels the
/// request, and nothing more is heard.
class HttpJob : public QObject
{
    Q_OBJECT

public:
    ~HttpJob() override;

    /// Stops the request as soon as the worker notices (at once, even while it waits for the
    /// network); finished() follows with cancelled set. A file being written is removed.
    void cancel();

    struct Shared;

signals:
    /// Bytes of the body received so far, and the size announced (-1 when none was).
    void progress(qint64 received, qint64 total);
    void finished(const HttpReply &reply);

private:
    friend class HttpClient;
    explicit HttpJob(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
};

/// The program's one HTTP client, on libcurl: GET into memory or into a file, each request on
/// a thread of its own, so the window never waits on the network. Redirects are followed to
/// http and https only, at most HttpSettings::maxRedirects; every request has a connect
/// time-out, an overall time-out and a cap on the reply's size. The body's text is decoded in
/// the declared character set (ISO-8859-7 and windows-1253 included).
///
/// The client must outlive no thread of its own: its destructor cancels what still runs and
/// waits (briefly) for those workers to end.
class HttpClient
{
public:
    explicit HttpClient(HttpSettings settings = {});
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    const HttpSettings &settings() const { return m_settings; }

    /// Starts @p request on a worker thread and returns at once. Connect to the job's signals
    /// right away: nothing arrives before control returns to the event loop.
    HttpJob *get(const HttpRequest &request) const;

    /// "http://host:port" followed by @p path (which starts with "/").
    static QString url(const QString &host, int port, const QString &path);

    /// The charset parameter of a Content-Type value, lower-case; empty when there is none.
    static QByteArray charsetOf(const QByteArray &contentType);
    /// @p body decoded in @p charset (empty: UTF-8). False with @p error when the character
    /// set is unknown or the bytes are not valid in it.
    static bool decode(const QByteArray &body, const QByteArray &charset, QString *text, QString *error);

    struct Workers;

private:
    HttpSettings m_settings;
    std::shared_ptr<Workers> m_workers;
};
