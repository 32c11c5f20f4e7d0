/*
 * Puts the in-memory tables and texts of one agency into their designed state, at construction and
 * again on each resetToDesigned(). The last count goes through a setter that signals changes; the
 * other texts are cleared without a signal.
 */
#include "store/AgencyData.h"

#include "store/TableNames.h"

namespace {

// Widths are applied only as far as both lists reach: surplus widths are ignored, and columns
// without one keep what reset() gave them.
void design(Table &table, const QStringList &header, const QVector<int> &widths = {}, int dataRows = 1)
{
    table.reset(header, dataRows);
    for (int c = 0; c < widths.size() && c < table.columnCount(); ++c)
        table.setColumnWidth(c, widths[c]);
}

const QVector<int> openPacksWidths {40, 70, 250, 90, 60, 60, 60, 90, 100};

} // namespace

AgencyData::AgencyData(QObject *parent)
    : QObject(parent)
{
    resetToDesigned();
}

void AgencyData::resetToDesigned()
{
    design(openPacks, Tables::openPacksHeader(), openPacksWidths);
    design(closedPacks, Tables::closedPacksHeader(), {40, 70, 250, 90, 70, 60, 100, 70});
    design(salesHistory, Tables::historyHeader(), {50, 100, 80, 110, 120, 110, 120, 100, 100});
    design(receptionHistory, Tables::receptionHeader(), {50, 100, 80, 80, 250, 90, 60, 100});
    // The catalogue as first shipped: three columns and nine empty rows.
    design(catalogue, Tables::catalogueDesignedHeader(), {70, 200, 60}, 9);
    design(agencySnapshot, Tables::openPacksHeader(), openPacksWidths);
    design(stockSnapshot, Tables::openPacksHeader(), openPacksWidths);
    design(shiftStatistics, Tables::statisticsHeader());
    design(newStockSnapshot, Tables::openPacksHeader(), openPacksWidths);
    design(historyWork, Tables::historyHeader());
    design(availabilityWork, Tables::openPacksHeader(), openPacksWidths);
    design(printWork, Tables::openPacksHeader(), openPacksWidths);

    // The settings table has no header row: 30 rows of label and value until completed.
    settingsTable.reset({QString(), QString()}, 29);
    settingsTable.setColumnWidth(0, 245);
    settingsTable.setColumnWidth(1, 245);

    // Goes through the setter so that listeners hear of a reset; at construction the text is
    // already "0" and nothing is emitted.
    setLastCount(QStringLiteral("0"));
    sellingDirectionLines.clear();
    mailLog.clear();
    registry.clear();
    undecipheredSettings.clear();
}

int AgencyData::sellingDirection() const
{
    if (sellingDirectionLines.isEmpty())
        return 0;
    bool ok = false;
    // Blanks around the number are allowed: " 2 " gives 2, while "x" gives 0, the same as no line
    // at all.
    const int index = sellingDirectionLines.first().trimmed().toInt(&ok);
    return ok ? index : 0;
}

void AgencyData::setLastCount(const QString &text)
{
    if (lastCount == text)
        return;
    lastCount = text;
    emit lastCountChanged(text);
}
