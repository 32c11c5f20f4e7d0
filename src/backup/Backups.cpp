/*
 * Reads the agency's files on the calling thread, then has archives of them written, read back and
 * thinned out, mostly in background jobs. A job fills an Outcome without touching this object, and
 * its completion handler lowers m_running and passes the Outcome on to the log and, for archives
 * and checks, to finished(). takeNow() does the same work synchronously and throws instead of
 * signalling, so its caller can stop before an irreversible step. m_running is what
 * waitUntilDone() watches, so each job raises it before starting.
 */
#include "backup/Backups.h"

#include "config/AppConfig.h"
#include "model/TextCipher.h"
#include "seams/BackgroundJob.h"
#include "seams/Clock.h"
#include "seams/Log.h"
#include "store/DataStore.h"
#include "store/FileError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>

using namespace Qt::Literals::StringLiterals;

// The config, store, cipher and clock are kept as references, so they must outlive this object;
// the config is consulted anew at each call.
Backups::Backups(const AppConfig &config, const DataStore &store, const TextCipher &crypt1,
                 const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_store(store)
    , m_crypt1(crypt1)
    , m_clock(clock)
{ }

bool Backups::enabled() const
{
    return m_config.backupEnabled;
}

QStringList Backups::folders() const
{
    return m_config.backupFolders();
}

QString Backups::failedStatus()
{
    return u"ΠΡΟΣΟΧΗ: ΤΟ ΤΕΛΕΥΤΑΙΟ ΑΝΤΙΓΡΑΦΟ ΑΣΦΑΛΕΙΑΣ ΑΠΕΤΥΧΕ"_s;
}

// How many archives of a kind rotation leaves, where 0 means no rotation at all.
int Backups::keepOf(Backup::Kind kind) const
{
    switch (kind) {
    case Backup::Kind::DayStart:
        return m_config.backupKeepDaily;
    case Backup::Kind::Closing:
        return m_config.backupKeepShift;
    case Backup::Kind::BeforeReset:
    case Backup::Kind::BeforeRestore:
        break;
    }
    // Taken before something irreversible, seldom: all kept.
    return 0;
}

// Appends to what the outcome already holds, so one Outcome can gather the removals of several
// folders.
void Backups::removeUnfinishedFrom(const QString &folder, Outcome &outcome)
{
    const Backup::Removal removal = Backup::removeTemporaries(folder);
    outcome.unfinished.removed += removal.removed;
    outcome.unfinished.stuck += removal.stuck;
}

// One folder's failure makes the whole outcome not ok, but the loop still goes on to the folders
// after it.
Backups::Outcome Backups::writeEverywhere(const Backup::Snapshot &snapshot, const QStringList &folders,
                                          int keep)
{
    Outcome outcome;
    for (const QString &folder : folders) {
        removeUnfinishedFrom(folder, outcome);
        try {
            const QString path = Backup::write(snapshot, folder);
            // An archive that does not read back whole is no backup.
            const Backup::Checked checked = Backup::check(path);
            if (!checked.good) {
                outcome.ok = false;
                outcome.log << u"The backup %1 does not read back: %2"_s.arg(path, checked.problem);
                // Skips the rotation below, so a bad new archive never costs this folder an older
                // one.
                continue;
            }
            // Older archives go only once the new one is complete.
            if (keep > 0) {
                // Reached only with a keep above 0: rotate() takes anything below 1 as 1, so
                // passing the 0 of keepOf() would delete all but the newest of a kind meant to be
                // kept whole.
                const QStringList stuck = Backup::rotate(folder, snapshot.kind, keep);
                if (!stuck.isEmpty())
                    outcome.log << u"Old backups could not be deleted: "_s + stuck.join(u", "_s);
            }
        } catch (const FileError &error) {
            outcome.ok = false;
            outcome.log << error.logText();
        }
    }
    return outcome;
}

// The log lines are written before finished() is emitted, so whoever reacts to the signal finds
// the reasons already logged.
void Backups::report(const Outcome &outcome)
{
    logRemoval(outcome.unfinished);
    for (const QString &line : outcome.log)
        qWarning().noquote() << line;
    emit finished(outcome.ok);
}

void Backups::logRemoval(const Backup::Removal &removal) const
{
    if (!removal.removed.isEmpty()) {
        QStringList paths;
        for (const QString &path : removal.removed)
            paths << QDir::toNativeSeparators(path);
        Log(m_config.dataDir)
            .write(u"Removed the unfinished files of a backup that never completed: "_s
                   + paths.join(u", "_s));
    }
    for (const QString &path : removal.stuck)
        qWarning().noquote() << u"Cannot remove the unfinished backup file "_s
                + QDir::toNativeSeparators(path);
}

// Does not look at enabled(), and emits no finished(): its handler only logs the removals.
void Backups::removeUnfinished()
{
    const QStringList all = folders();
    if (all.isEmpty())
        return;
    ++m_running;
    // A folder on a network share may take its time to answer: never on the window's thread.
    runInBackground(
        this,
        [all] {
            Outcome outcome;
            for (const QString &folder : all)
                removeUnfinishedFrom(folder, outcome);
            return outcome;
        },
        [this](const Outcome &outcome) {
            --m_running;
            logRemoval(outcome.unfinished);
        });
}

// m_running falls only in the completion handlers, so the loop keeps processing events to let them
// run. With nothing under way it returns true at once.
bool Backups::waitUntilDone(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (m_running > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (m_running > 0)
        qWarning().noquote() << u"The program ended while a backup was still being written."_s;
    // The count decides, not the deadline: a job that ended during the last pass still counts as
    // done.
    return m_running == 0;
}

void Backups::takeInBackground(Backup::Kind kind)
{
    if (!enabled())
        return;
    Backup::Snapshot snapshot;
    try {
        // Only the reading waits for the operator: it must see the files of this commit.
        snapshot = Backup::collectFiles(m_store, kind, m_clock.now());
    } catch (const FileError &error) {
        // No job was started, so m_running stays as it was and finished(false) is emitted before
        // this call returns.
        report({ false, { error.logText() } });
        return;
    }
    ++m_running;
    // The job gets its own snapshot, cipher copy, folder list and keep count, all worked out on
    // the calling thread, so it reads no member while it runs. It is mutable because the summary,
    // left out of the quick reading above, is filled in there.
    runInBackground(
        this,
        [snapshot = std::move(snapshot), crypt1 = m_crypt1, folders = folders(),
         keep = keepOf(kind)]() mutable {
            snapshot.summary = Backup::summarize(snapshot.files, crypt1);
            return writeEverywhere(snapshot, folders, keep);
        },
        [this](const Outcome &outcome) {
            --m_running;
            report(outcome);
        });
}

void Backups::atStart()
{
    if (!enabled())
        return;
    const QStringList all = folders();
    if (all.isEmpty())
        return;
    // Only the main folder is looked at; a day-start archive in another one does not count.
    const QString mainFolder = all.first();
    const QDate today = m_clock.now().date();
    // Only the names are looked at here: the start must not wait on reading archives.
    const QString todayPrefix = u"velkaro-%1-"_s.arg(today.toString(u"yyyyMMdd"_s));
    // On 5 March 2025 a name must start with "velkaro-20250305-" and end with "-daystart.tar.gz";
    // a closing archive of that day does not match, so the day-start one is still taken.
    const QString dayStartEnd = u"-%1.tar.gz"_s.arg(Backup::kindName(Backup::Kind::DayStart));
    bool takenToday = false;
    for (const QString &name : QDir(mainFolder).entryList(QDir::Files)) {
        if (name.startsWith(todayPrefix) && name.endsWith(dayStartEnd))
            takenToday = true;
    }
    if (!takenToday) {
        takeInBackground(Backup::Kind::DayStart);
        return;
    }
    // Today's is there: check that the newest archive still reads, in the background.
    ++m_running;
    runInBackground(
        this,
        [mainFolder] {
            // Only that one is read: reading every archive of the folder at each start cost
            // more than the start itself on a large agency.
            Outcome outcome;
            const QString newest = Backup::newestArchive(mainFolder);
            // An empty folder leaves the outcome ok, so finished(true) is emitted.
            if (newest.isEmpty())
                return outcome;
            const Backup::Checked checked = Backup::check(newest);
            if (!checked.good) {
                outcome.ok = false;
                outcome.log << u"The newest backup %1 does not check: %2"_s.arg(newest, checked.problem);
            }
            return outcome;
        },
        [this](const Outcome &outcome) {
            --m_running;
            report(outcome);
        });
}

// Runs to the end on the calling thread, without asking enabled() and without rotating. Returns
// the path in the main folder.
QString Backups::takeNow(Backup::Kind kind)
{
    const QStringList all = folders();
    if (all.isEmpty())
        throw FileError(QString(), u"Δεν έχει οριστεί φάκελος για τα αντίγραφα ασφαλείας."_s);
    // Collected once, before any writing, so every folder receives the same files and the same
    // archive name.
    const Backup::Snapshot snapshot = Backup::collect(m_store, kind, m_clock.now(), m_crypt1);
    const auto writeChecked = [this, &snapshot](const QString &folder) {
        Outcome unfinished;
        removeUnfinishedFrom(folder, unfinished);
        logRemoval(unfinished.unfinished);
        const QString path = Backup::write(snapshot, folder);
        const Backup::Checked checked = Backup::check(path);
        if (!checked.good)
            throw FileError(path, u"Το αντίγραφο ασφαλείας γράφτηκε αλλά δεν διαβάζεται σωστά."_s,
                            checked.problem);
        return path;
    };
    // The main folder must hold it; a second one that is away (a USB stick) only goes to the log.
    const QString mainPath = writeChecked(all.first());
    for (qsizetype i = 1; i < all.size(); ++i) {
        try {
            writeChecked(all[i]);
        } catch (const FileError &error) {
            qWarning().noquote() << error.logText();
        }
    }
    return mainPath;
}
