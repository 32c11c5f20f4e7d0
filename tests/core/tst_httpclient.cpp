/*
 * Runs an HttpClient against a small local server and checks what its replies hold when transfers
 * succeed, fail, time out or are cancelled. A test sets up a route, builds a request and usually
 * passes both to run(), which keeps the event loop going until the job reports; tests about
 * cancelling or deleting handle the HttpJob themselves. Three results are kept apart throughout: a
 * transfer error, an HTTP error status and a body that cannot be decoded. The last part compares
 * the built-in Greek code page tables with Qt and checks how settings and addresses are formed.
 */
#include "HttpServer.h"
#include "TestSupport.h"
#include "online/GreekCharsets.h"
#include "online/HttpClient.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

/// A client with short time-outs, so that a failure shows quickly.
HttpSettings quickSettings()
{
    HttpSettings settings;
    settings.connectTimeoutMs = 2000;
    settings.timeoutMs = 4000;
    return settings;
}

// Leaves everything but the address at its default; tests then set the limit, headers, time-out or
// target file they are about.
HttpRequest requestFor(const QString &url)
{
    HttpRequest request;
    request.url = url;
    return request;
}

/// Runs @p request and waits for its reply, counting the ticks of a 20 ms timer on this (the
/// GUI) thread meanwhile: the ticks show that the thread never waited on the network.
struct Outcome
{
    // Empty until the job has finished. run() fills it in even when it gives up waiting, so
    // callers can dereference it without a check.
    std::optional<HttpReply> reply;
    QList<std::pair<qint64, qint64>> progress;
    int ticks = 0;
};

// Starts the request and turns the event loop in 10 ms slices until the reply is stored or waitMs
// has passed. That limit belongs to the test and has to exceed the time-out of the request, or the
// test fails before the client has had its chance to report.
Outcome run(const HttpClient &client, const HttpRequest &request, int waitMs = 10000)
{
    Outcome outcome;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&outcome] { ++outcome.ticks; });
    ticker.start(20);
    // The signals are connected after get() has started the job, so a job that finished inside
    // get() would not be heard. The tests rely on it reporting later, through the event loop.
    HttpJob *job = client.get(request);
    QObject::connect(job, &HttpJob::progress, [&outcome](qint64 received, qint64 total) {
        outcome.progress.append({ received, total });
    });
    QObject::connect(job, &HttpJob::finished, [&outcome](const HttpReply &reply) { outcome.reply = reply; });
    QElapsedTimer waited;
    waited.start();
    // qWait processes events, which lets both the ticker fire and the job deliver its signals; a
    // plain sleep would hold up both.
    while (!outcome.reply && waited.elapsed() < waitMs)
        QTest::qWait(10);
    if (!outcome.reply) {
        // qFail marks the test as failed but does not leave the function, so a reply with an error
        // text is made up for the callers to read.
        QTest::qFail("no reply in time", __FILE__, __LINE__);
        outcome.reply = HttpReply();
        outcome.reply->error = u"no reply in time"_s;
    }
    return outcome;
}

/// "Ά" lies at different bytes in the two Greek code pages: a wrong table would show.
const QString GreekText = u"Χρυσή Ευκαιρία Άλφα ΑΒΓΔ αβγδ ώ"_s;

/// GreekText in @p charset, by Qt where it has that code page, else by the system's iconv: a Qt
/// without ICU, as on Windows, has none but UTF-8 and Latin-1.
QByteArray greekTextIn(const char *charset)
{
    QStringEncoder encoder(charset);
    if (encoder.isValid())
        return encoder.encode(GreekText);
    return hostRun(u"iconv"_s, { u"-f"_s, u"UTF-8"_s, u"-t"_s, QString::fromLatin1(charset) }, {},
                   GreekText.toUtf8())
        .output;
}

} // namespace

