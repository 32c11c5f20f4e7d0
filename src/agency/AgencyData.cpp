/*
 * Holds the agency's data in memory and ties each table member to the descriptor that names and
 * designs it. One constant list of pairs drives this: the constructor turns it into slots pointing
 * at this object's own tables, and the reset walks those slots. The descriptor list is built from
 * the same pairs, so the two keep one order. Text data sits outside the pairs and is listed and
 * cleared by hand.
 */
#include "agency/AgencyData.h"

#include "catalogue/tables/CatalogueTable.h"
#include "charts/tables/ChartTables.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closed/tables/ReceptionHistoryTable.h"
#include "closed/tables/RegistryFile.h"
#include "closing/tables/ShiftTillTable.h"
#include "config/SettingsTable.h"
#include "corrections/tables/CorrectionsTable.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPacksTable.h"
#include "counting/tables/StockSnapshotTables.h"
#include "history/tables/SalesHistoryTable.h"
#include "mail/tables/MailLogFile.h"
#include "reports/tables/PrintTable.h"
#include "store/TableDescriptor.h"

#include <array>
#include <utility>

namespace {

using Binding = std::pair<Table AgencyData::*, const TableDescriptor &(*)()>;

// Every table of the agency, those with a file in the order they are loaded.
const std::array<Binding, 15> bindings { {
    { &AgencyData::catalogue, &CatalogueTable::descriptor },
    { &AgencyData::closedPacks, &ClosedPacksTable::descriptor },
    { &AgencyData::openPacks, &OpenPacksTable::descriptor },
    { &AgencyData::salesHistory, &SalesHistoryTable::descriptor },
    { &AgencyData::receptionHistory, &ReceptionHistoryTable::descriptor },
    { &AgencyData::stockSnapshot, &StockSnapshotTables::stock },
    { &AgencyData::shiftStatistics, &ShiftStatisticsTable::descriptor },
    { &AgencyData::agencySnapshot, &StockSnapshotTables::agency },
    { &AgencyData::shiftTill, &ShiftTillTable::descriptor },
    { &AgencyData::corrections, &CorrectionsTable::descriptor },
    { &AgencyData::settingsTable, &SettingsTable::descriptor },
    { &AgencyData::newStockSnapshot, &StockSnapshotTables::newStock },
    { &AgencyData::historyWork, &SalesHistoryTable::chartWork },
    { &AgencyData::availabilityWork, &AvailabilityTable::descriptor },
    { &AgencyData::printWork, &PrintTable::descriptor },
} };

} // namespace

AgencyData::AgencyData(QObject *parent)
    : QObject(parent)
    , openPacks(OpenPacksTable::descriptor().name)
    , closedPacks(ClosedPacksTable::descriptor().name)
    , salesHistory(SalesHistoryTable::descriptor().name)
    , receptionHistory(ReceptionHistoryTable::descriptor().name)
    , catalogue(CatalogueTable::descriptor().name)
    , settingsTable(SettingsTable::descriptor().name)
    , agencySnapshot(StockSnapshotTables::agency().name)
    , shiftTill(ShiftTillTable::descriptor().name)
    , corrections(CorrectionsTable::descriptor().name)
    , stockSnapshot(StockSnapshotTables::stock().name)
    , shiftStatistics(ShiftStatisticsTable::descriptor().name)
    , newStockSnapshot(StockSnapshotTables::newStock().name)
    , historyWork(SalesHistoryTable::chartWork().name)
    , availabilityWork(AvailabilityTable::descriptor().name)
    , printWork(PrintTable::descriptor().name)
{
    // A new table needs a pair in bindings as well as its name above. The array's length is
    // written out: with fewer pairs than 15 the rest would be null, and this loop would call a
    // null function pointer.
    for (const auto &[member, descriptor] : bindings)
        m_tables.append({ &(this->*member), &descriptor() });
    // Must follow the loop, since the reset designs only the tables already in m_tables.
    resetToDesigned();
}

QList<const TableDescriptor *> AgencyData::tableDescriptors()
{
    QList<const TableDescriptor *> list;
    for (const auto &binding : bindings)
        list.append(&binding.second());
    return list;
}

QList<const TextDescriptor *> AgencyData::textDescriptors()
{
    return { &MailLogFile::descriptor(), &CountFiles::lastCount(), &CountFiles::sellingDirection(),
             &RegistryFile::descriptor() };
}

// Tables go back to their descriptors' design, and the other data is reset one by one, so a new
// field that is not a table needs its own line here.
void AgencyData::resetToDesigned()
{
    for (const TableSlot &slot : m_tables)
        slot.descriptor->design(*slot.table);
    // Goes through the setter so that listeners hear of the change, unless the count was already
    // "0".
    setLastCount(QStringLiteral("0"));
    sellingDirectionLines.clear();
    mailLog.setLines({});
    registry.clear();
    undecipheredSettings.clear();
    unsavedSettingsEdits = false;
    unsavedHistoryEdits = false;
}

// Reads only the first line, ignoring spaces around it: " 2 " gives 2, while no lines or a text
// such as "x" give 0.
int AgencyData::sellingDirection() const
{
    if (sellingDirectionLines.isEmpty())
        return 0;
    bool ok = false;
    const int index = sellingDirectionLines.first().trimmed().toInt(&ok);
    return ok ? index : 0;
}

void AgencyData::setLastCount(const QString &text)
{
    if (lastCount == text)
        return;
    // Stored before the signal, so a directly connected slot that reads lastCount finds the new
    // text.
    lastCount = text;
    emit lastCountChanged(text);
}
