// Backup archives: a small agency's data folder collected, written as a .tar.gz that the system's
// tar reads, and read back byte for byte; archives damaged or assembled by hand with tar refused
// with a reason and marked in the list; the summary of the restore list; rotation per kind; and
// a full disk, on a real tmpfs, that leaves no temporary behind.

#include "HostTools.h"
#include "TestSupport.h"
#include "Tmpfs.h"
#include "backup/BackupArchive.h"
#include "closed/tables/ClosedPacksTable.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPacksTable.h"
#include "history/tables/SalesHistoryTable.h"
#include "model/Table.h"
#include "model/TextCipher.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "store/DurableFile.h"
#include "store/FileError.h"
#include "store/TableDescriptor.h"
#include "store/TableFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>
#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;

namespace {

using Files = QList<std::pair<QString, QByteArray>>;

// The entry that describes an archive. It is expected first in each archive written, and the tests
// extract, edit or drop it by this name.
const QString Manifest = u"velkaro-backup.json"_s;

/// 14 December 2026, 21:30:05 in Athens (winter time, two hours ahead of UTC).
QDateTime closingTime()
{
    // A fixed offset rather than the machine's zone, so the expected file name (213005), manifest
    // time (+02:00) and tar listing (19:30:05 in UTC) hold on any machine.
    return QDateTime(QDate(2026, 12, 14), QTime(21, 30, 5), QTimeZone(2 * 3600));
}

/// A table of @p descriptor's layout with @p rows data rows of the given cells.
QByteArray tableBytes(const TableDescriptor &descriptor, const QList<QStringList> &rows)
{
    Table table(descriptor.name);
    descriptor.design(table);
    // Row 0 is not a data row: four rows of cells make a table of five, filled from row 1 on.
    table.setRowCount(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        // A row may be shorter than the layout; the cells after its last one stay as the design
        // left them.
        for (int c = 0; c < rows.at(r).size(); ++c)
            table.setCell(c, r + 1, rows.at(r).at(c));
    }
    return TableFile::toBytes(table);
}

// Four rows, of which the summary must count three: the third has a number and a name but an empty
// second cell.
QByteArray openPacks()
{
    return tableBytes(
        OpenPacksTable::descriptor(),
        { { u"1"_s, u"2031"_s, u"ΧΡΥΣΟ ΣΚΑΡΙ"_s, u"000123"_s, u"2"_s, u"1"_s, u"30"_s, u"30"_s, u"60"_s },
          { u"2"_s, u"2044"_s, u"ΜΕΓΑΛΟ ΛΑΧΕΙΟ"_s, u"000456"_s, u"5"_s, u"1"_s, u"20"_s, u"20"_s, u"100"_s },
          { u"3"_s, QString(), u"χωρίς κωδικό"_s },
          { u"4"_s, u"2050"_s, u"ΚΟΥΜΠΑΡΑΣ"_s, u"000789"_s, u"1"_s, u"1"_s, u"10"_s, u"10"_s, u"10"_s } });
}

// Two complete rows, both counted by the summary. The bytes differ from those of the open packs,
// so a mix-up of the two tables shows as a count of 2 where 3 is due.
QByteArray closedPacks()
{
    return tableBytes(
        ClosedPacksTable::descriptor(),
        { { u"1"_s, u"2031"_s, u"ΧΡΥΣΟ ΣΚΑΡΙ"_s, u"000124"_s, u"2"_s, u"60"_s, u"12/12/2026"_s, u"2"_s },
          { u"2"_s, u"2044"_s, u"ΜΕΓΑΛΟ ΛΑΧΕΙΟ"_s, u"000457"_s, u"5"_s, u"100"_s, u"13/12/2026"_s,
            u"1"_s } });
}

// The last row has a number but no date, so the summary's last history date has to come from the
// row before it, 13/12/2026, and not simply from the final row.
QByteArray salesHistory()
{
    return tableBytes(
        SalesHistoryTable::descriptor(),
        { { u"1"_s, u"12/12/2026"_s, u"21:00"_s }, { u"2"_s, u"13/12/2026"_s, u"21:05"_s }, { u"3"_s } });
}

/// The data folder of a small agency, saved through the store as the program saves it, with
/// files beside it that are not the program's data.
struct SmallAgency
{
    SmallAgency()
    {
        save(OpenPacksTable::descriptor().file, openPacks());
        // What a clearing for a new count keeps for its undo.
        save(OpenPacksTable::backup().file, openPacks());
        save(ClosedPacksTable::descriptor().file, closedPacks());
        save(SalesHistoryTable::descriptor().file, salesHistory());
        Changeset counts;
        counts.addLines(CountFiles::lastCount(), { ciphers.crypt1.encrypt(u"1234,50"_s) });
        counts.addLines(CountFiles::sellingDirection(), { u"2"_s });
        store.commit(counts);
        writeFile(folders.dataPath(u"velkaro.ini"_s), "[cipher]\nkey=VelkaroZel2016!K\n");
        writeFile(folders.dataPath(u"trexon.zel.0123abcd.new"_s), "a temporary of a save");
        writeFile(folders.dataPath(u"notes.txt"_s), "not the program's");
    }

