/*
 * Runs each GET on a detached thread of its own with libcurl and hands progress and the reply to a
 * job object on that object's thread. get() creates the state that job and worker share, perform()
 * checks the request, transfers and sorts out the outcome, and Shared::post() queues the results
 * back. Cancelling, deleting the job and destroying the client all take one path: a flag plus a
 * wake-up of the network wait. Where both mutexes are held, the one of Workers is taken before the
 * one of Shared; keep that order to avoid a deadlock.
 */
#include "online/HttpClient.h"

#include "config/AppConfig.h"
#include "online/GreekCharsets.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QStringDecoder>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <curl/curl.h>
#include <mutex>
#include <thread>

using namespace Qt::Literals::StringLiterals;

/// What a job and its worker share. The worker reaches the job only through post(), under the
/// mutex that the job's destructor takes too, so nothing is ever posted to a job that is gone.
struct HttpJob::Shared
{
    // Guards job and multi. The cancelled flag is atomic because the transfer loop reads it
    // without the lock.
    std::mutex mutex;
    HttpJob *job = nullptr; // null once the job is deleted
    CURLM *multi = nullptr; // set while the transfer runs, so that a cancel can wake it
    std::atomic<bool> cancelled { false };

    void cancel()
    {
        // The flag is set before multi is looked at: a worker that has not published its handle
        // yet finds the flag at its first loop test, and one already waiting is woken. Holding the
        // lock keeps the handle alive during the wake-up, since perform() clears the pointer under
        // the same lock before freeing it.
        cancelled = true;
        const std::lock_guard lock(mutex);
        if (multi)
            curl_multi_wakeup(multi);
    }

    /// Runs @p call with the job on the job's thread, unless the job is gone by then.
    template<typename Call> void post(Call call)
    {
        const std::lock_guard lock(mutex);
        if (!job)
            return;
        // The job is also the context of the queued call, and Qt drops such calls when their
        // object is destroyed. That covers a job deleted between posting and delivery.
        HttpJob *target = job;
        QMetaObject::invokeMethod(
            target, [target, call = std::move(call)] { call(target); }, Qt::QueuedConnection);
    }
};

/// The workers still running, so that the client's destructor can stop them.
struct HttpClient::Workers
{
    // Guards the list; a worker signals the condition after taking its entry out.
    std::mutex mutex;
    std::condition_variable ended;
    QList<std::shared_ptr<HttpJob::Shared>> running;
};

