#include "counting/StockComputation.h"

#include "agency/AgencyData.h"
#include "agency/AgencyTransaction.h"
#include "catalogue/tables/CatalogueRow.h"
#include "closed/tables/ClosedPackRow.h"
#include "closed/tables/ClosedPacksTable.h"
#include "counting/tables/OpenPackRow.h"
#include "model/Cells.h"
#include "model/Money.h"
#include "packs/PackKey.h"
#include "store/Changeset.h"
#include "store/DataStore.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

/// Codes of the catalogue rows flagged as bag games.
QSet<QString> bagGames(const Table &catalogue)
{
    QSet<QString> codes;
    for (int r = 1; r < catalogue.rowCount(); ++r) {
        const CatalogueRow game(catalogue, r);
        if (game.isBagGame())
            codes.insert(game.code().toString());
    }
    return codes;
}

/// Ticket values read once per computation: a table holds only a handful of distinct ones.
class ValueCache
{
public:
    Money value(QStringView text)
    {
        for (const auto &[known, money] : std::as_const(m_values)) {
            if (known == text)
                return money;
        }
        const Money money = Cells::ticketValue(text);
        if (m_values.size() < 16)
            m_values.append({ text.toString(), money });
        return money;
    }

private:
    QList<std::pair<QString, Money>> m_values;
};

struct PackCount
{
    long long pieces = 0; // tickets, or bags for a bag game
    Money money;
};

/// Tickets and money of one open-packs row from its texts.
PackCount countPack(const RowTexts &texts, const QSet<QString> &bags, ValueCache &values)
{
    const OpenPackRow row(texts);
    const QStringView valueText = row.value();
    const QStringView from = row.from();
    const QStringView to = row.to();
    const Money value = values.value(valueText);
    const long long f = row.fromNumber();
    long long g = row.toNumber();
    const std::optional<int> last = StockComputation::lastTicketNumber(valueText);

    // Each rule may override the one before.
    if (from == u"000" && !row.isLoose() && g <= 0 && last)
        g = *last;
    if (f != 0 && to.isEmpty() && last)
        g = *last;
    if (f != 0 && row.isLoose())
        g = f;
    if (to == u"000" && from == u"000")
        g = 0;

    long long pieces = g - f + 1;
    if (!bags.isEmpty() && bags.contains(row.code().toString()))
        pieces = StockComputation::bagCount(pieces);
    return { pieces, value.times(pieces) };
}

/// Tickets and money of one open pack written to its computed cells.
PackCount countRow(Table &open, int r, const QSet<QString> &bags, ValueCache &values)
{
    const PackCount count = countPack(open.rowView(r).texts, bags, values);
    OpenPackRowWriter(open, r).setCount(count.pieces, count.money);
    return count;
}

/// Tickets and money of every numbered open pack (its computed cells); returns the open total.
/// @p rowMoney, when given, receives each row's money (0 for a row not numbered).
Money countOpenPacks(Table &open, const QSet<QString> &bags, QList<qint64> *rowMoney)
{
    ValueCache values;
    Money total;
    if (rowMoney)
        rowMoney->fill(0, open.rowCount());
    for (int r = 1; r < open.rowCount(); ++r) {
        if (!OpenPackRow(open, r).isNumbered())
            continue;
        const PackCount count = countRow(open, r, bags, values);
        total += count.money;
        if (rowMoney)
            (*rowMoney)[r] = count.money.units();
    }
    return total;
}

/// Takes every closed pack that also appears among the open packs out of `kleistagrid`.
///
/// Same result as visiting, for each open row in order, every matching closed row and removing
/// it while more than one data row is left (the last one is only emptied up to its date), but
/// with one pass over each table instead of comparing every open row with every closed row.
bool removeOpenedPacks(const Table &open, Table &closed)
{
    // A closed row is reached through the first open row of its pack. The keys view the
    // texts of these row copies (sharing the table's), which live until the end.
    QList<RowTexts> openRows;
    openRows.reserve(open.rowCount());
    QHash<PackKey, int> firstOpenRow;
    firstOpenRow.reserve(open.rowCount());
    for (int r = 1; r < open.rowCount(); ++r) {
        openRows.append(open.rowView(r).texts);
        const OpenPackRow row(openRows.last());
        if (!row.isPack())
            continue;
        const PackKey key = row.key();
        if (!firstOpenRow.contains(key))
            firstOpenRow.insert(key, r);
    }
    if (firstOpenRow.isEmpty())
        return false;

    struct Match
    {
        int openRow;
        int closedRow;
    };
    QList<Match> matches;
    bool anyUnmatched = false;
    for (int r = 1; r < closed.rowCount(); ++r) {
        const auto it = firstOpenRow.constFind(ClosedPackRow(closed, r).key());
        if (it == firstOpenRow.cend())
            anyUnmatched = true;
        else
            matches.append({ it.value(), r });
    }
    if (matches.isEmpty())
        return false;

    std::sort(matches.begin(), matches.end(), [](const Match &a, const Match &b) {
        return a.openRow != b.openRow ? a.openRow < b.openRow : a.closedRow < b.closedRow;
    });
    // When every data row is an opened pack, the one reached last is the only row left: it is
    // emptied and keeps its date and days.
    if (!anyUnmatched) {
        ClosedPackRowWriter(closed, matches.takeLast().closedRow).clearPack();
    }
    QList<int> removed;
    removed.reserve(matches.size());
    for (const Match &m : std::as_const(matches))
        removed.append(m.closedRow);
    std::sort(removed.begin(), removed.end(), std::greater<int>());
    for (int row : std::as_const(removed))
        closed.removeRow(row);
    return true;
}

