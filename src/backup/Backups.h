#pragma once

#include "backup/BackupArchive.h"

#include <QObject>
#include <QString>
#include <QStringList>

struct AppConfig;
class Clock;
class DataStore;
class TextCipher;

/// The agency's automatic backups: after every shift closing and at the first start of a day,
/// and before anything that cannot be undone. The files are read on the calling (GUI) thread,
/// where no save can run meanwhile, so an archive holds the files of one commit; compressing,
/// writing, reading back and rotating run in the background, so the operator never waits.
class Backups : public QObject
{
    Q_OBJECT

public:
    Backups(const AppConfig &config, const DataStore &store, const TextCipher &crypt1, const Clock &clock,
            QObject *parent = nullptr);

    bool enabled() const;
    /// The folders archives go to: the main one first.
    QStringList folders() const;

    /// Takes an archive of @p kind in the background; finished() follows. Nothing while
    /// backups are off.
    void takeInBackground(Backup::Kind kind);
    /// At start: a day-start archive when the main folder holds none of today yet, and the
    /// check of the newest archive there; finished() follows either way.
    void atStart();
    /// At start, in the background, whether backups are on or not: what a backup cut short
    /// left in the backups folders is removed (every archive written removes it too).
    void removeUnfinished();
    /// Takes an archive of @p kind now, into every folder, and reads it back. Used before an
    /// action that cannot be undone, which must not run without it (also while backups are
    /// off). Throws FileError.
    QString takeNow(Backup::Kind kind);

    /// Whether this run has a background archive under way (a test waits for it).
    bool isBusy() const { return m_running > 0; }
    /// At the end of a run: lets the archives under way finish, for at most @p timeoutMs, so
    /// that the closing just before the program is closed still gets its backup. False when
    /// one was still running at the end.
    bool waitUntilDone(int timeoutMs);

    /// The status-bar text after the newest archive failed to be written or checked.
    static QString failedStatus();

signals:
    /// A background archive ended (or the newest one was checked at start): @p ok false when
    /// it could not be written, read back or rotated, or the newest archive does not check.
    void finished(bool ok);

private:
    struct Outcome
    {
        bool ok = true;
        QStringList log;
        Backup::Removal unfinished;
    };
    static void removeUnfinishedFrom(const QString &folder, Outcome &outcome);
    /// Writes @p snapshot into every folder and reads each copy back; rotation after.
    static Outcome writeEverywhere(const Backup::Snapshot &snapshot, const QStringList &folders, int keep);
    int keepOf(Backup::Kind kind) const;
    void report(const Outcome &outcome);
    /// The unfinished files removed, in the log of the data folder.
    void logRemoval(const Backup::Removal &removal) const;

    const AppConfig &m_config;
    const DataStore &m_store;
    const TextCipher &m_crypt1;
    const Clock &m_clock;
    int m_running = 0;
};
