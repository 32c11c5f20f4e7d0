// A real process saving one action after another is killed at random moments, abruptly, with
// no chance to finish what it writes (QProcess::kill: SIGKILL, on Windows TerminateProcess);
// after every kill the start-up recovery must leave all files of the action from the same
// save, every one a valid table, the till's files of the exchange folder following the same
// save, and nothing of the interrupted save behind in either folder.

#include "CommitChildActions.h"
#include "TestSupport.h"
#include "agency/AgencyData.h"
#include "agency/DataLoader.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closing/tables/ShiftTillTable.h"
#include "config/AppConfig.h"
#include "counting/StockComputation.h"
#include "history/tables/SalesHistoryTable.h"
#include "model/TextCipher.h"
#include "store/CommitJournal.h"
#include "store/DataStore.h"
#include "store/FileError.h"
#include "store/TableFile.h"
#include "till/ExchangeFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {

/// The last "committed N" line the child printed; 0 when it printed none.
qint64 lastCommitted(const QByteArray &output)
{
    qint64 generation = 0;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("committed "))
            generation = line.mid(10).toLongLong();
    }
    return generation;
}

/// The generation stamped in each of the six tables in @p folder, into @p generations; the test
/// fails when a table does not read or is not of one save, or only some of them exist.
void readGenerations(const QString &folder, const QString &context, std::set<qint64> &generations)
{
    using namespace CommitChildActions;
    int present = 0;
    for (const TableShape &shape : sixTableShapes) {
        const QString path = folder + shape.fileName;
        if (!QFileInfo::exists(path))
            continue;
        ++present;
        Table table(shape.fileName);
        QString error;
        QVERIFY2(TableFile::fromBytes(table, readFile(path), &error),
                 qPrintable(context + u": "_s + shape.fileName + u": "_s + error));
        const std::optional<qint64> stamped = generationOf(table, shape);
        QVERIFY2(stamped, qPrintable(context + u": "_s + shape.fileName + u" is not of one save"_s));
        generations.insert(*stamped);
    }
    QVERIFY2(present == 0 || present == int(sixTableShapes.size()),
             qPrintable(context + u": %1 of the files exist"_s.arg(present)));
}

/// How long a child may save before it is killed: up to @c longest ms. A run that saved
/// nothing doubles it, since on a loaded machine the child may need longer for its first save
/// and kills that never reach a save test nothing; a run that saved brings it back down.
struct KillWindow
{
    explicit KillWindow(int start)
        : shortest(start)
        , longest(start)
    { }
    void after(bool saved)
    {
        longest = saved ? std::max(shortest, longest / 2) : std::min(longest * 2, 5000);
    }
    int shortest;
    int longest;
};

/// Starts the child in @p mode, waits until it is about to save, lets it save for a random time
/// within @p window and kills it. Returns what it printed after "ready", or an error text in
/// @p problem.
QByteArray runAndKill(const QString &mode, const TempFolders &folders, KillWindow &window,
                      QRandomGenerator &random, QString *problem)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // As text: on Windows the child's lines end in "\r\n".
    child.start(QStringLiteral(VELKARO_COMMIT_CHILD), { mode, folders.dataDir(), folders.exchangeDir() },
                QIODevice::ReadWrite | QIODevice::Text);
    if (!child.waitForStarted()) {
        *problem = child.errorString();
        return {};
    }
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(30'000)) {
            *problem = u"the child never got ready"_s;
            return {};
        }
    }
    if (child.readLine() != "ready\n") {
        *problem = u"the child did not say it was ready"_s;
        return {};
    }
    QThread::msleep(random.bounded(window.longest + 1));
    child.kill();
    if (!child.waitForFinished() || child.exitStatus() != QProcess::CrashExit) {
        *problem = u"the child could not be killed"_s;
        return {};
    }
    const QByteArray output = child.readAllStandardOutput();
    window.after(lastCommitted(output) > 0);
    return output;
}

