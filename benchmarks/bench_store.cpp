// Saving: DataStore::commit() of one 500-row open-packs table, of the six files of a large
// action, and of those six with the till's two files, beside the bare QSaveFile write of the
// same bytes (what every save cost before commits: buffered, synced, renamed, nothing checked
// after the buffer); the parts of a commit that keep a power cut from leaving half an action
// (the journal's checksums, one folder sync); and the table serialiser beside Qt's CBOR stream
// writer that it replaced. Files go to a temporary folder (set TMPDIR to measure on another
// disk); no cloud copy, except in the one that measures a commit followed by its cloud copy and
// the cloud folder's manifest.

#include "StreamWriterTableFile.h"
#include "catalogue/tables/CatalogueTable.h"
#include "closed/tables/ClosedPacksTable.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPacksTable.h"
#include "model/Table.h"
#include "store/Changeset.h"
#include "store/CommitJournal.h"
#include "store/DataStore.h"
#include "store/DurableFile.h"
#include "store/TableFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

QString packNumber(int pack)
{
    return u"%1"_s.arg(pack, 7, 10, QChar(u'0'));
}

/// The open packs as the counting keeps them: 500 rows, the scanned range painted.
void makeOpenPacks(Table &table, int rows)
{
    table.reset(OpenPacksTable::descriptor().header, rows);
    for (int i = 1; i <= rows; ++i) {
        const int game = (i * 7) % 500;
        const bool fromEnd = i % 2 == 0;
        const QStringList texts { QString::number(i),
                                  QString::number(1000 + game),
                                  u"ΠΑΙΧΝΙΔΙ %1"_s.arg(game),
                                  packNumber(i),
                                  u"5"_s,
                                  fromEnd ? QString() : u"013"_s,
                                  fromEnd ? u"027"_s : QString(),
                                  u"14"_s,
                                  u"70"_s };
        for (int c = 0; c < texts.size(); ++c)
            table.setCell(c, i, texts[c]);
        table.setCellColour(5, i, fromEnd ? u"#ffff00"_s : u"#ffffff"_s);
        table.setCellColour(6, i, fromEnd ? u"#ffffff"_s : u"#ffff00"_s);
    }
}

void makeClosedPacks(Table &table, int rows)
{
    table.reset(ClosedPacksTable::descriptor().header, rows);
    for (int i = 1; i <= rows; ++i) {
        const int game = (i * 13) % 500;
        const QStringList texts { QString::number(i),
                                  QString::number(1000 + game),
                                  u"ΠΑΙΧΝΙΔΙ %1"_s.arg(game),
                                  packNumber(500 + i),
                                  u"5"_s,
                                  u"300"_s,
                                  u"%1/05/2024"_s.arg(1 + i % 28, 2, 10, QChar(u'0')),
                                  QString::number(i % 90) };
        for (int c = 0; c < texts.size(); ++c)
            table.setCell(c, i, texts[c]);
        table.setRowColour(i, Table::WindowColour);
    }
}

void makeCatalogue(Table &table, int games)
{
    table.reset(CatalogueTable::descriptor().header, games);
    for (int g = 0; g < games; ++g) {
        const QStringList texts { QString::number(1000 + g), u"ΠΑΙΧΝΙΔΙ %1"_s.arg(g), u"5"_s, u"0"_s };
        for (int c = 0; c < texts.size(); ++c)
            table.setCell(c, g + 1, texts[c]);
    }
}

