#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Table;

/// What the two sales charts show, computed from the tables; the widgets only draw it.
namespace SalesCharts {

struct Slice
{
    QString label;
    double value = 0;
};

/// "ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ": one slice per pack of the last shift that sold tickets, in table order.
QList<Slice> shiftSales(const Table &shiftStatistics);
inline const QString ShiftSalesTitle = QStringLiteral("ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ");

struct DailyPoint
{
    double x = 0;
    double euro = 0;
    QString label;
};

struct DailySales
{
    QString title;
    QList<DailyPoint> points;
};

/// "ΠΩΛΗΣΕΙΣ ΓΕΝΙΚΟ": the sales of the history summed per day, the last 30 days at most. A day
/// is the date read from either form ("5/3/2024" and "05/03/2024" are one day), the days in
/// date order; the label is the day's first text with a year of 2018 to 2029 shortened to two
/// digits. Money is read with either decimal separator. The days are also left in @p work
/// (`STORIGRID`): date and summed sales.
DailySales dailySales(const Table &salesHistory, Table &work);

} // namespace SalesCharts
