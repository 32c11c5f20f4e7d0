/*
 * Packs the program's data files into one gzip-compressed tar with a JSON manifest of sizes and
 * SHA-256 sums, and reads an archive back as good only when files and manifest agree. A backup
 * goes from collect(), which reads and summarizes the files, to write(), which builds the archive
 * in memory and puts it in place through a temporary. read(), check() and list() share
 * readArchive(). rotate() and newestArchive() go by file names and open nothing. Threads share the
 * set of temporaries being written, which a mutex guards.
 */
#include "backup/BackupArchive.h"

#include "agency/AgencyData.h"
#include "agency/DataLoader.h"
#include "closed/tables/ClosedPackRow.h"
#include "closed/tables/ClosedPacksTable.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPackRow.h"
#include "counting/tables/OpenPacksTable.h"
#include "history/tables/SalesHistoryTable.h"
#include "model/Table.h"
#include "model/TextCipher.h"
#include "store/CommitJournal.h"
#include "store/DataStore.h"
#include "store/DurableFile.h"
#include "store/FileError.h"
#include "store/TableDescriptor.h"
#include "store/TableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace Backup {

namespace {

// readArchive() knows the manifest by this exact name and parseManifest() compares the format
// text, so a change to either makes the archives already on disk unreadable.
const QString ManifestName = u"velkaro-backup.json"_s;
const QString ManifestFormat = u"velkaro-backup"_s;
constexpr int ManifestVersion = 1;

/// Limits of what read() takes in: an archive beyond them is damaged, or not one of ours. A
/// data folder holds some twenty files of a few megabytes at most.
constexpr qint64 MaxUncompressed = qint64(512) * 1024 * 1024;
// The manifest counts as an entry too, so 199 data files are the most that fit beside it.
constexpr int MaxEntries = 200;
constexpr qint64 MaxManifestSize = 1024 * 1024;

constexpr int EntryMode = 0600;
// Must give the eight digits, hyphen and six digits that archiveNamePattern() expects.
// archiveName() writes with it and fromFileName() parses with it.
const QString NameTimeFormat = u"yyyyMMdd-HHmmss"_s;

// A new kind has to be added here as well: kindFromName() searches this list, and a kind it does
// not find makes its archives invisible to list() and rotate() and their manifests invalid.
constexpr Kind AllKinds[] = { Kind::Closing, Kind::DayStart, Kind::BeforeReset, Kind::BeforeRestore };

// Reverses kindName() by trying each kind, so the texts stand in one place. The match is exact and
// case-sensitive.
std::optional<Kind> kindFromName(const QString &name)
{
    for (const Kind kind : AllKinds) {
        if (kindName(kind) == name)
            return kind;
    }
    return std::nullopt;
}

/// "velkaro-20261214-091650-closing.tar.gz": the time and the kind. One for each listing, as
/// listings may run on several threads at once.
QRegularExpression archiveNamePattern()
{
    // Anchored at both ends, so a name with anything after ".tar.gz" does not match. The kind part
    // takes lower-case letters only, which binds the texts of kindName() to a-z.
    return QRegularExpression(
        QRegularExpression::anchoredPattern(u"velkaro-(\\d{8}-\\d{6})-([a-z]+)\\.tar\\.gz"_s));
}

struct NamedArchive
{
    QString path;
    Kind kind;
    QDateTime taken; // local time, from the name
};

// The pattern checks the shape and this checks the values:
// "velkaro-20261399-091650-closing.tar.gz" matches, but month 13 makes the time invalid and the
// file is passed over. A well-formed name with an unknown kind is passed over too.
std::optional<NamedArchive> fromFileName(const QRegularExpression &pattern, const QString &folder,
                                         const QString &fileName)
{
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    const QDateTime taken = QDateTime::fromString(match.captured(1), NameTimeFormat);
    const std::optional<Kind> kind = kindFromName(match.captured(2));
    if (!taken.isValid() || !kind)
        return std::nullopt;
    return NamedArchive { QDir(folder).filePath(fileName), *kind, taken };
}

/// Every archive of @p folder by its name; none when the folder does not exist.
QList<NamedArchive> archivesIn(const QString &folder)
{
    QList<NamedArchive> archives;
    const QRegularExpression pattern = archiveNamePattern();
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        if (auto archive = fromFileName(pattern, folder, name))
            archives << *archive;
    }
    return archives;
}

/// "2026-12-14T09:16:50+02:00": ISO 8601 with the offset written out, also for UTC.
QString isoWithOffset(const QDateTime &time)
{
    // The sign is taken from the offset and the digits from its absolute value, so that no minus
    // gets into the fields. For -12600 seconds, minutes is 210, and the text ends in "-03:30".
    const int offset = time.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return time.toString(u"yyyy-MM-ddTHH:mm:ss"_s) + (offset < 0 ? u'-' : u'+')
        + u"%1:%2"_s.arg(minutes / 60, 2, 10, QChar(u'0')).arg(minutes % 60, 2, 10, QChar(u'0'));
}