void renumberClosedPacks(Table &closed)
{
    ClosedPacksTable::sortByNumber(closed);
    for (int r = 1; r < closed.rowCount(); ++r) {
        if (ClosedPackRow(closed, r).isNumbered())
            ClosedPackRowWriter(closed, r).setNumber(r);
        closed.setRowColour(r, Table::WindowColour);
    }
}

/// The bottom bar from the open total and the number of closed packs.
StockTotals totalsOf(const AgencyData &data, Money open, int closedPacks, bool firstRegistrationPending)
{
    StockTotals totals;
    totals.openTotal = open.toString();
    const Money closed = Money::fromEuro(StockComputation::ClosedPackEuro).times(closedPacks);
    totals.closedTotal = closed.toString();
    const Money stock = closed + open;
    totals.stockTotal = stock.toString();
    totals.shiftSales = (Money::parse(data.lastCount) - stock).toString();

    // No sales before the first registration, nor while nothing has been scanned.
    const Table &openPacks = data.openPacks;
    if (firstRegistrationPending || (openPacks.rowCount() == 2 && !OpenPackRow(openPacks, 1).isPack()))
        totals.shiftSales = u"0"_s;
    return totals;
}

/// Beyond this a sum of rows could reach the limits of Money, where it saturates: a total
/// then cannot be brought up to date by taking one row out and putting it back in.
constexpr qint64 LargestTrackedUnits = Money::UnitsPerEuro * 100'000'000LL;

bool tracked(qint64 units)
{
    return units <= LargestTrackedUnits && units >= -LargestTrackedUnits;
}

} // namespace

/// The computations, full and after a scan, with what they keep in the memo between them.
struct StockMemoAccess
{
    static StockTotals fullComputation(AgencyData &data, bool firstRegistrationPending, StockMemo *memo)
    {
        QList<qint64> rowMoney;
        QSet<QString> bags = bagGames(data.catalogue);
        const Money open = countOpenPacks(data.openPacks, bags, memo ? &rowMoney : nullptr);
        const bool closedPacksChanged = removeOpenedPacks(data.openPacks, data.closedPacks);
        if (closedPacksChanged)
            renumberClosedPacks(data.closedPacks);
        const int closedPacks = countRows(data.closedPacks, &ClosedPackRow::isNumbered);
        StockTotals totals = totalsOf(data, open, closedPacks, firstRegistrationPending);
        totals.closedPacksChanged = closedPacksChanged;
        if (memo) {
            memo->m_valid = tracked(open.units())
                && std::all_of(rowMoney.cbegin(), rowMoney.cend(),
                               [](qint64 units) { return tracked(units); });
            memo->m_data = &data;
            memo->m_rowMoney = std::move(rowMoney);
            memo->m_openTotal = open.units();
            memo->m_closedPacks = closedPacks;
            memo->m_closedKeys.clear();
            memo->m_closedKeysBuilt = false;
            memo->m_bagGames = std::move(bags);
            settle(*memo, data);
        }
        return totals;
    }

    static bool holds(const StockMemo &memo, const AgencyData &data)
    {
        return memo.m_valid && memo.m_data == &data && memo.m_openRevision == data.openPacks.textRevision()
            && memo.m_closedRevision == data.closedPacks.textRevision()
            && memo.m_catalogueRevision == data.catalogue.textRevision();
    }

    static StockTotals totalsOnly(const AgencyData &data, bool firstRegistrationPending,
                                  const StockMemo &memo)
    {
        return totalsOf(data, Money::fromUnits(memo.m_openTotal), memo.m_closedPacks,
                        firstRegistrationPending);
    }

    static void settle(StockMemo &memo, const AgencyData &data)
    {
        memo.m_openRevision = data.openPacks.textRevision();
        memo.m_closedRevision = data.closedPacks.textRevision();
        memo.m_catalogueRevision = data.catalogue.textRevision();
    }

