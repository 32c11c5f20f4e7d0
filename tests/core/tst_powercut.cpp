// A power cut in the middle of a save, on a file system that keeps no order between the names
// it has not yet been told to sync: every state the disk may be left in is built as a real
// folder, and the start-up's recovery must make each one whole (every file of the save old, or
// every one new), in the data folder and in the till's exchange folder alike; a backup cut so
// leaves nothing of itself beside the archives once the next start has run.
//
// The save is recorded step by step (a temporary created, synced, renamed; a folder synced; a
// file removed). A file's content is on the disk once it was synced, and is empty before. A
// name (created, renamed, removed) is on the disk once its folder was synced; of the names not
// yet synced, any subset may have reached the disk, in any order, when the power goes.

#include "TestSupport.h"
#include "backup/BackupArchive.h"
#include "backup/Backups.h"
#include "config/AppConfig.h"
#include "model/TextCipher.h"
#include "store/Changeset.h"
#include "store/CommitJournal.h"
#include "store/DataStore.h"
#include "store/DurableFile.h"
#include "store/FileError.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <map>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

/// One file of the save: where it lives, its content before (none: it did not exist) and after.
struct SavedFile
{
    DataStore::Folder folder;
    QString name;
    std::optional<QByteArray> before;
    QByteArray after;
};

struct Scenario
{
    QList<SavedFile> files;
};

/// The disk as the power cut leaves it, built from the recorded steps.
class DiskModel
{
public:
    /// Files present before the save, their content on the disk.
    void addExisting(const QString &path, const QByteArray &content)
    {
        const int inode = newInode(content, true);
        m_durable[path] = inode;
        m_logical[path] = inode;
    }

    void apply(const DurableFile::Step &step)
    {
        using Kind = DurableFile::Step::Kind;
        switch (step.kind) {
        case Kind::Create: {
            const int inode = newInode({}, false);
            m_logical[step.path] = inode;
            m_pending.push_back({ Op::Bind, step.path, inode, {} });
            break;
        }
        case Kind::Sync: {
            Inode &inode = m_inodes.at(m_logical.at(step.path));
            inode.content = readFile(step.path);
            inode.synced = true;
            break;
        }
        case Kind::Rename: {
            const int inode = m_logical.at(step.path);
            m_logical.erase(step.path);
            m_logical[step.to] = inode;
            m_pending.push_back({ Op::Move, step.to, inode, step.path });
            break;
        }
        case Kind::Remove: {
            m_pending.push_back({ Op::Unbind, step.path, m_logical.at(step.path), {} });
            m_logical.erase(step.path);
            break;
        }
        case Kind::SyncFolder: {
            const QString folder = QDir::cleanPath(step.path);
            std::vector<Op> kept;
            for (const Op &op : m_pending) {
                if (QFileInfo(op.path).absolutePath() == folder)
                    applyTo(m_durable, op);
                else
                    kept.push_back(op);
            }
            m_pending = std::move(kept);
            break;
        }
        }
    }

    /// A rename reaches the disk whole or not at all, as every journaling file system keeps it.
    qsizetype pendingCount() const { return qsizetype(m_pending.size()); }

    /// The files on the disk when of the pending name changes those in @p reached got there:
    /// path and content.
    std::map<QString, QByteArray> diskWith(quint64 reached) const
    {
        std::map<QString, int> names = m_durable;
        for (std::size_t i = 0; i < m_pending.size(); ++i) {
            if (reached & (quint64(1) << i))
                applyTo(names, m_pending[i]);
        }
        std::map<QString, QByteArray> disk;
        for (const auto &[path, inode] : names)
            disk[path] = m_inodes.at(inode).synced ? m_inodes.at(inode).content : QByteArray();
        return disk;
    }

private:
    struct Inode
    {
        QByteArray content;
        bool synced;
    };
    struct Op
    {
        enum Kind { Bind, Move, Unbind } kind;
        QString path; // the name bound, moved to, or removed
        int inode;
        QString from; // a move's old name
    };

    int newInode(const QByteArray &content, bool synced)
    {
        m_inodes.push_back({ content, synced });
        return int(m_inodes.size() - 1);
    }

