/*
 * Builds the print grid's descriptor once, on first use, and hands out that same object.
 */
#include "reports/tables/PrintTable.h"

#include "counting/tables/OpenPacksTable.h"

using namespace Qt::Literals::StringLiterals;

namespace PrintTable {

const TableDescriptor &descriptor()
{
    static const TableDescriptor d = OpenPacksTable::layout(u"printgrid"_s);
    return d;
}

} // namespace PrintTable
