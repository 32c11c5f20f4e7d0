// The counting and reception handlers on an agency ten times larger than a busy shop's: 500
// games, 500 open packs, 2,000 closed packs, a registry of 20,000 packs, a history of 10,000
// rows and 20,000 receptions, kept in a temporary data folder (set TMPDIR to measure on another
// disk). Each handler is measured in memory ("Core") and whole, with its file saves
// ("Handler"), beside the bare atomic write of the files it saves ("Write").

#include "agency/AgencyData.h"
#include "backup/BackupArchive.h"
#include "catalogue/tables/CatalogueTable.h"
#include "closed/ClosedPackActions.h"
#include "closed/PackRegistry.h"
#include "closed/Receptions.h"
#include "closed/tables/ReceptionHistoryTable.h"
#include "closing/ShiftClosing.h"
#include "closing/Snapshots.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closed/tables/RegistryFile.h"
#include "counting/CountEditing.h"
#include "counting/Counting.h"
#include "counting/OpenPackScan.h"
#include "counting/StockComputation.h"
#include "counting/tables/OpenPacksTable.h"
#include "counting/tables/CountFiles.h"
#include "history/tables/SalesHistoryTable.h"
#include "mail/tables/MailLogFile.h"
#include "charts/tables/ChartTables.h"
#include "counting/tables/StockSnapshotTables.h"
#include "seams/Clock.h"
#include "seams/Printer.h"
#include "settings/SettingsFile.h"
#include "store/Changeset.h"
#include "store/AppConfig.h"
#include "store/DataStore.h"
#include "store/Settings.h"
#include "store/TableFile.h"
#include "store/SessionState.h"
#include "store/SettingsRows.h"
#include "store/TextCipher.h"
#include "till/ExchangeFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int Games = 500;
constexpr int OpenPacks = 500;
constexpr int ClosedPacks = 2000;
constexpr int RegisteredPacks = 20000;
constexpr int HistoryRows = 10000;
constexpr int Receptions = 20000;

const QStringList Values { u"1"_s, u"2"_s, u"3"_s, u"5"_s, u"10"_s, u"20"_s };

QString gameCode(int game)
{
    return QString::number(1000 + game);
}

QString packNumber(int pack)
{
    return u"%1"_s.arg(pack, 7, 10, QChar(u'0'));
}

/// Open packs use pack numbers 1 to OpenPacks, closed packs the next ClosedPacks numbers.
int openGame(int i)
{
    return (i * 7) % Games;
}

int closedGame(int i)
{
    return (i * 13) % Games;
}

QString barcode(int game, int pack, int ticket)
{
    return gameCode(game) + packNumber(pack) + u"%1"_s.arg(ticket, 3, 10, QChar(u'0')) + u"00"_s;
}

void setRow(Table &table, int row, const QStringList &texts)
{
    for (int c = 0; c < texts.size(); ++c)
        table.setCell(c, row, texts[c]);
}

class NoPrinter : public Printer
{
public:
    bool printLines(const QStringList &) override { return true; }
    bool printTable(const PrintedTable &) override { return true; }
};