// Slots that need a server start one of their own, so the request counts they compare begin at
// zero.
class TestHttpClient : public QObject
{
    Q_OBJECT

private slots:
    void bodyReadInItsDeclaredCharset_data();
    void bodyReadInItsDeclaredCharset();
    void undecodableBodyKeepsItsBytes_data();
    void undecodableBodyKeepsItsBytes();
    void errorStatusIsAReply_data();
    void errorStatusIsAReply();
    void redirectToHttpFollowed();
    void redirectToOtherSchemeRefused_data();
    void redirectToOtherSchemeRefused();
    void endlessRedirectsStop();
    void onlyHttpAddresses_data();
    void onlyHttpAddresses();
    void replyLargerThanTheCapFails_data();
    void replyLargerThanTheCapFails();
    void slowBodyReportsProgress();
    void silentServerEndsWithTheTimeOut();
    void closedPortFails();
    void cancelEndsAtOnce();
    void deletedJobIsNeverHeardFrom();
    void clientGoesAwayWhileRequestsWait();
    void intoFile();
    void intoFileLeavesNothingOnFailure_data();
    void intoFileLeavesNothingOnFailure();
    void userAgentAndHeadersSent();
    void headerWithLineBreakRefused();
    void charsetOf_data();
    void charsetOf();
    void greekTablesMatchQt_data();
    void greekTablesMatchQt();
    void settingsFromConfig();
};

void TestHttpClient::bodyReadInItsDeclaredCharset_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");

    // The same text as different bytes; each row must decode back to GreekText, which fails if the
    // client picks the wrong code page.
    const QByteArray windows = greekTextIn("windows-1253");
    const QByteArray iso = greekTextIn("ISO-8859-7");
    QTest::newRow("utf-8") << QByteArray("text/plain; charset=utf-8") << GreekText.toUtf8();
    QTest::newRow("no charset: UTF-8") << QByteArray("text/plain") << GreekText.toUtf8();
    QTest::newRow("no Content-Type: UTF-8") << QByteArray() << GreekText.toUtf8();
    QTest::newRow("windows-1253") << QByteArray("text/plain; charset=windows-1253") << windows;
    // The parameter name is capitalised and its value quoted, both of which HTTP allows.
    QTest::newRow("Windows-1253 quoted") << QByteArray("text/html; Charset=\"Windows-1253\"") << windows;
    QTest::newRow("ISO-8859-7") << QByteArray("text/plain;charset=ISO-8859-7") << iso;
    // The three bytes of the mark stay in the raw body but must not appear as a character at the
    // start of the text.
    QTest::newRow("UTF-8 with a byte order mark")
        << QByteArray("text/plain; charset=UTF-8") << QByteArray("\xEF\xBB\xBF" + GreekText.toUtf8());
}

void TestHttpClient::bodyReadInItsDeclaredCharset()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    HttpServer server;
    server.setText(u"/list.txt"_s, body, contentType);
    HttpClient client(quickSettings());
    const Outcome outcome = run(client, requestFor(server.url(u"/list.txt"_s)));
    const HttpReply &reply = *outcome.reply;
    QVERIFY2(reply.error.isEmpty(), qPrintable(reply.error));
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.ok());
    // body keeps the bytes exactly as they were sent, while text is the decoded form of the same
    // reply.
    QCOMPARE(reply.body, body);
    QCOMPARE(reply.text, GreekText);
    QVERIFY(reply.textError.isEmpty());
    QCOMPARE(reply.contentType, contentType);
}

void TestHttpClient::undecodableBodyKeepsItsBytes_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");

    // The byte C1 cannot occur in valid UTF-8, the charset assumed when none is declared.
    QTest::newRow("not UTF-8") << QByteArray("text/plain") << QByteArray("\xC1\xE8\xDE\xED\xE1");
    // The body is plain digits, yet an unknown charset name gives no text instead of a guess.
    QTest::newRow("unknown charset") << QByteArray("text/plain; charset=x-no-such-set") << QByteArray("1234");
    // One byte without a character costs the whole text: the readable "ab" before it is not handed
    // out on its own.
    QTest::newRow("byte without a character in windows-1253")
        << QByteArray("text/plain; charset=windows-1253") << QByteArray("ab\xD2");
    // The length is given because the first byte is NUL, where a plain C string would end.
    QTest::newRow("binary signature")
        << QByteArray("application/octet-stream") << QByteArray("\x00\xFF\xFE\x80", 4);
}

