/*
 * Turns the table of closed shifts into figures on cash differences: sums per operator, the newest
 * shift, a span of days, and their display texts. The functions keep no state and compute from the
 * table at each call. A missing difference stays apart from a difference of zero throughout.
 */
#include "history/TillDifferences.h"

#include "closing/tables/ShiftTillTable.h"
#include "model/Table.h"

#include <QMap>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace TillDifferences {

QList<OperatorSum> byOperator(const Table &shiftTill)
{
    QMap<QString, OperatorSum> sums;
    for (int r = 1; r < shiftTill.rowCount(); ++r) {
        const ShiftTillTable::Row row(shiftTill, r);
        if (!row.isPresent())
            continue;
        const QString name = row.operatorName().trimmed();
        // The first shift of a name creates its sum with zero counts; names differing only in
        // outer blanks share one.
        OperatorSum &sum = sums[name];
        sum.operatorName = name;
        ++sum.shifts;
        if (const std::optional<Money> difference = row.difference()) {
            ++sum.withFigure;
            sum.difference += *difference;
        }
    }
    QList<OperatorSum> list = sums.values();
    std::sort(list.begin(), list.end(), [](const OperatorSum &a, const OperatorSum &b) {
        // When just one name is empty, the named operator sorts first, whichever side it is on.
        if (a.operatorName.isEmpty() != b.operatorName.isEmpty())
            return b.operatorName.isEmpty();
        return a.operatorName.localeAwareCompare(b.operatorName) < 0;
    });
    return list;
}

QString signedText(Money difference)
{
    // Only the plus is added here; zero gets no sign.
    return difference > Money() ? u'+' + difference.toString() : difference.toString();
}

QString lineText(const OperatorSum &sum)
{
    const QString name = sum.operatorName.isEmpty() ? u"ΧΩΡΙΣ ΧΕΙΡΙΣΤΗ"_s : sum.operatorName;
    QString shifts = sum.shifts == 1 ? u"1 ΒΑΡΔΙΑ"_s : u"%1 ΒΑΡΔΙΕΣ"_s.arg(sum.shifts);
    // With 3 shifts and 2 figures, the line adds "(1 ΧΩΡΙΣ ΤΑΜΕΙΟ)".
    if (const int without = sum.shifts - sum.withFigure; without > 0)
        shifts += u" (%1 ΧΩΡΙΣ ΤΑΜΕΙΟ)"_s.arg(without);
    return u"%1: %2, ΔΙΑΦΟΡΑ %3"_s.arg(name, shifts, signedText(sum.difference));
}

bool isShort(const Table &shiftTill, int row)
{
    if (row < 1 || row >= shiftTill.rowCount())
        return false;
    const std::optional<Money> difference = ShiftTillTable::Row(shiftTill, row).difference();
    return difference && *difference < Money();
}

LastShift lastShift(const Table &shiftTill)
{
    for (int r = shiftTill.rowCount() - 1; r >= 1; --r) {
        const ShiftTillTable::Row row(shiftTill, r);
        if (row.isPresent())
            return { true, row.difference() };
    }
    return {};
}

std::optional<Money> sumOfDays(const Table &shiftTill, QDate today, int days)
{
    // Today is one of the days: 7 gives a first day 6 days back.
    const QDate first = today.addDays(1 - days);
    std::optional<Money> sum;
    for (int r = 1; r < shiftTill.rowCount(); ++r) {
        const ShiftTillTable::Row row(shiftTill, r);
        if (!row.isPresent())
            continue;
        const QDateTime at = row.closedAt();
        if (!at.isValid())
            continue;
        // The agency's own day, in the offset its closing was written with.
        const QDate day = at.date();
        if (day < first || day > today)
            continue;
        // The sum stays empty until a first difference is found, so +5 and -5 give zero, not
        // nothing.
        if (const std::optional<Money> difference = row.difference())
            sum = sum.value_or(Money()) + *difference;
    }
    return sum;
}

} // namespace TillDifferences