    // Replaces or adds one file of the data folder. Tests also call it after construction, for a
    // large mail.zel, and must do so before they take the snapshot.
    void save(const QString &name, const QByteArray &bytes)
    {
        DataStore::writeFile(folders.dataPath(name), bytes);
    }

    // Collects from the folder anew at each call, so it sees files added since the last one. Kind
    // and time are free to choose because together they make the archive's name, and two archives
    // in one folder need different ones.
    Backup::Snapshot snapshot(Backup::Kind kind = Backup::Kind::Closing,
                              const QDateTime &taken = closingTime()) const
    {
        return Backup::collect(store, kind, taken, ciphers.crypt1);
    }

    // Must stay the first member: the store below takes its folder from it, and members are
    // initialised in the order of declaration.
    TempFolders folders;
    DataStore store { folders.dataDir() };
    Ciphers ciphers { AppConfig::defaults().cipherKey };
};

/// Bytes that do not compress: an archive of them is as large as they are.
QByteArray incompressible(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Seeded with the size, so each run gets the same bytes. The size has to be a multiple of 4,
    // as whole 32-bit words are filled in: 32 * 1024 bytes are 8192 words.
    QRandomGenerator(quint32(size)).fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

const QStringList agencyFiles { u"kleista.zel"_s,  u"trexon.zel"_s,   u"trexonbackup.zel"_s,
                                u"istoriko.zel"_s, u"settings.zel"_s, u"setbox.zel"_s };

// The exit code stays -1 when tar did not run to a normal end, so a comparison with 0 fails then
// as well.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

/// Runs the system's tar in @p folder, in the UTC zone so that it prints times alike everywhere.
/// Absolute paths among @p arguments are given as tar reads them.
Run tar(QStringList arguments, const QString &folder = QString())
{
    for (QString &argument : arguments) {
        if (QDir::isAbsolutePath(argument))
            argument = hostPath(argument);
    }
    const HostRun run
        = hostRun(u"tar"_s, arguments, folder, {}, { { u"TZ"_s, u"UTC"_s }, { u"LC_ALL"_s, u"C"_s } });
    if (!run.finished)
        return {};
    return { run.exitCode, run.output, run.errors };
}

// Skipping empty parts drops the piece after the final newline, so the number of items is the
// number of lines with text.
QStringList lines(const QByteArray &text)
{
    return QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
}

QStringList namesOf(const Files &files)
{
    QStringList names;
    for (const auto &file : files)
        names << file.first;
    return names;
}

// Works on its own copy, so the caller's list keeps its order. Comparing two sorted lists ignores
// order but still shows a missing, extra or repeated name.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Lower-case hex digits, the form in which the manifest holds each file's hash; one test compares
// with it and another writes it into an altered manifest.
QString hexSha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

/// Everything in @p folder, hidden files too.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

class TestBackupArchive : public QObject
{
    Q_OBJECT

private slots:
    void kindsInNamesAndCaptions();
    void writesAndReadsBackEveryFile();
    void systemTarReadsTheArchive();
    void damagedArchivesAreRefused_data();
    void damagedArchivesAreRefused();
    void listShowsNewestFirst();
    void summaryOfTheAgency_data();
    void summaryOfTheAgency();
    void collectStopsAtAnUnreadableFile();
    void rotationKeepsTheNewestOfOneKind();
    void rotationReportsWhatStays();
    void fullDiskLeavesNoTemporary();
    void removalSparesAWriteUnderWay();
    void folderThatCannotBeCreated();
};

void TestBackupArchive::kindsInNamesAndCaptions()
{
    // The names are in every archive's file name and manifest: a changed one loses the
    // archives already taken from the list and the rotation.
    const QList<std::tuple<Backup::Kind, QString, QString>> kinds {
        { Backup::Kind::Closing, u"closing"_s, u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ"_s },
        { Backup::Kind::DayStart, u"daystart"_s, u"ΕΝΑΡΞΗ ΗΜΕΡΑΣ"_s },
        { Backup::Kind::BeforeReset, u"beforereset"_s, u"ΠΡΙΝ ΤΗΝ ΑΡΧΙΚΟΠΟΙΗΣΗ"_s },
        { Backup::Kind::BeforeRestore, u"beforerestore"_s, u"ΠΡΙΝ ΤΗΝ ΕΠΑΝΑΦΟΡΑ"_s },
    };
    for (const auto &[kind, name, caption] : kinds) {
        QCOMPARE(Backup::kindName(kind), name);
        QCOMPARE(Backup::kindCaption(kind), caption);
        // Kind and time are enough for a name. The time goes in as the clock shows it at its own
        // offset, 213005 and not the 193005 of UTC.
        Backup::Snapshot snapshot;
        snapshot.kind = kind;
        snapshot.taken = closingTime();
        QCOMPARE(Backup::archiveName(snapshot), u"velkaro-20261214-213005-%1.tar.gz"_s.arg(name));
    }
}

// Follows one snapshot all the way round: collected and compared with the folder, written, then
// read back by read(), which returns the files, and by check(), which returns the verdict and the
// manifest's data without them.
void TestBackupArchive::writesAndReadsBackEveryFile()
{
    SmallAgency agency;
    const Backup::Snapshot snapshot = agency.snapshot();
    // The program's files only: never velkaro.ini, a temporary or a stranger.
    QCOMPARE(sorted(namesOf(snapshot.files)), sorted(agencyFiles));
    for (const auto &[name, bytes] : snapshot.files)
        QCOMPARE(bytes, readFile(agency.folders.dataPath(name)));
    QCOMPARE(snapshot.programVersion, QStringLiteral(VELKARO_VERSION_TEXT));

    // Into a folder that is not there yet.
    const QString folder = agency.folders.dataDir() + u"backups/daily"_s;
    // Neither backups nor daily exists yet, so write() has to create both levels. It returns the
    // full path of the archive, which the later calls use.
    const QString path = Backup::write(snapshot, folder);
    QCOMPARE(path, folder + u"/velkaro-20261214-213005-closing.tar.gz"_s);
    // A temporary left over from the writing would show up here as a second entry.
    QCOMPARE(folderEntries(folder), QStringList { u"velkaro-20261214-213005-closing.tar.gz"_s });

    const Backup::Checked checked = Backup::read(path);
    QVERIFY2(checked.good, qPrintable(checked.problem));
    QCOMPARE(checked.problem, QString());
    QCOMPARE(checked.snapshot.kind, Backup::Kind::Closing);
    QCOMPARE(checked.snapshot.taken, closingTime());
    // Comparing two QDateTime values compares instants, so 19:30:05 UTC would have passed the line
    // above. The offset needs a check of its own.
    QCOMPARE(checked.snapshot.taken.offsetFromUtc(), 2 * 3600);
    QCOMPARE(checked.snapshot.programVersion, snapshot.programVersion);
    // The manifest is not handed out as a file: the names are the six of the data folder and no
    // more.
    QCOMPARE(sorted(namesOf(checked.snapshot.files)), sorted(agencyFiles));
    for (const auto &[name, bytes] : checked.snapshot.files)
        QCOMPARE(bytes, readFile(agency.folders.dataPath(name)));
    // Traced from the tables: four open rows less the one with an empty second cell, two closed
    // rows, the deciphered total, and the date of the last history row that has one.
    QCOMPARE(checked.snapshot.summary.openPacks, 3);
    QCOMPARE(checked.snapshot.summary.closedPacks, 2);
    QCOMPARE(checked.snapshot.summary.lastCount, u"1234,50"_s);
    QCOMPARE(checked.snapshot.summary.lastHistoryDate, u"13/12/2026"_s);

    // Only checked (after a backup, at start): good, the same manifest, no files kept.
    const Backup::Checked onlyChecked = Backup::check(path);
    QVERIFY2(onlyChecked.good, qPrintable(onlyChecked.problem));
    QVERIFY(onlyChecked.snapshot.files.isEmpty());
    QCOMPARE(onlyChecked.snapshot.taken, closingTime());
    QCOMPARE(onlyChecked.snapshot.summary.lastCount, u"1234,50"_s);
}

// Looks at the archive through tar and a JSON parser instead of Backup::read(), so an error that
// writer and reader had in common would still be seen.
void TestBackupArchive::systemTarReadsTheArchive()
{
    SmallAgency agency;
    const Backup::Snapshot snapshot = agency.snapshot();
    const QString path = Backup::write(snapshot, agency.folders.dataDir() + u"backups"_s);

    // The manifest first, then the files, nothing else; owner root, readable by it alone, dated
    // when the snapshot was taken (21:30:05 in Athens is 19:30:05 UTC).
    const Run listing = tar({ u"--numeric-owner"_s, u"--full-time"_s, u"-tvzf"_s, path });
    QCOMPARE(listing.exitCode, 0);
    const QStringList entries = lines(listing.out);
    QCOMPARE(entries.size(), agencyFiles.size() + 1);
    QStringList names;
    for (const QString &entry : entries) {
        // A line holds mode, owner, size, date, time and name. The columns are padded with spaces,
        // which simplified() reduces to one each, so the split gives exactly six fields as long as
        // no name has a space.
        const QStringList fields = entry.simplified().split(u' ');
        QCOMPARE(fields.size(), 6);
        QCOMPARE(fields.at(0), u"-rw-------"_s);
        QCOMPARE(fields.at(1), u"0/0"_s);
        QCOMPARE(fields.at(3), u"2026-12-14"_s);
        QCOMPARE(fields.at(4), u"19:30:05"_s);
        names << fields.at(5);
    }
    QCOMPARE(names.first(), Manifest);
    QCOMPARE(sorted(names.mid(1)), sorted(agencyFiles));
    // Without the details tar must list the same names in the same order.
    QCOMPARE(lines(tar({ u"tzf"_s, path }).out), names);

    // The manifest as tar extracts it: what was taken when, and every file's size and SHA-256.
    const Run manifest = tar({ u"-xzOf"_s, path, Manifest });
    QCOMPARE(manifest.exitCode, 0);
    const QJsonObject object = QJsonDocument::fromJson(manifest.out).object();
    // A missing or non-numeric value would come back as 0, so this also proves that the field is
    // there.
    QCOMPARE(object.value(u"version"_s).toInt(), 1);
    QCOMPARE(object.value(u"kind"_s).toString(), u"closing"_s);
    QCOMPARE(object.value(u"taken"_s).toString(), u"2026-12-14T21:30:05+02:00"_s);
    QCOMPARE(object.value(u"program_version"_s).toString(), QStringLiteral(VELKARO_VERSION_TEXT));
    const QJsonObject summary = object.value(u"summary"_s).toObject();
    QCOMPARE(summary.value(u"open_packs"_s).toInt(), 3);
    QCOMPARE(summary.value(u"closed_packs"_s).toInt(), 2);
    QCOMPARE(summary.value(u"last_count"_s).toString(), u"1234,50"_s);
    QCOMPARE(summary.value(u"last_history_date"_s).toString(), u"13/12/2026"_s);
    QStringList listed;
    for (const QJsonValue &value : object.value(u"files"_s).toArray()) {
        const QJsonObject file = value.toObject();
        const QString name = file.value(u"name"_s).toString();
        const QByteArray bytes = readFile(agency.folders.dataPath(name));
        QCOMPARE(file.value(u"size"_s).toInteger(), bytes.size());
        QCOMPARE(file.value(u"sha256"_s).toString(), hexSha256(bytes));
        listed << name;
    }
    // The loop compares just the entries it meets; a file left out of the manifest or listed twice
    // is found here.
    QCOMPARE(sorted(listed), sorted(agencyFiles));

    // Each file as tar extracts it is the data folder's, byte for byte.
    for (const QString &name : agencyFiles)
        QCOMPARE(tar({ u"-xzOf"_s, path, name }).out, readFile(agency.folders.dataPath(name)));
}

// The third column follows how far reading gets: where it is false, the archive is refused without
// its manifest being used, and the list has to rely on the file name.
void TestBackupArchive::damagedArchivesAreRefused_data()
{
    // Each row starts from a good archive unpacked into a folder and packs it again with tar;
    // "edit" says what is done before.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("problem"); // part of the reason given for the log
    QTest::addColumn<bool>("manifestRead"); // the list then takes the kind and time from it

    QTest::newRow("cut in half") << u"truncate-half"_s << u"damaged"_s << false;
    QTest::newRow("gzip trailer cut off") << u"truncate-end"_s << u"damaged"_s << false;
    QTest::newRow("one table byte altered")
        << u"alter-byte"_s << u"kleista.zel does not match the manifest's SHA-256"_s << true;
    // Size and SHA-256 agree with the manifest here, so the refusal has to come from reading the
    // bytes as a table.
    QTest::newRow("altered table with a matching manifest")
        << u"alter-byte-and-manifest"_s << u"kleista.zel is not a valid table"_s << true;
    QTest::newRow("file missing") << u"drop-file"_s << u"kleista.zel, which the manifest lists, is missing"_s
                                  << true;
    QTest::newRow("a stranger added")
        << u"add-stranger"_s << u"notes.txt is not a file of the program"_s << false;
    // Unlike notes.txt, olaa.zel is a name the program knows, so it is found out only by
    // comparison with the manifest, which has been read by then.
    QTest::newRow("a program file the manifest does not list")
        << u"add-unlisted"_s << u"olaa.zel is in the archive but not in the manifest"_s << true;
    QTest::newRow("a file twice") << u"add-twice"_s << u"kleista.zel is in the archive twice"_s << false;
    QTest::newRow("manifest missing") << u"drop-manifest"_s << u"no manifest"_s << false;
    QTest::newRow("manifest not JSON") << u"garble-manifest"_s << u"not valid JSON"_s << false;
    QTest::newRow("not gzip'd") << u"plain-tar"_s << u"not gzip-compressed"_s << false;
    QTest::newRow("not an archive at all") << u"text"_s << u"not a .tar.gz"_s << false;
    QTest::newRow("a name with ../") << u"dotdot"_s << u"entry \"../kleista.zel\" is not a plain file name"_s
                                     << false;
    // The full name is left out of the expected reason because it contains the temporary folder,
    // which differs from run to run.
    QTest::newRow("an absolute name") << u"absolute"_s << u"is not a plain file name"_s << false;
    QTest::newRow("a symbolic link") << u"symlink"_s << u"entry \"setbox.zel\" is not a regular file"_s
                                     << false;
}

void TestBackupArchive::damagedArchivesAreRefused()
{
    QFETCH(QString, edit);
    QFETCH(QString, problem);
    QFETCH(bool, manifestRead);

    SmallAgency agency;
    // A large mail log, so that the archive takes more than one read and its end is read last.
    agency.save(u"mail.zel"_s, incompressible(256 * 1024));
    const QString good = Backup::write(agency.snapshot(), agency.folders.dataDir() + u"backups"_s);
    QVERIFY(Backup::read(good).good);
    const QByteArray goodBytes = readFile(good);

    // Unpacked, so that tar packs the same files again with the edit applied.
    const QString unpacked = agency.folders.dataDir() + u"unpacked/"_s;
    QVERIFY(QDir().mkpath(unpacked + u"inner"_s));
    QCOMPARE(tar({ u"-xzf"_s, good }, unpacked).exitCode, 0);
    QStringList members { Manifest };
    members += agencyFiles;
    members << u"mail.zel"_s;
    QString compress = u"-czf"_s;
    QStringList extra; // options before the members

    const auto alterByte = [&] {
        QByteArray bytes = readFile(unpacked + u"kleista.zel"_s);
        bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x5a);
        QVERIFY(writeFile(unpacked + u"kleista.zel"_s, bytes));
    };

    QByteArray damaged;
    if (edit == "truncate-half"_L1) {
        damaged = goodBytes.left(goodBytes.size() / 2);
    } else if (edit == "truncate-end"_L1) {
        damaged = goodBytes.left(goodBytes.size() - 8);
    } else if (edit == "text"_L1) {
        damaged = "ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ: not an archive\n"_ba;
    } else {
        if (edit == "alter-byte"_L1) {
            alterByte();
        } else if (edit == "alter-byte-and-manifest"_L1) {
            alterByte();
            // The manifest made to agree: only the table reader can tell.
            QJsonObject object = QJsonDocument::fromJson(readFile(unpacked + Manifest)).object();
            QJsonArray files = object.value(u"files"_s).toArray();
            for (qsizetype i = 0; i < files.size(); ++i) {
                QJsonObject file = files.at(i).toObject();
                if (file.value(u"name"_s).toString() == "kleista.zel"_L1)
                    file.insert(u"sha256"_s, hexSha256(readFile(unpacked + u"kleista.zel"_s)));
                files.replace(i, file);
            }
            object.insert(u"files"_s, files);
            QVERIFY(writeFile(unpacked + Manifest, QJsonDocument(object).toJson()));
        } else if (edit == "drop-file"_L1) {
            members.removeAll(u"kleista.zel"_s);
        } else if (edit == "add-stranger"_L1) {
            QVERIFY(writeFile(unpacked + u"notes.txt"_s, "hello"));
            members << u"notes.txt"_s;
        } else if (edit == "add-unlisted"_L1) {
            QVERIFY(writeFile(unpacked + u"olaa.zel"_s, "line\r\n"));
            members << u"olaa.zel"_s;
        } else if (edit == "add-twice"_L1) {
            // Both as files: tar would store the second as a hard link of the first.
            extra << u"--hard-dereference"_s;
            members << u"kleista.zel"_s;
        } else if (edit == "drop-manifest"_L1) {
            members.removeAll(Manifest);
        } else if (edit == "garble-manifest"_L1) {
            QVERIFY(writeFile(unpacked + Manifest, readFile(unpacked + Manifest).chopped(3)));
        } else if (edit == "plain-tar"_L1) {
            compress = u"-cf"_s;
        } else if (edit == "dotdot"_L1) {
            // From a folder inside, kept as written (-P); tar would otherwise strip "../".
            extra << u"-P"_s << u"-C"_s << unpacked + u"inner"_s;
            members.removeAll(u"kleista.zel"_s);
            members.prepend(u"kleista.zel"_s);
            for (QString &member : members)
                member.prepend(u"../"_s);
        } else if (edit == "absolute"_L1) {
            extra << u"-P"_s;
            members.replace(members.indexOf(u"kleista.zel"_s), unpacked + u"kleista.zel"_s);
        } else if (edit == "symlink"_L1) {
            QVERIFY(QFile::remove(unpacked + u"setbox.zel"_s));
            // Made by the system's ln: a link on Windows is a shortcut file, which tar packs as a file.
            QVERIFY(hostRun(u"ln"_s, { u"-s"_s, u"trexon.zel"_s, hostPath(unpacked + u"setbox.zel"_s) })
                        .succeeded());
        } else {
            QFAIL("unknown edit");
        }
        const QString packed = agency.folders.dataDir() + u"packed.tar.gz"_s;
        const Run run = tar(QStringList { compress, packed } + extra + members, unpacked);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        damaged = readFile(packed);
    }

    // Under an archive's name among good ones, where the list finds it.
    const QString folder = agency.folders.dataDir() + u"backups/"_s;
    const QString name = u"velkaro-20261213-080000-daystart.tar.gz"_s;
    QVERIFY(writeFile(folder + name, damaged));

    const Backup::Checked checked = Backup::read(folder + name);
    QVERIFY(!checked.good);
    QVERIFY2(checked.problem.contains(problem), qPrintable(checked.problem));
    QVERIFY(checked.snapshot.files.isEmpty());
    // Checked without keeping the files: the same verdict in the same words.
    const Backup::Checked onlyChecked = Backup::check(folder + name);
    QVERIFY(!onlyChecked.good);
    QCOMPARE(onlyChecked.problem, checked.problem);

    const QList<Backup::Entry> entries = Backup::list(folder);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).path, good);
    QVERIFY(entries.at(0).good);
    const Backup::Entry &entry = entries.at(1);
    QCOMPARE(entry.path, folder + name);
    QVERIFY(!entry.good);
    QCOMPARE(entry.problem, checked.problem);
    if (manifestRead) {
        QCOMPARE(entry.kind, Backup::Kind::Closing);
        QCOMPARE(entry.taken, closingTime());
        QCOMPARE(entry.summary.openPacks, 3);
    } else {
        QCOMPARE(entry.kind, Backup::Kind::DayStart);
        QCOMPARE(entry.taken, QDateTime(QDate(2026, 12, 13), QTime(8, 0, 0)));
    }
}

