// The handlers of the program on generated agencies of one, ten and a hundred times a busy
// shop (see GeneratedAgency.h), kept in a temporary data folder (set TMPDIR to measure on
// another disk). Every action that saves is measured whole ("Action/...") beside the bare
// atomic writes of exactly the files it saved ("Writes/..."); a few parts are measured alone
// at ten times.

#include "GeneratedAgency.h"
#include "backup/BackupArchive.h"
#include "catalogue/Catalogue.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closed/tables/ReceptionHistoryTable.h"
#include "counting/CountEditing.h"
#include "counting/OpenPackScan.h"
#include "counting/StockComputation.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPacksTable.h"
#include "history/tables/SalesHistoryTable.h"
#include "packs/PackRegistry.h"
#include "store/TableFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace GeneratedAgency;

namespace {

Agency &agency(int factor = 10)
{
    static std::map<int, std::unique_ptr<Agency>> agencies;
    std::unique_ptr<Agency> &instance = agencies[factor];
    if (!instance)
        instance = std::make_unique<Agency>(AgencySize::times(factor));
    return *instance;
}

/// Encodes every row of the tables as their next save would, untimed: the running program
/// keeps the rows it encoded for the save before, which putting a table back drops.
void encodeAsSaved(std::initializer_list<const Table *> tables)
{
    for (const Table *table : tables)
        benchmark::DoNotOptimize(TableFile::toBytes(*table));
}

/// A scan of an open pack that changes its row each time: the ticket steps down, so each scan
/// narrows the range without appending rows.
QString nextScanOfOpenPack(const AgencySize &size, int iteration)
{
    const int i = 1 + iteration % size.openPacks;
    return barcode(openGame(size, i), i, 14 - (iteration / size.openPacks) % 14);
}

void BM_ScanCore(benchmark::State &state)
{
    Agency &a = agency();
    a.restore();
    const int direction = int(state.range(0));
    int iteration = 0;
    for (auto _ : state) {
        const QString text = nextScanOfOpenPack(a.size, iteration++);
        if (direction == 2) {
            // A loose ticket appends a row; it is taken out again outside the timing.
            const ScanOutcome outcome = OpenPackScan::scan(a.data, a.ciphers.crypt2, text, 2, false);
            state.PauseTiming();
            if (outcome.status != ScanOutcome::Status::Placed)
                state.SkipWithError("scan refused");
            a.data.openPacks.removeRow(a.data.openPacks.rowCount() - 1);
            state.ResumeTiming();
        } else {
            benchmark::DoNotOptimize(OpenPackScan::scan(a.data, a.ciphers.crypt2, text, direction, false));
        }
    }
}
BENCHMARK(BM_ScanCore)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_StockComputation(benchmark::State &state)
{
    Agency &a = agency();
    a.restore();
    for (auto _ : state)
        benchmark::DoNotOptimize(StockComputation::compute(a.data, false));
}
BENCHMARK(BM_StockComputation)->Unit(benchmark::kMicrosecond);

// ---- Every action that saves, whole, beside the bare writes of the files it saved ----

/// One action of the operator: what puts the agency in place for it (untimed), the action
/// itself (timed) and what puts the agency back after it (untimed).
struct Action
{
    const char *name;
    std::function<void(Agency &, int iteration)> prepare;
    std::function<bool(Agency &, int iteration)> run;
    std::function<void(Agency &)> tidy;
};

/// The closed packs back as generated once fewer than half are left, and their rows encoded
/// as the program keeps them.
void refillClosedPacks(Agency &a)
{
    if (a.data.closedPacks.rowCount() > a.size.closedPacks / 2)
        return;
    a.data.closedPacks.setContent(a.closedContent);
    encodeAsSaved({ &a.data.closedPacks });
}

int closedRowOf(const Agency &a, int iteration)
{
    return 1 + (iteration * 37) % (a.data.closedPacks.rowCount() - 1);
}

const QList<Action> &actions()
{
    static const QList<Action> list {
        { "Scan", nullptr,
          [](Agency &a, int i) {
              return a.counting.scan(nextScanOfOpenPack(a.size, i)).status == ScanOutcome::Status::Placed;
          },
          nullptr },
        // A closed pack is opened: taken out of the closed packs, which are renumbered.
        { "OpeningScan", nullptr,
          [](Agency &a, int i) {
              const int row = closedRowOf(a, i);
              const Table &closed = a.data.closedPacks;
              const QString text = closed.cell(ClosedPacksTable::Code, row)
                  + closed.cell(ClosedPacksTable::Pack, row) + u"01000"_s;
              const ScanOutcome outcome = a.counting.scan(text);
              return outcome.stock && outcome.stock->closedPacksChanged;
          },
          [](Agency &a) {
              a.data.openPacks.removeRow(a.data.openPacks.rowCount() - 1);
              refillClosedPacks(a);
          } },
        { "Clearing", nullptr, [](Agency &a, int) { return a.counting.newCount().backupWritten; },
          [](Agency &a) {
              a.data.openPacks.setContent(a.openContent);
              encodeAsSaved({ &a.data.openPacks });
          } },
        // A pack never seen: a row in the closed packs and in the receptions, an entry in the
        // registry.
        { "Reception", nullptr,
          [](Agency &a, int i) {
              const int pack = a.size.registeredPacks + 1 + i;
              return a.receptions.receive(barcode(pack % a.size.games, pack, 0)).status
                  == ReceptionOutcome::Status::Received;
          },
          nullptr },
        { "SoldWhole", nullptr,
          [](Agency &a, int i) {
              return a.actions.leave(closedRowOf(a, i), ClosedPackActions::Leaving::SellWhole);
          },
          refillClosedPacks },
        { "Return", nullptr,
          [](Agency &a, int i) {
              return a.actions.leave(closedRowOf(a, i), ClosedPackActions::Leaving::Return);
          },
          refillClosedPacks },
        { "VendingMachine", nullptr,
          [](Agency &a, int i) {
              return a.actions.leave(closedRowOf(a, i), ClosedPackActions::Leaving::VendingMachine);
          },
          refillClosedPacks },
        // A pack counted since the last closing; the mail log sent meanwhile.
        { "ShiftClosing",
          [](Agency &a, int i) {
              a.counting.scan(nextScanOfOpenPack(a.size, i));
              a.data.mailLog.setLines({});
          },
          [](Agency &a, int) { return a.closing.close().closed; }, nullptr },
        { "FirstRegistration", [](Agency &a, int) { a.session.setFirstRegistrationPending(true); },
          [](Agency &a, int) {
              a.closing.registerFirstStock();
              return !a.session.firstRegistrationPending();
          },
          nullptr },
    };
    return list;
}

void runAction(benchmark::State &state, const Action &action, int factor)
{
    Agency &a = agency(factor);
    a.restore();
    encodeAsSaved({ &a.data.openPacks, &a.data.closedPacks, &a.data.receptionHistory, &a.data.salesHistory });
    int iteration = 0;
    for (auto _ : state) {
        if (action.prepare) {
            state.PauseTiming();
            action.prepare(a, iteration);
            state.ResumeTiming();
        }
        if (!action.run(a, iteration))
            state.SkipWithError("the action did nothing");
        // The cloud copies are written in the background after the action has returned; at
        // the operator's pace they are done before the next action, so they are waited for
        // here, untimed, rather than left to share the disk with the next one.
        state.PauseTiming();
        a.store.waitForCloudCopies();
        if (action.tidy)
            action.tidy(a);
        state.ResumeTiming();
        ++iteration;
    }
    a.store.waitForCloudCopies();
    a.restore();
}

/// The inode of every file of the data and exchange folders: a file a save replaced has a
/// new one.
QHash<QString, quint64> inodes(const Agency &a)
{
    QHash<QString, quint64> found;
    for (const QString &folder : { a.store.dataDir(), a.store.exchangeDir() }) {
        QDirIterator it(folder, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat info
            {
            };
            if (::stat(QFile::encodeName(path).constData(), &info) == 0)
                found.insert(path, quint64(info.st_ino));
        }
    }
    return found;
}

/// The yardstick of an action: the files it saved, already serialised, written one after the
/// other by a bare QSaveFile (flushed, synced, renamed).
void runWrites(benchmark::State &state, const Action &action, int factor)
{
    Agency &a = agency(factor);
    a.restore();
    if (action.prepare)
        action.prepare(a, 0);
    const QHash<QString, quint64> before = inodes(a);
    if (!action.run(a, 0))
        state.SkipWithError("the action did nothing");
    QList<std::pair<QString, QByteArray>> files;
    qint64 bytes = 0;
    for (const auto &[path, inode] : inodes(a).asKeyValueRange()) {
        if (before.value(path) == inode)
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("a saved file cannot be read");
        files.append({ path, file.readAll() });
        bytes += files.last().second.size();
    }
    if (action.tidy)
        action.tidy(a);
    a.store.waitForCloudCopies();
    state.SetLabel(u"%1 files, %2 bytes"_s.arg(files.size()).arg(bytes).toStdString());
    for (auto _ : state) {
        for (const auto &[path, content] : files) {
            QSaveFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
                state.SkipWithError("write failed");
        }
    }
    a.restore();
}

void registerActions()
{
    for (const int factor : { 1, 10, 100 }) {
        for (const Action &action : actions()) {
            const std::string suffix = std::string("/") + action.name + "/" + std::to_string(factor) + "x";
            benchmark::RegisterBenchmark(("Action" + suffix).c_str(), runAction, action, factor)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("Writes" + suffix).c_str(), runWrites, action, factor)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

// ---- Parts alone ----

/// The lookups a scan and a reception make without an index, for a pack nobody holds (every
/// entry is looked at): the registry (0), the catalogue (1). Their cost beside the whole
/// action shows whether an index would pay for the memory it takes.
void BM_Lookup(benchmark::State &state)
{
    Agency &a = agency(int(state.range(1)));
    a.restore();
    const QString entry = PackRegistry::entry(a.ciphers.crypt2, u"9999"_s, u"9999999"_s);
    for (auto _ : state) {
        if (state.range(0) == 0)
            benchmark::DoNotOptimize(PackRegistry::containsEntry(a.data.registry, entry));
        else
            benchmark::DoNotOptimize(Catalogue::lastRowOf(a.data.catalogue, u"9999"_s));
    }
}
BENCHMARK(BM_Lookup)
    ->ArgNames({ "what", "size" })
    ->ArgsProduct({ { 0, 1 }, { 10, 100 } })
    ->Unit(benchmark::kMicrosecond);

/// What a closing's backup costs the operator: every table and text file of the data folder
/// read on the GUI thread right after the commit.
void BM_BackupCollect(benchmark::State &state)
{
    Agency &a = agency();
    a.restore();
    a.closing.close();
    const QDateTime taken = QDateTime::currentDateTime();
    for (auto _ : state)
        benchmark::DoNotOptimize(Backup::collectFiles(a.store, Backup::Kind::Closing, taken));
    a.restore();
}
BENCHMARK(BM_BackupCollect)->Unit(benchmark::kMillisecond);

/// The rest of it, on a worker thread while the operator goes on: the summary the restore
/// list shows, and the compressed archive with its manifest written, synced and renamed into
/// place (read back and rotated after, as well).
void BM_BackupWrite(benchmark::State &state)
{
    Agency &a = agency();
    a.restore();
    a.closing.close();
    const Backup::Snapshot snapshot
        = Backup::collectFiles(a.store, Backup::Kind::Closing, QDateTime::currentDateTime());
    qint64 bytes = 0;
    for (const auto &file : snapshot.files)
        bytes += file.second.size();
    QTemporaryDir folder;
    qint64 archiveSize = 0;
    for (auto _ : state) {
        Backup::Snapshot summarized = snapshot;
        summarized.summary = Backup::summarize(summarized.files, a.ciphers.crypt1);
        const QString path = Backup::write(summarized, folder.path());
        state.PauseTiming();
        archiveSize = QFileInfo(path).size();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.SetLabel(
        u"%1 files, %2 bytes into %3"_s.arg(snapshot.files.size()).arg(bytes).arg(archiveSize).toStdString());
    a.restore();
}
BENCHMARK(BM_BackupWrite)->Unit(benchmark::kMillisecond);

/// The yardstick: writing the already serialised file, atomically, and nothing else.
void BM_WriteFile(benchmark::State &state)
{
    Agency &a = agency();
    a.restore();
    const bool closed = state.range(0) != 0;
    const QString name = closed ? ClosedPacksTable::descriptor().file : OpenPacksTable::descriptor().file;
    const QByteArray bytes = TableFile::toBytes(closed ? a.data.closedPacks : a.data.openPacks);
    const QString path = a.store.dataPath(name);
    state.SetLabel(u"%1, %2 bytes"_s.arg(name).arg(bytes.size()).toStdString());
    // The bare write every save builds on: QSaveFile's temporary, flushed and synced to the
    // disk, renamed over the file.
    for (auto _ : state) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_WriteFile)->ArgName("kleista")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// Serialising a table for its file again, without writing it: the rows encoded for the save
/// before are reused, as at every save of the running program but the first.
void BM_Serialise(benchmark::State &state)
{
    Agency &a = agency();
    a.restore();
    const Table &table = state.range(0) != 0 ? a.data.closedPacks : a.data.openPacks;
    for (auto _ : state)
        benchmark::DoNotOptimize(TableFile::toBytes(table));
}
BENCHMARK(BM_Serialise)->ArgName("kleista")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerActions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