/// The start after a kill: recovery, as the program runs it, in both folders.
bool recoverAfterKill(const TempFolders &folders, const QString &context)
{
    DataStore store(folders.dataDir(), folders.exchangeDir());
    try {
        const DataStore::Recovery recovery = store.recover();
        if (recovery.setAside || !recovery.exchangeErrors.isEmpty()) {
            qWarning("%s: the interrupted save was not completed: %s", qPrintable(context),
                     qPrintable(recovery.setAsideProblems.join(u"; "_s)));
            return false;
        }
    } catch (const FileError &error) {
        qWarning("%s: %s", qPrintable(context), qPrintable(error.message()));
        return false;
    }
    return true;
}

/// A till's file deciphered; empty when it is not there.
QString tillFile(const TempFolders &folders, const QString &name)
{
    const QString path = folders.exchangeDir() + name;
    return QFileInfo::exists(path) ? opensslDecrypt(QString::fromLatin1(readFile(path)).trimmed())
                                   : QString();
}

QStringList leftBehind(const QString &folder)
{
    return QDir(folder).entryList({ u"*.new"_s, CommitJournal::FileName + u"*"_s },
                                  QDir::Files | QDir::Hidden);
}

/// The next start after a kill: recovery, nothing of the interrupted save left in either
/// folder, then the agency as the program loads it into @p data.
void startAfterKill(const TempFolders &folders, const QString &context, AgencyData &data)
{
    QVERIFY2(recoverAfterKill(folders, context), qPrintable(context));
    for (const QString &folder : { folders.dataDir(), folders.exchangeDir() })
        QVERIFY2(leftBehind(folder).isEmpty(),
                 qPrintable(context + u": left behind: "_s + leftBehind(folder).join(u", "_s)));
    DataStore store(folders.dataDir(), folders.exchangeDir());
    const Ciphers ciphers(AppConfig::defaults().cipherKey);
    DataLoader loader(data, store, ciphers.crypt1);
    loader.loadTablesAndTexts();
    QVERIFY2(loader.report().isEmpty(), qPrintable(context + u": "_s + loader.report().message()));
}

/// Every shift the history holds after the first registration has its row beside the till, in
/// the same order and stamped as its history row is, and no row stands there for a shift the
/// history lacks; closed @p withTill, each row holds the till's figure and the operator the
/// child gave it.
void compareShiftsBesideTheTill(const AgencyData &data, bool withTill, const QString &context)
{
    using namespace CommitChildActions;
    const Table &history = data.salesHistory;
    int present = 0;
    for (int r = 1; r < data.shiftTill.rowCount(); ++r)
        present += ShiftTillTable::Row(data.shiftTill, r).isPresent() ? 1 : 0;
    const int closings = history.rowCount() - 2; // the first row is the starting stock
    QVERIFY2(
        present == closings,
        qPrintable(context
                   + u": %1 closed shifts in the history, %2 beside the till"_s.arg(closings).arg(present)));
    for (int k = 1; k <= closings; ++k) {
        const int h = k + 1;
        const ShiftTillTable::Row row(data.shiftTill, k);
        const QString shift = context + u": history row %1"_s.arg(h);
        QVERIFY2(row.date() == history.cell(SalesHistoryTable::Date, h)
                     && row.time() == history.cell(SalesHistoryTable::Time, h),
                 qPrintable(shift + u" of "_s + history.cell(SalesHistoryTable::Date, h) + u' '
                            + history.cell(SalesHistoryTable::Time, h) + u" beside the till as "_s
                            + row.date() + u' ' + row.time()));
        QVERIFY2(row.counted() == Money::parse(history.cell(SalesHistoryTable::Sales, h)), qPrintable(shift));
        if (!withTill) {
            QVERIFY2(!row.till() && !row.difference() && row.operatorName().isEmpty(), qPrintable(shift));
            continue;
        }
        QVERIFY2(row.operatorName() == operatorOf(h),
                 qPrintable(shift + u": operator "_s + row.operatorName()));
        QVERIFY2(row.till() == tillOf(h), qPrintable(shift));
        QVERIFY2(row.counted() && row.difference() == tillOf(h) - *row.counted(), qPrintable(shift));
    }
}

} // namespace