/// The generated agency, its folders, and the content of every table it started with.
class Agency
{
public:
    Agency()
        : ciphers(AppConfig::defaults().cipherKey)
        , store(folder.path() + u"/Velkaro/"_s, folder.path() + u"/tamiodata/"_s)
        , counting(data, store, ciphers.crypt2, session)
        , exchange(store, ciphers.crypt1)
        , receptions(data, store, ciphers.crypt1, ciphers.crypt2, session, clock, counting, exchange)
        , closing(data, store, ciphers.crypt1, session, clock, counting, exchange, receptions, printer)
        , actions(data, store, ciphers.crypt1, session, clock, counting)
    {
        QDir().mkpath(exchange.folder());
        store.createDataFolder();
        QDir().mkpath(folder.path() + u"/Cloud/"_s);
        store.setCloud(true, folder.path() + u"/Cloud/"_s);
        generate();
        openContent = data.openPacks.content();
        closedContent = data.closedPacks.content();
        receivedContent = data.receptionHistory.content();
        historyContent = data.salesHistory.content();
        registry = data.registry;
        // Saved as the running program keeps them, so every handler finds its files.
        for (const auto &[table, file] : { std::pair { &data.openPacks, OpenPacksTable::descriptor().file },
                                           { &data.closedPacks, ClosedPacksTable::descriptor().file },
                                           { &data.catalogue, CatalogueTable::descriptor().file },
                                           { &data.salesHistory, SalesHistoryTable::descriptor().file } })
            store.saveTable(*table, file, DataStore::Cloud::Copy);
        store.saveLines({ data.registry }, RegistryFile::descriptor().file, DataStore::Cloud::Skip);
        store.saveTable(data.openPacks, OpenPacksTable::backup().file, DataStore::Cloud::Skip);
    }

    /// Puts the open and closed packs back as generated.
    void restore()
    {
        data.openPacks.setContent(openContent);
        data.closedPacks.setContent(closedContent);
        data.receptionHistory.setContent(receivedContent);
        data.salesHistory.setContent(historyContent);
        data.registry = registry;
        data.mailLog.setLines({});
        counting.updateTotals(StockComputation::compute(data, false));
    }

    QTemporaryDir folder;
    AgencyData data;
    Ciphers ciphers;
    DataStore store;
    SessionState session;
    Clock clock;
    Counting counting;
    ExchangeFiles exchange;
    ::Receptions receptions;
    NoPrinter printer;
    ShiftClosing closing;
    ClosedPackActions actions;
    Table::Content openContent;
    Table::Content closedContent;
    Table::Content receivedContent;
    Table::Content historyContent;
    QString registry;

private:
    void generate()
    {
        QRandomGenerator random(20240501);
        Table &catalogue = data.catalogue;
        catalogue.reset(CatalogueTable::descriptor().header, Games);
        for (int g = 0; g < Games; ++g)
            setRow(catalogue, g + 1,
                   { gameCode(g), u"ΠΑΙΧΝΙΔΙ %1"_s.arg(g), Values[g % Values.size()],
                     g % 10 == 0 ? u"1"_s : u"0"_s });

        Table &open = data.openPacks;
        open.reset(OpenPacksTable::descriptor().header, OpenPacks);
        for (int i = 1; i <= OpenPacks; ++i) {
            const int g = openGame(i);
            const QString value = Values[g % Values.size()];
            const int last = int(300 / value.toInt()) - 1;
            const QString ticket = u"%1"_s.arg(int(random.bounded(last + 1)), 3, 10, QChar(u'0'));
            const bool fromEnd = i % 2 == 0;
            setRow(open, i,
                   { QString::number(i), gameCode(g), u"ΠΑΙΧΝΙΔΙ %1"_s.arg(g), packNumber(i), value,
                     fromEnd ? QString() : ticket, fromEnd ? ticket : QString() });
            open.setCellColour(5, i, fromEnd ? u"#ffff00"_s : u"#ffffff"_s);
            open.setCellColour(6, i, fromEnd ? u"#ffffff"_s : u"#ffff00"_s);
        }

        Table &closed = data.closedPacks;
        closed.reset(ClosedPacksTable::descriptor().header, ClosedPacks);
        for (int i = 1; i <= ClosedPacks; ++i) {
            const int g = closedGame(i);
            setRow(closed, i,
                   { QString::number(i), gameCode(g), u"ΠΑΙΧΝΙΔΙ %1"_s.arg(g), packNumber(OpenPacks + i),
                     Values[g % Values.size()], u"300"_s, u"%1/05/2024"_s.arg(1 + i % 28, 2, 10, QChar(u'0')),
                     QString::number(i % 90) });
            closed.setRowColour(i, Table::WindowColour);
        }

        // Every open and closed pack is registered, among many packs long gone.
        QString registry = u"#"_s;
        registry.reserve(1 + RegisteredPacks * 32);
        for (int i = 1; i <= RegisteredPacks; ++i) {
            const int g = i <= OpenPacks ? openGame(i) : closedGame(i - OpenPacks);
            registry += PackRegistry::entry(ciphers.crypt2, gameCode(g), packNumber(i));
        }
        data.registry = registry;
        data.settings.setValue(SettingsRow::Registry, u"1"_s);

        Table &history = data.salesHistory;
        history.reset(SalesHistoryTable::descriptor().header, HistoryRows);
        for (int i = 1; i <= HistoryRows; ++i)
            setRow(history, i,
                   { QString::number(i), u"%1/%2/20%3"_s.arg(1 + i % 28).arg(1 + i % 12).arg(10 + i / 365),
                     u"21:30:00"_s, u"480"_s, u"39250,5"_s, u"2000"_s, u"600000"_s, u"639250,5"_s,
                     u"1234,5"_s });

        Table &received = data.receptionHistory;
        received.reset(ReceptionHistoryTable::descriptor().header, Receptions);
        for (int i = 1; i <= Receptions; ++i) {
            const int g = i % Games;
            setRow(received, i,
                   { QString::number(i), u"%1/05/2024"_s.arg(1 + i % 28, 2, 10, QChar(u'0')), u"10:15:00"_s,
                     gameCode(g), u"ΠΑΙΧΝΙΔΙ %1"_s.arg(g), packNumber(i), Values[g % Values.size()],
                     i % 3 == 0 ? u"ΠΩΛΗΘΗΚΕ"_s : QString() });
        }
        SettingsRows::complete(data.settingsTable);
        data.settings.setValue(SettingsRow::Registry, u"1"_s);
        // The baseline of the last closing: every pack as it is now.
        Snapshots::buildStock(data.openPacks, data.closedPacks, data.stockSnapshot);

        data.lastCount = u"650000"_s;
        counting.updateTotals(StockComputation::compute(data, false));
    }
};

