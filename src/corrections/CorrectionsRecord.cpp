/*
 * Turns an action's rows into one entry of the corrections record and puts that record into the
 * caller's changeset. The caller takes the old rows with rowsOf() before it changes the table,
 * hands them to add() and commits the changeset itself; nothing is saved here.
 */
#include "corrections/CorrectionsRecord.h"

#include "agency/AgencyData.h"
#include "closing/tables/ShiftTillTable.h"
#include "model/SessionState.h"
#include "model/Table.h"
#include "store/Changeset.h"

using namespace Qt::Literals::StringLiterals;

namespace CorrectionsRecord {

int add(AgencyData &data, Changeset &changes, const SessionState &session, const QDateTime &at,
        CorrectionsTable::Kind kind, const Table &table, const QList<QStringList> &before,
        const QList<QStringList> &after, const QString &detail)
{
    const CorrectionsTable::Entry entry {
        .at = at,
        .operatorName = ShiftTillTable::lastOperator(data.shiftTill),
        .action = detail.isEmpty() ? CorrectionsTable::actionText(kind)
                                   : CorrectionsTable::actionText(kind) + u" ("_s + detail + u')',
        .tableName = CorrectionsTable::tableCaption(table.name()),
        .before = before,
        .after = after,
    };
    const int row = CorrectionsTable::append(data.corrections, entry, session.dateFormats());
    changes.addTable(CorrectionsTable::descriptor(), data.corrections);
    return row;
}

QList<QStringList> rowsOf(const Table &table, const QList<int> &rows)
{
    QList<QStringList> texts;
    for (const int row : rows) {
        // Row numbers outside the table are skipped, so the result can hold fewer rows than were
        // asked for.
        if (row >= 0 && row < table.rowCount())
            texts << table.rowTexts(row);
    }
    return texts;
}

int countSinceLastClosing(const Table &record, const QDateTime &lastClosing)
{
    int count = 0;
    for (int r = 1; r < record.rowCount(); ++r) {
        if (!record.isPresent(r))
            continue;
        const QDateTime at = CorrectionsTable::momentOf(record, r);
        // Without a valid last closing every present entry counts. With one, an entry made at
        // exactly that moment, or whose own moment cannot be read, does not.
        if (!lastClosing.isValid() || (at.isValid() && at > lastClosing))
            ++count;
    }
    return count;
}

} // namespace CorrectionsRecord
