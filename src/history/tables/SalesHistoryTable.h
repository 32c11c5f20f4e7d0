#pragma once

#include "store/TableDescriptor.h"
#include "store/TableExport.h"

/// The sales history `istorikogrid`: one row per closed shift.
namespace SalesHistoryTable {

enum Column : int {
    Number = 0, // "Α.Α"
    Date = 1, // "ΗΜΕΡΟΜΗΝΙΑ"
    Time = 2, // "ΩΡΑ"
    OpenPacks = 3, // "ΠΑΚΕΤΑ ΑΝΟΙΧΤΑ"
    OpenMoney = 4, // "ΧΡΗΜΑΤΑ ΑΝΟΙΧΤΑ"
    ClosedPacks = 5, // "ΠΑΚΕΤΑ ΚΛΕΙΣΤΑ"
    ClosedMoney = 6, // "ΧΡΗΜΑΤΑ ΚΛΕΙΣΤΑ"
    Total = 7, // "ΣΥΝΟΛΟ"
    Sales = 8, // "ΠΩΛΗΣΕΙΣ"
};

/// "istoriko.zel".
const TableDescriptor &descriptor();
/// What each column holds in a spreadsheet. The rows of the closed-pack actions hold words and
/// a pack number in columns 3 to 6; those cells stay texts.
QList<TableExport::CellType> exportTypes();
/// `STORIGRID`: the working copy the daily chart is drawn from; never saved.
const TableDescriptor &chartWork();

} // namespace SalesHistoryTable
