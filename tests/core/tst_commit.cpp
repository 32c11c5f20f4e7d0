// Saving one action's files together: all or nothing on a full disk, a read-only disk or a
// failing rename, recovery of every state an interruption can leave, and the cloud copies that
// follow. The full-disk and read-only cases run on a small tmpfs the test mounts itself (as
// root); elsewhere they are skipped.

#include "TestSupport.h"
#include "Tmpfs.h"
#include "model/Table.h"
#include "store/Changeset.h"
#include "store/CommitJournal.h"
#include "store/DataStore.h"
#include "store/FileError.h"
#include "store/TableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The order matters: cases take the first one, two or three names, and the failure tests compare
// against positions in this list.
const QStringList sixFiles { u"trexon.zel"_s,     u"kleista.zel"_s,  u"istoriko.zel"_s,
                             u"skratscode.zel"_s, u"settings.zel"_s, u"setbox.zel"_s };

// The name is part of the content, so a file that received another file's bytes is noticed.
QByteArray oldBytes(const QString &name)
{
    return "old " + name.toUtf8();
}

// Pads with n up to the given size. A size below the length of the text has no effect: with 0,
// trexon.zel gets just the 14 bytes of "new trexon.zel".
QByteArray newBytes(const QString &name, qsizetype size = 0)
{
    QByteArray bytes = "new " + name.toUtf8();
    if (size > bytes.size())
        bytes += QByteArray(size - bytes.size(), 'n');
    return bytes;
}

/// The data folder's entries that a finished save never leaves: temporaries and the journal.
QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList({ u"*.new"_s, CommitJournal::FileName }, QDir::AllEntries | QDir::Hidden);
}

void writeOldFiles(const QString &folder, const QStringList &names)
{
    for (const QString &name : names)
        QVERIFY(writeFile(folder + name, oldBytes(name)));
}

void expectOldFiles(const QString &folder, const QStringList &names)
{
    for (const QString &name : names)
        QCOMPARE(readFile(folder + name), oldBytes(name));
}

// Marks each file for a cloud copy, but a copy is made only when the store's cloud is switched on,
// so tests without setCloud can use this as well.
Changeset changesetOf(const QStringList &names, qsizetype size = 0)
{
    Changeset changes;
    for (const QString &name : names)
        changes.addBytes(name, newBytes(name, size), DataStore::Cloud::Copy);
    return changes;
}

/// Makes by hand the state an interruption leaves in the data folder.
struct Interruption
{
    // The first two lists describe how far the renames had come: a file moves from temporaries to
    // renamed when its rename is done.
    QStringList renamed; // files already holding the new content
    QStringList temporaries; // files whose new content waits in a temporary
    // Part of each temporary's name, as in trexon.zel.42.new, and what ties a temporary to the
    // journal of the same action.
    QString temporaryToken;
    QString journalToken; // empty: no journal
    // The journal was written but still bears its temporary name, so the action does not count as
    // saved.
    bool journalTemporary = false;
};

// Expects the old files to be there already: renamed files are overwritten with new content, while
// the others keep the old content beside their temporaries.
void makeInterruption(const QString &folder, const QStringList &names, const Interruption &state)
{
    for (const QString &name : state.renamed)
        QVERIFY(writeFile(folder + name, newBytes(name)));
    for (const QString &name : state.temporaries)
        QVERIFY(writeFile(folder + name + u'.' + state.temporaryToken + u".new"_s, newBytes(name)));
    // Without a journal in place the entry takes the temporaries' token, as a journal still under
    // its temporary name belongs to the same action as they do.
    CommitJournal::Entry entry { state.journalToken.isEmpty() ? state.temporaryToken : state.journalToken,
                                 {} };
    // The entry lists every file of the action, the renamed ones too, because the journal is in
    // place before the first rename.
    for (const QString &name : names)
        entry.files.append(CommitJournal::fileOf(DataStore::Folder::Data, name, newBytes(name)));
    const QByteArray journal = CommitJournal::toBytes(entry);
    if (state.journalTemporary)
        QVERIFY(
            writeFile(folder + CommitJournal::FileName + u'.' + state.temporaryToken + u".new"_s, journal));
    if (!state.journalToken.isEmpty())
        QVERIFY(writeFile(folder + CommitJournal::FileName, journal));
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the struct. The macro specialises a Qt template and
// therefore stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Interruption)

class TestCommit : public QObject
{
    Q_OBJECT

private slots:
    void commitReplacesEveryFile_data();
    void commitReplacesEveryFile();
    void changesetKeepsLaterContent();
    void emptyChangesetWritesNothing();
    void refusesNames_data();
    void refusesNames();

    void fullDiskKeepsOldFiles_data();
    void fullDiskKeepsOldFiles();
    void unwritableFolderKeepsOldFiles_data();
    void unwritableFolderKeepsOldFiles();
    void failedRenameIsCompletedLater_data();
    void failedRenameIsCompletedLater();

    void recoversInterruption_data();
    void recoversInterruption();
    void damagedJournalIsLeftAlone();
    void tillFilesFollowTheSave();
    void tillFileInTheWayLeavesTheSaveWhole();

    void cloudCopiesFollowCommit_data();
    void cloudCopiesFollowCommit();
    void cloudCopiesKeepOrder();
    void cloudFailureReachesHandler_data();
    void cloudFailureReachesHandler();
    void cloudFailureWithoutHandlerIsLogged();
    void cloudFolderSameAsDataFolder();
    void storeFinishesCloudCopiesWhenDestroyed();
};

void TestCommit::commitReplacesEveryFile_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("oldFilesExist");

    QTest::newRow("one file") << QStringList { u"trexon.zel"_s } << true;
    QTest::newRow("one new file") << QStringList { u"trexon.zel"_s } << false;
    QTest::newRow("two files") << sixFiles.mid(0, 2) << true;
    QTest::newRow("six files") << sixFiles << true;
    QTest::newRow("six new files") << sixFiles << false;
}

