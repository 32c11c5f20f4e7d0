/*
 * Describes the two tables behind the charts: the shift's sales, with a file and spreadsheet types
 * of their own, and the availability work table, which borrows the open-packs layout.
 */
#include "charts/tables/ChartTables.h"

#include "counting/tables/OpenPacksTable.h"

using namespace Qt::Literals::StringLiterals;

namespace ShiftStatisticsTable {

const TableDescriptor &descriptor()
{
    static const TableDescriptor d {
        .name = u"statistikagrid"_s,
        .file = u"polisismeras.zel"_s,
        .header = { u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΑΞΙΑ"_s, u"ΤΕΜΑΧΙΑ"_s },
        .removedByReset = true,
    };
    return d;
}

QList<TableExport::CellType> exportTypes()
{
    using Type = TableExport::CellType;
    return TableExport::types(int(descriptor().header.size()),
                              { { Value, Type::Money }, { Tickets, Type::Count } });
}

} // namespace ShiftStatisticsTable

namespace AvailabilityTable {

const TableDescriptor &descriptor()
{
    // Availability::bars() fills this table through OpenPackTexts, so its columns have to stay
    // those of the open packs.
    static const TableDescriptor d = OpenPacksTable::layout(u"diathesimagrid"_s);
    return d;
}

} // namespace AvailabilityTable
