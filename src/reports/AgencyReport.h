#pragma once

#include "seams/PrintedTable.h"
#include "store/TableExport.h"

#include <QDate>

struct StockTotals;
class Table;

/// The printed agency report: the agency snapshot of the last closing with a title that counts
/// its open and closed packs and gives the totals of the bottom bar.
namespace AgencyReport {

/// Puts the snapshot in Α.Α order unless it already starts with row "1" (on screen only).
void orderForPrinting(Table &agencySnapshot);

/// The report of @p agencySnapshot with the bottom bar's @p totals, dated @p today. A closed
/// pack is a row with no "ΑΠΟ" and "ΧΡΗΜΑΤΑ" "300" (a full open pack has both filled): its
/// "ΑΠΟ", "ΕΩΣ" and "ΤΕΜΑΧΙΑ" are left blank and "ΧΡΗΜΑΤΑ" reads "ΚΛΕΙΣΤΟ". Only rows with an
/// Α.Α are packs to count.
PrintedTable build(const Table &agencySnapshot, const StockTotals &totals, const QDate &today);

/// What each column of the agency snapshot holds in a spreadsheet: game code, pack and ticket
/// numbers are codes, kept as texts; "ΕΩΣ" may also hold the loose-ticket mark.
QList<TableExport::CellType> exportTypes();

} // namespace AgencyReport