    static void applyTo(std::map<QString, int> &names, const Op &op)
    {
        if (op.kind == Op::Move) {
            if (auto it = names.find(op.from); it != names.end() && it->second == op.inode)
                names.erase(it);
        }
        if (op.kind == Op::Unbind) {
            if (auto it = names.find(op.path); it != names.end() && it->second == op.inode)
                names.erase(it);
            return;
        }
        names[op.path] = op.inode;
    }

    std::vector<Inode> m_inodes;
    std::map<QString, int> m_durable;
    std::map<QString, int> m_logical;
    std::vector<Op> m_pending;
};

QString pathOf(const TempFolders &folders, const SavedFile &file)
{
    return (file.folder == DataStore::Folder::Data ? folders.dataDir() : folders.exchangeDir()) + file.name;
}

void clearFolder(const QString &folder)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        QVERIFY(dir.remove(name));
}

/// Puts the files of @p disk in place, in two folders emptied first.
void buildDisk(const TempFolders &folders, const std::map<QString, QByteArray> &disk)
{
    clearFolder(folders.dataDir());
    clearFolder(folders.exchangeDir());
    for (const auto &[path, content] : disk)
        QVERIFY(writeFile(path, content));
}

/// From now on, each step a durable write takes is applied to @p model, and the disk after it is
/// appended to @p after.
void recordEachStep(DiskModel &model, std::vector<DiskModel> &after)
{
    DurableFile::setStepObserver([&model, &after](const DurableFile::Step &step) {
        DurableFile::Step clean = step;
        clean.path = QDir::cleanPath(step.path);
        clean.to = step.to.isEmpty() ? QString() : QDir::cleanPath(step.to);
        model.apply(clean);
        after.push_back(model);
    });
}

} // namespace

Q_DECLARE_METATYPE(Scenario)

class TestPowerCut : public QObject
{
    Q_OBJECT

private slots:
    void everyStateRecoversWhole_data();
    void everyStateRecoversWhole();
    void journalWithoutItsFilesIsSetAside_data();
    void journalWithoutItsFilesIsSetAside();
    void journalOfAFinishedSaveIsRemoved();
    void tillTemporariesAreCleared();
    void cutBackupLeavesNoTemporary();
};

void TestPowerCut::everyStateRecoversWhole_data()
{
    QTest::addColumn<Scenario>("scenario");
    using Folder = DataStore::Folder;

    // A scan that opens a closed pack: the count and the closed packs.
    QTest::newRow("two data files") << Scenario {
        { { Folder::Data, u"trexon.zel"_s, "count before", "count after, the pack opened" },
          { Folder::Data, u"kleista.zel"_s, "closed before", "closed after" } }
    };
    // A reception: data files, and the till's counter (the first one) and stock total.
    QTest::newRow("data files and the till's files")
        << Scenario { { { Folder::Data, u"kleista.zel"_s, "closed before", "closed with one more" },
                        { Folder::Data, u"paralavi.zel"_s, "received before", "received with one more" },
                        { Folder::Exchange, u"tamiodata2.zel"_s, std::nullopt, "counter 1" },
                        { Folder::Exchange, u"tamiodata.zel"_s, "total 300", "total 600" } } };
    // A closing: a new file beside replaced ones, and the stock total.
    QTest::newRow("a new file and the stock total")
        << Scenario { { { Folder::Data, u"istoriko.zel"_s, "history before", "history after" },
                        { Folder::Data, u"statistika.zel"_s, std::nullopt, "first statistics" },
                        { Folder::Data, u"trexon.zel"_s, "count before", "count after" },
                        { Folder::Exchange, u"tamiodata.zel"_s, "total 900", "total 870" } } };
}

