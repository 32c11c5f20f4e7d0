#pragma once

#include "store/TableDescriptor.h"
#include "store/TableExport.h"

/// The reception history `paralavigrid`: one row per received pack.
namespace ReceptionHistoryTable {

enum Column : int {
    Number = 0, // "A.Α" (a Latin A, as files of every version carry it)
    Date = 1, // "ΗΜΕΡΟΜΗΝΙΑ"
    Time = 2, // "ΩΡΑ"
    Code = 3, // "ΚΩΔΙΚΟΣ"
    Description = 4, // "ΠΕΡΙΓΡΑΦΗ"
    Pack = 5, // "ΠΑΚΕΤΟ"
    Value = 6, // "ΑΞΙΑ"
    State = 7, // "ΚΑΤΑΣΤΑΣΗ"
};

/// "paralavi.zel".
const TableDescriptor &descriptor();
/// What each column holds in a spreadsheet; game code and pack number are codes, kept as texts.
QList<TableExport::CellType> exportTypes();

} // namespace ReceptionHistoryTable