/// The names an archive may hold besides the manifest: the program's own table and text files.
const QSet<QString> &dataFileNames()
{
    // Built at the first call and kept. C++ lets one thread do that while others wait, which
    // matters because listings may run at once. parseManifest() and readArchive() both refuse
    // names outside this set.
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const TableDescriptor *descriptor : tables()) {
            if (!descriptor->file.isEmpty())
                set.insert(descriptor->file);
        }
        for (const TextDescriptor *descriptor : AgencyData::textDescriptors())
            set.insert(descriptor->file);
        return set;
    }();
    return names;
}

// The part of dataFileNames() whose content readArchive() also puts through TableFile::check().
// Text files are held to size and hash alone.
const QSet<QString> &tableFileNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const TableDescriptor *descriptor : tables()) {
            if (!descriptor->file.isEmpty())
                set.insert(descriptor->file);
        }
        return set;
    }();
    return names;
}

// The pointer goes into @p files and lasts only as long as that list is left unchanged. Null means
// the file is not there, which differs from a file that is there but empty.
const QByteArray *bytesOf(const QList<std::pair<QString, QByteArray>> &files, const QString &name)
{
    for (const auto &[fileName, bytes] : files) {
        if (fileName == name)
            return &bytes;
    }
    return nullptr;
}

// Null stands for a missing file and for one that does not parse, and the parse error is dropped:
// a broken table shows as a zero in the summary and does not stop the backup.
std::unique_ptr<Table> tableOf(const QList<std::pair<QString, QByteArray>> &files, const QString &name)
{
    const QByteArray *bytes = bytesOf(files, name);
    if (!bytes)
        return nullptr;
    auto table = std::make_unique<Table>(name);
    QString error;
    if (!TableFile::fromBytes(*table, *bytes, &error))
        return nullptr;
    return table;
}

/// Data rows that hold a pack, 0 without the table.
template<typename Row> int packRows(const Table *table)
{
    return table ? countRows(*table, &Row::isPack) : 0;
}

// --- The manifest ---------------------------------------------------------------------------

QByteArray manifestBytes(const Snapshot &snapshot)
{
    QJsonArray files;
    for (const auto &[name, bytes] : snapshot.files) {
        // JSON numbers are doubles, which hold whole numbers exactly up to 2^53, far beyond the
        // largest size parseManifest() accepts. The hash is of the same bytes that archiveBytes()
        // stores.
        files.append(QJsonObject {
            { u"name"_s, name },
            { u"size"_s, double(bytes.size()) },
            { u"sha256"_s, QString::fromLatin1(CommitJournal::sha256(bytes).toHex()) },
        });
    }
    const QJsonObject summary {
        { u"open_packs"_s, snapshot.summary.openPacks },
        { u"closed_packs"_s, snapshot.summary.closedPacks },
        { u"last_count"_s, snapshot.summary.lastCount },
        { u"last_history_date"_s, snapshot.summary.lastHistoryDate },
    };
    // parseManifest() reads these keys back by the same literal names. A key renamed here must be
    // renamed there, and ManifestVersion is what tells the two forms apart.
    const QJsonObject manifest {
        { u"format"_s, ManifestFormat },
        { u"version"_s, ManifestVersion },
        { u"kind"_s, kindName(snapshot.kind) },
        { u"taken"_s, isoWithOffset(snapshot.taken) },
        { u"program_version"_s, snapshot.programVersion },
        { u"summary"_s, summary },
        { u"files"_s, files },
    };
    return QJsonDocument(manifest).toJson(QJsonDocument::Indented);
}

// One line of the manifest's file list. parseManifest() lets it in only with a name from
// dataFileNames(), not listed before, and a size from 0 to MaxUncompressed.
struct ManifestFile
{
    QString name;
    qint64 size = 0;
    QByteArray sha256; // raw
};

struct Manifest
{
    Kind kind = Kind::Closing;
    QDateTime taken;
    QString programVersion;
    Summary summary;
    QList<ManifestFile> files;
};

/// A whole integer of a JSON value, nothing for anything else.
std::optional<qint64> wholeNumber(const QJsonValue &value, qint64 maximum)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is tested before the cast because converting a double that qint64 cannot hold is
    // undefined. The last test finds fractions: 12.5 becomes 12, which is not 12.5, so nothing is
    // returned. The maximum itself is accepted.
    if (number < 0 || number > double(maximum) || number != double(qint64(number)))
        return std::nullopt;
    return qint64(number);
}

