#pragma once

#include <QByteArray>
#include <QString>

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

/// Writes exactly @p bytes to temporaryPath(@p path, @p token) (a file left there is truncated)
/// and syncs it to the disk. On failure the temporary is removed again and the FileError names
/// @p path, the file the operator knows.
void writeTemporary(const QString &path, const QString &token, const QByteArray &bytes);
/// Renames @p from over @p to in one step: @p to is the old file or the new one, never neither.
void replace(const QString &from, const QString &to);
/// Makes the names in @p folder (files created, renamed, removed) durable.
void syncFolder(const QString &folder);
/// Removes a file if it is there; false when it stays.
bool remove(const QString &path);

/// One file on its own: writeTemporary(), replace(), syncFolder(). On any failure the
/// old file stands as it was and no temporary is left.
void replaceAtomically(const QString &path, const QByteArray &bytes);

} // namespace DurableFile
