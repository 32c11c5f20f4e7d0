// Saves one action after another in a data folder until it is killed:
//
//     velkaro-commit-child MODE DATA-FOLDER
//
// Prints "ready" once it is about to save, then "committed N" after every commit that
// returned. The kill test (tst_commitkill) kills it at random moments and checks the folder.

#include "CommitChildActions.h"

#include "agency/AgencyData.h"
#include "catalogue/tables/CatalogueTable.h"
#include "closed/tables/ClosedPacksTable.h"
#include "counting/OpenPackScan.h"
#include "counting/tables/OpenPacksTable.h"
#include "store/AppConfig.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "store/FileError.h"
#include "store/TableFile.h"
#include "store/TextCipher.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

int saveSixTables(const DataStore &store)
{
    using namespace CommitChildActions;
    std::vector<std::unique_ptr<Table>> tables;
    for (const TableShape &shape : sixTableShapes) {
        tables.push_back(std::make_unique<Table>(shape.fileName));
        fillTable(*tables.back(), shape);
    }
    // Goes on from the generation on disk, so that every run writes new content.
    qint64 generation = 0;
    QFile first(store.dataPath(sixTableShapes.front().fileName));
    if (first.open(QIODevice::ReadOnly)) {
        Table loaded(QStringLiteral("loaded"));
        if (TableFile::fromBytes(loaded, first.readAll(), nullptr))
            generation = generationOf(loaded, sixTableShapes.front()).value_or(0);
    }

    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        ++generation;
        Changeset changes;
        for (std::size_t i = 0; i < tables.size(); ++i) {
            stamp(*tables[i], generation);
            changes.addTable(sixTableShapes[i].fileName, *tables[i], DataStore::Cloud::Skip);
        }
        store.commit(changes);
        std::printf("committed %lld\n", static_cast<long long>(generation));
        std::fflush(stdout);
    }
}

int scanOpeningClosedPacks(const DataStore &store)
{
    using namespace CommitChildActions;
    const Ciphers ciphers(AppConfig::defaults().cipherKey);
    std::puts("ready");
    std::fflush(stdout);
    for (qint64 round = 1;; ++round) {
        AgencyData data;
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
            if (i + 1 < packs.size())
                data.closedPacks.appendRow();
        }
        // Both packs closed, nothing counted.
        Changeset closed;
        closed.addTable(ClosedPacksTable::descriptor().file, data.closedPacks, DataStore::Cloud::Skip);
        closed.addTable(OpenPacksTable::descriptor().file, data.openPacks, DataStore::Cloud::Skip);
        store.commit(closed);
        // The scan opens the first one.
        const ScanOutcome outcome = OpenPackScan::scanAndSave(data, store, ciphers.crypt2,
                                                              ScannedGame + OpenedPack + QStringLiteral("04500"),
                                                              0, false);
        if (outcome.status != ScanOutcome::Status::Placed || !outcome.stock->closedPacksChanged) {
            std::fputs("the scan did not open the closed pack\n", stderr);
            return 1;
        }
        std::printf("committed %lld\n", static_cast<long long>(round));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: velkaro-commit-child MODE DATA-FOLDER\n", stderr);
        return 2;
    }
    const QString mode = arguments.at(1);
    DataStore store(arguments.at(2));
    try {
        store.createDataFolder();
        store.recover();
        if (mode == CommitChildActions::SixTables)
            return saveSixTables(store);
        if (mode == CommitChildActions::ScanOpensClosedPack)
            return scanOpeningClosedPacks(store);
    } catch (const FileError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    std::fprintf(stderr, "unknown mode %s\n", qPrintable(mode));
    return 2;
}
