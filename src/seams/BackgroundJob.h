#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThread>

#include <type_traits>
#include <utility>

/// Runs @p work once on a thread of its own and hands its result to @p done on the thread of
/// @p context (the GUI thread for a window or tab).
///
/// @p work must not touch the program's tables or widgets: give it copies of what it reads.
/// When @p context is destroyed before the result arrives, @p done is never called; the work
/// itself runs to its end.
template<typename Work, typename Done> void runInBackground(QObject *context, Work work, Done done)
{
    using Result = std::invoke_result_t<Work &>;
    static_assert(!std::is_void_v<Result>, "a background job hands back a value");

    // The watcher lives on the context's thread and dies with it, so a late result finds
    // nobody to call instead of a dangling receiver.
    auto *watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, done = std::move(done)]() mutable {
                         watcher->deleteLater();
                         if (watcher->future().resultCount() > 0)
                             done(watcher->future().takeResult());
                     });

    QPromise<Result> promise;
    watcher->setFuture(promise.future());
    QThread *thread = QThread::create([promise = std::move(promise), work = std::move(work)]() mutable {
        promise.start();
        promise.addResult(work());
        promise.finish();
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}
