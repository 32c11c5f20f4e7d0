#pragma once

#include "store/TableDescriptor.h"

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

} // namespace ReceptionHistoryTable