std::optional<Manifest> parseManifest(const QByteArray &bytes, QString *problem)
{
    // Stops at the first fault and words it as the end of a sentence that starts with "the
    // manifest". @p problem is left untouched when parsing succeeds.
    const auto fail = [problem](const QString &text) -> std::optional<Manifest> {
        *problem = u"the manifest "_s + text;
        return std::nullopt;
    };
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return fail(u"is not valid JSON: "_s + error.errorString());
    if (!document.isObject())
        return fail(u"is not a JSON object"_s);
    const QJsonObject object = document.object();
    if (object.value(u"format"_s).toString() != ManifestFormat)
        return fail(u"is not a Velkaro backup manifest"_s);
    // A version that is missing or not a whole number becomes -1 and so counts as unknown.
    if (object.value(u"version"_s).toInt(-1) != ManifestVersion)
        return fail(u"has an unknown version"_s);

    Manifest manifest;
    const std::optional<Kind> kind = kindFromName(object.value(u"kind"_s).toString());
    if (!kind)
        return fail(u"names an unknown kind"_s);
    manifest.kind = *kind;
    // The offset written by isoWithOffset() is read along with the time, so the moment stays right
    // when the archive is opened in another time zone or after the clocks have changed.
    manifest.taken = QDateTime::fromString(object.value(u"taken"_s).toString(), Qt::ISODate);
    if (!manifest.taken.isValid())
        return fail(u"has no valid time"_s);
    // Not required: a manifest without it gives an empty text and is still valid.
    manifest.programVersion = object.value(u"program_version"_s).toString();

    // A missing summary turns into an empty object here, and its absent numbers are then refused
    // below, so it needs no test of its own.
    const QJsonObject summary = object.value(u"summary"_s).toObject();
    const auto openPacks = wholeNumber(summary.value(u"open_packs"_s), TableFile::MaxRows);
    const auto closedPacks = wholeNumber(summary.value(u"closed_packs"_s), TableFile::MaxRows);
    if (!openPacks || !closedPacks || !summary.value(u"last_count"_s).isString()
        || !summary.value(u"last_history_date"_s).isString())
        return fail(u"has no valid summary"_s);
    manifest.summary.openPacks = int(*openPacks);
    manifest.summary.closedPacks = int(*closedPacks);
    manifest.summary.lastCount = summary.value(u"last_count"_s).toString();
    manifest.summary.lastHistoryDate = summary.value(u"last_history_date"_s).toString();

    const QJsonValue files = object.value(u"files"_s);
    if (!files.isArray())
        return fail(u"has no file list"_s);
    QSet<QString> names;
    // An item that is not an object becomes an empty one and fails on its empty name. One bad item
    // refuses the whole manifest; none is skipped.
    for (const QJsonValue &value : files.toArray()) {
        const QJsonObject file = value.toObject();
        ManifestFile entry;
        entry.name = file.value(u"name"_s).toString();
        const auto size = wholeNumber(file.value(u"size"_s), MaxUncompressed);
        const QString hex = file.value(u"sha256"_s).toString();
        // The hash text is tested before it is decoded because QByteArray::fromHex() silently
        // skips characters that are not hex digits and would turn a misspelt hash into a shorter
        // one.
        if (entry.name.isEmpty() || !size || !CommitJournal::isSha256Hex(hex))
            return fail(u"has an invalid file entry"_s);
        if (!dataFileNames().contains(entry.name))
            return fail(u"lists %1, which is not a file of the program"_s.arg(entry.name));
        if (names.contains(entry.name))
            return fail(u"lists %1 twice"_s.arg(entry.name));
        names.insert(entry.name);
        entry.size = *size;
        entry.sha256 = QByteArray::fromHex(hex.toLatin1());
        manifest.files << entry;
    }
    return manifest;
}

// --- libarchive -----------------------------------------------------------------------------

struct WriteArchiveDeleter
{
    void operator()(archive *a) const { archive_write_free(a); }
};
struct ReadArchiveDeleter
{
    void operator()(archive *a) const { archive_read_free(a); }
};
struct EntryDeleter
{
    void operator()(archive_entry *e) const { archive_entry_free(e); }
};

// libarchive returns null when it has recorded no error text. The text belongs to the archive, so
// it is copied into a QString before the archive is freed.
QString archiveError(archive *a)
{
    const char *text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : u"unknown libarchive error"_s;
}

// The write callback of archiveBytes(): libarchive hands over finished compressed blocks and @p
// buffer is the QByteArray given to archive_write_open(). Returning the full size says that the
// whole block was taken; a smaller number would mean a partial write.
la_ssize_t appendToBuffer(archive *, void *buffer, const void *data, size_t size)
{
    static_cast<QByteArray *>(buffer)->append(static_cast<const char *>(data), qsizetype(size));
    return la_ssize_t(size);
}