void TestBackupArchive::listShowsNewestFirst()
{
    SmallAgency agency;
    const QString folder = agency.folders.dataDir() + u"backups/"_s;
    // The folder does not exist yet. That counts as having no archives: an empty list and an empty
    // path, not an error.
    QVERIFY(Backup::list(folder).isEmpty());
    QCOMPARE(Backup::newestArchive(folder), QString());

    const QDateTime monday(QDate(2026, 12, 14), QTime(8, 0, 0));
    const QString morning = Backup::write(agency.snapshot(Backup::Kind::DayStart, monday), folder);
    // 13 hours after 8:00 is 21:00; the archive before the reset follows at 22:00 on the same day.
    const QString evening
        = Backup::write(agency.snapshot(Backup::Kind::Closing, monday.addSecs(13 * 3600)), folder);
    const QString beforeReset
        = Backup::write(agency.snapshot(Backup::Kind::BeforeReset, monday.addSecs(14 * 3600)), folder);
    // An archive renamed by hand: its manifest's time counts, not its name's.
    const QString older = Backup::write(agency.snapshot(Backup::Kind::Closing, monday.addDays(-1)), folder);
    // The name claims 1 January 2027 while the manifest says 13 December 2026, 8:00, so the list
    // must put it last although its name sorts after all the others.
    const QString renamed = folder + u"velkaro-20270101-000000-closing.tar.gz"_s;
    QVERIFY(QFile::rename(older, renamed));
    // Not archives: another name, a temporary, a folder.
    QVERIFY(writeFile(folder + u"velkaro-20261214-230000-closing.tar.gz.5e1f.new"_s, "partial"));
    QVERIFY(writeFile(folder + u"notes.txt"_s, "not an archive"));
    // The name fits an archive in every part, so only its being a folder can rule it out.
    QVERIFY(QDir().mkpath(folder + u"velkaro-20261215-000000-closing.tar.gz"_s));

    const QList<Backup::Entry> entries = Backup::list(folder);
    QStringList paths;
    for (const Backup::Entry &entry : entries) {
        paths << entry.path;
        QVERIFY2(entry.good, qPrintable(entry.problem));
        QCOMPARE(entry.summary.closedPacks, 2);
    }
    // By the manifests' times: 22:00, 21:00 and 8:00 on the 14th, then 8:00 on the 13th.
    QCOMPARE(paths, (QStringList { beforeReset, evening, morning, renamed }));
    QCOMPARE(entries.at(0).kind, Backup::Kind::BeforeReset);
    QCOMPARE(entries.at(2).kind, Backup::Kind::DayStart);
    QCOMPARE(entries.at(2).taken, monday);
    QCOMPARE(entries.at(3).taken, monday.addDays(-1));
    // The start's check takes the newest by its name alone, reading none.
    QCOMPARE(Backup::newestArchive(folder), renamed);
    QVERIFY(QFile::remove(renamed));
    // The temporary of 23:00 and the folder dated the 15th have later names than this 22:00
    // archive, so both have to be passed over here too.
    QCOMPARE(Backup::newestArchive(folder), beforeReset);
}