class TestCommitKill : public QObject
{
    Q_OBJECT

private slots:
    void killedSavesLeaveWholeActions_data();
    void killedSavesLeaveWholeActions();
    void killedScanLosesNoPack();
    void killedClosingLeavesWholeShifts_data();
    void killedClosingLeavesWholeShifts();
    void killedReceptionKeepsTheTillInStep();
    void killedRestoreLeavesOneArchive();
};

void TestCommitKill::killedSavesLeaveWholeActions_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("kills");
    QTest::addColumn<int>("longestDelay"); // ms after the child is ready

    QTest::newRow("six tables") << CommitChildActions::SixTables << 40 << 80;
}

void TestCommitKill::killedSavesLeaveWholeActions()
{
    QFETCH(QString, mode);
    QFETCH(int, kills);
    QFETCH(int, longestDelay);
    using namespace CommitChildActions;

    TempFolders folders;
    const QString folder = folders.dataDir();
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qint64 generation = 0;
    int journalsCompleted = 0;
    int actionsDiscarded = 0;
    KillWindow window(longestDelay);

    for (int kill = 0; kill < kills; ++kill) {
        const QString context = u"kill %1 (seed %2)"_s.arg(kill).arg(seed);
        QString problem;
        const QByteArray output = runAndKill(mode, folders, window, random, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(context + u": "_s + problem));
        // The child goes on from the generation on disk.
        const qint64 committed = std::max(generation, lastCommitted(output));

        DataStore store(folder);
        DataStore::Recovery recovery;
        try {
            recovery = store.recover();
        } catch (const FileError &error) {
            QFAIL(qPrintable(context + u": "_s + error.message()));
        }
        journalsCompleted += recovery.journalFound ? 1 : 0;
        actionsDiscarded += recovery.discarded.isEmpty() ? 0 : 1;

        // One generation in every file; before the first save, no file at all.
        std::set<qint64> generations;
        readGenerations(folder, context, generations);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(generations.size() <= 1, qPrintable(context + u": files of different saves"_s));
        const qint64 onDisk = generations.empty() ? 0 : *generations.begin();
        // Whatever commit() returned is there; the save it was killed in may have counted too.
        QVERIFY2(
            onDisk == committed || onDisk == committed + 1,
            qPrintable(context + u": generation %1 on disk, %2 reported saved"_s.arg(onDisk).arg(committed)));
        generation = onDisk;

        const QStringList left = QDir(folder).entryList({ u"*.new"_s, CommitJournal::FileName }, QDir::Files);
        QVERIFY2(left.isEmpty(), qPrintable(context + u": left behind: "_s + left.join(u", "_s)));
    }
    // The child got to save at all, so the kills hit saves rather than its start.
    QVERIFY(generation > 0);
    qInfo("%d kills, %lld saves; journals completed after %d kills, unfinished saves removed after %d", kills,
          generation, journalsCompleted, actionsDiscarded);
}

void TestCommitKill::killedScanLosesNoPack()
{
    using namespace CommitChildActions;
    TempFolders folders;
    const QString folder = folders.dataDir();
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int scansSaved = 0;
    KillWindow window(40);

    for (int kill = 0; kill < 30; ++kill) {
        const QString context = u"kill %1 (seed %2)"_s.arg(kill).arg(seed);
        QString problem;
        const QByteArray output = runAndKill(ScanOpensClosedPack, folders, window, random, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(context + u": "_s + problem));
        scansSaved += int(lastCommitted(output));

        DataStore store(folder);
        try {
            store.recover();
        } catch (const FileError &error) {
            QFAIL(qPrintable(context + u": "_s + error.message()));
        }
        Table closed(u"kleistagrid"_s);
        Table open(u"skratsgrid"_s);
        const bool haveClosed = QFileInfo::exists(folder + u"kleista.zel"_s);
        const bool haveOpen = QFileInfo::exists(folder + u"trexon.zel"_s);
        QVERIFY2(haveClosed == haveOpen, qPrintable(context + u": one of the two files is missing"_s));
        if (!haveClosed)
            continue; // killed before the first save
        QVERIFY2(TableFile::fromBytes(closed, readFile(folder + u"kleista.zel"_s), nullptr),
                 qPrintable(context));
        QVERIFY2(TableFile::fromBytes(open, readFile(folder + u"trexon.zel"_s), nullptr),
                 qPrintable(context));
        // The opened pack is closed or counted, never neither nor both; the other stays closed.
        QVERIFY2(rowsOfPack(closed, OpenedPack) + rowsOfPack(open, OpenedPack) == 1,
                 qPrintable(context
                            + u": the opened pack is in %1 closed and %2 open rows"_s
                                  .arg(rowsOfPack(closed, OpenedPack))
                                  .arg(rowsOfPack(open, OpenedPack))));
        QCOMPARE(rowsOfPack(closed, KeptPack), 1);
        QCOMPARE(rowsOfPack(open, KeptPack), 0);
    }
    QVERIFY(scansSaved > 0);
}