void TestPowerCut::everyStateRecoversWhole()
{
    QFETCH(Scenario, scenario);
    TempFolders folders;
    DataStore store(folders.dataDir(), folders.exchangeDir());

    DiskModel model;
    for (const SavedFile &file : scenario.files) {
        if (file.before) {
            QVERIFY(writeFile(pathOf(folders, file), *file.before));
            model.addExisting(QDir::cleanPath(pathOf(folders, file)), *file.before);
        }
    }
    // The save, step by step, and after each step the disk a power cut may leave.
    std::vector<DiskModel> after;
    after.push_back(model);
    recordEachStep(model, after);
    Changeset changes;
    for (const SavedFile &file : scenario.files) {
        if (file.folder == DataStore::Folder::Data)
            changes.addBytes(file.name, file.after, DataStore::Cloud::Skip);
        else
            changes.addExchangeBytes(file.name, file.after);
    }
    QList<FileError> tillErrors;
    try {
        tillErrors = store.commit(changes);
    } catch (const FileError &error) {
        DurableFile::setStepObserver({});
        QFAIL(qPrintable(error.logText()));
    }
    DurableFile::setStepObserver({});
    QVERIFY(tillErrors.isEmpty());

    int states = 0;
    for (std::size_t step = 0; step < after.size(); ++step) {
        const DiskModel &state = after[step];
        QVERIFY2(state.pendingCount() < 20, "too many names in flight to try every subset");
        for (quint64 reached = 0; reached < (quint64(1) << state.pendingCount()); ++reached) {
            ++states;
            const QString context = u"after step %1, names reached %2"_s.arg(step).arg(reached, 0, 2);
            buildDisk(folders, state.diskWith(reached));
            DataStore::Recovery recovery;
            try {
                recovery = DataStore(folders.dataDir(), folders.exchangeDir()).recover();
            } catch (const FileError &error) {
                QFAIL(qPrintable(context + u": "_s + error.logText()));
            }
            QVERIFY2(!recovery.setAside,
                     qPrintable(context + u": set aside: "_s + recovery.setAsideProblems.join(u"; "_s)));

            // Every file before, or every file after.
            int old = 0;
            int renewed = 0;
            for (const SavedFile &file : scenario.files) {
                const QString path = pathOf(folders, file);
                const std::optional<QByteArray> content
                    = QFileInfo::exists(path) ? std::optional<QByteArray>(readFile(path)) : std::nullopt;
                if (content == file.before)
                    ++old;
                else if (content == file.after)
                    ++renewed;
                else
                    QFAIL(qPrintable(context + u": "_s + file.name
                                     + u" holds neither its old nor its new content"_s));
            }
            QVERIFY2(old == scenario.files.size() || renewed == scenario.files.size(),
                     qPrintable(context + u": %1 files old, %2 new"_s.arg(old).arg(renewed)));
            const QStringList left
                = QDir(folders.dataDir()).entryList({ u"*.new"_s, CommitJournal::FileName + u"*"_s })
                + QDir(folders.exchangeDir()).entryList({ u"*.new"_s });
            QVERIFY2(left.isEmpty(), qPrintable(context + u": left behind: "_s + left.join(u", "_s)));
        }
    }
    qInfo("%d states of the disk tried", states);
}

void TestPowerCut::journalWithoutItsFilesIsSetAside_data()
{
    QTest::addColumn<bool>("damagedTemporary"); // else it is gone
    QTest::addColumn<bool>("byNextSave"); // else found at start

    QTest::newRow("a temporary gone, its file old") << false << false;
    QTest::newRow("a temporary not the recorded content") << true << false;
    QTest::newRow("found by the next save") << false << true;
}