void TestCommit::commitReplacesEveryFile()
{
    QFETCH(QStringList, names);
    QFETCH(bool, oldFilesExist);

    TempFolders folders;
    if (oldFilesExist)
        writeOldFiles(folders.dataDir(), names);
    // A bystander that is not in the changeset: a save must touch only the files it names.
    QVERIFY(writeFile(folders.dataPath(u"other.zel"_s), "untouched"));
    DataStore store(folders.dataDir());
    store.commit(changesetOf(names, 5000));

    for (const QString &name : names)
        QCOMPARE(readFile(folders.dataPath(name)), newBytes(name, 5000));
    QCOMPARE(readFile(folders.dataPath(u"other.zel"_s)), QByteArray("untouched"));
    QCOMPARE(leftovers(folders.dataDir()), QStringList());
    // An empty recovery shows that the finished save left no journal behind to be completed at the
    // next start.
    QVERIFY(store.recover().isEmpty());
}

void TestCommit::changesetKeepsLaterContent()
{
    Table table(u"t"_s);
    table.reset({ u"ΚΩΔΙΚΟΣ"_s }, 1);
    table.setCell(0, 1, u"1001"_s);
    Changeset changes;
    QVERIFY(changes.isEmpty());
    // This content is replaced by the table added under the same name below. The later addition
    // wins, but the file keeps its first place in the order.
    changes.addBytes(u"trexon.zel"_s, "first", DataStore::Cloud::Copy);
    changes.addLines(u"setbox.zel"_s, { u"2"_s }, DataStore::Cloud::Copy);
    changes.addTable(u"trexon.zel"_s, table, DataStore::Cloud::Skip);
    // Serialised when added: a later change of the table is not part of the action.
    table.setCell(0, 1, u"1002"_s);
    QVERIFY(!changes.isEmpty());
    QCOMPARE(changes.fileNames(), (QStringList { u"trexon.zel"_s, u"setbox.zel"_s }));

    TempFolders folders;
    DataStore store(folders.dataDir());
    store.commit(changes);
    Table loaded(u"t"_s);
    QVERIFY(TableFile::fromBytes(loaded, readFile(folders.dataPath(u"trexon.zel"_s)), nullptr));
    // 1001 is the value when the table was added; "first" or 1002 here would mean that an earlier
    // or a later content was saved.
    QCOMPARE(loaded.cell(0, 1), u"1001"_s);
    QCOMPARE(readFile(folders.dataPath(u"setbox.zel"_s)), DataStore::linesToBytes({ u"2"_s }));
}

void TestCommit::emptyChangesetWritesNothing()
{
    TempFolders folders;
    // The folder does not exist, so even creating it would show that an empty changeset was not
    // left alone.
    const QString missing = folders.dataDir() + u"not yet/"_s;
    DataStore store(missing);
    store.commit(Changeset());
    QVERIFY(!QFileInfo::exists(missing));
}