void TestCommitKill::killedClosingLeavesWholeShifts_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("withTill");
    QTest::newRow("count only") << CommitChildActions::ShiftClosing << false;
    QTest::newRow("till's figure and operator") << CommitChildActions::ShiftClosingWithTill << true;
}

void TestCommitKill::killedClosingLeavesWholeShifts()
{
    QFETCH(QString, mode);
    QFETCH(bool, withTill);
    using namespace CommitChildActions;
    TempFolders folders;
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qint64 closingsSaved = 0;
    KillWindow window(60);

    for (int kill = 0; kill < 30; ++kill) {
        const QString context = u"kill %1 (seed %2)"_s.arg(kill).arg(seed);
        QString problem;
        const QByteArray output = runAndKill(mode, folders, window, random, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(context + u": "_s + problem));
        closingsSaved += lastCommitted(output);

        AgencyData data;
        startAfterKill(folders, context, data);
        if (QTest::currentTestFailed())
            return;
        const Table &history = data.salesHistory;
        const int shifts = history.rowCount() - 1;
        if (history.cell(SalesHistoryTable::Total, 1).isEmpty())
            continue; // killed before the first save
        // Every file holds the same last shift: the history's total is the last-count total,
        // the saved count makes exactly that stock, so the start shows no sales twice.
        QCOMPARE(data.lastCount, history.cell(SalesHistoryTable::Total, shifts));
        const StockTotals totals = StockComputation::compute(data, false);
        QVERIFY2(
            totals.stockTotal == data.lastCount,
            qPrintable(context
                       + u": stock %1 against the last count %2"_s.arg(totals.stockTotal, data.lastCount)));
        QCOMPARE(totals.shiftSales, u"0"_s);
        // Nine lines a shift, and the till's line after them when it was asked for.
        const QStringList mail = data.mailLog.lines();
        QCOMPARE(mail.size(), (withTill ? 10 : 9) * (shifts - 1));
        // The till reads the stock total of the last closing; before the first, none.
        QCOMPARE(tillFile(folders, ExchangeFiles::StockTotalFile), shifts > 1 ? data.lastCount : QString());
        compareShiftsBesideTheTill(data, withTill, context);
        if (QTest::currentTestFailed())
            return;
        if (shifts > 1) {
            QCOMPARE(mail.value(mail.size() - (withTill ? 2 : 1)),
                     u"ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ:"_s + history.cell(SalesHistoryTable::Sales, shifts));
            if (withTill && history.cell(SalesHistoryTable::Sales, shifts) == u"7"_s) {
                // Two tickets of 2 and 5 euro sold; the till took tillOf() of the row.
                const QString expected[] = { u"ΔΙΑΦΟΡΑ ΤΑΜΕΙΟΥ:-1 (ΕΛΛΕΙΜΜΑ)"_s, u"ΔΙΑΦΟΡΑ ΤΑΜΕΙΟΥ:0"_s,
                                             u"ΔΙΑΦΟΡΑ ΤΑΜΕΙΟΥ:1 (ΠΛΕΟΝΑΣΜΑ)"_s };
                QCOMPARE(mail.last(), expected[shifts % 3]);
            }
            QCOMPARE(data.stockSnapshot.rowTexts(1), data.openPacks.rowTexts(1));
            QCOMPARE(data.agencySnapshot.rowCount(), 5);
        }
    }
    QVERIFY(closingsSaved > 0);
    qInfo("30 kills, %lld closings saved (%s)", closingsSaved, qPrintable(mode));
}

