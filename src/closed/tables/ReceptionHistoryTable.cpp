/*
 * Gives the reception history its stored and shown layout and its export types; header and widths
 * go by position, in the order of the Column enum.
 */
#include "closed/tables/ReceptionHistoryTable.h"

using namespace Qt::Literals::StringLiterals;

namespace ReceptionHistoryTable {

const TableDescriptor &descriptor()
{
    static const TableDescriptor d {
        .name = u"paralavigrid"_s,
        .file = u"paralavi.zel"_s,
        .header = { u"A.Α"_s, u"ΗΜΕΡΟΜΗΝΙΑ"_s, u"ΩΡΑ"_s, u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΠΑΚΕΤΟ"_s, u"ΑΞΙΑ"_s,
                    u"ΚΑΤΑΣΤΑΣΗ"_s },
        .widths = { 50, 100, 80, 80, 250, 90, 60, 100 },
        .removedByReset = true,
    };
    return d;
}

QList<TableExport::CellType> exportTypes()
{
    using Type = TableExport::CellType;
    // Code, Description, Pack and State are left out of the list, having no number, date or time
    // type.
    return TableExport::types(
        int(descriptor().header.size()),
        { { Number, Type::Count }, { Date, Type::Date }, { Time, Type::Time }, { Value, Type::Money } });
}

} // namespace ReceptionHistoryTable