void TestHttpClient::undecodableBodyKeepsItsBytes()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);

    HttpServer server;
    server.setText(u"/file"_s, body, contentType);
    HttpClient client(quickSettings());
    const HttpReply reply = *run(client, requestFor(server.url(u"/file"_s))).reply;
    // The transfer worked: only the text could not be had.
    QVERIFY(reply.ok());
    QCOMPARE(reply.body, body);
    QVERIFY(reply.text.isEmpty());
    // textError is what tells a body that could not be decoded from one that was simply empty.
    QVERIFY(!reply.textError.isEmpty());
}

void TestHttpClient::errorStatusIsAReply_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("404") << 404;
    QTest::newRow("500") << 500;
    QTest::newRow("503") << 503;
}

void TestHttpClient::errorStatusIsAReply()
{
    QFETCH(int, status);
    HttpServer server;
    server.setText(u"/velkaro/skratscode.txt"_s, "<html>Σφάλμα</html>", "text/html; charset=utf-8", status);
    HttpClient client(quickSettings());
    const HttpReply reply = *run(client, requestFor(server.url(u"/velkaro/skratscode.txt"_s))).reply;
    // A 404 or 500 is a completed transfer, so error stays empty and the page is still decoded.
    // Only ok() and status show that the server refused, so callers that test error alone would
    // take the page for the file they wanted.
    QVERIFY(reply.error.isEmpty());
    QCOMPARE(reply.status, status);
    QVERIFY(!reply.ok());
    QCOMPARE(reply.text, u"<html>Σφάλμα</html>"_s);
}

void TestHttpClient::redirectToHttpFollowed()
{
    HttpServer server;
    HttpServer::Route moved;
    moved.status = 302;
    moved.location = server.url(u"/new/place.txt"_s).toLatin1();
    server.setRoute(u"/old.txt"_s, moved);
    server.setText(u"/new/place.txt"_s, "arrived");
    HttpClient client(quickSettings());
    const HttpReply reply = *run(client, requestFor(server.url(u"/old.txt"_s))).reply;
    QVERIFY2(reply.ok(), qPrintable(reply.error));
    QCOMPARE(reply.text, u"arrived"_s);
    // The count shows that the text came from the second address, fetched once.
    QCOMPARE(server.requestCount(u"/new/place.txt"_s), 1);
}

void TestHttpClient::redirectToOtherSchemeRefused_data()
{
    QTest::addColumn<QByteArray>("location");
    // These schemes must be refused even when a redirect names them, not only when the caller asks
    // for them. Otherwise a server could make the client read a local file.
    QTest::newRow("file") << QByteArray("file:///etc/passwd");
    QTest::newRow("ftp") << QByteArray("ftp://127.0.0.1/skratscode.txt");
    QTest::newRow("gopher") << QByteArray("gopher://127.0.0.1/");
}

void TestHttpClient::redirectToOtherSchemeRefused()
{
    QFETCH(QByteArray, location);
    HttpServer server;
    HttpServer::Route moved;
    moved.status = 301;
    moved.location = location;
    moved.body = "moved";
    server.setRoute(u"/old.txt"_s, moved);
    HttpClient client(quickSettings());
    const HttpReply reply = *run(client, requestFor(server.url(u"/old.txt"_s))).reply;
    QVERIFY(!reply.error.isEmpty());
    QVERIFY(!reply.ok());
    // Lines of /etc/passwd contain "root:", so finding it here would mean that the redirect had
    // been followed to the local file.
    QVERIFY(!reply.body.contains("root:"));
    // A refusal is a failure of its own and must not look like a cancel by the user.
    QVERIFY(!reply.cancelled);
}

