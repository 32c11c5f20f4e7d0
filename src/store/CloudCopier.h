#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class FileError;

/// Copies saved files into the cloud folder on one background thread, in the order they were
/// given, each one atomically (DurableFile::replaceAtomically), so that the operator does not
/// wait for a slow or remote folder. A copy that fails is handed to the failure callback, on
/// the copier's thread; the next copies go on.
class CloudCopier
{
public:
    using FailureCallback = std::function<void(const FileError &)>;

    explicit CloudCopier(FailureCallback onFailure);
    /// Finishes every copy already given, then ends the thread.
    ~CloudCopier();
    CloudCopier(const CloudCopier &) = delete;
    CloudCopier &operator=(const CloudCopier &) = delete;

    /// Queues @p bytes for @p target. @p source is the saved file they came from: when the
    /// target turns out to be that same file (the cloud folder is the data folder), nothing
    /// is written.
    void copy(const QString &source, const QString &target, const QByteArray &bytes);
    /// Blocks until every copy given so far is done (or has failed).
    void waitUntilIdle();

private:
    struct Job
    {
        QString source;
        QString target;
        QByteArray bytes;
    };

    void run();

    FailureCallback m_onFailure;
    std::mutex m_mutex;
    std::condition_variable m_jobAdded;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread; // started with the first copy
};
