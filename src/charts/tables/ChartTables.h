#pragma once

#include "model/Cells.h"
#include "model/TableRow.h"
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

/// One row of the last shift's sales per game.
class ShiftStatisticsRow : public TableRowView
{
public:
    using TableRowView::TableRowView;

    QStringView description() const { return at(ShiftStatisticsTable::Description); }
    /// The tickets sold in the shift; empty when the cell holds no whole number.
    std::optional<qint64> tickets() const { return Cells::whole(at(ShiftStatisticsTable::Tickets)); }
};

namespace AvailabilityTable {

/// `diathesimagrid`: the agency snapshot sorted for the availability charts, in the open-packs
/// layout; never saved.
const TableDescriptor &descriptor();

} // namespace AvailabilityTable
