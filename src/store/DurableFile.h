#pragma once

#include "store/FileError.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

/// The file operations a save is made of, each checked and each reaching the disk before it
/// returns, so that a full disk, a failing device or a power cut can never leave an empty or
/// short file in place of a good one. Every failure throws FileError, with the system's reason.
///
/// Writes are unbuffered: a buffered QFile/QSaveFile may accept the bytes into its buffer, fail
/// to flush them on a full disk, and still rename the empty file over the real one.
namespace DurableFile {

/// The ending of every temporary file written beside its target; whatever ends so in the data
/// folder belongs to a save that did not finish.
inline const QString TemporarySuffix = QStringLiteral(".new");

/// A fresh random token, so that the temporaries of one save never bear the names of another's.
QString newToken();
/// "trexon.zel" -> "trexon.zel.<token>.new", beside the target.
QString temporaryPath(const QString &path, const QString &token);

/// A file name as temporaryPath() makes it: the target's name and the token.
struct TemporaryName
{
    QString target;
    QString token;
};
/// The parts of @p fileName when it is a temporary's as temporaryPath() names them, with a
/// token as newToken() makes it; nothing for any other name, such as another program's file
/// that merely ends in ".new". Safe on any thread.
std::optional<TemporaryName> temporaryName(const QString &fileName);

/// The temporary of one file, written in two steps so that the disk can write several files at
/// once before the program waits for each: write() hands the bytes to the system and starts
/// writing them out, sync() waits until they are on the disk. Failures throw FileError naming
/// the target, the file the operator knows. Unless kept, the temporary is removed when the
/// object goes.
class Temporary
{
public:
    /// For @p target, at temporaryPath(@p target, @p token); a file left there is truncated.
    Temporary(const QString &target, const QString &token);
    ~Temporary();
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;

    QString path() const { return m_file.fileName(); }
    /// Exactly @p bytes, every write's count checked.
    void write(const QByteArray &bytes);
    /// Waits until the file is on the disk, then closes it.
    void sync();
    /// sync() of each, the waits at the same time: the system can then put the files on the
    /// disk in one go instead of one after another. The failures in their places (a failed
    /// temporary is removed, as by sync()), null where the file is on the disk; the steps are
    /// told in the order given once all are done.
    static QList<std::optional<FileError>> syncTogether(const QList<Temporary *> &temporaries);
    /// The file stays once this object goes (it has been renamed, or is waiting to be).
    void keep() { m_keep = true; }

private:
    [[noreturn]] void fail(const QString &reason, const QString &detail);

    QString m_target;
    QFile m_file;
    bool m_keep = false;
};

/// Renames @p from over @p to in one step: @p to is the old file or the new one, never neither.
void replace(const QString &from, const QString &to);
/// Makes the names in @p folder (files created, renamed, removed) durable.
void syncFolder(const QString &folder);
/// Removes a file if it is there; false when it stays.
bool remove(const QString &path);

/// One file on its own: a Temporary written and synced, replace(), syncFolder(). On any failure
/// before the rename the old file stands as it was and no temporary is left.
void replaceAtomically(const QString &path, const QByteArray &bytes);

/// One step that a save has just taken on the file system. The power-cut tests replay the
/// steps to build every state a disk may be left in.
struct Step
{
    enum class Kind {
        Create, // a temporary at path, empty
        Sync, // the temporary at path holds its content on the disk and is closed
        Rename, // path over to
        SyncFolder, // every name in the folder path is on the disk
        Remove, // path
    };
    Kind kind;
    QString path;
    QString to;
};
/// Called after each step that succeeded, on the thread that took it; none by default. Not
/// for use while saves run on other threads.
void setStepObserver(std::function<void(const Step &)> observer);

} // namespace DurableFile