void TestHttpClient::endlessRedirectsStop()
{
    HttpServer server;
    HttpServer::Route loop;
    loop.status = 302;
    // The route leads back to itself, so only the redirect limit of the client can end the
    // request.
    loop.location = server.url(u"/loop"_s).toLatin1();
    server.setRoute(u"/loop"_s, loop);
    HttpClient client(quickSettings());
    const HttpReply reply = *run(client, requestFor(server.url(u"/loop"_s))).reply;
    QVERIFY(!reply.error.isEmpty());
    // The first request and the redirects allowed, no more.
    QCOMPARE(server.requestCount(u"/loop"_s), client.settings().maxRedirects + 1);
}

void TestHttpClient::onlyHttpAddresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("file") << u"file:///etc/passwd"_s;
    QTest::newRow("ftp") << u"ftp://127.0.0.1/"_s;
    QTest::newRow("dict") << u"dict://127.0.0.1/velkaro"_s;
    // Code that treats the address as a C string would stop at the NUL and ask for "/a". The
    // address has to be refused instead of being shortened.
    QTest::newRow("NUL in the address") << u"http://127.0.0.1/a"_s + QChar(0) + u"b"_s;
}

void TestHttpClient::onlyHttpAddresses()
{
    QFETCH(QString, url);
    HttpClient client(quickSettings());
    const HttpReply reply = *run(client, requestFor(url)).reply;
    QVERIFY(!reply.error.isEmpty());
    // Status 0 stands for no HTTP answer at all, since the request is refused before a server
    // could reply.
    QCOMPARE(reply.status, 0);
    QVERIFY(reply.body.isEmpty());
}

void TestHttpClient::replyLargerThanTheCapFails_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("announced");
    QTest::addColumn<bool>("fits");

    // The cap is 100000 bytes and is inclusive: 100000 passes and 100001 fails. With an announced
    // size the excess can be known beforehand; without one it shows only while the bytes are
    // counted, so both ways need their own rows.
    QTest::newRow("announced, one byte over") << qint64(100001) << true << false;
    QTest::newRow("not announced, one byte over") << qint64(100001) << false << false;
    QTest::newRow("not announced, far over") << qint64(3000000) << false << false;
    QTest::newRow("exactly the cap") << qint64(100000) << true << true;
    QTest::newRow("exactly the cap, not announced") << qint64(100000) << false << true;
}

void TestHttpClient::replyLargerThanTheCapFails()
{
    QFETCH(qint64, size);
    QFETCH(bool, announced);
    QFETCH(bool, fits);

    HttpServer server;
    HttpServer::Route big;
    big.fill = size;
    big.noLength = !announced;
    server.setRoute(u"/big"_s, big);
    HttpClient client(quickSettings());
    HttpRequest request = requestFor(server.url(u"/big"_s));
    request.maxBytes = 100000;
    const HttpReply reply = *run(client, request).reply;
    if (fits) {
        QVERIFY2(reply.ok(), qPrintable(reply.error));
        QCOMPARE(reply.body.size(), size);
    } else {
        // The limit appears in the message in plain digits, without a thousands separator.
        QVERIFY(reply.error.contains(u"larger than 100000 bytes"_s));
        // Part of the body may remain in a failed reply, but not more than the cap.
        QVERIFY(reply.body.size() <= 100000);
        QVERIFY(!reply.ok());
    }
}

void TestHttpClient::slowBodyReportsProgress()
{
    HttpServer server;
    HttpServer::Route slow;
    // 20000 bytes in pieces of 2000 make ten pieces, 80 ms apart, so the body takes roughly 0.8
    // seconds, well inside the time-out of 4 seconds.
    slow.fill = 20000;
    slow.chunkBytes = 2000;
    slow.chunkDelayMs = 80;
    server.setRoute(u"/slow"_s, slow);
    HttpClient client(quickSettings());
    const Outcome outcome = run(client, requestFor(server.url(u"/slow"_s)));
    QVERIFY2(outcome.reply->ok(), qPrintable(outcome.reply->error));
    QCOMPARE(outcome.reply->body.size(), 20000);
    // Several steps, each more than the last, the size announced, ending at the whole body.
    QVERIFY2(outcome.progress.size() >= 3, qPrintable(QString::number(outcome.progress.size())));
    // Equal neighbours are accepted; the received count must just not go back.
    for (qsizetype i = 1; i < outcome.progress.size(); ++i)
        QVERIFY(outcome.progress[i].first >= outcome.progress[i - 1].first);
    QCOMPARE(outcome.progress.last(), std::make_pair(qint64(20000), qint64(20000)));
    // About 0.8 seconds leaves room for some 40 ticks of 20 ms. Asking for more than 10 allows for
    // a slow machine, while a thread blocked by the transfer would stay below that.
    QVERIFY(outcome.ticks > 10);
}

