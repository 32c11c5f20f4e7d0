#include "history/HistoryEditing.h"

#include "agency/AgencyData.h"
#include "agency/AgencyTransaction.h"
#include "config/Settings.h"
#include "corrections/CorrectionsRecord.h"
#include "history/tables/SalesHistoryTable.h"
#include "model/SessionState.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "store/TableFile.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

HistoryEditing::HistoryEditing(AgencyData &data, const DataStore &store, const SessionState &session,
                               QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_store(store)
    , m_session(session)
{ }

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

bool HistoryEditing::recordHandEdits(AgencyData &data, Changeset &changes, const DataStore &store,
                                     const SessionState &session, const QDateTime &at,
                                     CorrectionsTable::Kind kind)
{
    if (!data.unsavedHistoryEdits && kind != CorrectionsTable::Kind::HistorySaved)
        return false;
    // The changeset saves the history: what was typed reaches the file with it (and a failed
    // save puts the mark back with the tables).
    data.unsavedHistoryEdits = false;
    const Table &history = data.salesHistory;
    // A file that cannot be read counts as holding nothing, so every row is then in the entry.
    Table saved(history.name());
    {
        // Closed before the commit: Windows replaces no file that is still open.
        QFile file(store.dataPath(SalesHistoryTable::descriptor().file));
        QString error;
        // The table is left as it was made unless the whole file is a table.
        if (file.open(QIODevice::ReadOnly))
            (void)TableFile::fromBytes(saved, file.readAll(), &error);
    }
    QList<int> changedRows;
    QList<int> savedRows;
    const int rows = std::max(history.rowCount(), saved.rowCount());
    for (int r = 1; r < rows; ++r) {
        const bool inHistory = r < history.rowCount() && history.isPresent(r);
        const bool inSaved = r < saved.rowCount() && saved.isPresent(r);
        if (!inHistory && !inSaved)
            continue;
        if (inHistory && inSaved && history.rowTexts(r) == saved.rowTexts(r))
            continue;
        if (inHistory)
            changedRows.append(r);
        if (inSaved)
            savedRows.append(r);
    }
    if (changedRows.isEmpty() && savedRows.isEmpty())
        return false;
    CorrectionsRecord::add(data, changes, session, at, kind, history,
                           CorrectionsRecord::rowsOf(saved, savedRows),
                           CorrectionsRecord::rowsOf(history, changedRows));
    return true;
}

void HistoryEditing::noteHandEdit()
{
    m_data.unsavedHistoryEdits = true;
}

void HistoryEditing::save()
{
    AgencyTransaction transaction(m_data);
    Changeset changes;
    changes.addTable(SalesHistoryTable::descriptor(), m_data.salesHistory);
    recordHandEdits(m_data, changes, m_store, m_session, QDateTime::currentDateTime(),
                    CorrectionsTable::Kind::HistorySaved);
    m_store.commit(changes);
    transaction.commit();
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
    Changeset changes;
    const QDateTime now = QDateTime::currentDateTime();
    // Hand edits not saved yet reach the file with the trim: they are in the record first.
    recordHandEdits(m_data, changes, m_store, m_session, now);
    QList<QStringList> removedRows;
    for (int i = 0; i < removed; ++i)
        removedRows.append(rows.at(i).toList());
    // The rows that go are in the record, which keeps its cloud copy as the history's does not.
    if (removed > 0)
        CorrectionsRecord::add(m_data, changes, m_session, now, CorrectionsTable::Kind::HistoryTrimmed,
                               history, removedRows, {});
    rows.remove(0, removed);
    QList<QStringList> kept;
    kept.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        RowTexts row = rows.at(i);
        SalesHistoryRowWriter::setNumber(row, i + 1);
        kept.append(row.toList());
    }
    history.replaceDataRows(kept);
    changes.addTable(SalesHistoryTable::descriptor(), history, DataStore::Cloud::Skip);
    m_store.commit(changes);
    transaction.commit();
    return removed;
}
