// Saves one action after another in a data folder until it is killed:
//
//     velkaro-commit-child MODE DATA-FOLDER EXCHANGE-FOLDER
//
// Prints "ready" once it is about to save, then "committed N" after every commit that
// returned. The kill test (tst_commitkill) kills it at random moments and checks the folder.

#include "CommitChildActions.h"
#include "agency/AgencyData.h"
#include "agency/DataLoader.h"
#include "backup/BackupArchive.h"
#include "backup/Restore.h"
#include "catalogue/tables/CatalogueTable.h"
#include "closed/Receptions.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closing/ShiftClosing.h"
#include "config/AppConfig.h"
#include "config/SettingsRows.h"
#include "counting/Counting.h"
#include "counting/OpenPackScan.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPacksTable.h"
#include "history/tables/SalesHistoryTable.h"
#include "model/SessionState.h"
#include "model/TextCipher.h"
#include "seams/Clock.h"
#include "seams/Printer.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "store/FileError.h"
#include "store/TableFile.h"
#include "till/ExchangeFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Every table is stamped with the same generation and all of them go into one changeset, so a
// folder whose tables disagree on the generation shows a commit that was only partly applied. The
// loop has no exit of its own: it ends with the kill or with an exception that leaves commit().
int saveSixTables(const DataStore &store)
{
    using namespace CommitChildActions;
    // Kept in the order of sixTableShapes, since the save loop uses one index for both the table
    // and its file name.
    std::vector<std::unique_ptr<Table>> tables;
    for (const TableShape &shape : sixTableShapes) {
        tables.push_back(std::make_unique<Table>(shape.fileName));
        fillTable(*tables.back(), shape);
    }
    // Goes on from the generation on disk, so that every run writes new content.
    // Closed before the saves: on Windows a file held open cannot be replaced.
    qint64 generation = 0;
    {
        QFile first(store.dataPath(sixTableShapes.front().fileName));
        if (first.open(QIODevice::ReadOnly)) {
            Table loaded(QStringLiteral("loaded"));
            // A file that is missing, cannot be parsed or carries no generation leaves the count
            // at 0, so the first commit is then generation 1. Only the first table is asked, which
            // relies on all of them having been saved together.
            if (TableFile::fromBytes(loaded, first.readAll(), nullptr))
                generation = generationOf(loaded, sixTableShapes.front()).value_or(0);
        }
    }

    std::puts("ready");
    // Output to a pipe is buffered in blocks, so without the flush a kill would take lines with it
    // that were already printed, and the reader would wait for "ready" in vain.
    std::fflush(stdout);
    for (;;) {
        ++generation;
        Changeset changes;
        for (std::size_t i = 0; i < tables.size(); ++i) {
            stamp(*tables[i], generation);
            changes.addTable(sixTableShapes[i].fileName, *tables[i], DataStore::Cloud::Skip);
        }
        store.commit(changes);
        // Printed only after commit() has returned, so the folder may be ahead of the output but
        // not behind it: when the last line read is "committed 7", the folder can already hold 8.
        std::printf("committed %lld\n", static_cast<long long>(generation));
        std::fflush(stdout);
    }
}

