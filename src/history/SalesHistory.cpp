/*
 * Works out the date and time a history row is written with and puts its texts into the table's
 * last row, or into a new one.
 */
#include "history/SalesHistory.h"

#include "history/tables/SalesHistoryTable.h"
#include "model/SessionState.h"
#include "model/Table.h"

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

namespace SalesHistory {

Stamp stamp(const QDateTime &now, const SessionState &session, bool earlyShift)
{
    // A shift closed after midnight counts for the day it began.
    if (earlyShift && now.time().hour() < 5)
        return { session.dateText(now.date().addDays(-1)), u"23:59:59"_s };
    return { session.dateText(now.date()), session.timeText(now.time()) };
}

int appendRow(Table &history, const QStringList &columns)
{
    if (SalesHistoryRow(history, history.rowCount() - 1).isWritten())
        history.appendRow();
    const int r = history.rowCount() - 1;
    SalesHistoryRowWriter row(history, r);
    // Data rows start at 1, so the row's index serves as its number.
    row.setNumber(r);
    row.setEntry(columns);
    return r;
}

} // namespace SalesHistory
