#include "charts/SalesCharts.h"

#include "charts/tables/ChartTables.h"
#include "history/tables/SalesHistoryTable.h"
#include "model/Money.h"
#include "model/Table.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace SalesCharts {

namespace {

// "5/3/2024" becomes "5/3/24": "/2024" is found at 3 and the two characters after the slash go.
// Years outside 2018 to 2029 keep their four digits.
QString shortYear(QString date)
{
    for (int year = 2018; year <= 2029; ++year) {
        const QString full = u"/"_s + QString::number(year);
        const int at = int(date.indexOf(full));
        if (at >= 0)
            date.remove(at + 1, 2);
    }
    return date;
}

struct Day
{
    QString text; // as first written
    std::optional<QDate> date;
    Money sum;
};

} // namespace

QList<Slice> shiftSales(const Table &statistics)
{
    QList<Slice> slices;
    for (int r = 1; r < statistics.rowCount(); ++r) {
        const ShiftStatisticsRow row(statistics, r);
        const std::optional<qint64> tickets = row.tickets();
        if (tickets && *tickets > 0)
            slices.append({ row.description().toString(), double(*tickets) });
    }
    return slices;
}

DailySales dailySales(const Table &history, Table &work)
{
    QList<Day> days;
    QHash<QString, int> byKey;
    // The day of each date text met: a shop's history writes each text on many rows, and reading
    // a date is the slow part.
    QHash<QString, int> byText;
    for (int r = 1; r < history.rowCount(); ++r) {
        const SalesHistoryRow row(history, r);
        const QString text = row.dateText().trimmed().toString();
        if (text.isEmpty())
            continue;
        auto day = byText.constFind(text);
        if (day == byText.cend()) {
            const QDate date = row.date();
            // A day is its date; a text that is no date stays a day of its own.
            const QString key = date.isValid() ? date.toString(Qt::ISODate) : u"?"_s + text;
            auto found = byKey.find(key);
            if (found == byKey.end()) {
                found = byKey.insert(key, int(days.size()));
                days.append({ text, date.isValid() ? std::optional<QDate>(date) : std::nullopt, Money() });
            }
            day = byText.insert(text, *found);
        }
        days[*day].sum += row.sales().value_or(Money());
    }
    // In date order; texts that are no date after them, as first met.
    std::stable_sort(days.begin(), days.end(), [](const Day &a, const Day &b) {
        if (a.date && b.date)
            return *a.date < *b.date;
        return a.date.has_value() && !b.date.has_value();
    });

    QList<QStringList> rows;
    for (const Day &day : std::as_const(days))
        rows.append(SalesHistoryTable::dayRow(work.columnCount(), day.text, day.sum));
    work.replaceDataRows(rows);

    DailySales chart;
    const int n = int(days.size());
    chart.title = n < 30 ? u"ΠΩΛΗΣΕΙΣ ΚΑΤΑΧΩΡΗΜΕΝΩΝ ΗΜΕΡΩΝ"_s : u"ΠΩΛΗΣΕΙΣ 30 ΤΕΛΕΥΤΑΙΩΝ ΗΜΕΡΩΝ"_s;
    for (int e = std::max(1, n - 29); e <= n; ++e) {
        const Day &day = days[e - 1];
        chart.points.append(
            { double(e), double(day.sum.units()) / Money::UnitsPerEuro, shortYear(day.text) });
    }
    return chart;
}

} // namespace SalesCharts