// Each round makes two commits: one that puts the folder back to two closed packs, and the scan's
// own, which opens the first of them. Only the second is announced, so after a kill the folder may
// hold either state whatever the last round number was.
int scanOpeningClosedPacks(const DataStore &store)
{
    using namespace CommitChildActions;
    const Ciphers ciphers(AppConfig::defaults().cipherKey);
    std::puts("ready");
    std::fflush(stdout);
    for (qint64 round = 1;; ++round) {
        // Built anew each round, so nothing the previous scan changed in memory reaches the next
        // one.
        AgencyData data;
        // Row 0 holds the captions, so the row appended here is row 1, the first with data.
        data.catalogue.reset(CatalogueTable::descriptor().header, 0);
        data.catalogue.appendRow();
        data.catalogue.setCell(0, 1, ScannedGame);
        data.catalogue.setCell(1, 1, QStringLiteral("ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"));
        data.catalogue.setCell(2, 1, QStringLiteral("2"));
        data.catalogue.setCell(3, 1, QStringLiteral("0"));
        const QStringList packs { OpenedPack, KeptPack };
        for (int i = 0; i < packs.size(); ++i) {
            data.closedPacks.setCell(0, i + 1, QString::number(i + 1));
            data.closedPacks.setCell(1, i + 1, ScannedGame);
            data.closedPacks.setCell(3, i + 1, packs[i]);
            data.closedPacks.setCell(6, i + 1, QStringLiteral("01/03/2026"));
            // A row is added only between packs: the new table is expected to have row 1 already.
            // With two packs, row 1 is written, row 2 appended and written, and no blank row is
            // left at the end.
            if (i + 1 < packs.size())
                data.closedPacks.appendRow();
        }
        // Both packs closed, nothing counted.
        Changeset closed;
        // The open packs are saved along with the closed ones, because the pack opened in the
        // previous round must leave that file in the same step as it returns to the closed packs.
        closed.addTable(ClosedPacksTable::descriptor().file, data.closedPacks, DataStore::Cloud::Skip);
        closed.addTable(OpenPacksTable::descriptor().file, data.openPacks, DataStore::Cloud::Skip);
        store.commit(closed);
        // The scan opens the first one.
        const ScanOutcome outcome
            = OpenPackScan::scanAndSave(data, store, ciphers.crypt2, SessionState(),
                                        ScannedGame + OpenedPack + QStringLiteral("04500"), 0, false);
        // A scan that did anything else would make the rounds prove nothing, so the run stops. The
        // order of the two tests matters: stock is looked at only once the status is known to be
        // Placed.
        if (outcome.status != ScanOutcome::Status::Placed || !outcome.stock->closedPacksChanged) {
            std::fputs("the scan did not open the closed pack\n", stderr);
            return 1;
        }
        std::printf("committed %lld\n", static_cast<long long>(round));
        std::fflush(stdout);
    }
}

// Reports every print as done and discards it, so that a closing can run without a printer.
class NoPrinter : public Printer
{
public:
    bool printLines(const QStringList &) override { return true; }
    bool printTable(const PrintedTable &) override { return true; }
};

// Fills the row from column 0 on; columns beyond the end of the list keep what they held.
void setRow(Table &table, int row, const QStringList &texts)
{
    for (int c = 0; c < texts.size(); ++c)
        table.setCell(c, row, texts[c]);
}

/// The agency of the first run: the starting stock recorded, saved as one action.
void seedAgency(AgencyData &data, const DataStore &store, const TextCipher &crypt1)
{
    data.catalogue.reset(CatalogueTable::descriptor().header, 2);
    setRow(data.catalogue, 1,
           { QStringLiteral("0200"), QStringLiteral("ΧΡΥΣΟ"), QStringLiteral("2"), QStringLiteral("0") });
    setRow(data.catalogue, 2,
           { QStringLiteral("0500"), QStringLiteral("ΑΣΤΕΡΙ"), QStringLiteral("5"), QStringLiteral("0") });
    // Three rows are the captions and two packs.
    data.openPacks.setRowCount(3);
    setRow(data.openPacks, 1,
           { QStringLiteral("1"), QStringLiteral("0200"), QStringLiteral("ΧΡΥΣΟ"), QStringLiteral("0000001"),
             QStringLiteral("2"), QString(), QStringLiteral("149") });
    setRow(data.openPacks, 2,
           { QStringLiteral("2"), QStringLiteral("0500"), QStringLiteral("ΑΣΤΕΡΙ"), QStringLiteral("0000002"),
             QStringLiteral("5"), QString(), QStringLiteral("59") });
    data.closedPacks.setRowCount(3);
    setRow(data.closedPacks, 1,
           { QStringLiteral("1"), QStringLiteral("0200"), QStringLiteral("ΧΡΥΣΟ"), QStringLiteral("0000003"),
             QStringLiteral("2"), QStringLiteral("300") });
    setRow(data.closedPacks, 2,
           { QStringLiteral("2"), QStringLiteral("0500"), QStringLiteral("ΑΣΤΕΡΙ"), QStringLiteral("0000004"),
             QStringLiteral("5"), QStringLiteral("300") });
    // The figures agree with the packs above: tickets 0 to 149 at 2 and 0 to 59 at 5 make 300
    // each, so 600 open; the two closed packs of 300 make another 600; the total is 1200, which is
    // also the last count set below.
    setRow(data.salesHistory, 1,
           { QStringLiteral("1"), QStringLiteral("1/3/2026"), QStringLiteral("08:00:00"), QStringLiteral("2"),
             QStringLiteral("600"), QStringLiteral("2"), QStringLiteral("600"), QStringLiteral("1200"),
             QStringLiteral("0") });
    data.setLastCount(QStringLiteral("1200"));
    // One changeset for everything, because closeShifts() takes a total in the first history row
    // as the sign that the folder is seeded. Saved apart, a kill in between could leave that sign
    // without the packs or the last count.
    Changeset changes;
    changes.addTable(CatalogueTable::descriptor(), data.catalogue, DataStore::Cloud::Skip);
    changes.addTable(OpenPacksTable::descriptor(), data.openPacks, DataStore::Cloud::Skip);
    changes.addTable(ClosedPacksTable::descriptor(), data.closedPacks, DataStore::Cloud::Skip);
    changes.addTable(SalesHistoryTable::descriptor(), data.salesHistory, DataStore::Cloud::Skip);
    changes.addLines(CountFiles::lastCount(), { crypt1.encrypt(data.lastCount) });
    store.commit(changes);
}

