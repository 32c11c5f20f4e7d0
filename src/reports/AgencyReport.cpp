/*
 * Turns a snapshot of the open packs table into a printable report and names the column types for
 * its export. Row 0 is the header. build() keeps the order of the rows, so orderForPrinting(),
 * which sorts the snapshot in place, has to run before it.
 */
#include "reports/AgencyReport.h"

#include "counting/StockComputation.h"
#include "counting/tables/OpenPacksTable.h"
#include "store/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace AgencyReport {

namespace {

// The amount is compared as text, so the cell must hold exactly the digits of the constant.
bool isClosedPack(const QStringList &row)
{
    using namespace OpenPacksTable;
    return row.value(From).isEmpty() && row.value(MoneyLeft) == QString::number(StockComputation::ClosedPackEuro);
}

} // namespace

// Only the first row is tested: a snapshot starting with "1" keeps its order, whatever follows.
void orderForPrinting(Table &agencySnapshot)
{
    if (agencySnapshot.cell(OpenPacksTable::Number, 1) != u"1")
        agencySnapshot.sortByColumn(OpenPacksTable::Number);
}

// Three open and two closed packs give the counts 3, 2 and 5 in the title; the amounts are taken
// from totals, not summed here.
PrintedTable build(const Table &snapshot, const StockTotals &totals, const QDate &today)
{
    using namespace OpenPacksTable;
    PrintedTable report;
    report.date = today.toString(u"dd/MM/yyyy"_s);
    report.header = snapshot.rowTexts(0);
    report.widths = {46, 95, 365, 108, 57, 70, 64, 62, 98};
    report.wrapColumn = Description;
    int open = 0;
    int closed = 0;
    for (int r = 1; r < snapshot.rowCount(); ++r) {
        QStringList row = snapshot.rowTexts(r);
        const bool pack = !row.value(Number).isEmpty();
        // Rows without a number are printed unchanged but not counted. The clearing works on a
        // copy, so the snapshot keeps its values.
        if (isClosedPack(row) && pack) {
            ++closed;
            row[From].clear();
            row[To].clear();
            row[Tickets].clear();
            row[MoneyLeft] = u"ΚΛΕΙΣΤΟ"_s;
        } else if (pack) {
            ++open;
        }
        report.rows.append(row);
    }
    // The K of "KΛΕΙΣΤΑ" is a Latin capital, as every report so far has it.
    report.title = QString::number(open) + u" ΑΝΟΙΧΤΑ:"_s + totals.openTotal + u" -- "_s + QString::number(closed)
        + u" KΛΕΙΣΤΑ:"_s + totals.closedTotal + u"  --"_s + QString::number(open + closed) + u" ΣΥΝΟΛΟ:"_s
        + totals.stockTotal;
    return report;
}

QList<TableExport::CellType> exportTypes()
{
    using Type = TableExport::CellType;
    using namespace OpenPacksTable;
    return TableExport::types(int(descriptor().header.size()), {{Number, Type::Count}, {Value, Type::Money},
                                                                 {Tickets, Type::Count}, {MoneyLeft, Type::Money}});
}

} // namespace AgencyReport
