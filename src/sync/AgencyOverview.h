#pragma once

#include "history/TillDifferences.h"
#include "model/Money.h"
#include "sync/WatchedFolder.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class TextCipher;

/// The owner's overview of the agencies watched: one row per agency with what tells at a glance
/// which one needs attention. Built from the same reading of a watched folder as the view, on
/// any thread, without widgets and without writing anything.
namespace AgencyOverview {

/// What a row is measured against.
struct Terms
{
    /// The copies' age is counted up to this moment.
    QDateTime now;
    /// Copies older than this many hours are marked as stale.
    int staleHours = 24;
    /// The return reminder counts days up to this date (the start-up date).
    QDate today;
    /// The reminder days of the return reminder.
    int reminderDays = 90;
    /// The days summed in the week's difference, up to today.
    int differenceDays = 7;
};

struct Row
{
    /// The agency's caption, or its folder when the caption is empty.
    QString name;
    /// When the newest of the agency's copies was written; invalid when there is none.
    QDateTime newestCopy;
    /// The last-count total; nothing when it is missing or not a number.
    std::optional<Money> lastCount;
    /// 300 for every closed pack, as the stock computation counts them; nothing when the closed
    /// packs could not be read.
    std::optional<Money> closedValue;
    /// The last closed shift: its sales and its date as written, and that date read.
    std::optional<Money> lastShiftSales;
    QString lastShiftDateText;
    QDate lastShiftDate;
    /// Closed packs listed for return by the reminder rule; nothing when the closed packs could
    /// not be read.
    std::optional<int> dueForReturn;
    /// The till beside the count at the newest shift; nothing when the shifts could not be read.
    std::optional<TillDifferences::LastShift> lastShiftTill;
    /// The differences of the shifts of the last seven days (today's included); nothing when
    /// none has one or the shifts could not be read.
    std::optional<Money> weekDifference;
    /// Corrections recorded since the newest shift was closed; nothing when the record or the
    /// shifts could not be read.
    std::optional<int> correctionsSinceClosing;
    /// The newest copy is older than the limit: the synchronisation or the agency's program
    /// has stopped.
    bool stale = false;
    /// What is wrong with the folder, for the operator; empty when all is well.
    QString problem;
};

/// The newest modification time among the files of @p folder that a reading uses, the
/// manifest included; invalid when there is none.
QDateTime newestCopy(const QString &folder);

/// The row of @p agency from its @p reading and the time of its @p newest copy.
Row row(const WatchedFolder::Agency &agency, const WatchedFolder::Reading &reading, const QDateTime &newest,
        const Terms &terms);

/// Reads @p agency's folder and makes its row; on any thread. Problems go to the log.
Row read(const WatchedFolder::Agency &agency, const TextCipher &crypt1, const Terms &terms);

/// The status of @p row for the operator: what is wrong, the stale mark, or "ΕΝΤΑΞΕΙ".
QString statusText(const Row &row);

} // namespace AgencyOverview
