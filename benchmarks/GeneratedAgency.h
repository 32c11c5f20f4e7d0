#pragma once

// An agency of a chosen size, generated the same way every time, with every handler that
// changes it, kept in a temporary data folder (set TMPDIR to measure on another disk).

#include "agency/AgencyData.h"
#include "closed/ClosedPackActions.h"
#include "closed/Receptions.h"
#include "closing/ShiftClosing.h"
#include "counting/Counting.h"
#include "model/SessionState.h"
#include "model/Table.h"
#include "model/TextCipher.h"
#include "seams/Clock.h"
#include "seams/Printer.h"
#include "store/DataStore.h"
#include "till/ExchangeFiles.h"

#include <QString>
#include <QTemporaryDir>

/// How many of each thing the agency holds. `times(10)` is ten times a busy shop: 500 games,
/// 500 open packs, 2,000 closed packs, a registry of 20,000, 10,000 history rows and 20,000
/// receptions.
struct AgencySize
{
    int games = 0;
    int openPacks = 0;
    int closedPacks = 0;
    int registeredPacks = 0;
    int historyRows = 0;
    int receptions = 0;

    static AgencySize times(int factor)
    {
        return { 50 * factor, 50 * factor, 200 * factor, 2000 * factor, 1000 * factor, 2000 * factor };
    }
};

namespace GeneratedAgency {

QString gameCode(int game);
QString packNumber(int pack);
/// Open packs use pack numbers 1 to openPacks, closed packs the next closedPacks numbers.
int openGame(const AgencySize &size, int i);
int closedGame(const AgencySize &size, int i);
/// The game of pack number @p pack: an open or closed pack's, else one of the rest. The
/// receptions and the registry hold pack numbers 1, 2, ... with these games, so every open
/// and closed pack has its reception row.
int packGame(const AgencySize &size, int pack);
QString barcode(int game, int pack, int ticket);

/// Fills every table of @p data: the catalogue, open packs (half sold from the end), closed
/// packs, a registry holding every open and closed pack among many long gone, the sales
/// history, the receptions (every third sold), the settings with the registry on, and the
/// stock snapshot of the last closing as the packs stand now.
void fill(AgencyData &data, const Ciphers &ciphers, const AgencySize &size);

/// Writes every file the program reads at start into @p dataDir (created when missing).
void writeDataFolder(const AgencyData &data, const Ciphers &ciphers, const QString &dataDir);

} // namespace GeneratedAgency

class NoPrinter : public Printer
{
public:
    bool printLines(const QStringList &) override { return true; }
    bool printTable(const PrintedTable &) override { return true; }
};

/// The generated agency, its folders, its handlers, and the content of every table it
/// started with.
class Agency
{
public:
    explicit Agency(const AgencySize &size);

    /// Puts the tables back as generated.
    void restore();

    const AgencySize size;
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
};