void TestBackupArchive::summaryOfTheAgency_data()
{
    QTest::addColumn<QStringList>("names"); // the files of the agency that are there
    QTest::addColumn<QString>("lastCount"); // as stored in settings.zel; "@" marks it enciphered
    QTest::addColumn<int>("openPacks");
    QTest::addColumn<int>("closedPacks");
    QTest::addColumn<QString>("shownCount");
    QTest::addColumn<QString>("historyDate");

    const QStringList tables { u"trexon.zel"_s, u"kleista.zel"_s, u"istoriko.zel"_s };
    QTest::newRow("enciphered total") << tables + QStringList { u"settings.zel"_s } << u"@987,65"_s << 3 << 2
                                      << u"987,65"_s << u"13/12/2026"_s;
    QTest::newRow("plain number") << tables + QStringList { u"settings.zel"_s } << u"250"_s << 3 << 2
                                  << u"250"_s << u"13/12/2026"_s;
    // A file with one empty line and no file at all, in the next row, must both show as 0.
    QTest::newRow("empty count file")
        << tables + QStringList { u"settings.zel"_s } << QString() << 3 << 2 << u"0"_s << u"13/12/2026"_s;
    QTest::newRow("no count file") << tables << QString() << 3 << 2 << u"0"_s << u"13/12/2026"_s;
    QTest::newRow("a new agency") << QStringList() << QString() << 0 << 0 << u"0"_s << QString();
    // The exclamation mark asks for the open packs cut short by 10 bytes. They count as 0, while
    // the closed packs are still counted: one damaged table does not spoil the rest of the
    // summary.
    QTest::newRow("damaged open packs")
        << QStringList { u"trexon.zel!"_s, u"kleista.zel"_s } << QString() << 0 << 2 << u"0"_s << QString();
}

