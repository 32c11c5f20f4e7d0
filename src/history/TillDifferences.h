#pragma once

#include "model/Money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Table;

/// What the shifts beside the till say about shrink: who was over or short, and by how much.
/// Read through the shifts table's row view; a row without the till's figure counts as a shift
/// but adds nothing to a difference.
namespace TillDifferences {

struct OperatorSum
{
    /// Empty for the shifts closed with no operator chosen.
    QString operatorName;
    int shifts = 0;
    /// Shifts whose difference is known (the till's figure was given).
    int withFigure = 0;
    Money difference;
};

/// One sum per operator over the present rows of @p shiftTill, by name, the shifts closed with
/// no operator last.
QList<OperatorSum> byOperator(const Table &shiftTill);

/// The line of @p sum under the shifts, for example "ΓΙΩΡΓΟΣ: 2 ΒΑΡΔΙΕΣ, ΔΙΑΦΟΡΑ -15".
QString lineText(const OperatorSum &sum);

/// A difference with its sign, as the lines and the overview show it: "-15", "+2,5", "0".
QString signedText(Money difference);

/// Whether row @p row of @p shiftTill shows a till that took less than the count says.
bool isShort(const Table &shiftTill, int row);

/// The difference of the newest shift; nothing when there is none or its figure was not given.
struct LastShift
{
    bool exists = false;
    std::optional<Money> difference;
};
LastShift lastShift(const Table &shiftTill);

/// The sum of the differences of the shifts closed on @p today and the @p days - 1 days before,
/// by the moment of each closing; nothing when none of them has a difference.
std::optional<Money> sumOfDays(const Table &shiftTill, QDate today, int days);

} // namespace TillDifferences