/// The whole .tar.gz of @p snapshot in memory (a data folder is a few megabytes): the manifest
/// first, so that a reader after the summary finds it at once, then the files. Empty with
/// @p error when libarchive refuses.
QByteArray archiveBytes(const Snapshot &snapshot, QString *error)
{
    // Must stay declared before the archive, so that it is destroyed after it: freeing an archive
    // that an early return left open can still flush blocks through appendToBuffer() into this
    // buffer.
    QByteArray buffer;
    const std::unique_ptr<archive, WriteArchiveDeleter> a(archive_write_new());
    // Restricted pax is plain ustar for names like ours, readable by every tar.
    if (!a || archive_write_set_format_pax_restricted(a.get()) != ARCHIVE_OK
        || archive_write_add_filter_gzip(a.get()) != ARCHIVE_OK
        // Not padded to tar's 10 KiB record after compression: gzip would call that trailing
        // garbage, and a cut-off archive would still hold all its data.
        || archive_write_set_bytes_in_last_block(a.get(), 1) != ARCHIVE_OK
        || archive_write_open(a.get(), &buffer, nullptr, appendToBuffer, nullptr) != ARCHIVE_OK) {
        *error = a ? archiveError(a.get()) : u"archive_write_new failed"_s;
        return {};
    }
    // Even a snapshot without files gives one entry, the manifest, so a successful result is never
    // empty and write() can take an empty one as failure.
    QList<std::pair<QString, QByteArray>> entries { { ManifestName, manifestBytes(snapshot) } };
    entries += snapshot.files;
    // All entries carry the time of the snapshot, in whole seconds, and not the times of the files
    // on disk.
    const time_t mtime = time_t(snapshot.taken.toSecsSinceEpoch());
    for (const auto &[name, bytes] : std::as_const(entries)) {
        const std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
        archive_entry_set_pathname_utf8(entry.get(), name.toUtf8().constData());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), EntryMode);
        // The tar header comes before the data and states its length, so the size has to be set
        // before archive_write_header().
        archive_entry_set_size(entry.get(), la_int64_t(bytes.size()));
        archive_entry_set_mtime(entry.get(), mtime, 0);
        archive_entry_set_uid(entry.get(), 0);
        archive_entry_set_gid(entry.get(), 0);
        // Stricter than the reader: a mere warning from libarchive ends the backup here, while
        // readArchive() goes on after one.
        if (archive_write_header(a.get(), entry.get()) != ARCHIVE_OK) {
            *error = name + u": "_s + archiveError(a.get());
            return {};
        }
        // An empty file is complete with its header. For others the count written must equal the
        // size, which catches both the negative error codes and a short write.
        if (!bytes.isEmpty()
            && archive_write_data(a.get(), bytes.constData(), size_t(bytes.size())) != bytes.size()) {
            *error = name + u": "_s + archiveError(a.get());
            return {};
        }
    }
    // Closing writes the end of the tar and the gzip trailer into the buffer. It is done here and
    // not left to the deleter, which could not report a failure and would run after the result is
    // chosen.
    if (archive_write_close(a.get()) != ARCHIVE_OK) {
        *error = archiveError(a.get());
        return {};
    }
    return buffer;
}

/// read() with whether the manifest could be read, which list() needs to know where the kind
/// and the time come from.
struct ReadResult
{
    Checked checked;
    // Stays true when a later comparison fails, so that list() can show a damaged archive with the
    // kind and time from its manifest.
    bool manifestRead = false;
};

/// One file of an archive as read: what the manifest is checked against, and the bytes only
/// when they are kept.
struct ReadFile
{
    QString name;
    qint64 size = 0;
    QByteArray sha256;
    /// Why it is not a valid table; empty for a valid table or a text file.
    QString tableProblem;
    QByteArray bytes;
};

/// With @p keepFiles false the files are checked one by one as they come out of the archive and
/// only what the manifest is compared with is kept: checking a large agency's archive then holds
/// one file in memory at a time, not all of them.
ReadResult readArchive(const QString &path, bool keepFiles = true)
{
    // Works in two stages. The loop takes the entries in archive order, tests their names and
    // sizes and hashes their bytes; then the manifest, which may stand anywhere in the archive, is
    // compared with what was found, in both directions.
    ReadResult result;
    Checked &checked = result.checked;
    // Drops the files but leaves the kind, time and summary that were already set, so a result
    // that is not good can still tell what the archive was.
    const auto fail = [&result](const QString &problem) {
        result.checked.good = false;
        result.checked.problem = problem;
        result.checked.snapshot.files.clear();
        return result;
    };

    const std::unique_ptr<archive, ReadArchiveDeleter> a(archive_read_new());
    if (!a)
        return fail(u"archive_read_new failed"_s);
    // Only gzip'd tar; "none" stays possible in libarchive, so the filter is checked below.
    archive_read_support_filter_gzip(a.get());
    archive_read_support_format_tar(a.get());
    constexpr size_t BlockSize = 64 * 1024;
#ifdef Q_OS_WIN
    // Windows takes the path as wide characters, so folder names outside the system's code page,
    // Greek ones for instance, can be opened.
    const int opened = archive_read_open_filename_w(
        a.get(), reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), BlockSize);
#else
    const int opened = archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), BlockSize);
