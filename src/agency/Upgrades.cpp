/*
 * Brings tables in memory to the current layout, taking the captions from the table descriptors
 * and leaving column changes to the table classes.
 */
#include "agency/Upgrades.h"

#include "agency/AgencyData.h"
#include "catalogue/tables/CatalogueTable.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closed/tables/ReceptionHistoryTable.h"

namespace {

// Caption c goes into column c of row 0, so the header occupies a table row; columns past the end
// of the list keep their text.
void writeHeader(Table &table, const QStringList &captions)
{
    for (int c = 0; c < captions.size(); ++c)
        table.setCell(c, 0, captions[c]);
}

} // namespace

namespace Upgrades {

void rewriteHeaders(AgencyData &data)
{
    writeHeader(data.receptionHistory, ReceptionHistoryTable::descriptor().header);
    writeHeader(data.closedPacks, ClosedPacksTable::descriptor().header);
    ClosedPacksTable::clearMarks(data.closedPacks);
    ClosedPacksTable::addDaysColumn(data.closedPacks);
}

bool widenCatalogue(Table &catalogue)
{
    return CatalogueTable::addBagColumn(catalogue);
}

} // namespace Upgrades
