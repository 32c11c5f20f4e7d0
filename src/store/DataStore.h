#pragma once

#include "store/FileError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Changeset;
class CloudCopier;
class QObject;

/// Keeps every table and text of the program in its file in the data folder, and copies it
/// into the cloud folder when the cloud copy is on.
///
/// An operator action saves the files it changed with commit(): after a crash or power cut at
/// any moment the data folder holds every file of the action or none of them. The files the
/// till program reads from the exchange folder may belong to the same action, and follow it
/// the same way. Each file is written beside its target ("trexon.zel.<token>.new") and synced
/// to the disk; for more than one file the folders are synced, so that every temporary's name
/// is on the disk, and only then is a journal naming them put in place (see CommitJournal); the
/// files are renamed over the old ones and the folders are synced; the journal is removed.
/// recover() at start completes an action whose journal it finds, after checking each file
/// against the journal, and removes the temporaries of one that never got that far.
///
/// Write failures throw FileError. The cloud copies follow a successful local save on a
/// background thread; their failures go to the cloud error handler. After the copies of each
/// save the cloud folder gets its manifest (CloudManifest), written last on the same thread.
class DataStore
{
public:
    enum class Cloud { Copy, Skip };
    /// Where a file of a save lives: the data folder, or the exchange folder of the till.
    enum class Folder { Data, Exchange };

    /// @p dataDir and @p exchangeDir with or without a trailing separator; without an exchange
    /// folder a save holds data-folder files only.
    explicit DataStore(const QString &dataDir, const QString &exchangeDir = QString());
    /// Waits for the cloud copies still queued (see waitForCloudCopies()).
    ~DataStore();
    DataStore(const DataStore &) = delete;
    DataStore &operator=(const DataStore &) = delete;

    QString dataDir() const { return m_dataDir; }
    QString dataPath(const QString &fileName) const;
    QString exchangeDir() const { return m_exchangeDir; }
    /// @p fileName in @p folder; throws FileError for the exchange folder when there is none.
    QString pathIn(Folder folder, const QString &fileName) const;

    bool cloudFlag() const { return m_cloudFlag; }
    QString cloudFolder() const { return m_cloudFolder; }
    /// Path of a file in the cloud folder; the folder text may end in "\" or "/" or nothing.
    QString cloudPath(const QString &fileName) const;
    void setCloud(bool flag, const QString &folder);
    /// setCloud(), and a missing folder is created when the flag is set (one that cannot be
    /// created shows up as a write error at the next cloud copy).
    void useCloud(bool flag, const QString &folder);

    /// Saves every file of @p changes in the data folder, all or nothing, then queues the cloud
    /// copies of those marked Copy when the cloud flag is set; it does not wait for them.
    ///
    /// A failure before the journal is in place leaves the old files as they were, removes the
    /// temporaries and throws FileError. A failure after it (a rename, or the folder sync)
    /// throws FileError too, but the action counts as saved: the next commit() or recover()
    /// puts the remaining files in place first. An empty changeset writes nothing.
    ///
    /// The till's files of the exchange folder never stop the agency's own save: one that
    /// cannot be written or put in place is left as it was, and its failure is returned.
    QList<FileError> commit(const Changeset &changes) const;

    /// From now on commit() refuses, before writing anything, a save that holds a file other
    /// than @p writable (file names of the data folder) or any file of the exchange folder: it
    /// throws FileError::refusal() with @p reason. Watching mode keeps another agency's data in the tables,
    /// which must never replace this installation's own files.
    void refuseSavesExcept(const QStringList &writable, const QString &reason);
    /// Why a save of @p fileName (data folder) would be refused; empty when it would not. Lets
    /// an action that fetches something first say so before it starts.
    QString refusalOf(const QString &fileName) const;

    /// What recover() found in the data folder, for the start-up log.
    struct Recovery
    {
        /// A journal was there: the last action was interrupted after it counted as saved.
        bool journalFound = false;
        /// Files of that action put in place now (the others had been before the interruption);
        /// those of the exchange folder by their path.
        QStringList completed;
        /// Temporaries of an action that never counted as saved, removed; its old files stand.
        /// Those of the exchange folder by their path.
        QStringList discarded;
        /// The journal's files were not as it recorded them, so the action could not be
        /// completed safely: nothing was changed, the journal and its temporaries were set
        /// aside, and setAsideProblems says, for the log, which file was found how.
        bool setAside = false;
        QStringList setAsideProblems;
        /// Files of the till that could not be put in place (their temporaries are removed).
        QList<FileError> exchangeErrors;

        bool isEmpty() const { return !journalFound && discarded.isEmpty(); }
        /// The operator's message for a journal set aside.
        static QString setAsideMessage();
    };
    /// Call once at start, before anything is loaded. Throws FileError when a journal cannot be
    /// read or completed; the files are then left as they are.
    Recovery recover() const;

    /// Writes exactly @p bytes (no line end added) to @p path, atomically and synced to the disk.
    static void writeFile(const QString &path, const QByteArray &bytes);

    /// Bytes of a text file of lines as the program writes them.
    static QByteArray linesToBytes(const QStringList &lines);
    /// Lines of a text file (CR LF or LF); no trailing empty line for the final line end.
    static QStringList bytesToLines(const QByteArray &bytes);

    /// A plain name of a file in the data folder: no path separator, no "..", not the journal
    /// nor a name ending like a temporary.
    static bool isStoreFileName(const QString &fileName);

    /// Creates the data folder and its parents. Throws FileError when it cannot.
    void createDataFolder() const;

    using CloudErrorHandler = std::function<void(const FileError &)>;
    /// Receives every cloud copy that failed (the data-folder files stay saved). Called on the
    /// thread that made the store, from its event loop, or from waitForCloudCopies(). Without
    /// a handler the failures are logged as warnings.
    void setCloudErrorHandler(CloudErrorHandler handler);
    /// Blocks until every queued cloud copy is done, then hands the failures not yet delivered
    /// to the handler. Call it from the thread that made the store (tests, and at exit).
    void waitForCloudCopies() const;

private:
    QString dataFolder() const;
    QString exchangeFolder() const;
    QString journalPath() const;
    QList<FileError> commitLocally(const Changeset &changes) const;
    void queueCloudCopies(const Changeset &changes) const;
    struct JournalOutcome
    {
        QStringList completed;
        QStringList problems; // not empty: set aside, nothing changed
        QList<FileError> exchangeErrors;
    };
    JournalOutcome completeJournal() const;
    void putTillFileInPlace(const QString &temporary, const QString &target, QList<FileError> &errors) const;
    void syncTillFolder(QList<FileError> &errors) const;
    void discardTemporaries(const QString &folder, bool exchange, Recovery &recovery) const;
    void cloudCopyFailed(const FileError &error) const;
    void deliverCloudErrors() const;

    QString m_dataDir;
    QString m_exchangeDir;
    std::optional<QStringList> m_writableOnly;
    QString m_refusal;
    bool m_cloudFlag = false;
    QString m_cloudFolder;

    struct CloudErrors;
    CloudErrorHandler m_cloudErrorHandler;
    std::unique_ptr<CloudErrors> m_cloudErrors;
    /// Lives in the thread that made the store; cloud errors are delivered through it.
    std::unique_ptr<QObject> m_owner;
    std::unique_ptr<CloudCopier> m_cloudCopier;
};