void TestHttpClient::silentServerEndsWithTheTimeOut()
{
    HttpServer server;
    HttpServer::Route silent;
    // The server takes the request and sends no answer, so the connection succeeds and it is the
    // overall time-out that has to end the wait.
    silent.hang = true;
    server.setRoute(u"/velkaro/skratsposotita.txt"_s, silent);
    HttpSettings settings = quickSettings();
    settings.timeoutMs = 1500;
    HttpClient client(settings);
    const Outcome outcome = run(client, requestFor(server.url(u"/velkaro/skratsposotita.txt"_s)), 10000);
    QVERIFY(!outcome.reply->error.isEmpty());
    // Running out of time is reported as an error, not as a cancel.
    QVERIFY(!outcome.reply->cancelled);
    QCOMPARE(outcome.reply->status, 0);
    // The thread that asked went on with its events the whole time.
    QVERIFY2(outcome.ticks >= 30, qPrintable(QString::number(outcome.ticks)));

    // A request's own time-out wins over the client's.
    HttpSettings patient = quickSettings();
    patient.timeoutMs = 600000;
    HttpClient patientClient(patient);
    HttpRequest request = requestFor(server.url(u"/velkaro/skratsposotita.txt"_s));
    // One second against ten minutes for the client. If the client's value won, run() would give
    // up after its own 10 seconds and mark the test as failed.
    request.timeoutMs = 1000;
    QVERIFY(!run(patientClient, request, 10000).reply->error.isEmpty());
}

void TestHttpClient::closedPortFails()
{
    // Starting and stopping a server yields a port number on which nothing listens any more,
    // without relying on a fixed port being free.
    HttpServer gone;
    const int port = gone.port();
    gone.stop();
    HttpClient client(quickSettings());
    const HttpReply reply = *run(client, requestFor(HttpClient::url(u"127.0.0.1"_s, port, u"/x"_s))).reply;
    QVERIFY(!reply.error.isEmpty());
    QCOMPARE(reply.status, 0);
}

void TestHttpClient::cancelEndsAtOnce()
{
    HttpServer server;
    HttpServer::Route silent;
    silent.hang = true;
    server.setRoute(u"/hang"_s, silent);
    HttpSettings settings = quickSettings();
    // Ten minutes, so that a quick end can only come from the cancel and not from the time-out.
    settings.timeoutMs = 600000;
    HttpClient client(settings);
    HttpJob *job = client.get(requestFor(server.url(u"/hang"_s)));
    std::optional<HttpReply> reply;
    connect(job, &HttpJob::finished, this, [&reply](const HttpReply &r) { reply = r; });
    // A QPointer turns null when its object is destroyed, which lets the test watch the job delete
    // itself.
    QPointer<HttpJob> alive(job);
    // Waits until the request has reached the server, so that cancel() interrupts a transfer under
    // way and not one that has yet to start.
    QTRY_COMPARE(server.requestCount(u"/hang"_s), 1);
    QVERIFY(!reply);
    job->cancel();
    // Far sooner than any time-out: the wait for the network is woken.
    QTRY_VERIFY_WITH_TIMEOUT(reply.has_value(), 2000);
    QVERIFY(reply->cancelled);
    // A cancelled reply carries an error text too, so code that shows errors to the user has to
    // look at cancelled first.
    QVERIFY(!reply->error.isEmpty());
    QVERIFY(!reply->ok());
    // The job goes away by itself once it has told.
    QTRY_VERIFY(alive.isNull());
}