/// A data folder and the six files of a large action: a scan that opens a closed pack.
class Files
{
public:
    Files()
        : store(folder.path() + u"/Velkaro/"_s, folder.path() + u"/tamiodata/"_s)
    {
        store.createDataFolder();
        QDir().mkpath(store.exchangeDir());
        makeOpenPacks(openPacks, 500);
        makeClosedPacks(closedPacks, 2000);
        makeCatalogue(catalogue, 500);
        six.addTable(OpenPacksTable::descriptor().file, openPacks, DataStore::Cloud::Skip);
        six.addTable(OpenPacksTable::backup().file, openPacks, DataStore::Cloud::Skip);
        six.addTable(ClosedPacksTable::descriptor().file, closedPacks, DataStore::Cloud::Skip);
        six.addTable(CatalogueTable::descriptor().file, catalogue, DataStore::Cloud::Skip);
        six.addLines(CountFiles::sellingDirection().file, { u"2"_s }, DataStore::Cloud::Skip);
        six.addLines(CountFiles::lastCount().file, { u"650000"_s }, DataStore::Cloud::Skip);
        one.addTable(OpenPacksTable::descriptor().file, openPacks, DataStore::Cloud::Skip);
        eight = six;
        // The till's stock total and reception counter, enciphered: 64 hexadecimal digits each.
        eight.addExchangeBytes(u"tamiodata.zel"_s, QByteArray(64, 'A'));
        eight.addExchangeBytes(u"tamiodata2.zel"_s, QByteArray(64, 'B') + "\r\n");
        store.commit(eight);
    }

    QTemporaryDir folder;
    DataStore store;
    Table openPacks { u"skratsgrid"_s };
    Table closedPacks { u"kleistagrid"_s };
    Table catalogue { u"DATAGRID"_s };
    Changeset one;
    Changeset six;
    Changeset eight;
};

Files &files()
{
    static Files instance;
    return instance;
}

const Changeset &changesetOf(benchmark::State &state)
{
    switch (state.range(0)) {
    case 1:
        return files().one;
    case 6:
        return files().six;
    default:
        return files().eight;
    }
}

/// Labels a run with the number of files and bytes it saves.
void label(benchmark::State &state, const Changeset &changes)
{
    qsizetype bytes = 0;
    for (const Changeset::File &file : changes.files())
        bytes += file.bytes.size();
    state.SetLabel(u"%1 files, %2 bytes"_s.arg(changes.files().size()).arg(bytes).toStdString());
}

/// The yardstick: each file written through a buffered QSaveFile, as every save was before.
void BM_SaveFileWrite(benchmark::State &state)
{
    const Changeset &changes = changesetOf(state);
    label(state, changes);
    for (auto _ : state) {
        for (const Changeset::File &file : changes.files()) {
            QSaveFile saveFile(files().store.dataPath(file.name));
            if (!saveFile.open(QIODevice::WriteOnly) || saveFile.write(file.bytes) != file.bytes.size()
                || !saveFile.commit())
                state.SkipWithError("write failed");
        }
    }
}
BENCHMARK(BM_SaveFileWrite)->ArgName("files")->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);

/// The bare writes that a save cannot avoid, each file on its own: written, synced, renamed,
/// its folder synced.
void BM_BareWrites(benchmark::State &state)
{
    const Changeset &changes = changesetOf(state);
    label(state, changes);
    for (auto _ : state) {
        for (const Changeset::File &file : changes.files())
            DurableFile::replaceAtomically(files().store.pathIn(file.folder, file.name), file.bytes);
    }
}
BENCHMARK(BM_BareWrites)->ArgName("files")->Arg(6)->Arg(8)->Unit(benchmark::kMicrosecond);

/// The same files as one commit: unbuffered, every step checked, the folder synced, and for
/// more than one file the journal.
void BM_Commit(benchmark::State &state)
{
    const Changeset &changes = changesetOf(state);
    label(state, changes);
    for (auto _ : state)
        files().store.commit(changes);
}
BENCHMARK(BM_Commit)->ArgName("files")->Arg(1)->Arg(6)->Arg(8)->Unit(benchmark::kMicrosecond);