#endif
    if (opened != ARCHIVE_OK)
        return fail(u"the archive is damaged or not a .tar.gz: "_s + archiveError(a.get()));

    std::optional<QByteArray> manifestData;
    QList<ReadFile> files;
    QSet<QString> seen;
    qint64 total = 0;
    int entries = 0;
    for (;;) {
        // The entry belongs to the archive object and is overwritten by the next header, so it is
        // not freed here and nothing keeps a pointer to it beyond one turn of the loop.
        archive_entry *entry = nullptr;
        const int status = archive_read_next_header(a.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        // After a warning the entry can still be used. Its name, size and hash are tested below
        // like those of any other.
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            return fail(u"the archive is damaged or not a tar archive: "_s + archiveError(a.get()));
        if (archive_filter_code(a.get(), 0) != ARCHIVE_FILTER_GZIP)
            return fail(u"the archive is not gzip-compressed"_s);
        // Counted before the comparison: entry 200 is still read and entry 201 ends the reading.
        if (++entries > MaxEntries)
            return fail(u"the archive has more than %1 entries"_s.arg(MaxEntries));

        const char *rawName = archive_entry_pathname_utf8(entry);
        const QString name = rawName ? QString::fromUtf8(rawName) : QString();
        if (name.isEmpty())
            return fail(u"the archive has an entry without a readable name"_s);
        // Refuses whatever could lead out of a folder when used as a file name: separators of
        // either system, the dot names, and a colon, which on Windows marks a drive or an
        // alternate stream.
        if (name.contains(u'/') || name.contains(u'\\') || name == u"."_s || name == u".."_s
            || name.contains(u':'))
            return fail(u"entry \"%1\" is not a plain file name"_s.arg(name));
        // A hard link can be reported as a regular file although it only refers to another entry,
        // so it is tested separately.
        if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry))
            return fail(u"entry \"%1\" is not a regular file"_s.arg(name));
        // Tar itself allows a name to occur again. The later search by name would see just the
        // first one, and the second would go unnoticed.
        if (seen.contains(name))
            return fail(u"%1 is in the archive twice"_s.arg(name));
        seen.insert(name);
        const bool isManifest = name == ManifestName;
        if (!isManifest && !dataFileNames().contains(name))
            return fail(u"%1 is not a file of the program"_s.arg(name));

        // Tested before the memory is allocated, and by subtraction so that no sum can overflow:
        // total never exceeds the maximum. After 500 MiB have been read, an entry of 12 MiB still
        // passes and one of 13 MiB does not. A size that is not set counts as -1 and is refused.
        const qint64 size = archive_entry_size_is_set(entry) ? qint64(archive_entry_size(entry)) : -1;
        if (size < 0 || size > MaxUncompressed - total || (isManifest && size > MaxManifestSize))
            return fail(u"entry %1 has an unacceptable size"_s.arg(name));
        // Left uninitialized because the loop either fills every byte or fails. libarchive may
        // deliver less than asked for, hence the running offset; a count of 0 before the end means
        // that the data is cut short. An empty file skips the loop.
        QByteArray bytes(size, Qt::Uninitialized);
        qint64 done = 0;
        while (done < size) {
            const la_ssize_t count = archive_read_data(a.get(), bytes.data() + done, size_t(size - done));
            if (count < 0)
                return fail(u"the archive is damaged in %1: %2"_s.arg(name, archiveError(a.get())));
            if (count == 0)
                return fail(u"the archive ends inside %1"_s.arg(name));
            done += count;
        }
        total += size;
        // Kept apart from the files, as the manifest does not list itself and would otherwise be
        // reported below as an unlisted file. Its size has still been added to the total.
        if (isManifest) {
            manifestData = bytes;
            continue;
        }
        ReadFile file { name, size, CommitJournal::sha256(bytes), QString(), QByteArray() };
        // A bad table is only noted here. Reporting waits until size and hash have been compared,
        // so that damage to the archive is named as such and not as a faulty table. The fallback
        // text is needed because an empty tableProblem means a valid table.
        if (tableFileNames().contains(name) && !TableFile::check(bytes, &file.tableProblem)
            && file.tableProblem.isEmpty())
            file.tableProblem = u"unreadable"_s;
        if (keepFiles)
            file.bytes = std::move(bytes);
        files.append(std::move(file));
    }
    // The test inside the loop needs at least one entry, so an archive without any is tested here.
    // One that is compressed but empty goes on and fails for its missing manifest.
    if (entries == 0 && archive_filter_code(a.get(), 0) != ARCHIVE_FILTER_GZIP)
        return fail(u"the archive is not gzip-compressed"_s);
    if (archive_read_close(a.get()) != ARCHIVE_OK)
        return fail(u"the archive is damaged at its end: "_s + archiveError(a.get()));

    if (!manifestData)
        return fail(u"the archive has no manifest %1"_s.arg(ManifestName));
    QString problem;
    const std::optional<Manifest> manifest = parseManifest(*manifestData, &problem);
    if (!manifest)
        return fail(problem);
    result.manifestRead = true;
    checked.snapshot.kind = manifest->kind;
    checked.snapshot.taken = manifest->taken;
    checked.snapshot.programVersion = manifest->programVersion;
    checked.snapshot.summary = manifest->summary;

    // Returns a pointer into the list of files, which is no longer changed from here on. A plain
    // search will do, since MaxEntries bounds the list.
    const auto readFile = [&files](const QString &name) -> const ReadFile * {
        const auto found = std::find_if(files.cbegin(), files.cend(),
                                        [&name](const ReadFile &f) { return f.name == name; });
        return found == files.cend() ? nullptr : &*found;
    };
    // The files are returned in the order of the manifest, which need not be the order in the
    // archive.
    QList<std::pair<QString, QByteArray>> ordered;
    for (const ManifestFile &listed : manifest->files) {
        const ReadFile *file = readFile(listed.name);
        if (!file)
            return fail(u"%1, which the manifest lists, is missing"_s.arg(listed.name));
        if (file->size != listed.size)
            return fail(
                u"%1 has %2 bytes; the manifest says %3"_s.arg(listed.name).arg(file->size).arg(listed.size));
        if (file->sha256 != listed.sha256)
            return fail(u"%1 does not match the manifest's SHA-256"_s.arg(listed.name));
        // A file that gets this far has the hash in the manifest, so it held the same bytes when
        // the manifest was made: the table was already invalid then and was not damaged in the
        // archive.
        if (!file->tableProblem.isEmpty())
            return fail(u"%1 is not a valid table: %2"_s.arg(listed.name, file->tableProblem));
        if (keepFiles)
            ordered.append({ listed.name, file->bytes });
    }
    // The other direction: the loop above finds listed files that are missing, this one finds
    // files that no hash in the manifest vouches for.
    for (const ReadFile &file : std::as_const(files)) {
        const bool listed = std::any_of(manifest->files.cbegin(), manifest->files.cend(),
                                        [&file](const ManifestFile &m) { return m.name == file.name; });
        if (!listed)
            return fail(u"%1 is in the archive but not in the manifest"_s.arg(file.name));
    }
    checked.snapshot.files = ordered;
    checked.good = true;
    checked.problem.clear();
    return result;
}

