#pragma once

#include "corrections/tables/CorrectionsTable.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class AgencyData;
class Changeset;
class SessionState;
class Table;

/// How an action that changes what was recorded leaves its trace: one entry in the record of
/// corrections, in the action's own changeset, so that the entry and the change reach the disk
/// together or not at all (and an AgencyTransaction of the action puts the record back with its
/// other tables when the save fails). Nothing here removes or changes an entry.
namespace CorrectionsRecord {

/// Appends one entry to @p data's record and adds the record to @p changes: at @p at, by the
/// operator last chosen (that of the newest shift), @p kind done to @p table, whose rows were
/// @p before and are @p after (each in the table's own texts, as many rows as the action
/// touched; none for a row added or removed). @p detail, when given, follows what was done in
/// brackets. Returns the entry's row.
int add(AgencyData &data, Changeset &changes, const SessionState &session, const QDateTime &at,
        CorrectionsTable::Kind kind, const Table &table, const QList<QStringList> &before,
        const QList<QStringList> &after, const QString &detail = {});

/// The rows @p rows of @p table as add() takes them.
QList<QStringList> rowsOf(const Table &table, const QList<int> &rows);

/// The entries added since the newest shift was closed: what an owner asks of an agency before
/// anything else changes hands.
int countSinceLastClosing(const Table &record, const QDateTime &lastClosing);

} // namespace CorrectionsRecord