void TestCommit::refusesNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");

    QTest::newRow("plain name") << u"trexon.zel"_s << false;
    QTest::newRow("Greek name") << u"ιστορικό.zel"_s << false;
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("dot") << u"."_s << true;
    QTest::newRow("dot dot") << u".."_s << true;
    QTest::newRow("parent folder") << u"../trexon.zel"_s << true;
    QTest::newRow("subfolder") << u"backup/trexon.zel"_s << true;
    QTest::newRow("absolute") << u"/trexon.zel"_s << true;
    QTest::newRow("Windows separator") << u"backup\\trexon.zel"_s << true;
    // Without any slash, Windows still reads this as a path on drive C, so looking for separators
    // is not enough.
    QTest::newRow("drive") << u"C:trexon.zel"_s << true;
    QTest::newRow("line end") << u"trexon.zel\nkleista.zel"_s << true;
    // Temporaries are recognised by this ending, so a data file bearing it could not be told from
    // one.
    QTest::newRow("temporary's ending") << u"trexon.zel.new"_s << true;
    QTest::newRow("the journal") << CommitJournal::FileName << true;
}

void TestCommit::refusesNames()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);

    TempFolders folders;
    // The data folder lies one level down so that a file escaping through ../ would land in this
    // parent, where the last check looks for it.
    const QString parent = folders.dataDir() + u"agency/"_s;
    const QString dataDir = parent + u"data/"_s;
    QVERIFY(QDir().mkpath(dataDir));
    DataStore store(dataDir);
    // Covers both adding and committing, so the test does not depend on which of the two refuses
    // the name. Any exception other than FileError passes through and fails the test.
    const auto refusedBy = [](const std::function<void()> &save) {
        try {
            save();
            return false;
        } catch (const FileError &) {
            return true;
        }
    };
    QCOMPARE(refusedBy([&] {
                 Changeset changes;
                 changes.addBytes(name, "x", DataStore::Cloud::Skip);
                 store.commit(changes);
             }),
             refused);
    // The same name again through addLines and with a cloud copy, as a name must be refused
    // whichever way its content is added.
    QCOMPARE(refusedBy([&] {
                 Changeset changes;
                 changes.addLines(name, { u"x"_s }, DataStore::Cloud::Copy);
                 store.commit(changes);
             }),
             refused);
    // Both saves use the same name, so an accepted name leaves one file and not two.
    QCOMPARE(QDir(dataDir).entryList(QDir::Files).size(), refused ? 0 : 1);
    QCOMPARE(QDir(parent).entryList(QDir::Files), QStringList());
}

void TestCommit::fullDiskKeepsOldFiles_data()
{
    QTest::addColumn<int>("fileCount");
    QTest::addColumn<int>("freePages");
    QTest::addColumn<bool>("oneTable");

    // New files take two pages each, the journal one.
    QTest::newRow("one file, disk full") << 1 << 0 << false;
    QTest::newRow("one file, one page free") << 1 << 1 << false;
    QTest::newRow("one table, disk full") << 1 << 0 << true;
    QTest::newRow("six files, disk full") << 6 << 0 << false;
    // Four free pages hold two whole new files of two pages each; the third finds no room.
    QTest::newRow("six files, room for two") << 6 << 4 << false;
    // Eleven pages hold five whole files, which take ten, and the first page of the sixth.
    QTest::newRow("six files, the last one half written") << 6 << 11 << false;
    // Twelve pages hold the six files exactly and leave none for the journal. With thirteen the
    // save would have room to succeed.
    QTest::newRow("six files, no room for the journal") << 6 << 12 << false;
}