Agency &agency()
{
    static Agency instance;
    return instance;
}

/// A scan of an open pack that changes its row each time: the ticket steps down, so each scan
/// narrows the range without appending rows.
QString nextScanOfOpenPack(int iteration)
{
    const int i = 1 + iteration % OpenPacks;
    return barcode(openGame(i), i, 14 - (iteration / OpenPacks) % 14);
}

void BM_ScanCore(benchmark::State &state)
{
    Agency &a = agency();
    a.restore();
    const int direction = int(state.range(0));
    int iteration = 0;
    for (auto _ : state) {
        if (direction == 2) {
            // A loose ticket appends a row; it is taken out again outside the timing.
            const ScanOutcome outcome
                = OpenPackScan::scan(a.data, a.ciphers.crypt2, nextScanOfOpenPack(iteration++), 2, false);
            state.PauseTiming();
            if (outcome.status != ScanOutcome::Status::Placed)
                state.SkipWithError("scan refused");
            a.data.openPacks.removeRow(a.data.openPacks.rowCount() - 1);
            state.ResumeTiming();
        } else {
            benchmark::DoNotOptimize(OpenPackScan::scan(a.data, a.ciphers.crypt2,
                                                        nextScanOfOpenPack(iteration++), direction, false));
        }
    }
}
BENCHMARK(BM_ScanCore)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_ScanHandler(benchmark::State &state)
{
    Agency &a = agency();
    a.restore();
    const int direction = int(state.range(0));
    int iteration = 0;
    for (auto _ : state) {
        const ScanOutcome outcome = OpenPackScan::scanAndSave(
            a.data, a.store, a.ciphers.crypt2, nextScanOfOpenPack(iteration++), direction, false);
        if (direction == 2) {
            state.PauseTiming();
            if (outcome.status != ScanOutcome::Status::Placed)
                state.SkipWithError("scan refused");
            a.data.openPacks.removeRow(a.data.openPacks.rowCount() - 1);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ScanHandler)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

/// The heaviest scan: a closed pack is opened, taken out of the 2,000 closed packs, which are
/// sorted, renumbered and saved with their cloud copy. Both tables are put back untimed.
void BM_ScanOpeningClosedPack(benchmark::State &state)
{
    Agency &a = agency();
    a.restore();
    const bool withSaves = state.range(0) != 0;
    int iteration = 0;
    for (auto _ : state) {
        const int i = 1 + (iteration++ * 37) % ClosedPacks;
        const QString text = barcode(closedGame(i), OpenPacks + i, 10);
        const ScanOutcome outcome = withSaves
            ? OpenPackScan::scanAndSave(a.data, a.store, a.ciphers.crypt2, text, 0, false)
            : OpenPackScan::scan(a.data, a.ciphers.crypt2, text, 0, false);
        state.PauseTiming();
        if (!outcome.stock || !outcome.stock->closedPacksChanged)
            state.SkipWithError("no closed pack was opened");
        a.data.openPacks.removeRow(a.data.openPacks.rowCount() - 1);
        a.data.closedPacks.setContent(a.closedContent);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScanOpeningClosedPack)->ArgName("saves")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_StockComputation(benchmark::State &state)
{
    Agency &a = agency();
    a.restore();
    for (auto _ : state)
        benchmark::DoNotOptimize(StockComputation::run(a.data, a.store, false));
}
BENCHMARK(BM_StockComputation)->Unit(benchmark::kMicrosecond);

void BM_ClearingCore(benchmark::State &state)
{
    Agency &a = agency();
    for (auto _ : state) {
        state.PauseTiming();
        a.data.openPacks.setContent(a.openContent);
        state.ResumeTiming();
        a.data.openPacks.clearData();
        benchmark::DoNotOptimize(StockComputation::compute(a.data, false));
    }
    a.restore();
}
BENCHMARK(BM_ClearingCore)->Unit(benchmark::kMicrosecond);

void BM_ClearingHandler(benchmark::State &state)
{
    Agency &a = agency();
    for (auto _ : state) {
        state.PauseTiming();
        a.data.openPacks.setContent(a.openContent);
        state.ResumeTiming();
        benchmark::DoNotOptimize(CountEditing::newCount(a.data, a.store, false));
    }
    a.restore();
}
BENCHMARK(BM_ClearingHandler)->Unit(benchmark::kMicrosecond);

void BM_UndoCore(benchmark::State &state)
{
    Agency &a = agency();
    Table backup(u"backup"_s);
    backup.setContent(a.openContent);
    const QByteArray bytes = TableFile::toBytes(backup);
    for (auto _ : state) {
        state.PauseTiming();
        a.data.openPacks.clearData();
        state.ResumeTiming();
        if (!TableFile::fromBytes(a.data.openPacks, bytes, nullptr))
            state.SkipWithError("backup not readable");
        benchmark::DoNotOptimize(StockComputation::compute(a.data, false));
    }
    a.restore();
}
BENCHMARK(BM_UndoCore)->Unit(benchmark::kMicrosecond);

void BM_UndoHandler(benchmark::State &state)
{
    Agency &a = agency();
    a.restore();
    a.store.saveTable(a.data.openPacks, OpenPacksTable::backup().file, DataStore::Cloud::Skip);
    for (auto _ : state) {
        state.PauseTiming();
        a.data.openPacks.clearData();
        state.ResumeTiming();
        if (!CountEditing::undoClearing(a.data, a.store, false).restored)
            state.SkipWithError("no backup");
    }
    a.restore();
}
BENCHMARK(BM_UndoHandler)->Unit(benchmark::kMicrosecond);

/// The yardstick of an action: each of its files, already serialised, written by a bare
/// QSaveFile (flushed, synced, renamed), one after the other.
void writeBare(benchmark::State &state, const DataStore &store, const QList<Changeset::File> &files)
{
    for (const Changeset::File &file : files) {
        QSaveFile out(store.dataPath(file.name));
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size() || !out.commit())
            state.SkipWithError("write failed");
    }
}

void labelWithSize(benchmark::State &state, const QList<Changeset::File> &files)
{
    qint64 bytes = 0;
    for (const Changeset::File &file : files)
        bytes += file.bytes.size();
    state.SetLabel(u"%1 files, %2 bytes"_s.arg(files.size()).arg(bytes).toStdString());
}

/// A reception of a pack never seen: a row in the 2,000 closed packs and in the 20,000
/// receptions, an entry in the registry of 20,000, six files in one commit and the till's two.
/// With "cloud" the four files that have one are copied too, in the background: the next
/// reception's writes then share the disk with them.
void BM_ReceptionHandler(benchmark::State &state)
{
    Agency &a = agency();
    a.restore();
    const bool cloud = state.range(0) != 0;
    a.store.setCloud(cloud, a.folder.path() + u"/Cloud/"_s);
    int next = OpenPacks + ClosedPacks + RegisteredPacks;
    for (auto _ : state) {
        const int pack = ++next;
        const ReceptionOutcome outcome = a.receptions.receive(barcode(pack % Games, pack, 0));
        if (outcome.status != ReceptionOutcome::Status::Received)
            state.SkipWithError("reception refused");
    }
    a.store.waitForCloudCopies();
    a.store.setCloud(true, a.folder.path() + u"/Cloud/"_s);
    a.restore();
}
BENCHMARK(BM_ReceptionHandler)->ArgName("cloud")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// The reception's yardstick: the bare atomic writes of the six files it saves, already
/// serialised; "kleista" alone is the closed packs' file.
void BM_ReceptionWrites(benchmark::State &state)
{
    Agency &a = agency();
    a.restore();
    Changeset changes;
    SettingsFile::addTo(changes, a.data, a.ciphers.crypt1);
    changes.addText(RegistryFile::descriptor(), a.data.registry);
    changes.addLines(MailLogFile::descriptor(), QStringList(7, u"ΠΡΟΣΘΗΚΗ ΝΕΟΥ ΠΑΚΕΤΟΥ"_s));
    changes.addTable(ClosedPacksTable::descriptor(), a.data.closedPacks);
    changes.addLines(CountFiles::lastCount(), { a.ciphers.crypt1.encrypt(a.data.lastCount) });
    changes.addTable(ReceptionHistoryTable::descriptor(), a.data.receptionHistory);
    QList<Changeset::File> files = changes.files();
    if (state.range(0) != 0)
        files.removeIf([](const Changeset::File &file) { return file.name != ClosedPacksTable::descriptor().file; });
    labelWithSize(state, files);
    for (auto _ : state)
        writeBare(state, a.store, files);
}
BENCHMARK(BM_ReceptionWrites)->ArgName("kleista")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// A shift closing: the history row, the reception states of 20,000 receptions, the stock and
/// agency snapshots of 2,500 packs, the statistics against the baseline, nine files in one
/// commit and the till's stock total. The order suggestion runs too (settings row 7).
void BM_ShiftClosingHandler(benchmark::State &state)
{
    Agency &a = agency();
    a.restore();
    int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A few tickets sold since the last closing; the mail log sent meanwhile.
        a.data.openPacks.setCell(OpenPacksTable::To, 1 + iteration++ % OpenPacks, QString());
        a.data.mailLog.setLines({});
        state.ResumeTiming();
        if (!a.closing.close().closed)
            state.SkipWithError("the shift was not closed");
    }
    a.restore();
}
BENCHMARK(BM_ShiftClosingHandler)->Unit(benchmark::kMillisecond);

/// The closing's yardstick: the bare atomic writes of the eight data files it saves, already
/// serialised.
void BM_ShiftClosingWrites(benchmark::State &state)
{
    Agency &a = agency();
    a.restore();
    a.closing.close();
    Changeset changes;
    changes.addLines(MailLogFile::descriptor(), a.data.mailLog.lines());
    changes.addTable(SalesHistoryTable::descriptor(), a.data.salesHistory);
    changes.addLines(CountFiles::lastCount(), { a.ciphers.crypt1.encrypt(a.data.lastCount) });
    changes.addTable(ReceptionHistoryTable::descriptor(), a.data.receptionHistory);
    changes.addTable(StockSnapshotTables::stock(), a.data.newStockSnapshot);
    changes.addTable(ShiftStatisticsTable::descriptor(), a.data.shiftStatistics);
    changes.addTable(StockSnapshotTables::agency(), a.data.agencySnapshot);
    changes.addTable(OpenPacksTable::descriptor(), a.data.openPacks);
    labelWithSize(state, changes.files());
    for (auto _ : state)
        writeBare(state, a.store, changes.files());
    a.restore();
}
BENCHMARK(BM_ShiftClosingWrites)->Unit(benchmark::kMillisecond);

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
    state.SetLabel(u"%1 files, %2 bytes into %3"_s.arg(snapshot.files.size()).arg(bytes).arg(archiveSize).toStdString());
    a.restore();
}
BENCHMARK(BM_BackupWrite)->Unit(benchmark::kMillisecond);