// Builds the list of names and bytes in memory, since summarize() needs neither a folder nor an
// archive. The markers in the row, a leading @ and a trailing !, are resolved here and never reach
// it.
void TestBackupArchive::summaryOfTheAgency()
{
    QFETCH(QStringList, names);
    QFETCH(QString, lastCount);
    QFETCH(int, openPacks);
    QFETCH(int, closedPacks);
    QFETCH(QString, shownCount);
    QFETCH(QString, historyDate);

    const Ciphers ciphers(AppConfig::defaults().cipherKey);
    Files files;
    for (const QString &name : names) {
        // The functions are called with :: because the fetched numbers openPacks and closedPacks
        // hide those of the same name.
        if (name == "trexon.zel"_L1)
            files.append({ name, ::openPacks() });
        else if (name == "trexon.zel!"_L1)
            files.append({ u"trexon.zel"_s, ::openPacks().chopped(10) });
        else if (name == "kleista.zel"_L1)
            files.append({ name, ::closedPacks() });
        else if (name == "istoriko.zel"_L1)
            files.append({ name, ::salesHistory() });
        else if (name == "settings.zel"_L1)
            files.append({ name,
                           DataStore::linesToBytes({ lastCount.startsWith(u'@')
                                                         ? ciphers.crypt1.encrypt(lastCount.mid(1))
                                                         : lastCount }) });
    }
    const Backup::Summary summary = Backup::summarize(files, ciphers.crypt1);
    QCOMPARE(summary.openPacks, openPacks);
    QCOMPARE(summary.closedPacks, closedPacks);
    QCOMPARE(summary.lastCount, shownCount);
    QCOMPARE(summary.lastHistoryDate, historyDate);
}