void TestCommit::fullDiskKeepsOldFiles()
{
    QFETCH(int, fileCount);
    QFETCH(int, freePages);
    QFETCH(bool, oneTable);

    Tmpfs disk(256 * 1024);
    // Mounting needs rights that an ordinary run lacks, so the case is skipped with the reason
    // instead of failing.
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.problem()));
    const QString folder = disk.path() + u"Velkaro/"_s;
    QVERIFY(QDir().mkpath(folder));
    const QStringList names = sixFiles.mid(0, fileCount);
    writeOldFiles(folder, names);

    const qsizetype page = Tmpfs::pageSize();
    // More than one page and less than two, so each file takes exactly two pages: with pages of
    // 4096 bytes it is 8092 bytes long.
    Changeset changes = changesetOf(names, 2 * page - 100);
    Table table(u"t"_s);
    table.reset({ u"ΚΩΔΙΚΟΣ"_s }, 500);
    Changeset tableChange;
    tableChange.addTable(names.first(), table, DataStore::Cloud::Skip);
    // The disk is filled after the folder and the old files are made, so the free pages are
    // counted against the save alone.
    QVERIFY(disk.fillLeaving(freePages));

    DataStore store(folder);
    try {
        store.commit(oneTable ? tableChange : changes);
        QFAIL("a save on a full disk did not fail");
    } catch (const FileError &error) {
        // The error has to name the file being saved or the journal, not the temporary whose
        // writing failed, since that name would mean nothing to the user.
        const QString failed = QFileInfo(error.path()).fileName();
        QVERIFY2(names.contains(failed) || failed == CommitJournal::FileName, qPrintable(error.path()));
        QVERIFY(!error.reason().isEmpty());
    }
    // No file may hold new content, not even those whose temporaries were written in full before
    // the disk ran out.
    expectOldFiles(folder, names);
    QCOMPARE(leftovers(folder), QStringList());

    // With room again the same store saves as usual.
    QVERIFY(disk.removeFiller());
    // Also after the table case this saves the plain byte changeset, so the contents can be
    // compared with newBytes.
    store.commit(changes);
    for (const QString &name : names)
        QCOMPARE(readFile(folder + name), newBytes(name, 2 * page - 100));
    QCOMPARE(leftovers(folder), QStringList());
}

void TestCommit::unwritableFolderKeepsOldFiles_data()
{
    QTest::addColumn<int>("fileCount");
    QTest::addColumn<bool>("readOnlyDisk"); // else a file stands where the folder should be

    QTest::newRow("read-only disk, one file") << 1 << true;
    QTest::newRow("read-only disk, six files") << 6 << true;
    QTest::newRow("file for a folder, one file") << 1 << false;
    QTest::newRow("file for a folder, six files") << 6 << false;
}

void TestCommit::unwritableFolderKeepsOldFiles()
{
    QFETCH(int, fileCount);
    QFETCH(bool, readOnlyDisk);

    const QStringList names = sixFiles.mid(0, fileCount);
    // Optional because only the read-only rows mount a disk. The store is declared later and so
    // destroyed first, before the disk is given up.
    std::optional<Tmpfs> disk;
    TempFolders folders;
    QString folder;
    if (readOnlyDisk) {
        disk.emplace(256 * 1024);
        if (!disk->isMounted())
            QSKIP(qPrintable(disk->problem()));
        folder = disk->path();
        writeOldFiles(folder, names);
        // The old files must be written before this; afterwards nothing can be created on the
        // disk.
        QVERIFY(disk->remountReadOnly());
    } else {
        // A plain file takes the name, so "blocked/" neither is a folder nor can be made into one.
        QVERIFY(writeFile(folders.dataPath(u"blocked"_s), "x"));
        folder = folders.dataPath(u"blocked/"_s);
    }

    DataStore store(folder);
    QVERIFY_THROWS_EXCEPTION(FileError, store.commit(changesetOf(names)));
    if (readOnlyDisk) {
        expectOldFiles(folder, names);
        QCOMPARE(leftovers(folder), QStringList());
    } else {
        // The file in the way must survive: the save may not remove it to make room for its
        // folder.
        QCOMPARE(readFile(folders.dataPath(u"blocked"_s)), QByteArray("x"));
        QCOMPARE(leftovers(folders.dataDir()), QStringList());
    }
}

void TestCommit::failedRenameIsCompletedLater_data()
{
    QTest::addColumn<bool>("byRecover"); // else by the next commit

    QTest::newRow("completed at start") << true;
    QTest::newRow("completed by the next save") << false;
}

