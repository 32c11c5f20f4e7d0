#include "reports/AgencyReport.h"

#include "counting/StockComputation.h"
#include "counting/tables/OpenPackRow.h"
#include "counting/tables/OpenPacksTable.h"
#include "model/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace AgencyReport {

namespace {

/// A closed pack enters the snapshot as a full pack without "ΑΠΟ" and with the money of a
/// closed pack.
bool isClosedPack(const OpenPackRow &row)
{
    return row.from().isEmpty() && row.moneyLeft() == QString::number(StockComputation::ClosedPackEuro);
}

} // namespace

void orderForPrinting(Table &agencySnapshot)
{
    if (OpenPackRow(agencySnapshot, 1).number() != u"1")
        OpenPacksTable::sortByNumber(agencySnapshot);
}

PrintedTable build(const Table &snapshot, const StockTotals &totals, const QDate &today)
{
    PrintedTable report;
    report.date = today.toString(u"dd/MM/yyyy"_s);
    report.header = snapshot.rowTexts(0);
    report.widths = { 46, 95, 365, 108, 57, 70, 64, 62, 98 };
    report.wrapColumn = OpenPacksTable::wrappedColumn();
    int open = 0;
    int closed = 0;
    for (int r = 1; r < snapshot.rowCount(); ++r) {
        const OpenPackRow row(snapshot, r);
        if (row.isNumbered() && isClosedPack(row)) {
            ++closed;
            static const QString closedText = u"ΚΛΕΙΣΤΟ"_s;
            // Its range and tickets are those of any full pack: the report says "closed" instead.
            const OpenPackTexts shown {
                .number = row.number(),
                .code = row.code(),
                .description = row.description(),
                .pack = row.pack(),
                .value = row.value(),
                .moneyLeft = closedText,
            };
            report.rows.append(shown.toList(snapshot.columnCount()));
            continue;
        }
        if (row.isNumbered())
            ++open;
        report.rows.append(snapshot.rowTexts(r));
    }
    // The K of "KΛΕΙΣΤΑ" is a Latin capital, as every report so far has it.
    report.title = QString::number(open) + u" ΑΝΟΙΧΤΑ:"_s + totals.openTotal + u" -- "_s
        + QString::number(closed) + u" KΛΕΙΣΤΑ:"_s + totals.closedTotal + u"  --"_s
        + QString::number(open + closed) + u" ΣΥΝΟΛΟ:"_s + totals.stockTotal;
    return report;
}

QList<TableExport::CellType> exportTypes()
{
    return OpenPacksTable::exportTypes();
}

} // namespace AgencyReport
