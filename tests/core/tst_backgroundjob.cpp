/*
 * Runs jobs through runInBackground and checks where they land: the job on a thread other than the
 * caller's, its result in a callback on the context's thread, and nothing at all once the context
 * is destroyed. The tests start a job, then wait in QTRY macros, which run the event loop of the
 * test's thread while the other thread works.
 */
#include "seams/BackgroundJob.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <memory>

class TestBackgroundJob : public QObject
{
    Q_OBJECT

private slots:
    void resultArrivesOnTheContextThread();
    void jobsRunAwayFromTheCallingThread();
    void noResultForAContextThatIsGone();
};

void TestBackgroundJob::resultArrivesOnTheContextThread()
{
    QObject context;
    QThread *deliveredOn = nullptr;
    QString delivered;
    runInBackground(&context, [] { return QStringLiteral("ΠΑΚΕΤΟ"); },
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
    runInBackground(&context, [&ranOn] {
        ranOn = QThread::currentThread();
        return 1;
    }, [&](int) { done = true; });
    QTRY_VERIFY(done);
    // Null also differs from the current thread, so the next check means nothing without this one.
    QVERIFY(ranOn);
    QVERIFY(ranOn != QThread::currentThread());
}

void TestBackgroundJob::noResultForAContextThatIsGone()
{
    auto context = std::make_unique<QObject>();
    // Shared with the job, so both outlive this function if a check fails and returns early.
    auto release = std::make_shared<QSemaphore>();
    auto finished = std::make_shared<std::atomic_bool>(false);
    bool called = false;
    runInBackground(context.get(), [release, finished] {
        // Hold the job until the context is gone.
        release->acquire();
        finished->store(true);
        return 7;
    }, [&called](int) { called = true; });
    context.reset();
    release->release();
    QTRY_VERIFY(finished->load());
    // Let any late delivery through before looking.
    QTest::qWait(50);
    QCoreApplication::processEvents();
    QVERIFY(!called);
}

QTEST_GUILESS_MAIN(TestBackgroundJob)
#include "tst_backgroundjob.moc"