void TestCommit::failedRenameIsCompletedLater()
{
    QFETCH(bool, byRecover);

    TempFolders folders;
    const QString folder = folders.dataDir();
    writeOldFiles(folder, sixFiles);
    // A folder with something in it where the third file is: its rename fails after the
    // journal is in place and the first two files are replaced.
    const QString blocked = sixFiles.at(2);
    // The file has to go first so that a folder can take its name. The folder is given content
    // because an empty one could be replaced by a rename on some systems.
    QVERIFY(QFile::remove(folder + blocked));
    QVERIFY(writeFile(folder + blocked + u"/inside"_s, "x"));

    DataStore store(folder);
    try {
        store.commit(changesetOf(sixFiles));
        QFAIL("the rename over a folder did not fail");
    } catch (const FileError &error) {
        QCOMPARE(error.path(), folder + blocked);
        // The Greek words say that the save will be completed. The user has to learn that this
        // action is pending and not lost, unlike a save that failed before its journal was in
        // place.
        QVERIFY2(error.reason().contains(u"θα ολοκληρωθεί"_s), qPrintable(error.reason()));
    }
    // The renames follow the order of the changeset, so the files before the blocked one already
    // hold the new content.
    QCOMPARE(readFile(folder + sixFiles.at(0)), newBytes(sixFiles.at(0)));
    QVERIFY(QFileInfo::exists(folder + CommitJournal::FileName));

    // While the folder is still in the way, nothing else can be saved either.
    Changeset mail;
    mail.addLines(u"mail.zel"_s, { u"1"_s }, DataStore::Cloud::Copy);
    // A commit first tries to complete the pending action, which fails again on the same folder.
    // It must then stop before writing anything of its own.
    QVERIFY_THROWS_EXCEPTION(FileError, store.commit(mail));
    QVERIFY(!QFileInfo::exists(folder + u"mail.zel"_s));

    QVERIFY(QDir(folder + blocked).removeRecursively());
    if (byRecover) {
        const DataStore::Recovery recovery = store.recover();
        QVERIFY(recovery.journalFound);
        // The first two files were replaced by the failed commit itself, so recovery reports the
        // third to the sixth.
        QCOMPARE(recovery.completed, sixFiles.mid(2));
        QCOMPARE(recovery.discarded, QStringList());
    } else {
        // No recover() here: the commit has to complete the six pending files by itself and then
        // save its own.
        store.commit(mail);
        QCOMPARE(readFile(folder + u"mail.zel"_s), QByteArray("1\r\n"));
    }
    for (const QString &name : sixFiles)
        QCOMPARE(readFile(folder + name), newBytes(name));
    QCOMPARE(leftovers(folder), QStringList());
}

void TestCommit::recoversInterruption_data()
{
    QTest::addColumn<Interruption>("state");
    QTest::addColumn<bool>("expectNew");
    QTest::addColumn<QStringList>("completed");
    QTest::addColumn<int>("discarded");

    const QStringList names = sixFiles.mid(0, 3);
    const QString token = u"1f2e3d4c5b6a7988"_s;
    const QString otherToken = u"42"_s;

    QTest::newRow("nothing to do") << Interruption {} << false << QStringList() << 0;
    // Without a journal the action never counted as saved, so both temporaries are discarded and
    // the old content stays.
    QTest::newRow("writing the second temporary")
        << Interruption { {}, names.mid(0, 2), token, {}, false } << false << QStringList() << 2;
    QTest::newRow("all temporaries, no journal")
        << Interruption { {}, names, token, {}, false } << false << QStringList() << 3;
    // Four are discarded: the three files' temporaries and the journal's own.
    QTest::newRow("journal written, not yet renamed")
        << Interruption { {}, names, token, {}, true } << false << QStringList() << 4;
    // From the moment the journal is in place the action counts as saved, so recovery goes forward
    // and the new content is expected.
    QTest::newRow("journal in place, nothing renamed")
        << Interruption { {}, names, token, token, false } << true << names << 0;
    QTest::newRow("journal in place, one file renamed")
        << Interruption { names.mid(0, 1), names.mid(1), token, token, false } << true << names.mid(1) << 0;
    // Only the journal is left to remove. It is reported as found, yet no file is listed as
    // completed.
    QTest::newRow("journal in place, every file renamed")
        << Interruption { names, {}, token, token, false } << true << QStringList() << 0;
    // The journal of a finished action came back after a power cut; the temporaries are those
    // of the next action, which never counted as saved.
    QTest::newRow("old journal, temporaries of the next action")
        << Interruption { {}, names, token, otherToken, false } << false << QStringList() << 3;
}

void TestCommit::recoversInterruption()
{
    QFETCH(Interruption, state);
    QFETCH(bool, expectNew);
    QFETCH(QStringList, completed);
    QFETCH(int, discarded);

    const QStringList names = sixFiles.mid(0, 3);
    TempFolders folders;
    const QString folder = folders.dataDir();
    writeOldFiles(folder, names);
    makeInterruption(folder, names, state);

    DataStore store(folder);
    const DataStore::Recovery recovery = store.recover();
    // A journal under its temporary name does not count as found; the flag depends on the one in
    // place.
    QCOMPARE(recovery.journalFound, !state.journalToken.isEmpty());
    QCOMPARE(recovery.completed, completed);
    QCOMPARE(recovery.discarded.size(), discarded);
    for (const QString &name : names)
        QCOMPARE(readFile(folder + name), expectNew ? newBytes(name) : oldBytes(name));
    QCOMPARE(leftovers(folder), QStringList());
    // A second recovery has nothing to do, so an interrupted start can simply be repeated.
    QVERIFY(store.recover().isEmpty());
}