// Collecting has to end with an error that names the file. If it skipped the file instead, the
// backup would look complete while a table was missing from it.
void TestBackupArchive::collectStopsAtAnUnreadableFile()
{
    SmallAgency agency;
    // A folder where a table file should be: there, but not readable as a file.
    const QString path = agency.folders.dataPath(u"ola.zel"_s);
    QVERIFY(QDir().mkpath(path));
    try {
        agency.snapshot();
        // Reached only when the snapshot returns normally. QFAIL records the failure and leaves
        // the test, so the handler below deals with a FileError alone.
        QFAIL("a file that cannot be read was left out");
    } catch (const FileError &error) {
        QCOMPARE(error.path(), path);
        QCOMPARE(error.reason(), u"Το αρχείο δεν διαβάζεται για το αντίγραφο ασφαλείας."_s);
    }
}

void TestBackupArchive::rotationKeepsTheNewestOfOneKind()
{
    SmallAgency agency;
    const QString folder = agency.folders.dataDir() + u"backups/"_s;
    // Closings fall on 1 to 5 December at 21:00, day starts on the same days at 9:00, twelve hours
    // earlier.
    const QDateTime start(QDate(2026, 12, 1), QTime(21, 0, 0));
    QStringList closings;
    QStringList dayStarts;
    for (int day = 0; day < 5; ++day) {
        closings << Backup::write(agency.snapshot(Backup::Kind::Closing, start.addDays(day)), folder);
        dayStarts << Backup::write(
            agency.snapshot(Backup::Kind::DayStart, start.addDays(day).addSecs(-12 * 3600)), folder);
    }
    // A damaged closing goes in its turn, by the time in its name.
    const QString damaged = folder + u"velkaro-20261130-210000-closing.tar.gz"_s;
    // Its contents give no time, so it ranks by its name, 30 November, as the oldest of six
    // closings.
    QVERIFY(writeFile(damaged, "damaged"));
    // Dated 26 November, this is the oldest archive in the folder, yet rotating another kind must
    // not touch it.
    const QString reset
        = Backup::write(agency.snapshot(Backup::Kind::BeforeReset, start.addDays(-5)), folder);
    QVERIFY(writeFile(folder + u"notes.txt"_s, "not an archive"));

    // The return value lists the archives that could not be deleted, so an empty list means that
    // all that were due have gone.
    QCOMPARE(Backup::rotate(folder, Backup::Kind::Closing, 2), QStringList());
    // Two of the six closings stay, those of 4 and 5 December, which are the items from index 3
    // on. The five day starts, the reset archive and the stranger are untouched, nine entries in
    // all.
    QStringList expected = dayStarts + closings.mid(3) + QStringList { reset, folder + u"notes.txt"_s };
    QStringList present;
    for (const QString &name : folderEntries(folder))
        present << folder + name;
    QCOMPARE(sorted(present), sorted(expected));

    // Keeping more than there are deletes nothing.
    QCOMPARE(Backup::rotate(folder, Backup::Kind::DayStart, 30), QStringList());
    QCOMPARE(folderEntries(folder).size(), expected.size());
    QCOMPARE(Backup::rotate(folder, Backup::Kind::DayStart, 1), QStringList());
    QVERIFY(QFileInfo::exists(dayStarts.last()));
    // The day start of 4 December is the newest of those that had to go, so its absence shows that
    // exactly one was kept at this end.
    QVERIFY(!QFileInfo::exists(dayStarts.at(3)));
    QVERIFY(QFileInfo::exists(reset));
}

