#include "closing/Snapshots.h"
#include "model/Money.h"
#include "seams/BackgroundJob.h"
#include "store/DurableFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

#ifdef __MINGW32__
#include <pthread.h>
#endif

using namespace Qt::StringLiterals;

namespace {

/// Whether the thread library can still make a thread-specific key, as it does for every
/// program thread's first use of thread-local data. A thread cut off in its own clean-up
/// leaves that lock taken for good, and the process then hangs at its exit.
bool threadKeysCanBeMade()
{
#ifdef __MINGW32__
    auto made = std::make_shared<std::atomic_bool>(false);
    std::thread([made] {
        pthread_key_t key;
        if (pthread_key_create(&key, nullptr) == 0) {
            pthread_key_delete(key);
            made->store(true);
        }
    }).detach();
    const QDeadlineTimer deadline(10'000);
    while (!made->load() && !deadline.hasExpired())
        QThread::msleep(10);
    return made->load();
#else
    return true; // the C library's threads end in one piece
#endif
}

} // namespace

class TestBackgroundJob : public QObject
{
    Q_OBJECT

private slots:
    void resultArrivesOnTheContextThread();
    void jobsRunAwayFromTheCallingThread();
    void noResultForAContextThatIsGone();
    void jobThreadsEndCleanly_data();
    void jobThreadsEndCleanly();
};

void TestBackgroundJob::resultArrivesOnTheContextThread()
{
    QObject context;
    QThread *deliveredOn = nullptr;
    QString delivered;
    runInBackground(
        &context, [] { return QStringLiteral("ΠΑΚΕΤΟ"); },
        [&](const QString &result) {
            deliveredOn = QThread::currentThread();
            delivered = result;
        });
    QTRY_COMPARE(delivered, QStringLiteral("ΠΑΚΕΤΟ"));
    QCOMPARE(deliveredOn, context.thread());
}

void TestBackgroundJob::jobsRunAwayFromTheCallingThread()
{
    QObject context;
    QThread *ranOn = nullptr;
    bool done = false;
    runInBackground(
        &context,
        [&ranOn] {
            ranOn = QThread::currentThread();
            return 1;
        },
        [&](int) { done = true; });
    QTRY_VERIFY(done);
    QVERIFY(ranOn);
    QVERIFY(ranOn != QThread::currentThread());
}

void TestBackgroundJob::noResultForAContextThatIsGone()
{
    auto context = std::make_unique<QObject>();
    auto release = std::make_shared<QSemaphore>();
    auto finished = std::make_shared<std::atomic_bool>(false);
    bool called = false;
    runInBackground(
        context.get(),
        [release, finished] {
            // Hold the job until the context is gone.
            release->acquire();
            finished->store(true);
            return 7;
        },
        [&called](int) { called = true; });
    context.reset();
    release->release();
    QTRY_VERIFY(finished->load());
    // Let any late delivery through before looking.
    QTest::qWait(50);
    QCoreApplication::processEvents();
    QVERIFY(!called);
}

void TestBackgroundJob::jobThreadsEndCleanly_data()
{
    // What background jobs do that keeps per-thread data: the thread's end has to free it.
    QTest::addColumn<QString>("work");
    QTest::newRow("money read and written") << u"money"_s;
    QTest::newRow("a save's temporary recognised") << u"temporary"_s;
    QTest::newRow("full packs of a stock") << u"full pack"_s;
}

void TestBackgroundJob::jobThreadsEndCleanly()
{
    QFETCH(QString, work);
    const auto job = [work]() -> QString {
        if (work == u"money")
            return Money::parse(u"12.50"_s).toString();
        if (work == u"temporary")
            return DurableFile::temporaryName(u"kleista.zel.1f3a.new"_s)
                .value_or(DurableFile::TemporaryName())
                .target;
        return Snapshots::fullPack(u"2"_s).tickets;
    };
    QObject context;
    int delivered = 0;
    constexpr int Jobs = 8;
    for (int i = 0; i < Jobs; ++i)
        runInBackground(&context, job, [&delivered](const QString &result) {
            QVERIFY(!result.isEmpty());
            ++delivered;
        });
    QTRY_COMPARE(delivered, Jobs);
    QVERIFY2(threadKeysCanBeMade(), "a job's thread ended half-way through its clean-up");
}

QTEST_GUILESS_MAIN(TestBackgroundJob)
#include "tst_backgroundjob.moc"
