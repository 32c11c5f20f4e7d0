/*
 * Snapshots are matched to their tables by position alone, so the list of tables must keep its
 * order and length for as long as the transaction lives.
 */
#include "agency/AgencyTransaction.h"

#include "agency/AgencyData.h"

AgencyTransaction::AgencyTransaction(AgencyData &data)
    : m_data(data)
    , m_lastCount(data.lastCount)
    , m_sellingDirectionLines(data.sellingDirectionLines)
    , m_registry(data.registry)
    , m_unsavedSettingsEdits(data.unsavedSettingsEdits)
    , m_unsavedHistoryEdits(data.unsavedHistoryEdits)
{
    m_tables.reserve(data.tables().size());
    for (const AgencyData::TableSlot &slot : data.tables())
        m_tables.append(slot.table->snapshot());
}

AgencyTransaction::~AgencyTransaction()
{
    if (m_committed)
        return;
    const QList<AgencyData::TableSlot> &tables = m_data.tables();
    for (qsizetype i = 0; i < tables.size(); ++i)
        tables[i].table->restore(m_tables[i]);
    // This goes through the setter, not a plain assignment like the texts below, because the
    // bottom bar follows the last count through a signal of AgencyData.
    m_data.setLastCount(m_lastCount);
    m_data.sellingDirectionLines = m_sellingDirectionLines;
    m_data.registry = m_registry;
    m_data.unsavedSettingsEdits = m_unsavedSettingsEdits;
    m_data.unsavedHistoryEdits = m_unsavedHistoryEdits;
}
