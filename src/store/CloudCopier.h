#pragma once

#include "store/CloudManifest.h"
#include "store/FileError.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class QFileInfo;

/// Copies saved files into the cloud folder on one background thread, in the order they were
/// given, each one atomically (DurableFile::replaceAtomically), so that the operator does not
/// wait for a slow or remote folder. A copy that fails is handed to the failure callback, on
/// the copier's thread; the next copies go on.
///
/// After the copies of an action the copier writes the folder's manifest (CloudManifest), last,
/// so that a program that watches the folder can tell a whole action from one still arriving.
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
    /// Queues the manifest of @p folder, written after the copies queued before it: every data
    /// file the folder then holds, and a generation one more than the last one written there.
    /// Nothing is written when @p folder is @p dataFolder. A manifest that cannot be written
    /// goes to the failure callback, unless a copy since the last manifest failed already (that
    /// action has had its error; this one is logged).
    void writeManifest(const QString &folder, const QString &dataFolder);
    /// Blocks until every copy given so far is done (or has failed).
    void waitUntilIdle();

private:
    struct Job
    {
        enum class Kind { Copy, Manifest };
        Kind kind;
        QString source; // the data file, or for a manifest the data folder
        QString target; // the cloud file, or for a manifest the cloud folder
        QByteArray bytes;
    };
    /// What a file of the cloud folder held when it had this size and time: read once, or
    /// known from the bytes the copier wrote there.
    struct KnownFile
    {
        qint64 size = 0;
        QDateTime modified;
        QByteArray sha256;
    };

    void run();
    void runJob(const Job &job);
    void copyFile(const Job &job);
    void writeManifestNow(const QString &folder);
    CloudManifest::File listed(const QFileInfo &info);
    void remember(const QString &path, const QByteArray &bytes);
    qint64 lastGeneration(const QString &folder);

    FailureCallback m_onFailure;
    std::mutex m_mutex;
    std::condition_variable m_jobAdded;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stopping = false;

    // Used on the copier's thread only.
    bool m_copyFailed = false; // since the last manifest
    QHash<QString, KnownFile> m_known; // by absolute path
    QString m_generationFolder; // the folder m_generation belongs to
    qint64 m_generation = 0;

    std::thread m_thread; // started with the first copy
};
