/*
 * Brings tables already in memory to the current layout. Captions in row 0 are overwritten from
 * the descriptors, while a column is appended only when the column count is exactly the old one,
 * so repeating a call adds no second column.
 */
#include "agency/Upgrades.h"

#include "agency/AgencyData.h"
#include "catalogue/tables/CatalogueTable.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closed/tables/ReceptionHistoryTable.h"

namespace {

void writeHeader(Table &table, const QStringList &captions)
{
    for (int c = 0; c < captions.size(); ++c)
        table.setCell(c, 0, captions[c]);
}

} // namespace

namespace Upgrades {

void rewriteHeaders(AgencyData &data)
{
    using namespace ClosedPacksTable;
    const TableDescriptor &closed = ClosedPacksTable::descriptor();
    writeHeader(data.receptionHistory, ReceptionHistoryTable::descriptor().header);
    writeHeader(data.closedPacks, closed.header);
    ClosedPacksTable::clearMarks(data.closedPacks);
    // Files of older versions end at "ΠΑΡΑΛΑΒΗ".
    if (data.closedPacks.columnCount() == Days) {
        // Days is a zero-based index: seven columns end at index 6, so the appended one is 7.
        data.closedPacks.appendColumn();
        data.closedPacks.setCell(Days, 0, closed.header.at(Days));
        for (const int c : {PackMoney, Days, Value})
            data.closedPacks.setColumnWidth(c, closed.widths.at(c));
    }
}

bool widenCatalogue(Table &catalogue)
{
    // Four columns also stop here, so no new download is asked for.
    if (catalogue.columnCount() != CatalogueTable::Bag)
        return false;
    catalogue.appendColumn();
    catalogue.setCell(CatalogueTable::Bag, 0, CatalogueTable::descriptor().header.at(CatalogueTable::Bag));
    return true;
}

} // namespace Upgrades
