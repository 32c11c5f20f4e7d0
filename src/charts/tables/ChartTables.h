#pragma once

#include "store/TableDescriptor.h"
#include "store/TableExport.h"

/// The tables behind the charts.
namespace ShiftStatisticsTable {

/// Tickets sold per game in the last shift.
enum Column : int {
    Code = 0, // "ΚΩΔΙΚΟΣ"
    Description = 1, // "ΠΕΡΙΓΡΑΦΗ"
    Value = 2, // "ΑΞΙΑ"
    Tickets = 3, // "ΤΕΜΑΧΙΑ"
};

/// `statistikagrid`, "polisismeras.zel".
const TableDescriptor &descriptor();
/// What each column holds in a spreadsheet.
QList<TableExport::CellType> exportTypes();

} // namespace ShiftStatisticsTable

namespace AvailabilityTable {

/// `diathesimagrid`: the agency snapshot sorted for the availability charts, in the open-packs
/// layout; never saved.
const TableDescriptor &descriptor();

} // namespace AvailabilityTable