/// The journal's size and SHA-256 of every file, which let a start check what it completes.
void BM_JournalChecksums(benchmark::State &state)
{
    const Changeset &changes = changesetOf(state);
    label(state, changes);
    for (auto _ : state) {
        for (const Changeset::File &file : changes.files())
            benchmark::DoNotOptimize(CommitJournal::fileOf(file.folder, file.name, file.bytes));
    }
}
BENCHMARK(BM_JournalChecksums)->ArgName("files")->Arg(6)->Unit(benchmark::kMicrosecond);

/// One folder sync: a commit of several files takes one more than before, so that the
/// temporaries' names are on the disk before the journal's.
void BM_SyncFolder(benchmark::State &state)
{
    const QString folder = QDir(files().store.dataDir()).absolutePath();
    // Something to sync: a name changed since the last sync.
    const QString path = files().store.dataPath(u"sync.probe"_s);
    for (auto _ : state) {
        state.PauseTiming();
        DurableFile::remove(path);
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot create the probe");
        probe.close();
        state.ResumeTiming();
        DurableFile::syncFolder(folder);
    }
}
BENCHMARK(BM_SyncFolder)->Unit(benchmark::kMicrosecond);

/// With the cloud copy on, what the copier's thread does after a one-file commit: the copy into
/// a cloud folder that already holds the six files of a large action, then the folder's
/// manifest, which knows those by their size and time and does not read them again.
void BM_CommitWithCloudManifest(benchmark::State &state)
{
    QTemporaryDir folder;
    DataStore store(folder.path() + u"/Velkaro/"_s);
    store.createDataFolder();
    store.setCloud(true, folder.path() + u"/Cloud/"_s);
    QDir().mkpath(store.cloudPath(QString()));
    Changeset six;
    for (const Changeset::File &file : files().six.files())
        six.addBytes(file.name, file.bytes, DataStore::Cloud::Copy);
    store.commit(six);
    store.waitForCloudCopies();
    Changeset one;
    const Changeset::File &openPacks = files().one.files().first();
    one.addBytes(openPacks.name, openPacks.bytes, DataStore::Cloud::Copy);
    label(state, one);
    for (auto _ : state) {
        store.commit(one);
        store.waitForCloudCopies();
    }
}
BENCHMARK(BM_CommitWithCloudManifest)->Unit(benchmark::kMicrosecond);

/// Serialising the open packs (500 rows) and the closed packs (2,000 rows): TableFile now, and
/// Qt's CBOR stream writer on a copy of the table as before.
void BM_SerialiseTable(benchmark::State &state)
{
    const Table &source = state.range(0) != 0 ? files().closedPacks : files().openPacks;
    const bool streamWriter = state.range(1) != 0;
    state.SetLabel(streamWriter ? "QCborStreamWriter" : "TableFile");
    // Every row encoded: a table the file writer has not seen, as at the first save of a run.
    Table table(source.name());
    for (auto _ : state) {
        state.PauseTiming();
        table.setContent(source.content());
        state.ResumeTiming();
        if (streamWriter)
            benchmark::DoNotOptimize(StreamWriterTableFile::toBytes(table));
        else
            benchmark::DoNotOptimize(TableFile::toBytes(table));
    }
}
BENCHMARK(BM_SerialiseTable)
    ->ArgNames({ "kleista", "old" })
    ->ArgsProduct({ { 0, 1 }, { 0, 1 } })
    ->Unit(benchmark::kMicrosecond);

} // namespace

/// Reading the open packs (500 rows) and the closed packs (2,000 rows) back from their bytes,
/// as every start does for every table.
void BM_ReadTable(benchmark::State &state)
{
    const Table &source = state.range(0) != 0 ? files().closedPacks : files().openPacks;
    const QByteArray bytes = TableFile::toBytes(source);
    state.SetLabel(std::to_string(bytes.size()) + " bytes");
    Table table(source.name());
    for (auto _ : state) {
        if (!TableFile::fromBytes(table, bytes, nullptr))
            state.SkipWithError("the table did not read back");
    }
}
BENCHMARK(BM_ReadTable)->ArgName("kleista")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