    static StockTotals afterScan(AgencyData &data, bool firstRegistrationPending, int row, StockMemo &memo)
    {
        Table &open = data.openPacks;
        const Table &closed = data.closedPacks;
        if (row < 1 || row >= open.rowCount() || !OpenPackRow(open, row).isNumbered()
            || memo.m_rowMoney.size() > open.rowCount())
            return fullComputation(data, firstRegistrationPending, &memo);
        // A pack the closed packs hold is opened: the full computation takes it out of them.
        if (!memo.m_closedKeysBuilt) {
            memo.m_closedKeys.reserve(closed.rowCount());
            for (int r = 1; r < closed.rowCount(); ++r)
                memo.m_closedKeys.insert(ClosedPackRow(closed, r).key());
            memo.m_closedKeysBuilt = true;
        }
        if (memo.m_closedKeys.contains(OpenPackRow(open, row).key()))
            return fullComputation(data, firstRegistrationPending, &memo);

        ValueCache values;
        const PackCount count = countRow(open, row, memo.m_bagGames, values);
        if (!tracked(count.money.units()))
            return fullComputation(data, firstRegistrationPending, &memo);
        memo.m_rowMoney.resize(open.rowCount(), 0);
        memo.m_openTotal += count.money.units() - memo.m_rowMoney.at(row);
        memo.m_rowMoney[row] = count.money.units();
        return totalsOf(data, Money::fromUnits(memo.m_openTotal), memo.m_closedPacks,
                        firstRegistrationPending);
    }
};

namespace StockComputation {

std::optional<int> lastTicketNumber(QStringView value)
{
    if (value == u"1")
        return 299;
    if (value == u"2")
        return 149;
    if (value == u"3")
        return 99;
    if (value == u"5")
        return 59;
    if (value == u"10")
        return 29;
    if (value == u"20")
        return 14;
    return std::nullopt;
}

long long bagCount(long long tickets)
{
    const double q = double(tickets) / 5.0;
    // Nearest whole number, halves to the even one, whatever the floating-point mode.
    const double below = std::floor(q);
    const double above = below + 1.0;
    const double rest = q - below;
    double bags = rest < 0.5 ? below : rest > 0.5 ? above : (std::fmod(below, 2.0) == 0.0 ? below : above);
    // The fraction keeps the sign of q, so a negative q always passes the "below one half" test.
    const double fraction = q - std::trunc(q);
    if (fraction != 0.0 && fraction < 0.5)
        bags += 1.0;
    return static_cast<long long>(bags);
}

StockTotals compute(AgencyData &data, bool firstRegistrationPending)
{
    return StockMemoAccess::fullComputation(data, firstRegistrationPending, nullptr);
}

StockTotals compute(AgencyData &data, bool firstRegistrationPending, StockMemo &memo)
{
    return StockMemoAccess::fullComputation(data, firstRegistrationPending, &memo);
}

bool memoHolds(const StockMemo &memo, const AgencyData &data)
{
    return StockMemoAccess::holds(memo, data);
}

StockTotals computeAfterScan(AgencyData &data, bool firstRegistrationPending, int row, StockMemo &memo)
{
    return StockMemoAccess::afterScan(data, firstRegistrationPending, row, memo);
}

void settleMemo(StockMemo &memo, const AgencyData &data)
{
    StockMemoAccess::settle(memo, data);
}

StockTotals withClosedPacks(StockTotals shown, const Table &closedPacks)
{
    const Money closed
        = Money::fromEuro(ClosedPackEuro).times(countRows(closedPacks, &ClosedPackRow::isPack));
    shown.closedTotal = closed.toString();
    shown.stockTotal = (Money::parse(shown.openTotal) + closed).toString();
    shown.closedPacksChanged = false;
    return shown;
}

StockTotals computeInto(Changeset &changes, AgencyData &data, bool firstRegistrationPending)
{
    const StockTotals totals = compute(data, firstRegistrationPending);
    if (totals.closedPacksChanged)
        changes.addTable(ClosedPacksTable::descriptor(), data.closedPacks);
    return totals;
}

StockTotals computeInto(Changeset &changes, AgencyData &data, bool firstRegistrationPending, StockMemo &memo)
{
    if (memoHolds(memo, data))
        return StockMemoAccess::totalsOnly(data, firstRegistrationPending, memo);
    const StockTotals totals = compute(data, firstRegistrationPending, memo);
    if (totals.closedPacksChanged)
        changes.addTable(ClosedPacksTable::descriptor(), data.closedPacks);
    return totals;
}

StockTotals run(AgencyData &data, const DataStore &store, bool firstRegistrationPending)
{
    AgencyTransaction transaction(data);
    Changeset changes;
    const StockTotals totals = computeInto(changes, data, firstRegistrationPending);
    if (!changes.isEmpty())
        store.commit(changes);
    transaction.commit();
    return totals;
}

} // namespace StockComputation