/// The folder as write() writes into it, absolute and clean.
QString folderPath(const QString &folder)
{
    // One spelling for one folder: "data/../backup" and "backup" give the same text. write() marks
    // its temporary by this path and removeTemporaries() looks for it by comparing strings, so
    // both must build their paths from here.
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

/// The temporaries that write() is making now, in this process: removeTemporaries() leaves them
/// alone. A write marks its temporary before creating it, and a removal lists and removes under
/// the same lock, so it never takes one that is being written.
QMutex writingLock;
// Full paths, read and changed only while writingLock is held.
QSet<QString> beingWritten;

// Holds the mark for as long as it lives, so it is taken back on every way out of write(),
// exceptions included.
class WritingMark
{
public:
    explicit WritingMark(const QString &temporary)
        : m_temporary(temporary)
    {
        const QMutexLocker locker(&writingLock);
        beingWritten.insert(m_temporary);
    }
    ~WritingMark()
    {
        const QMutexLocker locker(&writingLock);
        beingWritten.remove(m_temporary);
    }
    // A copy would take the mark away when it is destroyed, while the first object still needs it.
    WritingMark(const WritingMark &) = delete;
    WritingMark &operator=(const WritingMark &) = delete;

private:
    QString m_temporary;
};

/// The operator's words for a backup that could not be written into @p folder.
QString notWrittenReason(const QString &folder, bool diskFull)
{
    QString reason
        = u"Το αντίγραφο ασφαλείας δεν γράφτηκε στον φάκελο «%1»."_s.arg(QDir::toNativeSeparators(folder));
    if (diskFull)
        reason += u" Δεν υπάρχει ελεύθερος χώρος στον δίσκο."_s;
    return reason + u" Τα δεδομένα του προγράμματος δεν επηρεάστηκαν."_s;
}

} // namespace

// The tables a backup covers: those of the agency plus the backup table of the open packs. Their
// order is the order of the files in a new archive. A descriptor may have an empty file name, so
// users of this list have to skip those.
const QList<const TableDescriptor *> &tables()
{
    static const QList<const TableDescriptor *> all = [] {
        QList<const TableDescriptor *> list;
        for (const TableDescriptor *descriptor : AgencyData::tableDescriptors())
            list << descriptor;
        list << &OpenPacksTable::backup();
        return list;
    }();
    return all;
}

// These texts go into file names and manifests. Changing one cuts off the archives that carry the
// old text, as kindFromName() would no longer know it.
QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Closing:
        return u"closing"_s;
    case Kind::DayStart:
        return u"daystart"_s;
    case Kind::BeforeReset:
        return u"beforereset"_s;
    case Kind::BeforeRestore:
        return u"beforerestore"_s;
    }
    Q_UNREACHABLE();
    return {};
}

// Text for display, which no code here reads back; unlike kindName() it can be reworded without
// touching existing archives.
QString kindCaption(Kind kind)
{
    switch (kind) {
    case Kind::Closing:
        return u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ"_s;
    case Kind::DayStart:
        return u"ΕΝΑΡΞΗ ΗΜΕΡΑΣ"_s;
    case Kind::BeforeReset:
        return u"ΠΡΙΝ ΤΗΝ ΑΡΧΙΚΟΠΟΙΗΣΗ"_s;
    case Kind::BeforeRestore:
        return u"ΠΡΙΝ ΤΗΝ ΕΠΑΝΑΦΟΡΑ"_s;
    }
    Q_UNREACHABLE();
    return {};
}

