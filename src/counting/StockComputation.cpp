#include "counting/StockComputation.h"

#include "agency/AgencyData.h"
#include "catalogue/Catalogue.h"
#include "closed/tables/ClosedPacksTable.h"
#include "counting/tables/OpenPacksTable.h"
#include "counting/TicketBarcode.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "store/Money.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

using OpenPacksTable::Code;
using OpenPacksTable::From;
using OpenPacksTable::Number;
using OpenPacksTable::Pack;
using OpenPacksTable::Tickets;
using OpenPacksTable::To;
using OpenPacksTable::Value;
// "ΠΑΡΑΛΑΒΗ" and "ΜΕΡΕΣ" survive on the only row.
constexpr int FirstKeptClosedColumn = ClosedPacksTable::Received;

/// Game code and pack number, viewed in the cells of a table that does not change meanwhile.
struct PackKey
{
    QStringView code;
    QStringView pack;
    friend bool operator==(const PackKey &a, const PackKey &b)
    {
        return a.code == b.code && a.pack == b.pack;
    }
};

size_t qHash(const PackKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.code, key.pack);
}

/// Codes of the catalogue rows flagged as bag games.
QSet<QString> bagGames(const Table &catalogue)
{
    QSet<QString> codes;
    for (int r = 1; r < catalogue.rowCount(); ++r) {
        if (catalogue.cell(Catalogue::Bag, r) == u"1")
            codes.insert(catalogue.cell(Catalogue::Code, r));
    }
    return codes;
}

/// Ticket values read once per computation: a table holds only a handful of distinct ones.
class ValueCache
{
public:
    Money value(const QString &text)
    {
        for (const auto &[known, money] : std::as_const(m_values)) {
            if (known == text)
                return money;
        }
        const Money money = Money::parse(text);
        if (m_values.size() < 16)
            m_values.append({ text, money });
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
PackCount countPack(const QStringList &texts, const QSet<QString> &bags, ValueCache &values)
{
    const QString none;
    const auto text
        = [&](int column) -> const QString & { return column < texts.size() ? texts.at(column) : none; };
    const QString &valueText = text(Value);
    const QString &from = text(From);
    const QString &to = text(To);
    const Money value = values.value(valueText);
    const long long f = TicketBarcode::wholeNumber(from);
    long long g = TicketBarcode::wholeNumber(to);
    const std::optional<int> last = StockComputation::lastTicketNumber(valueText);

    // Each rule may override the one before.
    if (from == u"000" && to != u"R" && g <= 0 && last)
        g = *last;
    if (f != 0 && to.isEmpty() && last)
        g = *last;
    if (f != 0 && to == u"R")
        g = f;
    if (to == u"000" && from == u"000")
        g = 0;

    long long pieces = g - f + 1;
    if (bags.contains(text(Code)))
        pieces = StockComputation::bagCount(pieces);
    return { pieces, value.times(pieces) };
}

/// Tickets and money of every present open pack (columns 7 and 8); returns the open total.
Money countOpenPacks(Table &open, const Table &catalogue)
{
    const QSet<QString> bags = bagGames(catalogue);
    ValueCache values;
    Money total;
    for (int r = 1; r < open.rowCount(); ++r) {
        if (!open.isPresent(r))
            continue;
        // The row is read through one copy of it, dropped before the row is written so that
        // writing does not have to detach it.
        const PackCount count = countPack(open.rowTexts(r), bags, values);
        open.setCell(Tickets, r, QString::number(count.pieces));
        open.setCell(OpenPacksTable::MoneyLeft, r, count.money.toString());
        total += count.money;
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
    // texts of these row copies, which live until the end.
    QList<QStringList> openRows;
    openRows.reserve(open.rowCount());
    QHash<PackKey, int> firstOpenRow;
    firstOpenRow.reserve(open.rowCount());
    for (int r = 1; r < open.rowCount(); ++r) {
        openRows.append(open.rowTexts(r));
        const QStringList &texts = openRows.last();
        if (texts.size() <= Pack || texts.at(Code).isEmpty())
            continue;
        const PackKey key { texts.at(Code), texts.at(Pack) };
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
        const QStringList texts = closed.rowTexts(r);
        if (texts.size() <= ClosedPacksTable::Pack) {
            anyUnmatched = true;
            continue;
        }
        const auto it
            = firstOpenRow.constFind(PackKey { texts.at(ClosedPacksTable::Code), texts.at(ClosedPacksTable::Pack) });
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
        const int kept = matches.takeLast().closedRow;
        for (int c = 0; c < FirstKeptClosedColumn; ++c)
            closed.setCell(c, kept, QString());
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
    closed.sortByColumn(ClosedPacksTable::Number);
    for (int r = 1; r < closed.rowCount(); ++r) {
        if (closed.isPresent(r))
            closed.setCell(ClosedPacksTable::Number, r, QString::number(r));
        closed.setRowColour(r, Table::WindowColour);
    }
}

int presentRows(const Table &table)
{
    int count = 0;
    for (int r = 1; r < table.rowCount(); ++r) {
        if (table.isPresent(r))
            ++count;
    }
    return count;
}

} // namespace

namespace StockComputation {

std::optional<int> lastTicketNumber(const QString &value)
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
    StockTotals totals;
    const Money open = countOpenPacks(data.openPacks, data.catalogue);
    totals.openTotal = open.toString();

    totals.closedPacksChanged = removeOpenedPacks(data.openPacks, data.closedPacks);
    if (totals.closedPacksChanged)
        renumberClosedPacks(data.closedPacks);

    const Money closed = Money::fromEuro(ClosedPackEuro).times(presentRows(data.closedPacks));
    totals.closedTotal = closed.toString();
    const Money stock = closed + open;
    totals.stockTotal = stock.toString();
    totals.shiftSales = (Money::parse(data.lastCount) - stock).toString();

    // No sales before the first registration, nor while nothing has been scanned.
    const Table &openPacks = data.openPacks;
    if (firstRegistrationPending || (openPacks.rowCount() == 2 && openPacks.cell(Code, 1).isEmpty()))
        totals.shiftSales = u"0"_s;
    return totals;
}

StockTotals withClosedPacks(StockTotals shown, const Table &closedPacks)
{
    int packs = 0;
    for (int r = 1; r < closedPacks.rowCount(); ++r)
        packs += closedPacks.cell(ClosedPacksTable::Code, r).isEmpty() ? 0 : 1;
    const Money closed = Money::fromEuro(ClosedPackEuro).times(packs);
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

StockTotals run(AgencyData &data, const DataStore &store, bool firstRegistrationPending)
{
    Changeset changes;
    const StockTotals totals = computeInto(changes, data, firstRegistrationPending);
    if (!changes.isEmpty())
        store.commit(changes);
    return totals;
}

} // namespace StockComputation