// Rotation must not throw when deleting fails; it returns the paths of the archives that are still
// there. Needs a tmpfs of its own and is skipped where none can be mounted.
void TestBackupArchive::rotationReportsWhatStays()
{
    Tmpfs disk(1 << 20);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.problem()));
    SmallAgency agency;
    const QString folder = disk.path();
    const QDateTime start(QDate(2026, 12, 1), QTime(21, 0, 0));
    QStringList closings;
    for (int day = 0; day < 3; ++day)
        closings << Backup::write(agency.snapshot(Backup::Kind::Closing, start.addDays(day)), folder);
    // Nothing can be deleted on a read-only mount, not even by root, whom folder permissions would
    // not stop.
    QVERIFY(disk.remountReadOnly());
    // Keeping one of three makes the closings of 1 and 2 December due, and they are reported
    // oldest first.
    QCOMPARE(Backup::rotate(folder, Backup::Kind::Closing, 1), closings.mid(0, 2));
    for (const QString &path : std::as_const(closings))
        QVERIFY(QFileInfo::exists(path));
}

void TestBackupArchive::fullDiskLeavesNoTemporary()
{
    // Large enough for the whole archive once the filler is removed, as the last part of the test
    // needs.
    Tmpfs disk(64 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.problem()));
    // The agency's data lies in its own temporary folders, so the small disk takes nothing but the
    // backup and collecting is not affected when it is full.
    SmallAgency agency;
    // A mail log larger than the room left.
    agency.save(u"mail.zel"_s, incompressible(32 * 1024));
    const QString folder = disk.path() + u"backups"_s;
    // Created while there is still room, so that the failure comes from writing the archive and
    // not from making its folder.
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(disk.fillLeaving(2));

    try {
        Backup::write(agency.snapshot(), folder);
        QFAIL("an archive was written on a full disk");
    } catch (const FileError &error) {
        // The error names the archive that was wanted, not a temporary the user has never seen.
        QCOMPARE(error.path(), folder + u"/velkaro-20261214-213005-closing.tar.gz"_s);
        // The middle sentence, about the lack of free space, belongs to this cause; the test below
        // expects the same text without it.
        QCOMPARE(error.reason(),
                 u"Το αντίγραφο ασφαλείας δεν γράφτηκε στον φάκελο «%1». Δεν υπάρχει ελεύθερος χώρος στον "
                 u"δίσκο. Τα δεδομένα του προγράμματος δεν επηρεάστηκαν."_s.arg(folder));
        QVERIFY(!error.detail().isEmpty());
    }
    QCOMPARE(folderEntries(folder), QStringList());

    // With room again the same archive is written and reads back.
    QVERIFY(disk.removeFiller());
    // The time is the same, so the name is too: the failed attempt must not stand in the way of
    // this one.
    const QString path = Backup::write(agency.snapshot(), folder);
    QVERIFY(Backup::read(path).good);
    QCOMPARE(folderEntries(folder), QStringList { QFileInfo(path).fileName() });
}

