/*
 * Brings tables of a narrower layout up to the present one in place: captions go into row 0, and a
 * column is appended only when the count shows that it is missing, so a second call adds none.
 */
#include "store/Upgrades.h"

#include "store/AgencyData.h"
#include "store/TableNames.h"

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
    const QStringList closedHeader = Tables::closedPacksHeader();
    writeHeader(data.receptionHistory, Tables::receptionHeader());
    writeHeader(data.closedPacks, closedHeader);
    for (int r = 1; r < data.closedPacks.rowCount(); ++r)
        data.closedPacks.setRowColour(r, Table::WindowColour);
    // Seven columns end at index 6, so the appended one is 7. Its caption is set here, once the
    // column exists.
    if (data.closedPacks.columnCount() == 7) {
        data.closedPacks.appendColumn();
        data.closedPacks.setCell(7, 0, closedHeader.at(7));
        data.closedPacks.setColumnWidth(5, 60);
        data.closedPacks.setColumnWidth(7, 70);
        data.closedPacks.setColumnWidth(4, 70);
    }
}

bool widenCatalogue(Table &catalogue)
{
    // Any other count leaves the table untouched, and false tells the caller so.
    if (catalogue.columnCount() != 3)
        return false;
    catalogue.appendColumn();
    catalogue.setCell(3, 0, Tables::catalogueHeader().at(3));
    return true;
}

} // namespace Upgrades