// Leaves the summary unset, which saves parsing the tables; collect() adds it.
Snapshot collectFiles(const DataStore &store, Kind kind, const QDateTime &taken)
{
    QStringList names;
    for (const TableDescriptor *descriptor : tables()) {
        // A file name may come from more than one descriptor. Stored twice, it would make
        // readArchive() refuse the archive.
        if (!descriptor->file.isEmpty() && !names.contains(descriptor->file))
            names << descriptor->file;
    }
    for (const TextDescriptor *descriptor : AgencyData::textDescriptors()) {
        if (!names.contains(descriptor->file))
            names << descriptor->file;
    }

    Snapshot snapshot;
    snapshot.kind = kind;
    snapshot.taken = taken;
    snapshot.programVersion = QStringLiteral(VELKARO_VERSION_TEXT);
    for (const QString &name : std::as_const(names)) {
        const QString path = store.dataPath(name);
        // A file that does not exist yet is left out of archive and manifest alike, so it is not
        // reported as missing later. One that exists but cannot be read ends the backup with an
        // exception, so no archive is made without it.
        if (!QFileInfo::exists(path))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw FileError(path, u"Το αρχείο δεν διαβάζεται για το αντίγραφο ασφαλείας."_s,
                            file.errorString());
        const QByteArray bytes = file.readAll();
        // readAll() returns what it got before an error and gives no sign of it, so without this
        // test a truncated file would be stored with a matching hash.
        if (file.error() != QFileDevice::NoError)
            throw FileError(path, u"Το αρχείο δεν διαβάζεται για το αντίγραφο ασφαλείας."_s,
                            file.errorString());
        snapshot.files.append({ name, bytes });
    }
    return snapshot;
}

// The summary is made from the bytes just read and not from the disk again, so it describes
// exactly the files that go into the archive.
Snapshot collect(const DataStore &store, Kind kind, const QDateTime &taken, const TextCipher &crypt1)
{
    Snapshot snapshot = collectFiles(store, kind, taken);
    snapshot.summary = summarize(snapshot.files, crypt1);
    return snapshot;
}

// Does not report missing or unreadable files: the pack counts are then 0, the last count "0" and
// the history date empty.
Summary summarize(const QList<std::pair<QString, QByteArray>> &files, const TextCipher &crypt1)
{
    Summary summary;
    const auto openPacks = tableOf(files, OpenPacksTable::descriptor().file);
    summary.openPacks = packRows<OpenPackRow>(openPacks.get());
    const auto closedPacks = tableOf(files, ClosedPacksTable::descriptor().file);
    summary.closedPacks = packRows<ClosedPackRow>(closedPacks.get());

    summary.lastCount = u"0"_s;
    if (const QByteArray *bytes = bytesOf(files, CountFiles::lastCount().file)) {
        const QStringList lines = DataStore::bytesToLines(*bytes);
        const QString stored = lines.isEmpty() ? QString() : lines.first();
        const QString shown = DataLoader::lastCountFromFile(stored, crypt1, nullptr);
        if (!shown.isEmpty())
            summary.lastCount = shown;
    }

    if (const auto history = tableOf(files, SalesHistoryTable::descriptor().file)) {
        // Searches from the last row upwards and stops at the first date that is not blank. With
        // rows 0 to 5 and a blank date in row 5, row 4 supplies it. Row 0 is not looked at, and an
        // empty table starts at -1 and skips the loop.
        for (int row = history->rowCount() - 1; row >= 1; --row) {
            const QStringView date = SalesHistoryRow(*history, row).dateText().trimmed();
            if (!date.isEmpty()) {
                summary.lastHistoryDate = date.toString();
                break;
            }
        }
    }
    return summary;
}

// Has to produce what fromFileName() accepts. The digits are read back as local time, so @p
// snapshot is expected to carry local time. Two snapshots of one kind within the same second get
// the same name.
QString archiveName(const Snapshot &snapshot)
{
    return u"velkaro-%1-%2.tar.gz"_s.arg(snapshot.taken.toString(NameTimeFormat), kindName(snapshot.kind));
}