void TestHttpClient::deletedJobIsNeverHeardFrom()
{
    HttpServer server;
    server.setText(u"/quick"_s, "soon");
    HttpClient client(quickSettings());
    int heard = 0;
    HttpJob *job = client.get(requestFor(server.url(u"/quick"_s)));
    connect(job, &HttpJob::finished, this, [&heard] { ++heard; });
    connect(job, &HttpJob::progress, this, [&heard] { ++heard; });
    // The job is deleted before the event loop has turned, while its request may be in progress. A
    // caller may drop a job this way without cancelling it.
    delete job;
    // Gives a late reply half a second to arrive and be counted; an immediate check would pass
    // without proving anything.
    QTest::qWait(500);
    QCOMPARE(heard, 0);
}

void TestHttpClient::clientGoesAwayWhileRequestsWait()
{
    HttpServer server;
    HttpServer::Route silent;
    silent.hang = true;
    server.setRoute(u"/hang"_s, silent);
    HttpSettings settings = quickSettings();
    settings.timeoutMs = 600000;
    auto client = std::make_unique<HttpClient>(settings);
    // Guarded pointers, because a job may be gone by the time the loop below looks at it.
    QList<QPointer<HttpJob>> jobs;
    for (int i = 0; i < 3; ++i)
        jobs << client->get(requestFor(server.url(u"/hang"_s)));
    // All three requests have to be waiting at the server, so that destroying the client meets
    // running transfers.
    QTRY_COMPARE(server.requestCount(u"/hang"_s), 3);
    // The workers are cancelled and waited for; nothing is left running.
    client.reset();
    int finished = 0;
    // The handlers are attached only after the client is gone. Reaching three therefore needs each
    // job to outlive the client and to report later from the event loop, not during reset(); a job
    // destroyed with the client would be skipped and the count would stay short.
    for (const QPointer<HttpJob> &job : std::as_const(jobs)) {
        if (job)
            connect(job, &HttpJob::finished, this, [&finished](const HttpReply &reply) {
                QVERIFY(reply.cancelled);
                ++finished;
            });
    }
    QTRY_COMPARE(finished, 3);
}

void TestHttpClient::intoFile()
{
    HttpServer server;
    HttpServer::Route installer;
    installer.fill = 300000;
    installer.contentType = "application/octet-stream";
    // 300000 bytes in pieces of 50000 make six pieces, enough for the two or more progress steps
    // expected below.
    installer.chunkBytes = 50000;
    installer.chunkDelayMs = 40;
    server.setRoute(u"/softupdate/VelkaroSetup.exe"_s, installer);
    QTemporaryDir dir;
    const QString target = dir.filePath(u"VelkaroSetup.exe.part"_s);
    // The target exists beforehand, so the final comparison also shows that the download replaces
    // the old content instead of being appended to it.
    writeFile(target, "an older file, replaced");
    HttpClient client(quickSettings());
    // The route was registered without the query, so this relies on the server matching the path
    // alone.
    HttpRequest request = requestFor(server.url(u"/softupdate/VelkaroSetup.exe?rad=05032024090703045"_s));
    request.toFile = target;
    request.maxBytes = 1000000;
    const Outcome outcome = run(client, request);
    QVERIFY2(outcome.reply->ok(), qPrintable(outcome.reply->error));
    // The bytes go to the file only, which keeps a large download out of memory; callers must not
    // expect them in body.
    QVERIFY(outcome.reply->body.isEmpty());
    QCOMPARE(readFile(target), QByteArray(300000, 'x'));
    QVERIFY(outcome.progress.size() >= 2);
    QCOMPARE(outcome.progress.last(), std::make_pair(qint64(300000), qint64(300000)));
}

void TestHttpClient::intoFileLeavesNothingOnFailure_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("error status") << u"status"_s;
    QTest::newRow("larger than the cap") << u"cap"_s;
    QTest::newRow("cancelled midway") << u"cancel"_s;
    QTest::newRow("closed port") << u"closed"_s;
}

