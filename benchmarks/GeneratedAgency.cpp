/*
 * Builds a synthetic shop whose size the caller chooses, then saves it to disk and wires the
 * handlers that work on it. Games, codes and pack numbers are plain arithmetic on row indexes, so
 * packs, registry, receptions and barcodes agree without any lookup. The constructor of Agency
 * fills the tables in memory, writes them to a temporary folder, runs one closing and keeps the
 * resulting contents. restore() copies those contents back, so that successive measurements can
 * start from the same tables.
 */
#include "GeneratedAgency.h"

#include "catalogue/tables/CatalogueTable.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closed/tables/ReceptionHistoryTable.h"
#include "closed/tables/RegistryFile.h"
#include "closing/Snapshots.h"
#include "config/AppConfig.h"
#include "config/SettingsRows.h"
#include "counting/StockComputation.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPacksTable.h"
#include "history/tables/SalesHistoryTable.h"
#include "packs/PackRegistry.h"
#include "settings/SettingsFile.h"
#include "store/Changeset.h"
#include "store/TableDescriptor.h"

#include <QDir>
#include <QRandomGenerator>

using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList Values { u"1"_s, u"2"_s, u"3"_s, u"5"_s, u"10"_s, u"20"_s };

// Writes the texts into consecutive columns from 0. Row 0 holds the header, so data rows start at
// 1.
void setRow(Table &table, int row, const QStringList &texts)
{
    for (int c = 0; c < texts.size(); ++c)
        table.setCell(c, row, texts[c]);
}

} // namespace

namespace GeneratedAgency {

QString gameCode(int game)
{
    return QString::number(1000 + game);
}

QString packNumber(int pack)
{
    // Pads with zeros to seven digits, so 42 gives 0000042. The width is a minimum: a longer
    // number would not be cut and would lengthen the barcode.
    return u"%1"_s.arg(pack, 7, 10, QChar(u'0'));
}

int openGame(const AgencySize &size, int i)
{
    // With 50, 500 or 5,000 games the step 7 shares no factor with the count, so every game comes
    // up once before one repeats. With 50 games, pack 1 gets game 7 and pack 8 gets 56 % 50 = 6.
    // The count must not be zero.
    return (i * 7) % size.games;
}

int closedGame(const AgencySize &size, int i)
{
    return (i * 13) % size.games;
}

int packGame(const AgencySize &size, int pack)
{
    if (pack <= size.openPacks)
        return openGame(size, pack);
    // Closed packs are numbered after the open ones, so the offset is taken off to get the closed
    // row. With 50 open and 200 closed packs of 50 games, pack 60 is closed row 10 and has game
    // 130 % 50 = 30.
    if (pack <= size.openPacks + size.closedPacks)
        return closedGame(size, pack - size.openPacks);
    return pack % size.games;
}

QString barcode(int game, int pack, int ticket)
{
    // Game 7, pack 1, ticket 14 gives 1007, 0000001, 014 and 00 joined: 16 digits.
    return gameCode(game) + packNumber(pack) + u"%1"_s.arg(ticket, 3, 10, QChar(u'0')) + u"00"_s;
}

void fill(AgencyData &data, const Ciphers &ciphers, const AgencySize &size)
{
    // The fixed seed gives the same tickets on every run, so timings of separate runs compare like
    // with like.
    QRandomGenerator random(20240501);
    Table &catalogue = data.catalogue;
    catalogue.reset(CatalogueTable::descriptor().header, size.games);
    for (int g = 0; g < size.games; ++g)
        setRow(catalogue, g + 1,
               { gameCode(g), u"ΠΑΙΧΝΙΔΙ %1"_s.arg(g), Values[g % Values.size()],
                 g % 10 == 0 ? u"1"_s : u"0"_s });

    Table &open = data.openPacks;
    open.reset(OpenPacksTable::descriptor().header, size.openPacks);
    for (int i = 1; i <= size.openPacks; ++i) {
        const int g = openGame(size, i);
        const QString value = Values[g % Values.size()];
        // A pack is worth 300 in all and its tickets count from 0: value 2 ends at ticket 149,
        // value 20 at 14. The random ticket below therefore stays inside its pack.
        const int last = int(300 / value.toInt()) - 1;
        const QString ticket = u"%1"_s.arg(int(random.bounded(last + 1)), 3, 10, QChar(u'0'));
        // Even rows put their ticket in column 6 and odd rows in column 5; the other of the two
        // stays empty and gets the yellow background.
        const bool fromEnd = i % 2 == 0;
        setRow(open, i,
               { QString::number(i), gameCode(g), u"ΠΑΙΧΝΙΔΙ %1"_s.arg(g), packNumber(i), value,
                 fromEnd ? QString() : ticket, fromEnd ? ticket : QString() });
        open.setCellColour(5, i, fromEnd ? u"#ffff00"_s : u"#ffffff"_s);
        open.setCellColour(6, i, fromEnd ? u"#ffffff"_s : u"#ffff00"_s);
    }

    Table &closed = data.closedPacks;
    closed.reset(ClosedPacksTable::descriptor().header, size.closedPacks);
    for (int i = 1; i <= size.closedPacks; ++i) {
        const int g = closedGame(size, i);
        setRow(closed, i,
               { QString::number(i), gameCode(g), u"ΠΑΙΧΝΙΔΙ %1"_s.arg(g), packNumber(size.openPacks + i),
                 Values[g % Values.size()], u"300"_s, u"%1/05/2024"_s.arg(1 + i % 28, 2, 10, QChar(u'0')),
                 QString::number(i % 90) });
        closed.setRowColour(i, Table::WindowColour);
    }

    // Every open and closed pack is registered, among many packs long gone.
    QString registry = u"#"_s;
    // Sets aside room for the leading mark and 32 characters per entry, to spare repeated
    // reallocation while appending. It is a capacity, not a limit.
    registry.reserve(1 + size.registeredPacks * 32);
    for (int i = 1; i <= size.registeredPacks; ++i) {
        // The game must come from packGame(), or the entry would not match the code and number in
        // the pack's own row.
        const int g = packGame(size, i);
        registry += PackRegistry::entry(ciphers.crypt2, gameCode(g), packNumber(i));
    }
    data.registry = registry;

    Table &history = data.salesHistory;
    history.reset(SalesHistoryTable::descriptor().header, size.historyRows);
    // Day and month both step with each row, so dates do not run in order; the year moves on every
    // 365 rows. Row 1000 reads 21/5/2012.
    for (int i = 1; i <= size.historyRows; ++i)
        setRow(history, i,
               { QString::number(i), u"%1/%2/20%3"_s.arg(1 + i % 28).arg(1 + i % 12).arg(10 + (i / 365) % 90),
                 u"21:30:00"_s, u"480"_s, u"39250,5"_s, u"2000"_s, u"600000"_s, u"639250,5"_s, u"1234,5"_s });

    Table &received = data.receptionHistory;
    received.reset(ReceptionHistoryTable::descriptor().header, size.receptions);
    for (int i = 1; i <= size.receptions; ++i) {
        const int g = packGame(size, i);
        setRow(received, i,
               { QString::number(i), u"%1/05/2024"_s.arg(1 + i % 28, 2, 10, QChar(u'0')), u"10:15:00"_s,
                 gameCode(g), u"ΠΑΙΧΝΙΔΙ %1"_s.arg(g), packNumber(i), Values[g % Values.size()],
                 i % 3 == 0 ? u"ΠΩΛΗΘΗΚΕ"_s : QString() });
    }
    SettingsRows::complete(data.settingsTable);
    data.settings.setValue(SettingsRow::Registry, u"1"_s);
    // The baseline of the last closing: every pack as it is now.
    Snapshots::buildStock(data.openPacks, data.closedPacks, data.stockSnapshot);
    data.lastCount = QString::number(325 * size.closedPacks);
}

void writeDataFolder(const AgencyData &data, const Ciphers &ciphers, const QString &dataDir)
{
    DataStore store(dataDir);
    QDir().mkpath(dataDir);
    store.createDataFolder();
    Changeset changes;
    // Tables without a file name have nothing to be saved to. The settings table is left out here
    // because SettingsFile adds the settings below.
    for (const AgencyData::TableSlot &slot : data.tables()) {
        if (!slot.descriptor->file.isEmpty() && slot.table != &data.settingsTable)
            changes.addTable(*slot.descriptor, *slot.table);
    }
    SettingsFile::addTo(changes, data, ciphers.crypt1);
    // The entries were already made with crypt2 in fill(), so the text goes in as it is, while the
    // last count is encrypted here.
    changes.addText(RegistryFile::descriptor(), data.registry);
    changes.addLines(CountFiles::lastCount(), { ciphers.crypt1.encrypt(data.lastCount) });
    store.commit(changes);
}

} // namespace GeneratedAgency

