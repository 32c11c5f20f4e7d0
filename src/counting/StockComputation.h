#pragma once

#include "packs/PackKey.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class AgencyData;
class Changeset;
class DataStore;
class Table;

/// The texts of the bottom bar after a stock computation, and whether the closed packs changed.
struct StockTotals
{
    QString openTotal = QStringLiteral("0"); // "ΑΝΟΙΧΤΑ"
    QString closedTotal = QStringLiteral("0"); // "ΚΛΕΙΣΤΑ"
    QString stockTotal = QStringLiteral("0"); // "ΣΥΝΟΛΟ"
    QString shiftSales = QStringLiteral("0"); // "ΠΩΛΗΣΕΙΣ"
    /// Opened packs were taken out of `kleistagrid`, which then needs saving.
    bool closedPacksChanged = false;
};

/// What the last stock computation found, kept by the counting between scans: the
/// computation after a scan then recounts only the row the scan wrote, as long as no other
/// text of the open packs, the closed packs or the catalogue changed since. The full
/// computation stays the reference; the two give the same tables and totals.
class StockMemo
{
    friend struct StockMemoAccess;
    bool m_valid = false;
    const AgencyData *m_data = nullptr;
    quint64 m_openRevision = 0;
    quint64 m_closedRevision = 0;
    quint64 m_catalogueRevision = 0;
    QList<qint64> m_rowMoney; // units of Money per open row, 0 for a row not present
    qint64 m_openTotal = 0;
    int m_closedPacks = 0;
    QSet<QString> m_bagGames; // as of m_catalogueRevision
    // Every closed row's pack, viewing the cells of the closed packs as of m_closedRevision;
    // built when first needed.
    QSet<PackKey> m_closedKeys;
    bool m_closedKeysBuilt = false;
};

/// The stock computation: tickets and money of every open pack, the opened
/// packs taken out of the closed packs, the closed total at 300 a pack, the stock total and
/// the shift sales against the last-count total.
namespace StockComputation {

/// Every closed pack counts this much, whatever its ticket value.
inline constexpr int ClosedPackEuro = 300;

/// Rewrites columns 7 and 8 of the open packs and takes opened packs out of `kleistagrid`,
/// in memory only. @p firstRegistrationPending is true while the first registration
/// "ΠΡΩΤΗ ΚΑΤΑΧΩΡΗΣΗ" is due; the shift sales then read "0".
StockTotals compute(AgencyData &data, bool firstRegistrationPending);
/// compute(), keeping in @p memo what the computation after the next scan needs.
StockTotals compute(AgencyData &data, bool firstRegistrationPending, StockMemo &memo);

/// True when @p memo still describes @p data: asked before a scan writes its row.
bool memoHolds(const StockMemo &memo, const AgencyData &data);
/// The computation after a scan that wrote only @p row of the open packs (its texts, or a new
/// row at the end) when memoHolds() was true before it: the same tables and totals as
/// compute(), from that row alone, unless the scan opened a closed pack (then compute()).
StockTotals computeAfterScan(AgencyData &data, bool firstRegistrationPending, int row, StockMemo &memo);
/// computeInto() for an action that saves more files with it (a closing): when @p memo
/// holds, the tables are as the last computation left them and only the totals are made
/// again (the last count may have changed); otherwise the full computation, keeping the memo.
StockTotals computeInto(Changeset &changes, AgencyData &data, bool firstRegistrationPending, StockMemo &memo);
/// Records that @p data as it stands now is what @p memo describes (after the scan's own
/// renumbering, which changes no count).
void settleMemo(StockMemo &memo, const AgencyData &data);

/// compute(), and "kleista.zel" with its cloud copy added to @p changes when the closed packs
/// changed, for an action that saves more files with it.
StockTotals computeInto(Changeset &changes, AgencyData &data, bool firstRegistrationPending);

/// compute(), then saves "kleista.zel" with its cloud copy when the closed packs changed.
/// A FileError from the save propagates, and the tables are put back as they were.
StockTotals run(AgencyData &data, const DataStore &store, bool firstRegistrationPending);

/// The bottom bar after closed packs came or went without a computation (a reception, a pack
/// sold whole or sent back): the closed total is 300 for every row with a game code, the stock
/// total the open total shown plus that; the shift sales stay as they were.
StockTotals withClosedPacks(StockTotals shown, const Table &closedPacks);

/// The last ticket number of a pack of ticket value @p value ("1" → 299 ... "20" → 14),
/// compared as exact text; nothing for any other text.
std::optional<int> lastTicketNumber(QStringView value);

/// Number of bags for @p tickets tickets of a bag game: tickets / 5 rounded to the nearest
/// whole number (halves to even), plus one when the fraction is non-zero and below one half.
/// For zero or more tickets this is the count divided by 5 rounded up; a negative count's
/// fraction is negative and so always adds one.
long long bagCount(long long tickets);

} // namespace StockComputation