namespace {

constexpr qint64 ProgressIntervalMs = 50;
constexpr auto StopWait = std::chrono::seconds(5);

void initialiseCurl()
{
    // Clients may be created on several threads, but the global set-up must run once, before a
    // worker uses libcurl.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

/// The state of one transfer, seen by libcurl's write callback.
struct Transfer
{
    HttpJob::Shared *shared = nullptr;
    CURL *curl = nullptr;
    qint64 maxBytes = 0;
    QByteArray body;
    QFile *file = nullptr;
    qint64 received = 0;
    bool tooLarge = false;
    QString fileError;
    QElapsedTimer sinceProgress;

    qint64 announcedSize() const
    {
        // Without a known Content-Length libcurl reports -1, which is passed on as "total
        // unknown".
        curl_off_t length = -1;
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
            return -1;
        return length < 0 ? -1 : qint64(length);
    }

    void reportProgress()
    {
        // The numbers are copied into the call because it runs later on another thread, when this
        // Transfer, a local of perform(), may be gone.
        const qint64 now = received;
        const qint64 total = announcedSize();
        shared->post([now, total](HttpJob *job) { emit job->progress(now, total); });
        sinceProgress.restart();
    }
};

size_t writeBody(char *data, size_t size, size_t count, void *userData)
{
    auto *transfer = static_cast<Transfer *>(userData);
    const auto bytes = qint64(size * count);
    // Tested before the chunk is stored, so received cannot pass the limit: with 1000 allowed and
    // 900 received, a chunk of 100 is taken and one of 101 refused. This also covers a reply that
    // announces no length.
    if (transfer->received + bytes > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0; // anything short of the whole chunk ends the transfer
    }
    if (transfer->file) {
        // A short write counts as a failure too. The message is kept here because libcurl itself
        // will only report a general write error.
        if (transfer->file->write(data, bytes) != bytes) {
            transfer->fileError = transfer->file->errorString();
            return 0;
        }
    } else {
        transfer->body.append(data, bytes);
    }
    transfer->received += bytes;
    if (transfer->sinceProgress.hasExpired(ProgressIntervalMs))
        transfer->reportProgress();
    return size_t(bytes);
}

/// libcurl takes its options as C strings: a NUL would cut one short, a line break in a header
/// would start another header.
bool safeText(const QByteArray &text, bool header)
{
    return !text.contains('\0') && (!header || (!text.contains('\r') && !text.contains('\n')));
}

/// Everything of one request, on the worker thread.
HttpReply perform(HttpJob::Shared &shared, const HttpRequest &request, const HttpSettings &settings)
{
    HttpReply reply;
    const QByteArray url = request.url.toUtf8();
    // The address is held to the header rule, so line breaks are refused in it as well.
    if (!safeText(url, true)) {
        reply.error = u"the address holds a control character"_s;
        return reply;
    }
    // No vendor server set: nothing leaves the machine.
    if (QUrl(request.url).host().isEmpty()) {
        reply.error = u"no server host is set ([server] host of velkaro.ini)"_s;
        return reply;
    }
    QList<QByteArray> headerLines;
    for (const auto &[name, value] : request.headers) {
        // A colon in the name would move the point where name and value are split.
        if (!safeText(name, true) || !safeText(value, true) || name.isEmpty() || name.contains(':')) {
            reply.error
                = u"the request header \"%1\" is not a single header"_s.arg(QString::fromLatin1(name));
            return reply;
        }
        headerLines << name + ": " + value;
    }
    // libcurl takes a size limit of 0 as no limit at all, so 0 must not reach it.
    if (request.maxBytes <= 0) {
        reply.error = u"no size allowed for the reply"_s;
        return reply;
    }

    QFile file(request.toFile);
    Transfer transfer;
    transfer.shared = &shared;
    transfer.maxBytes = request.maxBytes;
    if (!request.toFile.isEmpty()) {
        // Truncating empties an existing file now, before anything has been received.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            reply.error = u"cannot write %1: %2"_s.arg(request.toFile, file.errorString());
            return reply;
        }
        transfer.file = &file;
    }

    CURL *curl = curl_easy_init();
    CURLM *multi = curl ? curl_multi_init() : nullptr;
    if (!curl || !multi) {
        if (curl)
            curl_easy_cleanup(curl);
        reply.error = u"libcurl could not start"_s;
        return reply;
    }
    transfer.curl = curl;
    transfer.sinceProgress.start();

    curl_slist *headers = nullptr;
    for (const QByteArray &line : std::as_const(headerLines))
        headers = curl_slist_append(headers, line.constData());
    char curlError[CURL_ERROR_SIZE] = {};
    // A positive time in the request wins; 0 or less falls back to the client's settings. The same
    // holds for the total time below.
    const int connectTimeout
        = request.connectTimeoutMs > 0 ? request.connectTimeoutMs : settings.connectTimeoutMs;
    const int timeout = request.timeoutMs > 0 ? request.timeoutMs : settings.timeoutMs;

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects get the same restriction, so a server cannot send the transfer on to another
    // scheme such as file.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    // Older libcurl takes the same two protocols as a bit mask.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    // A limit of 0 or below switches following off, so libcurl's reading of -1 as "unlimited" does
    // not come into play.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, settings.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(settings.maxRedirects));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeout));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeout));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, settings.userAgent.constData());
    // libcurl keeps a pointer to this list and does not copy it; it must stay until the transfer
    // is over. The same goes for transfer and curlError.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process and
    // not just this thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);

    // The multi interface only so that a cancel can wake the wait for the network at once.
    curl_multi_add_handle(multi, curl);
    {
        const std::lock_guard lock(shared.mutex);
        shared.multi = multi;
    }
    CURLcode result = CURLE_OK;
    QString multiError;
    int running = 1;
    while (!shared.cancelled) {
        CURLMcode code = curl_multi_perform(multi, &running);
        // Waits up to 1000 ms, less when the network stirs or cancel() wakes it. With nothing
        // running there is nothing to wait for.
        if (code == CURLM_OK && running > 0)
            code = curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        if (code != CURLM_OK) {
            multiError = QString::fromUtf8(curl_multi_strerror(code));
            break;
        }
        if (running == 0)
            break;
    }
    {
        const std::lock_guard lock(shared.mutex);
        // Must come before the clean-up below, or a cancel could wake a freed handle.
        shared.multi = nullptr;
    }
    int left = 0;
    // The outcome of the transfer itself arrives as a message, not as a return code of the loop.
    // After a cancel or a multi error there may be none and result stays CURLE_OK, which is why
    // those two cases are tested first below.
    while (CURLMsg *message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE)
            result = message->data.result;
    }

    // Stays 0 when no response came.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    reply.status = int(status);
    const char *contentType = nullptr;
    // The string belongs to the curl handle, so it is copied before the handle is freed.
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        reply.contentType = QByteArray(contentType);

    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);

    if (shared.cancelled) {
        reply.cancelled = true;
        reply.error = u"cancelled"_s;
    } else if (!multiError.isEmpty()) {
        reply.error = multiError;
    } else if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        reply.error = u"the reply is larger than %1 bytes"_s.arg(request.maxBytes);
    } else if (!transfer.fileError.isEmpty()) {
        reply.error = u"cannot write %1: %2"_s.arg(request.toFile, transfer.fileError);
    } else if (result != CURLE_OK) {
        reply.error = QString::fromUtf8(curlError[0] ? curlError : curl_easy_strerror(result));
    }

    if (transfer.file) {
        // QFile buffers its writes, so a full disk may show up only at this point.
        if (!file.flush() && reply.error.isEmpty())
            reply.error = u"cannot write %1: %2"_s.arg(request.toFile, file.errorString());
        file.close();
        // Only a whole reply is left in the file.
        if (!reply.ok())
            file.remove();
    } else {
        reply.body = std::move(transfer.body);
        if (reply.error.isEmpty()) {
            const QByteArray charset = HttpClient::charsetOf(reply.contentType);
            // A body that cannot be decoded does not fail the request: the reason goes to
            // textError and the raw bytes stay in body.
            if (!HttpClient::decode(reply.body, charset, &reply.text, &reply.textError))
                reply.text.clear();
        }
    }
    if (reply.error.isEmpty())
        transfer.reportProgress();
    return reply;
}

} // namespace

