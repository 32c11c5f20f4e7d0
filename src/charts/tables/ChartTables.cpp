#include "charts/tables/ChartTables.h"

#include "counting/tables/OpenPacksTable.h"

using namespace Qt::Literals::StringLiterals;

namespace ShiftStatisticsTable {

const TableDescriptor &descriptor()
{
    static const TableDescriptor d = [] {
        TableDescriptor t;
        t.name = u"statistikagrid"_s;
        t.file = u"polisismeras.zel"_s;
        t.header = {u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΑΞΙΑ"_s, u"ΤΕΜΑΧΙΑ"_s};
        t.removedByReset = true;
        return t;
    }();
    return d;
}

} // namespace ShiftStatisticsTable

namespace AvailabilityTable {

const TableDescriptor &descriptor()
{
    static const TableDescriptor d = OpenPacksTable::layout(u"diathesimagrid"_s);
    return d;
}

} // namespace AvailabilityTable
