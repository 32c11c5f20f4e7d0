/*
 * Gives the stock snapshots the open-packs columns, each descriptor built once on first call; only
 * the two that name a file are marked for removal by a reset.
 */
#include "counting/tables/StockSnapshotTables.h"

#include "counting/tables/OpenPacksTable.h"

using namespace Qt::Literals::StringLiterals;

namespace StockSnapshotTables {

const TableDescriptor &stock()
{
    static const TableDescriptor d = OpenPacksTable::layout(u"skratsback"_s, u"skratsback.zel"_s, true);
    return d;
}

const TableDescriptor &newStock()
{
    static const TableDescriptor d = OpenPacksTable::layout(u"skratsbacknew"_s);
    return d;
}

const TableDescriptor &agency()
{
    static const TableDescriptor d = OpenPacksTable::layout(u"olagrid"_s, u"ola.zel"_s, true);
    return d;
}

} // namespace StockSnapshotTables