void TestCommit::damagedJournalIsLeftAlone()
{
    const QStringList names = sixFiles.mid(0, 3);
    TempFolders folders;
    const QString folder = folders.dataDir();
    writeOldFiles(folder, names);
    const QString token = u"abc"_s;
    // One file renamed and two waiting, as in a recoverable case, so the shortened journal is the
    // only reason for the refusal.
    makeInterruption(folder, names, Interruption { names.mid(0, 1), names.mid(1), token, token, false });
    QByteArray journal = readFile(folder + CommitJournal::FileName);
    journal.chop(4); // cut off before its last line
    QVERIFY(writeFile(folder + CommitJournal::FileName, journal));
    // Taken after the damage and before the store acts, so it includes the journal and both
    // temporaries.
    const QStringList before = QDir(folder).entryList(QDir::Files);

    DataStore store(folder);
    QVERIFY_THROWS_EXCEPTION(FileError, store.recover());
    // A save must refuse as well, or it would put its own journal in place of the damaged one.
    QVERIFY_THROWS_EXCEPTION(FileError, store.commit(changesetOf({ u"mail.zel"_s })));
    QCOMPARE(QDir(folder).entryList(QDir::Files), before);
    // This temporary is the only place where the second file's new content exists; discarding it
    // would lose a saved action.
    QCOMPARE(readFile(folder + names.at(1) + u'.' + token + u".new"_s), newBytes(names.at(1)));
}

void TestCommit::tillFilesFollowTheSave()
{
    TempFolders folders;
    const QString till = folders.exchangeDir();
    QVERIFY(writeFile(till + u"tamiodata.zel"_s, "old total"));
    DataStore store(folders.dataDir(), till);
    Changeset changes = changesetOf(sixFiles.mid(0, 2));
    changes.addExchangeBytes(u"tamiodata.zel"_s, "new total");
    changes.addExchangeBytes(u"tamiodata2.zel"_s, "counter");
    // Files for the till count among the changeset's names: two for the data folder and two for
    // the exchange folder.
    QCOMPARE(changes.fileNames().size(), 4);
    // Commit returns the errors of till files, so an empty list means that both reached the
    // exchange folder.
    QVERIFY(store.commit(changes).isEmpty());
    QCOMPARE(readFile(till + u"tamiodata.zel"_s), QByteArray("new total"));
    QCOMPARE(readFile(till + u"tamiodata2.zel"_s), QByteArray("counter"));
    QCOMPARE(readFile(folders.dataPath(sixFiles.at(0))), newBytes(sixFiles.at(0)));
    // Nothing of the till's in the data folder, nothing of the save left in either.
    QVERIFY(!QFileInfo::exists(folders.dataPath(u"tamiodata.zel"_s)));
    QCOMPARE(leftovers(folders.dataDir()), QStringList());
    QCOMPARE(leftovers(till), QStringList());

    // Without an exchange folder a till's file is refused before anything is written.
    DataStore withoutTill(folders.dataDir());
    Changeset more = changesetOf({ u"mail.zel"_s });
    more.addExchangeBytes(u"tamiodata.zel"_s, "total");
    QVERIFY_THROWS_EXCEPTION(FileError, withoutTill.commit(more));
    // The changeset's data file is not written either: the missing exchange folder refuses the
    // action as a whole.
    QVERIFY(!QFileInfo::exists(folders.dataPath(u"mail.zel"_s)));
}

void TestCommit::tillFileInTheWayLeavesTheSaveWhole()
{
    TempFolders folders;
    const QString till = folders.exchangeDir();
    writeOldFiles(folders.dataDir(), sixFiles.mid(0, 2));
    // A folder where the till's stock total belongs: its file cannot take the place.
    QVERIFY(writeFile(till + u"tamiodata.zel/inside"_s, "x"));
    DataStore store(folders.dataDir(), till);
    Changeset changes = changesetOf(sixFiles.mid(0, 2));
    changes.addExchangeBytes(u"tamiodata.zel"_s, "new total");
    changes.addExchangeBytes(u"tamiodata2.zel"_s, "counter");

    // A failed till file is returned and not thrown, because the agency's own files are saved by
    // then and must not look unsaved to the caller.
    const QList<FileError> errors = store.commit(changes);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().path(), till + u"tamiodata.zel"_s);
    // The agency's files and the other till file are saved; nothing is left to complete.
    for (const QString &name : sixFiles.mid(0, 2))
        QCOMPARE(readFile(folders.dataPath(name)), newBytes(name));
    // The second till file follows the blocked one in the changeset, so this shows that one
    // failure does not stop the rest.
    QCOMPARE(readFile(till + u"tamiodata2.zel"_s), QByteArray("counter"));
    QCOMPARE(leftovers(folders.dataDir()), QStringList());
    QCOMPARE(leftovers(till), QStringList());
    // The failed till file is not kept for a later try: no journal remains, unlike after a failed
    // rename in the data folder.
    QVERIFY(store.recover().isEmpty());
}

