#pragma once

#include "store/TableDescriptor.h"
#include "store/TableExport.h"

/// The closed-packs table `kleistagrid`: one row per received pack that is not open yet.
namespace ClosedPacksTable {

enum Column : int {
    Number = 0, // "Α.Α", running number; a row is present when it is filled
    Code = 1, // "ΚΩΔΙΚΟΣ", game code
    Description = 2, // "ΠΕΡΙΓΡΑΦΗ"
    Pack = 3, // "ΠΑΚΕΤΟ", pack number
    Value = 4, // "ΑΞΙΑ", ticket value
    PackMoney = 5, // "ΧΡΗΜΑΤΑ"
    Received = 6, // "ΠΑΡΑΛΑΒΗ", reception date
    Days = 7, // "ΜΕΡΕΣ"
};

/// "kleista.zel".
const TableDescriptor &descriptor();
/// What each column holds in a spreadsheet; game code and pack number are codes, kept as texts.
QList<TableExport::CellType> exportTypes();

/// Every data row back to the window colour: the shelf-check marks go, and never reach the file.
void clearMarks(Table &closedPacks);
/// Sorts the rows by running number, as the renumbering after opened packs left needs them.
void sortByNumber(Table &closedPacks);
/// Files of older versions end at "ΠΑΡΑΛΑΒΗ": adds "ΜΕΡΕΣ" with the widths of today's table.
/// False when the table has another number of columns.
bool addDaysColumn(Table &closedPacks);

} // namespace ClosedPacksTable
