#pragma once

#include "store/DataStore.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

/// The small file that turns the renames of one multi-file save into one step. It names the
/// files of the save, with the size and SHA-256 of the content each must end up with, and the
/// token their temporaries carry ("trexon.zel.<token>.new"); once it is on the disk the save
/// counts as made, and whoever finds it (the next save, or the start of the program) puts every
/// temporary still there into place before anything else, after checking that each file is
/// either its temporary or already the recorded content.
///
/// Text, one item a line: "velkaro-commit 2 <token>", then "<folder> <size> <sha256> <name>" for
/// each file (folder "data" or "exchange"), then "end". The journal is itself written to a
/// temporary, synced and renamed, so it is there whole or not at all. Journals of the first
/// form ("velkaro-commit <token>", file names only) are still read, without the checks.
namespace CommitJournal {

inline const QString FileName = QStringLiteral("commit.journal");
/// A journal that could not be completed safely is renamed "commit.journal.<token>.aside" and
/// left, with its temporaries, for whoever looks into it.
inline const QString AsideSuffix = QStringLiteral(".aside");

struct File
{
    DataStore::Folder folder = DataStore::Folder::Data;
    QString name;
    /// -1 in a journal of the first form, which records no content.
    qint64 size = -1;
    /// SHA-256, raw; empty in a journal of the first form.
    QByteArray sha256;

    bool isRecorded() const { return size >= 0; }
};

struct Entry
{
    QString token;
    QList<File> files;
};

/// The record of @p bytes as the content of @p name.
File fileOf(DataStore::Folder folder, const QString &name, const QByteArray &bytes);
QByteArray sha256(const QByteArray &bytes);
/// A SHA-256 as these files write it: 64 lowercase hexadecimal digits.
bool isSha256Hex(const QString &text);

QByteArray toBytes(const Entry &entry);
/// Nothing when the text is not a whole journal of plain file names.
std::optional<Entry> fromBytes(const QByteArray &bytes);

} // namespace CommitJournal