void TestHttpClient::intoFileLeavesNothingOnFailure()
{
    QFETCH(QString, failure);
    HttpServer server;
    HttpServer::Route route;
    route.fill = 200000;
    route.chunkBytes = 10000;
    // Only the cancel row is slowed: 200000 bytes in pieces of 10000 are twenty pieces, 100 ms
    // apart, or about two seconds. The cancel thus falls well before the end.
    route.chunkDelayMs = failure == u"cancel"_s ? 100 : 0;
    route.status = failure == u"status"_s ? 404 : 200;
    server.setRoute(u"/setup"_s, route);
    // The server stops before the request is made, yet url() still supplies its address, so the
    // client meets a closed port.
    if (failure == u"closed"_s)
        server.stop();
    QTemporaryDir dir;
    const QString target = dir.filePath(u"setup.part"_s);
    HttpClient client(quickSettings());
    HttpRequest request = requestFor(server.url(u"/setup"_s));
    request.toFile = target;
    // The cap row allows half of the 200000 bytes; the other rows stay far below their limit, so
    // they fail for their own reason.
    request.maxBytes = failure == u"cap"_s ? 100000 : 1000000;
    HttpJob *job = client.get(request);
    std::optional<HttpReply> reply;
    connect(job, &HttpJob::finished, this, [&reply](const HttpReply &r) { reply = r; });
    if (failure == u"cancel"_s) {
        // Waits for real bytes, since progress may be reported with nothing received yet. With the
        // job as context, the connection ends when the job is destroyed.
        connect(job, &HttpJob::progress, job, [job](qint64 received) {
            if (received > 0)
                job->cancel();
        });
    }
    QTRY_VERIFY_WITH_TIMEOUT(reply.has_value(), 10000);
    QVERIFY(!reply->ok());
    // Only the cancel row may call itself cancelled; the other three are failures.
    QCOMPARE(reply->cancelled, failure == u"cancel"_s);
    // Neither a partial nor an empty file may stay behind, because a later step could take it for
    // a finished download.
    QVERIFY2(!QFileInfo::exists(target), qPrintable(failure));
}

void TestHttpClient::userAgentAndHeadersSent()
{
    HttpServer server;
    server.setText(u"/velkaro/skratsposotita.txt"_s, "57");
    HttpClient client(quickSettings());
    HttpRequest request = requestFor(server.url(u"/velkaro/skratsposotita.txt"_s));
    request.headers = { { "Content-Type", "application/xml" }, { "Accept", "*/*" } };
    QVERIFY(run(client, request).reply->ok());

    HttpRequest own = requestFor(server.url(u"/velkaro/skratsposotita.txt"_s));
    // A User-Agent given with the request replaces the default one, which the first request above
    // leaves in place.
    own.headers = { { "User-Agent", "Velkaro test" } };
    QVERIFY(run(client, own).reply->ok());

    const QList<HttpServer::Request> seen = server.requests();
    QCOMPARE(seen.size(), 2);
    // The server stores header names in lower case, so they are looked up that way whatever
    // spelling the client sent.
    QCOMPARE(seen[0].headers.value(u"user-agent"_s).toString(),
             u"Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0"_s);
    QCOMPARE(seen[0].headers.value(u"content-type"_s).toString(), u"application/xml"_s);
    QCOMPARE(seen[0].headers.value(u"accept"_s).toString(), u"*/*"_s);
    QCOMPARE(seen[1].headers.value(u"user-agent"_s).toString(), u"Velkaro test"_s);
}

void TestHttpClient::headerWithLineBreakRefused()
{
    HttpServer server;
    server.setText(u"/x"_s, "x");
    HttpClient client(quickSettings());
    HttpRequest request = requestFor(server.url(u"/x"_s));
    // The CR LF would end the Accept header and turn the rest of the value into a header of its
    // own.
    request.headers = { { "Accept", "*/*\r\nX-Injected: 1" } };
    const HttpReply reply = *run(client, request).reply;
    QVERIFY(!reply.error.isEmpty());
    // No request arrived, so the refusal comes before sending; dropping just the bad header and
    // going on would fail here.
    QCOMPARE(server.requestCount(u"/x"_s), 0);
}

