#pragma once

#include "store/TableDescriptor.h"
#include "store/TableExport.h"

class Table;

/// The open-packs table `skratsgrid`: one row per open pack, kept up to date by every scan.
/// The count backup, the stock snapshots and the working tables of the charts and the printed
/// report share its layout.
namespace OpenPacksTable {

enum Column : int {
    Number = 0, // "Α.Α", running number; a row is present when it is filled
    Code = 1, // "ΚΩΔΙΚΟΣ", game code
    Description = 2, // "ΠΕΡΙΓΡΑΦΗ"
    Pack = 3, // "ΠΑΚΕΤΟ", pack number
    Value = 4, // "ΑΞΙΑ", ticket value
    From = 5, // "ΑΠΟ"
    To = 6, // "ΕΩΣ", or "R" on a loose-ticket row
    Tickets = 7, // "ΤΕΜΑΧΙΑ", or bags of a bag game
    MoneyLeft = 8, // "ΧΡΗΜΑΤΑ"
};

/// "trexon.zel". A scan saves it without the cloud copy; the other saves copy it.
const TableDescriptor &descriptor();
/// "trexonbackup.zel": the table as it was before the last clearing; never copied.
const TableDescriptor &backup();

/// A table of this layout under another name and file (a snapshot or a working table).
TableDescriptor layout(const QString &name, const QString &file = {}, bool removedByReset = false);

/// Sorts the rows by running number (a snapshot for printing).
void sortByNumber(Table &table);
/// The column a printed table of this layout wraps: the description.
int wrappedColumn();
/// What each column holds in a spreadsheet; game code and pack number are codes, kept as texts.
QList<TableExport::CellType> exportTypes();

} // namespace OpenPacksTable
