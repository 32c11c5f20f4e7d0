/*
 * Defines the nine-column layout of open packs once and derives the live table and its backup from
 * it. Both descriptors are built on first use and then shared by reference, so callers must not
 * expect a copy of their own.
 */
#include "counting/tables/OpenPacksTable.h"

#include "model/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace OpenPacksTable {

TableDescriptor layout(const QString &name, const QString &file, bool removedByReset)
{
    return {
        .name = name,
        .file = file,
        .header = { u"Α.Α"_s, u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΠΑΚΕΤΟ"_s, u"ΑΞΙΑ"_s, u"ΑΠΟ"_s, u"ΕΩΣ"_s,
                    u"ΤΕΜΑΧΙΑ"_s, u"ΧΡΗΜΑΤΑ"_s },
        .widths = { 40, 70, 250, 90, 60, 60, 60, 90, 100 },
        .removedByReset = removedByReset,
    };
}

const TableDescriptor &descriptor()
{
    static const TableDescriptor d = layout(u"skratsgrid"_s, u"trexon.zel"_s, true);
    return d;
}

const TableDescriptor &backup()
{
    // The copy is changed inside the initialiser, so the static itself can be const.
    static const TableDescriptor d = [] {
        TableDescriptor b = layout(u"skratsgrid"_s, u"trexonbackup.zel"_s);
        b.cloud = DataStore::Cloud::Skip;
        return b;
    }();
    return d;
}

void sortByNumber(Table &table)
{
    table.sortByColumn(Number);
}

int wrappedColumn()
{
    return Description;
}

QList<TableExport::CellType> exportTypes()
{
    using Type = TableExport::CellType;
    // The number of types follows the header, so a column added to layout() is counted here too.
    return TableExport::types(int(descriptor().header.size()),
                              { { Number, Type::Count },
                                { Value, Type::Money },
                                { Tickets, Type::Count },
                                { MoneyLeft, Type::Money } });
}

} // namespace OpenPacksTable
