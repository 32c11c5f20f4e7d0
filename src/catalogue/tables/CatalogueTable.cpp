/*
 * Describes the catalogue's table, sorts it by ticket value and widens a three-column one with the
 * bag column, titled from the same descriptor.
 */
#include "catalogue/tables/CatalogueTable.h"

#include "model/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace CatalogueTable {

const TableDescriptor &descriptor()
{
    static const TableDescriptor d {
        .name = u"DATAGRID"_s,
        .file = u"skratscode.zel"_s,
        .header = { u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΑΞΙΑ"_s, u"ΣΑΚΟΥΛΕΣ"_s },
        .widths = { 70, 200, 60 },
        .designedColumns = 3,
        .designedRows = 9,
    };
    return d;
}

void sortByValue(Table &catalogue)
{
    catalogue.sortByColumn(Value);
}

bool addBagColumn(Table &catalogue)
{
    // Bag is 3: with exactly three columns, 0 to 2, the appended one lands at index 3.
    if (catalogue.columnCount() != Bag)
        return false;
    catalogue.appendColumn();
    catalogue.setCell(Bag, 0, descriptor().header.at(Bag));
    return true;
}

} // namespace CatalogueTable