QString write(const Snapshot &snapshot, const QString &folder)
{
    const QString dir = folderPath(folder);
    if (!QDir().mkpath(dir)) {
        throw FileError(dir, notWrittenReason(dir, false),
                        u"Cannot create the backup folder %1"_s.arg(QDir::toNativeSeparators(dir)));
    }
    QString error;
    // The archive is complete in memory before any file is created, so a refusal by libarchive
    // leaves no temporary behind.
    const QByteArray bytes = archiveBytes(snapshot, &error);
    if (bytes.isEmpty())
        throw FileError(dir, notWrittenReason(dir, false), u"Cannot make the archive: "_s + error);

    const QString path = dir + u'/' + archiveName(snapshot);
    // The temporary ends in ".new" and so never looks like an archive to list() or rotate().
    const QString token = DurableFile::newToken();
    // Built from the same path and token as the temporary below, so it names the same file. It is
    // declared outside the try block and therefore outlives that temporary.
    const WritingMark writing(DurableFile::temporaryPath(path, token));
    bool renamed = false;
    try {
        DurableFile::Temporary temporary(path, token);
        temporary.write(bytes);
        // The content is forced to the disk before the rename. In the other order a power cut
        // could leave the final name on a file whose data never arrived.
        temporary.sync();
        DurableFile::replace(temporary.path(), path);
        temporary.keep();
        // Set only once replace() has succeeded: after an earlier failure, a file under this name
        // would be an older archive, which the handler must not remove. That leaves a failure of
        // syncFolder() as the case in which the new archive is deleted.
        renamed = true;
        DurableFile::syncFolder(dir);
    } catch (const FileError &failure) {
        // An archive whose name may not survive a power cut is not left to be trusted.
        if (renamed)
            DurableFile::remove(path);
        const QStorageInfo storage(dir);
        // Judged from the space that is free now, not from the error itself. For an archive of 3
        // MB, 1 MB free is reported as a full disk and 5 MB free is not.
        const bool full = storage.isValid() && storage.bytesAvailable() < bytes.size();
        throw FileError(path, notWrittenReason(dir, full),
                        u"%1: %2 (%3)"_s.arg(QDir::toNativeSeparators(failure.path()), failure.reason(),
                                             failure.detail()));
    }
    return path;
}

// Clears what interrupted writes left behind. Files that cannot be deleted are returned as stuck
// and do not stop the rest.
Removal removeTemporaries(const QString &folder)
{
    Removal removal;
    const QString dir = folderPath(folder);
    const QRegularExpression pattern = archiveNamePattern();
    const QMutexLocker locker(&writingLock);
    const QStringList names = QDir(dir).entryList({ u"*"_s + DurableFile::TemporarySuffix },
                                                  QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const std::optional<DurableFile::TemporaryName> temporary = DurableFile::temporaryName(name);
        // The suffix alone is not enough: the name the temporary was meant to get must be that of
        // an archive, so other files ending the same way in this folder are left alone.
        if (!temporary || !fromFileName(pattern, dir, temporary->target))
            continue;
        const QString path = dir + u'/' + name;
        if (beingWritten.contains(path))
            continue;
        (DurableFile::remove(path) ? removal.removed : removal.stuck) << path;
    }
    return removal;
}

Checked read(const QString &path)
{
    return readArchive(path).checked;
}

// Runs the same tests as read(), but the snapshot comes back without its files even when the
// archive is good.
Checked check(const QString &path)
{
    return readArchive(path, false).checked;
}

// Reads and hashes every archive in full, so the time grows with their number and size. A damaged
// one stays in the result with its problem, so it can be shown.
QList<Entry> list(const QString &folder)
{
    QList<Entry> entries;
    for (const NamedArchive &archive : archivesIn(folder)) {
        const ReadResult result = readArchive(archive.path, false);
        Entry entry;
        entry.path = archive.path;
        entry.kind = result.manifestRead ? result.checked.snapshot.kind : archive.kind;
        entry.taken = result.manifestRead ? result.checked.snapshot.taken : archive.taken;
        entry.good = result.checked.good;
        entry.problem = result.checked.problem;
        entry.summary = result.checked.snapshot.summary;
        entries << entry;
    }
    // Newest first. Times are compared as moments, so different offsets do not disturb the order,
    // and equal times are ordered by path to keep the result the same from call to call.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.taken != b.taken)
            return a.taken > b.taken;
        return a.path > b.path;
    });
    return entries;
}

// Goes by the time in the name without opening anything, so the result may be a damaged archive.
// Equal times are decided by the greater path, as in list(). Empty when the folder holds no
// archive.
QString newestArchive(const QString &folder)
{
    const QList<NamedArchive> archives = archivesIn(folder);
    const auto newest = std::max_element(archives.cbegin(), archives.cend(),
                                         [](const NamedArchive &a, const NamedArchive &b) {
                                             return a.taken != b.taken ? a.taken < b.taken : a.path < b.path;
                                         });
    return newest == archives.cend() ? QString() : newest->path;
}

QStringList rotate(const QString &folder, Kind kind, int keep)
{
    // Never every archive of a kind: rotation follows a new one, which stays.
    keep = std::max(keep, 1);
    QList<NamedArchive> archives;
    for (const NamedArchive &archive : archivesIn(folder)) {
        if (archive.kind == kind)
            archives << archive;
    }
    // The name's time: an archive that cannot be read goes in its turn too.
    std::sort(archives.begin(), archives.end(),
              [](const NamedArchive &a, const NamedArchive &b) { return a.taken > b.taken; });
    QStringList stuck;
    // The list runs from newest to oldest, so the surplus starts at index keep and is removed from
    // the oldest on. With 7 archives and keep 5, indexes 6 and 5 go. An empty list starts at -1
    // and removes nothing, and a file that cannot be deleted does not stop the others.
    for (qsizetype i = archives.size() - 1; i >= keep; --i) {
        if (!DurableFile::remove(archives.at(i).path))
            stuck << archives.at(i).path;
    }
    return stuck;
}

} // namespace Backup