// The number printed counts the closings of this run and starts at 1 again in the next, while the
// sales history goes on growing in the folder.
int closeShifts(DataStore &store, bool withTill)
{
    const Ciphers ciphers(AppConfig::defaults().cipherKey);
    AgencyData data;
    // Goes on from what the folder holds, as the program does at its next start.
    DataLoader loader(data, store, ciphers.crypt1);
    loader.loadTablesAndTexts();
    SettingsRows::complete(data.settingsTable);
    if (data.salesHistory.cell(SalesHistoryTable::Total, 1).isEmpty())
        seedAgency(data, store, ciphers.crypt1);

    SessionState session;
    Clock clock;
    NoPrinter printer;
    // Built in order of need: the receptions take the counting and the exchange files, and the
    // closing takes all three.
    Counting counting(data, store, ciphers.crypt2, session);
    const ExchangeFiles exchange(store, ciphers.crypt1);
    Receptions receptions(data, store, ciphers.crypt1, ciphers.crypt2, session, clock, counting, exchange);
    ShiftClosing closing(data, store, ciphers.crypt1, session, clock, counting, exchange, receptions,
                         printer);
    std::puts("ready");
    std::fflush(stdout);
    for (qint64 round = 1;; ++round) {
        // A ticket of each open pack sold since the last closing.
        for (int r = 1; r <= 2; ++r) {
            // Counts down by one each round, 149 to 148 and so on to 0. From 0, or from a cell
            // that holds no number, it goes to 40, so the rounds can go on without end.
            const int to = data.openPacks.cell(OpenPacksTable::To, r).toInt();
            data.openPacks.setCell(OpenPacksTable::To, r, QString::number(to > 0 ? to - 1 : 40));
        }
        ShiftTillDetails details;
        if (withTill) {
            // The closing appends its history row after the last one.
            const int historyRow = data.salesHistory.rowCount();
            // Till figure and operator are derived from the row number alone, so the expected
            // values of any history row can be worked out again from its position. With the
            // captions and one closing present, rowCount() is 2 and the new row is row 2.
            details.tillAsked = true;
            details.till = CommitChildActions::tillOf(historyRow);
            details.operatorName = CommitChildActions::operatorOf(historyRow);
        }
        if (!closing.close(details).closed) {
            std::fputs("the shift was not closed\n", stderr);
            return 1;
        }
        std::printf("committed %lld\n", static_cast<long long>(round));
        std::fflush(stdout);
    }
}

