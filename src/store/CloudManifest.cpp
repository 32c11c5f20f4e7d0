/*
 * Turns a cloud folder's manifest into bytes and back, and compares content with its entries.
 * toBytes writes the names it is given unchecked, while fromBytes returns a manifest only when the
 * frame, the generation and every entry pass their checks. Hashing comes from CommitJournal and
 * line splitting from DataStore, so a change there changes this format too.
 */
#include "store/CloudManifest.h"

#include "store/CommitJournal.h"
#include "store/DataStore.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace CloudManifest {

namespace {

const QString Head = u"velkaro-manifest 1"_s;
const QString GenerationPrefix = u"generation "_s;
const QString End = u"end"_s;

} // namespace

std::optional<File> Manifest::find(const QString &name) const
{
    for (const File &file : files) {
        if (file.name == name)
            return file;
    }
    return std::nullopt;
}

bool Manifest::matches(const QString &name, const QByteArray &bytes) const
{
    const std::optional<File> listed = find(name);
    // The size is compared first, so content of another length is refused without being hashed.
    return listed && listed->size == bytes.size() && listed->sha256 == CommitJournal::sha256(bytes);
}

File fileOf(const QString &name, const QByteArray &bytes)
{
    return { name, bytes.size(), CommitJournal::sha256(bytes) };
}

bool isListedName(const QString &name)
{
    return DataStore::isStoreFileName(name) && !name.startsWith(u'.') && name != FileName
        && !name.endsWith(u".tmp"_s, Qt::CaseInsensitive);
}

QByteArray toBytes(const Manifest &manifest)
{
    QStringList lines { Head, GenerationPrefix + QString::number(manifest.generation) };
    for (const File &file : manifest.files)
        lines << QString::number(file.size) + u' ' + QString::fromLatin1(file.sha256.toHex()) + u' '
                + file.name;
    lines << End;
    return DataStore::linesToBytes(lines);
}

std::optional<Manifest> fromBytes(const QByteArray &bytes)
{
    // Whole: the last line ends with its line end.
    if (!bytes.endsWith("\r\n"))
        return std::nullopt;
    const QStringList lines = DataStore::bytesToLines(bytes);
    // Three lines are the least, a manifest without entries; five lines hold 5 - 3 = 2 entries, at
    // indexes 2 and 3.
    if (lines.size() < 3 || lines.first() != Head || lines.last() != End
        || !lines.at(1).startsWith(GenerationPrefix) || lines.size() - 3 > MaxFiles)
        return std::nullopt;
    Manifest manifest;
    bool ok = false;
    manifest.generation = lines.at(1).mid(GenerationPrefix.size()).toLongLong(&ok);
    if (!ok || manifest.generation < 0)
        return std::nullopt;
    for (const QString &line : lines.mid(2, lines.size() - 3)) {
        // Only the first two spaces separate fields, so a name may hold spaces itself: "12 HASH a
        // b.zel" gives the name "a b.zel".
        const qsizetype firstSpace = line.indexOf(u' ');
        const qsizetype secondSpace = firstSpace < 0 ? -1 : line.indexOf(u' ', firstSpace + 1);
        if (secondSpace < 0)
            return std::nullopt;
        File file;
        file.size = line.left(firstSpace).toLongLong(&ok);
        const QString hex = line.mid(firstSpace + 1, secondSpace - firstSpace - 1);
        file.name = line.mid(secondSpace + 1);
        // One bad entry refuses the whole manifest, since a shortened list would pass for a
        // complete one.
        if (!ok || file.size < 0 || !CommitJournal::isSha256Hex(hex) || !isListedName(file.name))
            return std::nullopt;
        file.sha256 = QByteArray::fromHex(hex.toLatin1());
        manifest.files.append(file);
    }
    return manifest;
}

} // namespace CloudManifest
