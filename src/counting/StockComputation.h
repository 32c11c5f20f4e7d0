#pragma once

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

/// compute(), and "kleista.zel" with its cloud copy added to @p changes when the closed packs
/// changed, for an action that saves more files with it.
StockTotals computeInto(Changeset &changes, AgencyData &data, bool firstRegistrationPending);

/// compute(), then saves "kleista.zel" with its cloud copy when the closed packs changed.
/// A FileError from the save propagates; the tables keep their new content.
StockTotals run(AgencyData &data, const DataStore &store, bool firstRegistrationPending);

/// The bottom bar after closed packs came or went without a computation (a reception, a pack
/// sold whole or sent back): the closed total is 300 for every row with a game code, the stock
/// total the open total shown plus that; the shift sales stay as they were.
StockTotals withClosedPacks(StockTotals shown, const Table &closedPacks);

/// The last ticket number of a pack of ticket value @p value ("1" → 299 ... "20" → 14),
/// compared as exact text; nothing for any other text.
std::optional<int> lastTicketNumber(const QString &value);

/// Number of bags for @p tickets tickets of a bag game: tickets / 5 rounded to the nearest
/// whole number (halves to even), plus one when the fraction is non-zero and below one half.
/// For zero or more tickets this is the count divided by 5 rounded up; a negative count's
/// fraction is negative and so always adds one.
long long bagCount(long long tickets);

} // namespace StockComputation