void TestPowerCut::journalWithoutItsFilesIsSetAside()
{
    QFETCH(bool, damagedTemporary);
    QFETCH(bool, byNextSave);
    TempFolders folders;
    const QString data = folders.dataDir();
    const QString token = u"5eed"_s;
    QVERIFY(writeFile(data + u"trexon.zel"_s, "count before"));
    QVERIFY(writeFile(data + u"kleista.zel"_s, "closed before"));
    const CommitJournal::Entry entry {
        token,
        { CommitJournal::fileOf(DataStore::Folder::Data, u"trexon.zel"_s, "count after"),
          CommitJournal::fileOf(DataStore::Folder::Data, u"kleista.zel"_s, "closed after") },
    };
    QVERIFY(writeFile(data + CommitJournal::FileName, CommitJournal::toBytes(entry)));
    QVERIFY(writeFile(data + u"trexon.zel.5eed.new"_s, "count after"));
    // Either the second temporary never reached the disk, or it did with other content.
    if (damagedTemporary)
        QVERIFY(writeFile(data + u"kleista.zel.5eed.new"_s, "closed aft"));
    const QStringList before = QDir(data).entryList(QDir::Files);

    DataStore store(data, folders.exchangeDir());
    if (byNextSave) {
        // A save that failed after its journal was in place left it; the next save stops.
        Changeset mail;
        mail.addBytes(u"mail.zel"_s, "mail", DataStore::Cloud::Skip);
        try {
            store.commit(mail);
            QFAIL("the save went on over a journal it could not complete");
        } catch (const FileError &error) {
            QVERIFY(error.reason() == DataStore::Recovery::setAsideMessage());
            QVERIFY2(error.detail().contains(u"kleista.zel"_s), qPrintable(error.detail()));
        }
        QVERIFY(!QFileInfo::exists(data + u"mail.zel"_s));
    } else {
        const DataStore::Recovery recovery = store.recover();
        QVERIFY(recovery.journalFound);
        QVERIFY(recovery.setAside);
        QCOMPARE(recovery.completed, QStringList());
        QVERIFY2(recovery.setAsideProblems.join(u' ').contains(u"kleista.zel"_s),
                 qPrintable(recovery.setAsideProblems.join(u"; "_s)));
    }
    // Nothing changed: the files as they were, the journal and its temporaries kept aside.
    QCOMPARE(readFile(data + u"trexon.zel"_s), QByteArray("count before"));
    QCOMPARE(readFile(data + u"kleista.zel"_s), QByteArray("closed before"));
    QStringList expected = before;
    expected.replace(expected.indexOf(CommitJournal::FileName), u"commit.journal.5eed.aside"_s);
    expected.sort();
    QStringList now = QDir(data).entryList(QDir::Files);
    now.sort();
    QCOMPARE(now, expected);
    QCOMPARE(
        DataStore::Recovery::setAsideMessage(),
        u"Η τελευταία αποθήκευση διακόπηκε και δεν μπορεί να ολοκληρωθεί με ασφάλεια, γιατί τα αρχεία της "
        u"δεν βρέθηκαν όπως γράφτηκαν. Τα αρχεία δεδομένων έμειναν όπως ήταν. Ελέγξτε την τελευταία ενέργεια "
        u"(μέτρηση, παραλαβή ή κλείσιμο βάρδιας) πριν συνεχίσετε· οι λεπτομέρειες γράφτηκαν στο αρχείο "
        u"καταγραφής velkaro.log."_s);

    // The next start finds nothing to do and keeps what was set aside; saving goes on.
    const DataStore::Recovery again = store.recover();
    QVERIFY(again.isEmpty());
    QVERIFY(QFileInfo::exists(data + u"trexon.zel.5eed.new"_s));
    Changeset changes;
    changes.addBytes(u"trexon.zel"_s, "count again", DataStore::Cloud::Skip);
    changes.addBytes(u"kleista.zel"_s, "closed again", DataStore::Cloud::Skip);
    store.commit(changes);
    QCOMPARE(readFile(data + u"kleista.zel"_s), QByteArray("closed again"));
}

void TestPowerCut::journalOfAFinishedSaveIsRemoved()
{
    // The journal's removal never reached the disk, and a later one-file save replaced one of
    // its files: no temporary of it is left, so it was finished, whatever its files hold now.
    TempFolders folders;
    const QString data = folders.dataDir();
    QVERIFY(writeFile(data + u"trexon.zel"_s, "count of a later scan"));
    QVERIFY(writeFile(data + u"kleista.zel"_s, "closed after"));
    const CommitJournal::Entry entry {
        u"abc"_s,
        { CommitJournal::fileOf(DataStore::Folder::Data, u"trexon.zel"_s, "count after"),
          CommitJournal::fileOf(DataStore::Folder::Data, u"kleista.zel"_s, "closed after") },
    };
    QVERIFY(writeFile(data + CommitJournal::FileName, CommitJournal::toBytes(entry)));

    const DataStore::Recovery recovery = DataStore(data, folders.exchangeDir()).recover();
    QVERIFY(recovery.journalFound);
    QVERIFY(!recovery.setAside);
    QCOMPARE(readFile(data + u"trexon.zel"_s), QByteArray("count of a later scan"));
    QVERIFY(!QFileInfo::exists(data + CommitJournal::FileName));
}

