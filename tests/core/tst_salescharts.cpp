#include "TestSupport.h"
#include "agency/AgencyData.h"
#include "charts/SalesCharts.h"
#include "charts/tables/ChartTables.h"
#include "history/tables/SalesHistoryTable.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void fillHistory(Table &history, const QList<std::pair<QString, QString>> &rows) // date, sales
{
    history.setRowCount(1 + std::max<qsizetype>(rows.size(), 1));
    for (int r = 0; r < rows.size(); ++r) {
        history.setCell(SalesHistoryTable::Number, r + 1, QString::number(r + 1));
        history.setCell(SalesHistoryTable::Date, r + 1, rows[r].first);
        history.setCell(SalesHistoryTable::Sales, r + 1, rows[r].second);
    }
}

} // namespace

class TestSalesCharts : public QObject
{
    Q_OBJECT

private slots:
    void shiftSales();
    void howManyDays_data();
    void howManyDays();
    void sumsPerDay();
};

void TestSalesCharts::shiftSales()
{
    AgencyData data;
    Table &stats = data.shiftStatistics;
    const QList<QStringList> rows {{u"0200"_s, u"ΧΡΥΣΟ"_s, u"2"_s, u"10"_s},
                                   {u"0200"_s, u"ΧΡΥΣΟ"_s, u"2"_s, u"5"_s},
                                   {u"0500"_s, u"ΑΣΤΕΡΙ"_s, u"5"_s, u"0"_s},
                                   {u"0500"_s, u"ΑΣΤΕΡΙ"_s, u"5"_s, u"-3"_s},
                                   {u"1000"_s, u"ΔΙΑΜΑΝΤΙ"_s, u"10"_s, u"πολλά"_s}};
    stats.setRowCount(1 + rows.size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 4; ++c)
            stats.setCell(c, r + 1, rows[r][c]);
    const QList<SalesCharts::Slice> slices = SalesCharts::shiftSales(stats);
    // Per pack, not per game; no slice for 0, a negative count or a word.
    QCOMPARE(slices.size(), 2);
    QCOMPARE(slices[0].label, u"ΧΡΥΣΟ"_s);
    QCOMPARE(slices[0].value, 10.0);
    QCOMPARE(slices[1].value, 5.0);
}

void TestSalesCharts::howManyDays_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("firstX");
    QTest::newRow("29") << 29 << u"ΠΩΛΗΣΕΙΣ ΚΑΤΑΧΩΡΗΜΕΝΩΝ ΗΜΕΡΩΝ"_s << 1;
    QTest::newRow("30") << 30 << u"ΠΩΛΗΣΕΙΣ 30 ΤΕΛΕΥΤΑΙΩΝ ΗΜΕΡΩΝ"_s << 1;
    QTest::newRow("45") << 45 << u"ΠΩΛΗΣΕΙΣ 30 ΤΕΛΕΥΤΑΙΩΝ ΗΜΕΡΩΝ"_s << 16;
}

void TestSalesCharts::howManyDays()
{
    QFETCH(int, days);
    QFETCH(QString, title);
    QFETCH(int, firstX);
    AgencyData data;
    QList<std::pair<QString, QString>> rows;
    for (int d = 0; d < days; ++d)
        rows.append({QDate(2024, 1, 1).addDays(d).toString(u"d/M/yyyy"_s), QString::number(d)});
    fillHistory(data.salesHistory, rows);
    const SalesCharts::DailySales chart = SalesCharts::dailySales(data.salesHistory, data.historyWork);
    QCOMPARE(chart.title, title);
    QCOMPARE(chart.points.size(), std::min(days, 30));
    QCOMPARE(chart.points.first().x, double(firstX));
    QCOMPARE(chart.points.last().x, double(days));
    QCOMPARE(chart.points.last().euro, double(days - 1));
    QCOMPARE(data.historyWork.rowCount(), 1 + days);
}

void TestSalesCharts::sumsPerDay()
{
    AgencyData data;
    // Out of date order, one day written both ways, both decimal separators, a word.
    fillHistory(data.salesHistory, {{u"6/3/2024"_s, u"50"_s},
                                    {u"5/3/2024"_s, u"120"_s},
                                    {u"05/03/2024"_s, u"80,5"_s},
                                    {u"5/3/2024"_s, u"0.25"_s},
                                    {u"1/1/2020"_s, u"ΠΩΛΗΣΗ"_s},
                                    {u"2/2/2031"_s, u"300"_s},
                                    {QString(), u"999"_s}});
    const SalesCharts::DailySales chart = SalesCharts::dailySales(data.salesHistory, data.historyWork);
    QCOMPARE(chart.points.size(), 4);
    QStringList labels;
    QList<double> euro;
    for (const SalesCharts::DailyPoint &p : chart.points) {
        labels << p.label;
        euro << p.euro;
    }
    QCOMPARE(labels, (QStringList {u"1/1/20"_s, u"5/3/24"_s, u"6/3/24"_s, u"2/2/2031"_s}));
    QCOMPARE(euro, (QList<double> {0, 200.75, 50, 300}));
    QCOMPARE(chart.points[1].x, 2.0);
    QCOMPARE(data.historyWork.cell(SalesHistoryTable::Date, 2), u"5/3/2024"_s);
}

QTEST_GUILESS_MAIN(TestSalesCharts)
#include "tst_salescharts.moc"