void TestCommit::cloudCopiesFollowCommit_data()
{
    QTest::addColumn<bool>("cloudOn");
    QTest::addColumn<bool>("skipFirst");

    QTest::newRow("cloud on") << true << false;
    QTest::newRow("cloud on, first file without cloud copy") << true << true;
    QTest::newRow("cloud off") << false << false;
}

void TestCommit::cloudCopiesFollowCommit()
{
    QFETCH(bool, cloudOn);
    QFETCH(bool, skipFirst);

    TempFolders folders;
    QVERIFY(QDir().mkpath(folders.cloudDir()));
    DataStore store(folders.dataDir());
    store.setCloud(cloudOn, folders.cloudDir());
    QStringList errors;
    store.setCloudErrorHandler([&](const FileError &error) { errors << error.path(); });

    const QStringList names = sixFiles.mid(0, 3);
    Changeset changes = changesetOf(names, 20'000);
    // Adding the name again replaces the earlier entry together with its cloud choice, so the
    // first file changes from Copy to Skip.
    if (skipFirst)
        changes.addBytes(names.first(), newBytes(names.first(), 20'000), DataStore::Cloud::Skip);
    store.commit(changes);
    // Copies are made after commit returns, so the cloud folder may be looked at only after this
    // wait.
    store.waitForCloudCopies();

    for (const QString &name : names) {
        const bool copied = cloudOn && !(skipFirst && name == names.first());
        QCOMPARE(QFileInfo::exists(folders.cloudDir() + name), copied);
        if (copied)
            QCOMPARE(readFile(folders.cloudDir() + name), readFile(folders.dataPath(name)));
    }
    QCOMPARE(errors, QStringList());
    QCOMPARE(leftovers(folders.cloudDir()), QStringList());
}

void TestCommit::cloudCopiesKeepOrder()
{
    TempFolders folders;
    QVERIFY(QDir().mkpath(folders.cloudDir()));
    DataStore store(folders.dataDir());
    store.setCloud(true, folders.cloudDir());
    // Queued copies land in the order saved.
    for (int i = 0; i < 20; ++i) {
        Changeset changes;
        // Each round differs in content and length: round 3 writes 1003 bytes, round 12 writes
        // 2024. An older copy landing last would therefore show.
        changes.addBytes(u"trexon.zel"_s, QByteArray::number(i).repeated(1000 + i), DataStore::Cloud::Copy);
        store.commit(changes);
    }
    Changeset lines;
    lines.addLines(u"setbox.zel"_s, { u"last"_s }, DataStore::Cloud::Copy);
    store.commit(lines);
    Changeset last;
    // Both names have earlier copies queued, one from addBytes and one from addLines, so the order
    // must hold across both ways of adding.
    last.addBytes(u"setbox.zel"_s, "queued", DataStore::Cloud::Copy);
    last.addBytes(u"trexon.zel"_s, "final", DataStore::Cloud::Copy);
    store.commit(last);
    store.waitForCloudCopies();
    QCOMPARE(readFile(folders.cloudDir() + u"trexon.zel"_s), QByteArray("final"));
    QCOMPARE(readFile(folders.cloudDir() + u"setbox.zel"_s), QByteArray("queued"));
}

void TestCommit::cloudFailureReachesHandler_data()
{
    QTest::addColumn<bool>("waitForCopies"); // else the event loop delivers

    QTest::newRow("delivered by the event loop") << false;
    QTest::newRow("delivered by waitForCloudCopies") << true;
}

void TestCommit::cloudFailureReachesHandler()
{
    QFETCH(bool, waitForCopies);

    TempFolders folders;
    writeOldFiles(folders.dataDir(), sixFiles);
    // The cloud "folder" is a file: no copy can be made there.
    QVERIFY(writeFile(folders.cloudDir() + u"file"_s, "x"));
    DataStore store(folders.dataDir());
    // The path goes through a plain file, so each of the six copies fails while the data folder is
    // unaffected.
    store.setCloud(true, folders.cloudDir() + u"file/"_s);
    QStringList failed;
    QList<QThread *> threads;
    // Notes the thread of each call as well, since the handler must run on the store's thread even
    // if the copying is done elsewhere.
    store.setCloudErrorHandler([&](const FileError &error) {
        failed << QFileInfo(error.path()).fileName();
        threads << QThread::currentThread();
        QVERIFY(!error.reason().isEmpty());
    });

    // The local save does not wait for the cloud, nor fail with it.
    store.commit(changesetOf(sixFiles));
    for (const QString &name : sixFiles)
        QCOMPARE(readFile(folders.dataPath(name)), newBytes(name));
    if (waitForCopies) {
        // The wait has to deliver the failures before it returns; no event loop runs between it
        // and the comparison.
        store.waitForCloudCopies();
        QCOMPARE(failed, sixFiles);
    } else {
        // Runs the event loop until the six failures have arrived in the order saved, or the time
        // limit passes.
        QTRY_COMPARE(failed, sixFiles);
    }
    for (QThread *thread : std::as_const(threads))
        QCOMPARE(thread, QThread::currentThread());

    // A failure does not stop the copies after it.
    QVERIFY(QDir().mkpath(folders.cloudDir() + u"good/"_s));
    store.setCloud(true, folders.cloudDir() + u"good/"_s);
    store.commit(changesetOf({ u"trexon.zel"_s }, 100));
    store.waitForCloudCopies();
    QCOMPARE(readFile(folders.cloudDir() + u"good/trexon.zel"_s), newBytes(u"trexon.zel"_s, 100));
    // Still six failures: the copy into the good folder added none.
    QCOMPARE(failed.size(), sixFiles.size());
    QCOMPARE(leftovers(folders.dataDir()), QStringList());
}

void TestCommit::cloudFailureWithoutHandlerIsLogged()
{
    TempFolders folders;
    QVERIFY(writeFile(folders.cloudDir() + u"file"_s, "x"));
    DataStore store(folders.dataDir());
    store.setCloud(true, folders.cloudDir() + u"file/"_s);
    // Must be set before the commit, as the warning may come at any time after it. The test also
    // fails if the warning does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Cloud copy failed: .*trexon\\.zel"_s));
    store.commit(changesetOf({ u"trexon.zel"_s }));
    store.waitForCloudCopies();
}

void TestCommit::cloudFolderSameAsDataFolder()
{
    TempFolders folders;
    DataStore store(folders.dataDir());
    // The same folder under another spelling: the copy would be the file itself.
    QString sameFolder = folders.dataDir();
    // Drops the closing slash so that the detour through the parent can be appended. It leads back
    // to the data folder only while that folder's last name is the one used here.
    sameFolder.chop(1);
    store.setCloud(true, sameFolder + u"/../Velkaro"_s);
    QStringList errors;
    store.setCloudErrorHandler([&](const FileError &error) { errors << error.path(); });
    // The contents grow from the unpadded text to 4000 bytes. A copy of an earlier round written
    // over the file would leave it shorter than the last save.
    for (int i = 0; i < 5; ++i)
        store.commit(changesetOf(sixFiles, 1000 * i));
    store.waitForCloudCopies();
    QCOMPARE(errors, QStringList());
    for (const QString &name : sixFiles)
        QCOMPARE(readFile(folders.dataPath(name)), newBytes(name, 4000));
    // A copy onto itself could also leave its temporary in the data folder.
    QCOMPARE(leftovers(folders.dataDir()), QStringList());
}

void TestCommit::storeFinishesCloudCopiesWhenDestroyed()
{
    TempFolders folders;
    QVERIFY(QDir().mkpath(folders.cloudDir()));
    {
        // The inner block ends the store's life while copies may still be queued. There is no
        // waitForCloudCopies() on purpose: the destructor has to finish them.
        DataStore store(folders.dataDir());
        store.setCloud(true, folders.cloudDir());
        store.commit(changesetOf(sixFiles, 100'000));
    }
    for (const QString &name : sixFiles)
        QCOMPARE(readFile(folders.cloudDir() + name), newBytes(name, 100'000));
}

// No GUI is needed, but the core application object is: the event loop delivers the cloud
// failures.
QTEST_GUILESS_MAIN(TestCommit)
#include "tst_commit.moc"
