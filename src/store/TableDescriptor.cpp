/*
 * Resets a table to its captions and empty rows, then applies the widths, ignoring those beyond
 * its columns.
 */
#include "store/TableDescriptor.h"

#include "model/Table.h"

void TableDescriptor::design(Table &table) const
{
    const int columns = designedColumns > 0 ? designedColumns : int(header.size());
    table.reset(header.mid(0, columns), designedRows);
    for (int c = 0; c < widths.size() && c < table.columnCount(); ++c)
        table.setColumnWidth(c, widths[c]);
}