// Members are initialised in the order the header declares them, not the order listed here. The
// folder must stay declared before the store that uses its path, and each handler after the ones
// passed to it.
Agency::Agency(const AgencySize &agencySize)
    : size(agencySize)
    , ciphers(AppConfig::defaults().cipherKey)
    , store(folder.path() + u"/Velkaro/"_s, folder.path() + u"/tamiodata/"_s)
    , counting(data, store, ciphers.crypt2, session)
    , exchange(store, ciphers.crypt1)
    , receptions(data, store, ciphers.crypt1, ciphers.crypt2, session, clock, counting, exchange)
    , closing(data, store, ciphers.crypt1, session, clock, counting, exchange, receptions, printer)
    , actions(data, store, ciphers.crypt1, session, clock, counting)
{
    QDir().mkpath(exchange.folder());
    QDir().mkpath(folder.path() + u"/Cloud/"_s);
    GeneratedAgency::fill(data, ciphers, size);
    // Saved as the running program keeps them, so every handler finds its files.
    GeneratedAgency::writeDataFolder(data, ciphers, store.dataDir());
    Changeset backup;
    backup.addTable(OpenPacksTable::backup(), data.openPacks, DataStore::Cloud::Skip);
    store.commit(backup);
    // Cloud copying is switched on only now, after the initial files are saved.
    store.setCloud(true, folder.path() + u"/Cloud/"_s);
    counting.updateTotals(StockComputation::compute(data, false));
    // As every day after the first: the reception states, snapshots and statistics as a
    // closing left them, so that the next closing changes only what changed since.
    closing.close();
    data.mailLog.setLines({});
    // Taken after the closing, so restore() returns to the tables as it left them, not to the bare
    // output of fill().
    openContent = data.openPacks.content();
    closedContent = data.closedPacks.content();
    receivedContent = data.receptionHistory.content();
    historyContent = data.salesHistory.content();
    registry = data.registry;
}

// Puts back four tables and the registry, and empties the mail log. The catalogue, settings, stock
// snapshot, last count and the files on disk are not rewritten here.
void Agency::restore()
{
    data.openPacks.setContent(openContent);
    data.closedPacks.setContent(closedContent);
    data.receptionHistory.setContent(receivedContent);
    data.salesHistory.setContent(historyContent);
    data.registry = registry;
    data.mailLog.setLines({});
    // Must come after the tables are back, since the totals are computed from their current rows.
    counting.updateTotals(StockComputation::compute(data, false));
}
