#pragma once

#include "model/Table.h"

#include <QList>
#include <QString>
#include <QStringList>

class AgencyData;

/// One action's changes to the agency's data in memory, undone unless the action saved them.
///
/// Made at the start of an action, before it changes anything; when the store has committed
/// the action's files, the action calls commit(). Otherwise (the save threw, or the action
/// left early) the destructor puts every table and text back as it was, so that memory never
/// holds what the files do not. Taking it copies no text: each row's texts are shared with
/// it until the action changes them (a few milliseconds for every table of a large agency),
/// and a table the action did not change is left alone. The mail log is not kept here: it is
/// shared with the report job and an action puts it back under its own lock.
class AgencyTransaction
{
public:
    explicit AgencyTransaction(AgencyData &data);
    ~AgencyTransaction();
    AgencyTransaction(const AgencyTransaction &) = delete;
    AgencyTransaction &operator=(const AgencyTransaction &) = delete;

    /// The action's files are saved: its changes stay.
    void commit() { m_committed = true; }

private:
    AgencyData &m_data;
    QList<Table::Snapshot> m_tables; // in the order of AgencyData::tables()
    QString m_lastCount;
    QStringList m_sellingDirectionLines;
    QString m_registry;
    bool m_unsavedSettingsEdits;
    bool m_unsavedHistoryEdits;
    bool m_committed = false;
};
