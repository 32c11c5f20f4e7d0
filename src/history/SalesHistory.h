#pragma once

#include <QString>
#include <QStringList>

class QDateTime;
class SessionState;
class Table;

/// Rows of the sales history `istorikogrid`, as shift closing and the closed-pack actions
/// write them.
namespace SalesHistory {

struct Stamp
{
    QString date;
    QString time;
};

/// Date and time of a row written at @p now: the short date format in force and the long
/// time format. Under the early-morning rule (@p earlyShift, settings row 17) a row written
/// before 05:00 counts for the day before, at "23:59:59".
Stamp stamp(const QDateTime &now, const SessionState &session, bool earlyShift);

/// Fills the last row when it is still empty, otherwise a new one: "Α.Α" is its number, then
/// @p columns from "ΗΜΕΡΟΜΗΝΙΑ" on. Returns the row.
int appendRow(Table &history, const QStringList &columns);

} // namespace SalesHistory