void TestHttpClient::charsetOf_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("charset");
    QTest::newRow("none") << QByteArray("text/plain") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("plain") << QByteArray("text/plain; charset=windows-1253") << QByteArray("windows-1253");
    // The name comes back in lower case and without quotes, so callers can compare it directly.
    QTest::newRow("upper case, no blank")
        << QByteArray("text/plain;CHARSET=ISO-8859-7") << QByteArray("iso-8859-7");
    QTest::newRow("quoted") << QByteArray("text/html; charset=\"UTF-8\"") << QByteArray("utf-8");
    QTest::newRow("after another parameter")
        << QByteArray("text/plain; format=flowed; charset=utf-8") << QByteArray("utf-8");
    // The whole parameter name has to match: "xcharset" merely ends in "charset" and must give
    // nothing.
    QTest::newRow("a parameter ending in charset")
        << QByteArray("text/plain; xcharset=koi8-r") << QByteArray();
}

void TestHttpClient::charsetOf()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, charset);
    QCOMPARE(HttpClient::charsetOf(contentType), charset);
}

void TestHttpClient::greekTablesMatchQt_data()
{
    QTest::addColumn<QByteArray>("charset");
    QTest::newRow("windows-1253") << QByteArray("windows-1253");
    QTest::newRow("ISO-8859-7") << QByteArray("ISO-8859-7");
}

void TestHttpClient::greekTablesMatchQt()
{
    // Where Qt has ICU (as here), the tables that stand in for it elsewhere must agree with it.
    QFETCH(QByteArray, charset);
    QVERIFY(GreekCharsets::isGreek(charset));
    // A separate decoder just to learn whether this Qt knows the code page; without one there is
    // nothing to compare with, so the test is skipped.
    QStringDecoder probe(charset.constData());
    if (!probe.isValid())
        QSKIP("this Qt has no decoder for the Greek code pages");
    int compared = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const QByteArray one(1, char(byte));
        const std::optional<QString> table = GreekCharsets::decode(one, charset);
        // A fresh decoder for each byte, so that an error or state left by one byte cannot affect
        // the next.
        QStringDecoder decoder(charset.constData());
        const QString qt = decoder.decode(one);
        // Where the table has no character, Qt must report an error, give a control character or
        // give U+00AA, the one printable exception allowed. A gap in the table at an ordinary
        // letter therefore fails.
        if (!table) {
            // A byte without a character, or a control character that ICU maps it to.
            QVERIFY(decoder.hasError() || qt.at(0).category() == QChar::Other_Control || qt == u"\u00AA"_s);
            continue;
        }
        QCOMPARE(*table, qt);
        ++compared;
    }
    // Keeps the loop from passing on gaps alone: at least 231 of the 256 bytes must have been
    // compared, so no more than 25 may be missing from the table.
    QVERIFY(compared > 230);
    // A whole text as well as single bytes, encoded by Qt and read back through the table.
    QCOMPARE(*GreekCharsets::decode(QStringEncoder(charset.constData()).encode(GreekText), charset),
             GreekText);
    // Plain ASCII would be readable in almost every charset, but a name outside the Greek ones
    // still gives no result.
    QVERIFY(!GreekCharsets::decode("abc", "koi8-r"));
}

void TestHttpClient::settingsFromConfig()
{
    AppConfig config = AppConfig::defaults();
    // Two different numbers, so that exchanging the two time-outs would show.
    config.connectTimeoutMs = 1234;
    config.requestTimeoutMs = 5678;
    const HttpSettings settings = HttpSettings::fromConfig(config);
    QCOMPARE(settings.connectTimeoutMs, 1234);
    QCOMPARE(settings.timeoutMs, 5678);
    // The path is passed with its query, and the question mark must not be escaped.
    QCOMPARE(HttpClient::url(u"velkaro.gr"_s, 8070, u"/lic/?version=true"_s),
             u"http://velkaro.gr:8070/lic/?version=true"_s);
    // An IPv6 address needs brackets to keep its colons apart from the port, and the port is
    // written out even when it is 80.
    QCOMPARE(HttpClient::url(u"::1"_s, 80, u"/a"_s), u"http://[::1]:80/a"_s);
}

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