void TestPowerCut::tillTemporariesAreCleared()
{
    TempFolders folders;
    const QString till = folders.exchangeDir();
    QVERIFY(writeFile(till + u"tamiodata.zel.1a2b3c.new"_s, "half"));
    QVERIFY(writeFile(till + u"tamiodata2.zel.ff.new"_s, ""));
    // The till's own files stay, whatever they are called.
    QVERIFY(writeFile(till + u"tamiodata.zel"_s, "total"));
    QVERIFY(writeFile(till + u"report.new"_s, "the till's"));

    const DataStore::Recovery recovery = DataStore(folders.dataDir(), till).recover();
    QCOMPARE(recovery.discarded.size(), 2);
    QStringList left = QDir(till).entryList(QDir::Files);
    left.sort();
    QCOMPARE(left, (QStringList { u"report.new"_s, u"tamiodata.zel"_s }));
}

void TestPowerCut::cutBackupLeavesNoTemporary()
{
    TempFolders folders;
    const QString backups = QDir::cleanPath(folders.dataPath(u"backups"_s));
    const auto snapshotAt = [](const QDateTime &taken) {
        Backup::Snapshot snapshot;
        snapshot.kind = Backup::Kind::Closing;
        snapshot.taken = taken;
        snapshot.files = { { u"setbox.zel"_s, "2\r\n" } };
        return snapshot;
    };
    const QString older = Backup::write(snapshotAt(QDateTime(QDate(2026, 3, 6), QTime(21, 0))), backups);
    // Files that are not the writer's, however like its temporaries they are named.
    const QStringList others { u"velkaro-20260306-210000-closing.tar.gz.new"_s,
                               u"velkaro-20260306-210000-closing.tar.gz.copy.new"_s,
                               u"velkaro-20260306-210000-weekly.tar.gz.1a2b.new"_s, u"notes.txt.1a2b.new"_s };
    DiskModel model;
    model.addExisting(older, readFile(older));
    for (const QString &name : others) {
        QVERIFY(writeFile(backups + u'/' + name, "someone else's"));
        model.addExisting(backups + u'/' + name, "someone else's");
    }

    // The closing's archive, step by step.
    std::vector<DiskModel> after;
    after.push_back(model);
    recordEachStep(model, after);
    QString archive;
    try {
        archive = Backup::write(snapshotAt(QDateTime(QDate(2026, 3, 7), QTime(21, 0))), backups);
    } catch (const FileError &error) {
        DurableFile::setStepObserver({});
        QFAIL(qPrintable(error.logText()));
    }
    DurableFile::setStepObserver({});

    AppConfig config = folders.config();
    config.backupEnabled = true;
    const Ciphers ciphers(config.cipherKey);
    const FixedClock clock(QDateTime(QDate(2026, 3, 8), QTime(9, 0)));
    const DataStore store(folders.dataDir());
    int withTemporary = 0;
    for (std::size_t step = 0; step < after.size(); ++step) {
        const DiskModel &state = after[step];
        for (quint64 reached = 0; reached < (quint64(1) << state.pendingCount()); ++reached) {
            const QString context = u"after step %1, names reached %2"_s.arg(step).arg(reached, 0, 2);
            clearFolder(backups);
            for (const auto &[path, content] : state.diskWith(reached)) {
                QVERIFY(writeFile(path, content));
                if (path.startsWith(archive + u'.'))
                    ++withTemporary;
            }

            // What the next start does with the backups folder.
            Backups next(config, store, ciphers.crypt1, clock);
            next.removeUnfinished();
            QTRY_VERIFY2(!next.isBusy(), qPrintable(context));

            QStringList expected = others;
            expected << QFileInfo(older).fileName();
            if (QFileInfo::exists(archive)) {
                expected << QFileInfo(archive).fileName();
                const Backup::Checked checked = Backup::check(archive);
                QVERIFY2(checked.good, qPrintable(context + u": "_s + checked.problem));
            }
            expected.sort();
            QStringList left = QDir(backups).entryList(QDir::Files | QDir::Hidden);
            left.sort();
            QVERIFY2(left == expected, qPrintable(context + u": left "_s + left.join(u", "_s)));
            for (const QString &name : others)
                QCOMPARE(readFile(backups + u'/' + name), QByteArray("someone else's"));
        }
    }
    QVERIFY2(withTemporary > 0, "no state of the disk held the temporary");
}

QTEST_GUILESS_MAIN(TestPowerCut)
#include "tst_powercut.moc"