/// A closed pack sold whole (0), returned (1) or moved to the vending machine (2): a row out
/// of the 2,000 closed packs, its state among the 20,000 receptions, a row in the history of
/// 10,000, four or five files in one commit. The pack is put back untimed.
void BM_ClosedPackAction(benchmark::State &state)
{
    Agency &a = agency();
    a.restore();
    const auto how = ClosedPackActions::Leaving(state.range(0));
    int iteration = 0;
    for (auto _ : state) {
        const int row = 1 + (iteration++ * 37) % ClosedPacks;
        if (!a.actions.leave(row, how))
            state.SkipWithError("no pack left");
        state.PauseTiming();
        a.data.closedPacks.setContent(a.closedContent);
        a.data.mailLog.setLines({});
        state.ResumeTiming();
    }
    a.restore();
}
BENCHMARK(BM_ClosedPackAction)->ArgName("how")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

/// The closed-pack action's yardstick: the bare atomic writes of the files a return saves.
void BM_ClosedPackActionWrites(benchmark::State &state)
{
    Agency &a = agency();
    a.restore();
    Changeset changes;
    changes.addLines(CountFiles::lastCount(), { a.ciphers.crypt1.encrypt(a.data.lastCount) });
    changes.addTable(ReceptionHistoryTable::descriptor(), a.data.receptionHistory);
    changes.addTable(SalesHistoryTable::descriptor(), a.data.salesHistory);
    changes.addLines(MailLogFile::descriptor(), QStringList(6, u"ΕΠΙΣΤΡΟΦΗ ΠΑΚΕΤΟ ΟΠΑΠ"_s));
    changes.addTable(ClosedPacksTable::descriptor(), a.data.closedPacks);
    labelWithSize(state, changes.files());
    for (auto _ : state)
        writeBare(state, a.store, changes.files());
}
BENCHMARK(BM_ClosedPackActionWrites)->Unit(benchmark::kMicrosecond);

/// The yardstick: writing the already serialised file, atomically, and nothing else.
void BM_WriteFile(benchmark::State &state)
{
    Agency &a = agency();
    a.restore();
    const bool closed = state.range(0) != 0;
    const QByteArray bytes = TableFile::toBytes(closed ? a.data.closedPacks : a.data.openPacks);
    const QString path = a.store.dataPath(closed ? ClosedPacksTable::descriptor().file : OpenPacksTable::descriptor().file);
    state.SetLabel(u"%1, %2 bytes"_s.arg(closed ? ClosedPacksTable::descriptor().file : OpenPacksTable::descriptor().file)
                       .arg(bytes.size())
                       .toStdString());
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
