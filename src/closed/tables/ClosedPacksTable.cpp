/*
 * Gives the closed-packs table its stored and shown layout and the operations that work on the
 * table as a whole. The descriptor is the source of header texts and widths, also for the column
 * that addDaysColumn adds. Both lists go by position, so they must keep the order of the Column
 * enum.
 */
#include "closed/tables/ClosedPacksTable.h"

#include "model/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace ClosedPacksTable {

const TableDescriptor &descriptor()
{
    static const TableDescriptor d {
        .name = u"kleistagrid"_s,
        .file = u"kleista.zel"_s,
        .header = { u"Α.Α"_s, u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΠΑΚΕΤΟ"_s, u"ΑΞΙΑ"_s, u"ΧΡΗΜΑΤΑ"_s,
                    u"ΠΑΡΑΛΑΒΗ"_s, u"ΜΕΡΕΣ"_s },
        .widths = { 40, 70, 250, 90, 70, 60, 100, 70 },
        .removedByReset = true,
    };
    return d;
}

QList<TableExport::CellType> exportTypes()
{
    using Type = TableExport::CellType;
    return TableExport::types(int(descriptor().header.size()),
                              { { Number, Type::Count },
                                { Value, Type::Money },
                                { PackMoney, Type::Money },
                                { Received, Type::Date },
                                { Days, Type::Count } });
}

void clearMarks(Table &closedPacks)
{
    // Row 0 holds the header texts, so the data rows start at 1.
    for (int r = 1; r < closedPacks.rowCount(); ++r)
        closedPacks.setRowColour(r, Table::WindowColour);
}

void sortByNumber(Table &closedPacks)
{
    closedPacks.sortByColumn(Number);
}

bool addDaysColumn(Table &closedPacks)
{
    // Days is 7: only a table with exactly the columns 0 to 6 goes on, and the appended one then
    // gets index 7.
    if (closedPacks.columnCount() != Days)
        return false;
    const TableDescriptor &closed = descriptor();
    closedPacks.appendColumn();
    closedPacks.setCell(Days, 0, closed.header.at(Days));
    for (const int c : { PackMoney, Days, Value })
        closedPacks.setColumnWidth(c, closed.widths.at(c));
    return true;
}

} // namespace ClosedPacksTable
