#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

/// The small file that turns the renames of one multi-file save into one step. It names the
/// files of the save and the token their temporaries carry ("trexon.zel.<token>.new"); once it
/// is on the disk the save counts as made, and whoever finds it (the next save, or the start of
/// the program) renames every temporary still there into place before anything else.
///
/// Text, one item a line: "velkaro-commit <token>", the file names, "end". The journal is
/// itself written to a temporary, synced and renamed, so it is there whole or not at all.
namespace CommitJournal {

inline const QString FileName = QStringLiteral("commit.journal");

struct Entry
{
    QString token;
    QStringList fileNames;
};

QByteArray toBytes(const Entry &entry);
/// Nothing when the text is not a whole journal of plain file names.
std::optional<Entry> fromBytes(const QByteArray &bytes);

} // namespace CommitJournal