void TestBackupArchive::removalSparesAWriteUnderWay()
{
    // The start's removal of what a power cut left runs while a closing's archive is written:
    // the one being written stays and is written whole, the one left goes.
    SmallAgency agency;
    const QString folder = agency.folders.dataDir() + u"backups"_s;
    const QString left = folder + u"/velkaro-20261213-213005-closing.tar.gz.0123abcd.new"_s;
    QVERIFY(writeFile(left, "left by a power cut"));
    Backup::Removal meanwhile;
    DurableFile::setStepObserver([&](const DurableFile::Step &step) {
        if (step.kind == DurableFile::Step::Kind::Create)
            meanwhile = Backup::removeTemporaries(folder);
    });
    QString path;
    try {
        path = Backup::write(agency.snapshot(), folder);
    } catch (const FileError &error) {
        DurableFile::setStepObserver({});
        QFAIL(qPrintable(error.logText()));
    }
    DurableFile::setStepObserver({});
    QCOMPARE(meanwhile.removed, QStringList { left });
    QCOMPARE(meanwhile.stuck, QStringList());
    const Backup::Checked checked = Backup::check(path);
    QVERIFY2(checked.good, qPrintable(checked.problem));
    QCOMPARE(folderEntries(folder), QStringList { u"velkaro-20261214-213005-closing.tar.gz"_s });
}

void TestBackupArchive::folderThatCannotBeCreated()
{
    SmallAgency agency;
    const QString taken = agency.folders.dataDir() + u"taken"_s;
    QVERIFY(writeFile(taken, "a file, not a folder"));
    const QString folder = taken + u"/backups"_s;
    try {
        Backup::write(agency.snapshot(), folder);
        QFAIL("an archive was written under a file");
    } catch (const FileError &error) {
        QCOMPARE(error.reason(),
                 u"Το αντίγραφο ασφαλείας δεν γράφτηκε στον φάκελο «%1». Τα δεδομένα του "
                 u"προγράμματος δεν επηρεάστηκαν."_s.arg(QDir::toNativeSeparators(folder)));
        QVERIFY(error.detail().contains(QDir::toNativeSeparators(folder)));
    }
    QCOMPARE(readFile(taken), QByteArray("a file, not a folder"));
}

// Supplies main() with a QCoreApplication, so no display is needed. The .moc include after it
// brings in the meta-object code that a Q_OBJECT class declared in a .cpp file needs.
QTEST_GUILESS_MAIN(TestBackupArchive)
#include "tst_backuparchive.moc"
