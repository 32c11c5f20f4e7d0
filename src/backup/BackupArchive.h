#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class DataStore;
class TextCipher;
struct TableDescriptor;

/// Backups of the agency: one standard archive (.tar.gz) of every table and text file of the
/// data folder, as they stood after one action, with a manifest inside that lists each file's
/// size and SHA-256 and a short summary of the agency. velkaro.ini is never in it.
namespace Backup {

/// What an archive was taken after.
enum class Kind {
    Closing, // a shift closing
    DayStart, // the first start of a day
    BeforeReset, // before "ΑΡΧΙΚΟΠΟΙΗΣΗ ΔΙΑΓΡΑΦΗ ΟΛΩΝ"
    BeforeRestore, // before a restore replaced the data
};
/// "closing", "daystart", "beforereset", "beforerestore": in file names and the manifest.
QString kindName(Kind kind);
/// The operator's words: "ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ", "ΕΝΑΡΞΗ ΗΜΕΡΑΣ", "ΠΡΙΝ ΤΗΝ ΑΡΧΙΚΟΠΟΙΗΣΗ",
/// "ΠΡΙΝ ΤΗΝ ΕΠΑΝΑΦΟΡΑ".
QString kindCaption(Kind kind);

/// The tables an archive holds: the agency's, and the open packs as they were before the last
/// clearing, which the undo of a clearing puts back.
const QList<const TableDescriptor *> &tables();

/// What the restore list shows of an archive without opening the agency.
struct Summary
{
    int openPacks = 0; // rows of the open packs with a game code
    int closedPacks = 0; // rows of the closed packs with a game code
    QString lastCount; // the last-count total, deciphered ("0" when there is none)
    QString lastHistoryDate; // the date of the newest sales-history row with a date; empty when none
};

/// The files of the data folder at one moment, with what the manifest says of them.
struct Snapshot
{
    Kind kind = Kind::Closing;
    QDateTime taken;
    QString programVersion;
    /// File name in the data folder and its bytes; only names of the program's own table and
    /// text files.
    QList<std::pair<QString, QByteArray>> files;
    Summary summary;
};

/// Every table and text file of the data folder that exists, read as it stands, without the
/// summary; the caller runs this where no save can run meanwhile (the GUI thread, right after
/// an action's commit), so the files are those of one commit. Throws FileError when one cannot
/// be read.
Snapshot collectFiles(const DataStore &store, Kind kind, const QDateTime &taken);
/// collectFiles() with the summary.
Snapshot collect(const DataStore &store, Kind kind, const QDateTime &taken, const TextCipher &crypt1);

/// The summary of @p files (names as in the data folder).
Summary summarize(const QList<std::pair<QString, QByteArray>> &files, const TextCipher &crypt1);

/// The archive's file name: "velkaro-YYYYMMDD-HHMMSS-<kind>.tar.gz" from the snapshot's time.
QString archiveName(const Snapshot &snapshot);

/// Writes @p snapshot into @p folder (created when missing) as archiveName(): to a temporary
/// name beside it (ending in ".new", which list() and rotate() never take for an archive),
/// flushed and synced, renamed, and the folder synced; nothing of it is left on failure.
/// Safe on a worker thread. Returns the archive's path. Throws FileError (Greek message,
/// detail for the log), for example when the disk is full.
QString write(const Snapshot &snapshot, const QString &folder);

/// What removeTemporaries() did.
struct Removal
{
    QStringList removed; // the paths removed
    QStringList stuck; // the paths that could not be removed
};
/// Removes from @p folder what a write() cut short (by a power cut, or the program's end) left:
/// the temporaries of archives, named as write() names them. Every other file stays, whatever
/// it is called, and so does the temporary of a write() this program is making meanwhile. Safe
/// on a worker thread; a folder that does not exist has none.
Removal removeTemporaries(const QString &folder);

/// An archive read back whole and checked.
struct Checked
{
    bool good = false;
    /// Why it is not good, for the log (technical, English); empty when good.
    QString problem;
    /// As far as it could be read; files only when good.
    Snapshot snapshot;
};
/// Reads the archive at @p path and checks it: a gzip'd tar with the manifest, every file the
/// manifest lists present once with its size and SHA-256, nothing else in it, only names of
/// the program's own files, and every table file a valid table. Never throws.
Checked read(const QString &path);
/// read() without the files: the same check, holding one file of the archive in memory at a
/// time instead of all of them. For an archive that is only checked, not restored.
Checked check(const QString &path);

/// One archive of a backups folder as the restore list shows it.
struct Entry
{
    QString path;
    Kind kind = Kind::Closing;
    QDateTime taken;
    bool good = false;
    QString problem; // for the log
    Summary summary;
};
/// Every archive of @p folder (files named as archiveName() makes them), each read and checked,
/// newest first by the time in its manifest. One that does not check is listed too, good false;
/// when even its manifest cannot be read, its kind and time are those of its name (local time).
/// A folder that does not exist has none.
QList<Entry> list(const QString &folder);

/// The newest archive of @p folder by the time in its name, none read; empty when there is none.
QString newestArchive(const QString &folder);

/// Deletes the archives of @p kind in @p folder beyond the newest @p keep, oldest first, by the
/// time in their names, so that one that cannot be read goes in its turn too; archives of other
/// kinds and other files stay. A @p keep below 1 counts as 1. Runs only after a new archive was
/// written. Returns the paths it could not delete.
QStringList rotate(const QString &folder, Kind kind, int keep);

} // namespace Backup