int receivePacks(DataStore &store)
{
    using namespace CommitChildActions;
    const Ciphers ciphers(AppConfig::defaults().cipherKey);
    AgencyData data;
    // Goes on from what the folder holds, as the program does at its next start.
    DataLoader loader(data, store, ciphers.crypt1);
    loader.loadTablesAndTexts();
    SettingsRows::complete(data.settingsTable);
    // Replaces the loaded catalogue in memory with the one game that is received here.
    data.catalogue.reset(CatalogueTable::descriptor().header, 1);
    setRow(data.catalogue, 1,
           { ReceivedGame, QStringLiteral("ΤΡΙΦΥΛΛΙ"), QStringLiteral("5"), QStringLiteral("0") });

    SessionState session;
    Clock clock;
    Counting counting(data, store, ciphers.crypt2, session);
    counting.recompute();
    const ExchangeFiles exchange(store, ciphers.crypt1);
    Receptions receptions(data, store, ciphers.crypt1, ciphers.crypt2, session, clock, counting, exchange);
    qint64 received = 0;
    // Rows without a code are not counted, so a blank first row of a new folder gives 0. Packs are
    // numbered without gaps from 1, which makes the count also the last number used.
    for (int r = 1; r < data.closedPacks.rowCount(); ++r)
        received += data.closedPacks.cell(ClosedPacksTable::Code, r).isEmpty() ? 0 : 1;
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        ++received;
        // Padded with zeros to seven digits: after 11 packs in the folder the next is 0000012.
        const QString pack = QStringLiteral("%1").arg(received, 7, 10, QLatin1Char('0'));
        const ReceptionOutcome outcome = receptions.receive(ReceivedGame + pack + QStringLiteral("00042"));
        // A pack that was saved while the till's files failed counts as a failure too, since
        // "committed" stands for both here.
        if (outcome.status != ReceptionOutcome::Status::Received || outcome.exchangeError) {
            std::fputs("the pack was not received with the till's files\n", stderr);
            return 1;
        }
        std::printf("committed %lld\n", static_cast<long long>(received));
        std::fflush(stdout);
    }
}

// Restores two archives in turn, so each commit replaces the whole set of tables with that of the
// other generation.
int restoreArchives(DataStore &store)
{
    using namespace CommitChildActions;
    // Beside the data folder, not in it: a data folder /tmp/x/data gives /tmp/x/archives.
    const QString archiveFolder = QDir::cleanPath(store.dataDir() + QStringLiteral("/../archives"));
    QStringList archives;
    for (const qint64 generation : { 1, 2 }) {
        Backup::Snapshot snapshot;
        snapshot.kind = Backup::Kind::Closing;
        // Fixed times, 1 and 2 March 2026 at 10:00, so that a later run arrives at the same
        // archive names and finds the files already there.
        snapshot.taken = QDateTime(QDate(2026, 3, int(generation)), QTime(10, 0));
        snapshot.programVersion = QStringLiteral("test");
        const QString path = QDir(archiveFolder).filePath(Backup::archiveName(snapshot));
        if (!QFile::exists(path)) {
            for (const TableShape &shape : sixTableShapes) {
                Table table(shape.fileName);
                fillTable(table, shape);
                stamp(table, generation);
                snapshot.files.append({ shape.fileName, TableFile::toBytes(table) });
            }
            // Done before "ready", so that a kill timed from that line meets the restores and not
            // the making of the archives.
            Backup::write(snapshot, archiveFolder);
        }
        archives << path;
    }
    std::puts("ready");
    std::fflush(stdout);
    for (qint64 round = 0;; ++round) {
        // Rounds 0, 1, 2 give generations 1, 2, 1. The number printed therefore alternates and
        // does not rise as in the other modes.
        const qint64 generation = 1 + round % 2;
        const Backup::Checked checked = Backup::read(archives[generation - 1]);
        if (!checked.good) {
            std::fprintf(stderr, "the archive does not check: %s\n", qPrintable(checked.problem));
            return 1;
        }
        store.commit(Restore::changesetFor(checked.snapshot, store));
        std::printf("committed %lld\n", static_cast<long long>(generation));
        std::fflush(stdout);
    }
}

} // namespace

// Returns 2 for a wrong call and 1 when an action or a file fails. Errors go to stderr, which
// leaves stdout to the "ready" and "committed" lines.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: velkaro-commit-child MODE DATA-FOLDER EXCHANGE-FOLDER\n", stderr);
        return 2;
    }
    const QString mode = arguments.at(1);
    DataStore store(arguments.at(2), arguments.at(3));
    try {
        store.createDataFolder();
        // Comes before any mode reads the folder, because the previous run may have been killed in
        // the middle of a commit.
        store.recover();
        if (mode == CommitChildActions::SixTables)
            return saveSixTables(store);
        if (mode == CommitChildActions::ScanOpensClosedPack)
            return scanOpeningClosedPacks(store);
        if (mode == CommitChildActions::ShiftClosing || mode == CommitChildActions::ShiftClosingWithTill)
            return closeShifts(store, mode == CommitChildActions::ShiftClosingWithTill);
        if (mode == CommitChildActions::Reception)
            return receivePacks(store);
        if (mode == CommitChildActions::RestoreArchives)
            return restoreArchives(store);
    } catch (const FileError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    std::fprintf(stderr, "unknown mode %s\n", qPrintable(mode));
    return 2;
}