void TestCommitKill::killedReceptionKeepsTheTillInStep()
{
    using namespace CommitChildActions;
    TempFolders folders;
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qint64 received = 0;
    KillWindow window(60);

    for (int kill = 0; kill < 30; ++kill) {
        const QString context = u"kill %1 (seed %2)"_s.arg(kill).arg(seed);
        QString problem;
        const QByteArray output = runAndKill(Reception, folders, window, random, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(context + u": "_s + problem));
        const qint64 reported = std::max(received, lastCommitted(output));

        AgencyData data;
        startAfterKill(folders, context, data);
        if (QTest::currentTestFailed())
            return;

        // The packs on the shelf are those received, numbered in order, none twice.
        qint64 onShelf = 0;
        for (int r = 1; r < data.closedPacks.rowCount(); ++r) {
            if (data.closedPacks.cell(ClosedPacksTable::Code, r).isEmpty())
                continue;
            ++onShelf;
            QCOMPARE(data.closedPacks.cell(ClosedPacksTable::Pack, r),
                     u"%1"_s.arg(onShelf, 7, 10, QLatin1Char('0')));
        }
        QVERIFY2(onShelf == reported || onShelf == reported + 1,
                 qPrintable(context
                            + u": %1 packs on the shelf, %2 reported received"_s.arg(onShelf).arg(reported)));
        received = onShelf;
        // The till counts every reception and reads the stock they make, 300 a pack.
        const QString expectedCounter = onShelf == 0 ? QString() : QString::number(onShelf);
        const QString expectedTotal = onShelf == 0 ? QString() : QString::number(300 * onShelf);
        QVERIFY2(tillFile(folders, ExchangeFiles::ReceptionCounterFile) == expectedCounter,
                 qPrintable(context
                            + u": the till counts %1 receptions, %2 packs on the shelf"_s
                                  .arg(tillFile(folders, ExchangeFiles::ReceptionCounterFile))
                                  .arg(onShelf)));
        QVERIFY2(tillFile(folders, ExchangeFiles::StockTotalFile) == expectedTotal,
                 qPrintable(context
                            + u": the till reads a stock of %1, %2 packs on the shelf"_s
                                  .arg(tillFile(folders, ExchangeFiles::StockTotalFile))
                                  .arg(onShelf)));
        QCOMPARE(data.lastCount, onShelf == 0 ? data.lastCount : expectedTotal);
    }
    QVERIFY(received > 0);
    qInfo("30 kills, %lld packs received", received);
}

void TestCommitKill::killedRestoreLeavesOneArchive()
{
    using namespace CommitChildActions;
    TempFolders folders;
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    std::set<qint64> seen;
    KillWindow window(80);
    // Until both archives were seen restored, within reason.
    for (int kill = 0; kill < 30 || (seen.size() < 2 && kill < 90); ++kill) {
        const QString context = u"kill %1 (seed %2)"_s.arg(kill).arg(seed);
        QString problem;
        const QByteArray output = runAndKill(RestoreArchives, folders, window, random, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(context + u": "_s + problem));
        QVERIFY2(recoverAfterKill(folders, context), qPrintable(context));

        // Every table of one archive or of the other, never a mix; before the first restore, none.
        std::set<qint64> generations;
        readGenerations(folders.dataDir(), context, generations);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(generations.size() <= 1, qPrintable(context + u": files of two archives"_s));
        if (!generations.empty())
            seen.insert(*generations.begin());
        QVERIFY2(leftBehind(folders.dataDir()).isEmpty(),
                 qPrintable(context + u": left behind: "_s + leftBehind(folders.dataDir()).join(u", "_s)));
        Q_UNUSED(output);
    }
    // Both archives were restored between the kills, so the kills hit restores.
    QCOMPARE(seen, (std::set<qint64> { 1, 2 }));
}

QTEST_GUILESS_MAIN(TestCommitKill)
#include "tst_commitkill.moc"
