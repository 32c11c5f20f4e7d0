#include "history/HistoryEditing.h"

#include "agency/AgencyData.h"
#include "agency/AgencyTransaction.h"
#include "config/Settings.h"
#include "history/tables/SalesHistoryTable.h"
#include "model/SessionState.h"
#include "store/Changeset.h"
#include "store/DataStore.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

HistoryEditing::HistoryEditing(AgencyData &data, const DataStore &store, const SessionState &session,
                               QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_store(store)
    , m_session(session)
{
}

bool HistoryEditing::editingAllowed() const
{
    return m_data.settings.isOn(SettingsRow::ManualHistory);
}

bool HistoryEditing::trimAllowed() const
{
    return m_data.settings.isOn(SettingsRow::HistoryDeletion) && !m_session.watching();
}

QString HistoryEditing::trimQuestion(int rows)
{
    return u"ΘΑ ΔΙΑΓΡΑΦΟΥΝ ΓΙΑ ΠΑΝΤΑ ΟΛΕΣ ΟΙ ΓΡΑΜΜΕΣ ΤΟΥ ΙΣΤΟΡΙΚΟΥ ΠΩΛΗΣΕΩΝ ΕΚΤΟΣ ΑΠΟ ΤΙΣ %1 ΝΕΟΤΕΡΕΣ "
           u"(%2 ΓΡΑΜΜΕΣ ΣΥΝΟΛΟ). ΝΑ ΓΙΝΕΙ;"_s.arg(KeptRows)
        .arg(rows);
}

void HistoryEditing::save()
{
    Changeset changes;
    changes.addTable(SalesHistoryTable::descriptor(), m_data.salesHistory);
    m_store.commit(changes);
}

int HistoryEditing::trim()
{
    Table &history = m_data.salesHistory;
    AgencyTransaction transaction(m_data);
    QList<RowTexts> rows;
    for (int r = 1; r < history.rowCount(); ++r)
        rows.append(history.rowView(r).texts);
    // Oldest first by Α.Α, read as a number (0 when it is none).
    std::stable_sort(rows.begin(), rows.end(), [](const RowTexts &a, const RowTexts &b) {
        return SalesHistoryRow(a).number().value_or(0) < SalesHistoryRow(b).number().value_or(0);
    });
    const int removed = std::max(0, int(rows.size()) - KeptRows);
    rows.remove(0, removed);
    QList<QStringList> kept;
    kept.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        RowTexts row = rows.at(i);
        SalesHistoryRowWriter::setNumber(row, i + 1);
        kept.append(row.toList());
    }
    history.replaceDataRows(kept);
    Changeset changes;
    changes.addTable(SalesHistoryTable::descriptor(), history, DataStore::Cloud::Skip);
    m_store.commit(changes);
    transaction.commit();
    return removed;
}