HttpSettings HttpSettings::fromConfig(const AppConfig &config)
{
    HttpSettings settings;
    settings.connectTimeoutMs = config.connectTimeoutMs;
    settings.timeoutMs = config.requestTimeoutMs;
    return settings;
}

HttpJob::HttpJob(std::shared_ptr<Shared> shared)
    : m_shared(std::move(shared))
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->job = this;
}

HttpJob::~HttpJob()
{
    {
        // The block releases the mutex before cancel() takes it again; std::mutex is not
        // recursive, so holding it would deadlock.
        const std::lock_guard lock(m_shared->mutex);
        m_shared->job = nullptr;
    }
    m_shared->cancel();
}

void HttpJob::cancel()
{
    m_shared->cancel();
}

HttpClient::HttpClient(HttpSettings settings)
    : m_settings(std::move(settings))
    , m_workers(std::make_shared<Workers>())
{
    initialiseCurl();
}

HttpClient::~HttpClient()
{
    // Workers need this mutex to leave the list, so it cannot change during the loop; wait_for()
    // releases it while waiting. A worker that outlasts the wait still owns the list through its
    // shared pointer.
    std::unique_lock lock(m_workers->mutex);
    for (const auto &shared : std::as_const(m_workers->running))
        shared->cancel();
    // A cancel wakes a worker at once; the bound only guards against a stuck name lookup.
    m_workers->ended.wait_for(lock, StopWait, [this] { return m_workers->running.isEmpty(); });
}

HttpJob *HttpClient::get(const HttpRequest &request) const
{
    auto shared = std::make_shared<HttpJob::Shared>();
    // The job belongs to the calling thread and has no parent; it deletes itself after finished.
    // As its signals are queued to that thread, a caller there can connect after get() returns and
    // miss none.
    auto *job = new HttpJob(shared);
    {
        const std::lock_guard lock(m_workers->mutex);
        // Listed before the thread starts, so that the client's destructor cannot overlook it.
        m_workers->running.append(shared);
    }
    std::thread([workers = m_workers, shared, request, settings = m_settings] {
        const HttpReply reply = perform(*shared, request, settings);
        shared->post([reply](HttpJob *target) {
            // A slot connected to finished may delete the job, so the pointer is checked again
            // after the signal.
            const QPointer<HttpJob> alive(target);
            emit target->finished(reply);
            if (alive)
                alive->deleteLater();
        });
        // post() has released the job's mutex by now, so the two are not held in reverse order.
        const std::lock_guard lock(workers->mutex);
        workers->running.removeOne(shared);
        workers->ended.notify_all();
    }).detach();
    return job;
}

QString HttpClient::url(const QString &host, int port, const QString &path)
{
    const bool ipv6 = host.contains(u':') && !host.startsWith(u'[');
    const QString shownHost = ipv6 ? u'[' + host + u']' : host;
    return u"http://"_s + shownHost + u':' + QString::number(port) + path;
}

QByteArray HttpClient::charsetOf(const QByteArray &contentType)
{
    // type/subtype; name=value; name="value"
    const QList<QByteArray> parts = contentType.split(';');
    // Part 0 is the media type. From text/html; Charset="UTF-8" this returns utf-8; the first
    // charset parameter decides.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        // The size test matters for a lone quote mark, which both starts and ends the value.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value.trimmed().toLower();
    }
    return {};
}

bool HttpClient::decode(const QByteArray &body, const QByteArray &charset, QString *text, QString *error)
{
    // A reply that names no character set is read as UTF-8.
    const QByteArray name = charset.isEmpty() ? QByteArray("utf-8") : charset;
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid()) {
        // A Qt without ICU knows no Greek code page.
        if (GreekCharsets::isGreek(name)) {
            if (std::optional<QString> decoded = GreekCharsets::decode(body, name)) {
                *text = *decoded;
                error->clear();
                return true;
            }
            *error = u"the body is not valid %1"_s.arg(QString::fromLatin1(name));
            return false;
        }
        *error = u"unknown character set \"%1\""_s.arg(QString::fromLatin1(name));
        return false;
    }
    // decode() returns a lazy object that converts when assigned to a QString, so the type must be
    // spelled out for hasError() to mean anything. The local also leaves the caller's text
    // untouched on failure.
    QString decoded = decoder.decode(body);
    if (decoder.hasError()) {
        *error = u"the body is not valid %1"_s.arg(QString::fromLatin1(name));
        return false;
    }
    *text = std::move(decoded);
    error->clear();
    return true;
}
