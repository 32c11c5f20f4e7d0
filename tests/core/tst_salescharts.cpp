/*
 * Fills tables with hand-written texts and compares the three charts computed from them: slices
 * for the packs sold in a shift, points for the sales of each day and bars for the tickets left of
 * each game. In these tables row 0 is the header, so data start at row 1, and a cell is addressed
 * by column first. The daily sales and the bars also write what they computed into a work table
 * passed in by the caller, and the tests check that table next to the returned chart.
 */
#include "TestSupport.h"
#include "agency/AgencyData.h"
#include "charts/Availability.h"
#include "charts/SalesCharts.h"
#include "charts/tables/ChartTables.h"
#include "counting/tables/OpenPacksTable.h"
#include "history/tables/SalesHistoryTable.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Writes the rows below the header and numbers them from 1. An empty list still gives two rows,
// the header and a blank one.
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
    void availability_data();
    void availability();
};

void TestSalesCharts::shiftSales()
{
    AgencyData data;
    Table &stats = data.shiftStatistics;
    // The columns are code, description, value and tickets. Of the five rows the first two have a
    // positive number of tickets and give a slice.
    const QList<QStringList> rows { { u"0200"_s, u"ΧΡΥΣΟ"_s, u"2"_s, u"10"_s },
                                    { u"0200"_s, u"ΧΡΥΣΟ"_s, u"2"_s, u"5"_s },
                                    { u"0500"_s, u"ΑΣΤΕΡΙ"_s, u"5"_s, u"0"_s },
                                    { u"0500"_s, u"ΑΣΤΕΡΙ"_s, u"5"_s, u"-3"_s },
                                    { u"1000"_s, u"ΔΙΑΜΑΝΤΙ"_s, u"10"_s, u"πολλά"_s } };
    stats.setRowCount(1 + rows.size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 4; ++c)
            stats.setCell(c, r + 1, rows[r][c]);
    const QList<SalesCharts::Slice> slices = SalesCharts::shiftSales(stats);
    // Per pack, not per game; no slice for 0, a negative count or a word.
    QCOMPARE(slices.size(), 2);
    QCOMPARE(slices[0].label, u"ΧΡΥΣΟ"_s);
    // A slice holds tickets, not money: 10 tickets of 2 euro give 10 and not 20. The second pack
    // of the same game keeps its own slice of 5 instead of making it 15.
    QCOMPARE(slices[0].value, 10.0);
    QCOMPARE(slices[1].value, 5.0);
}

// Up to 29 days the title speaks of the recorded days, from 30 on of the last 30. Days are
// numbered from the oldest as 1, so with 45 of them the chart starts at 45 - 30 + 1 = 16.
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
    // Day d sells d euro, counted from 0, so the last euro value tells whether the newest day ends
    // the chart: 44 for 45 days.
    for (int d = 0; d < days; ++d)
        rows.append({ QDate(2024, 1, 1).addDays(d).toString(u"d/M/yyyy"_s), QString::number(d) });
    fillHistory(data.salesHistory, rows);
    const SalesCharts::DailySales chart = SalesCharts::dailySales(data.salesHistory, data.historyWork);
    QCOMPARE(chart.title, title);
    QCOMPARE(chart.points.size(), std::min(days, 30));
    QCOMPARE(chart.points.first().x, double(firstX));
    QCOMPARE(chart.points.last().x, double(days));
    QCOMPARE(chart.points.last().euro, double(days - 1));
    // The work table keeps a row for each recorded day, also for those the chart leaves out: 46
    // rows with the header for 45 days.
    QCOMPARE(data.historyWork.rowCount(), 1 + days);
}

void TestSalesCharts::sumsPerDay()
{
    AgencyData data;
    // Out of date order, one day written both ways, both decimal separators, a word.
    fillHistory(data.salesHistory,
                { { u"6/3/2024"_s, u"50"_s },
                  { u"5/3/2024"_s, u"120"_s },
                  { u"05/03/2024"_s, u"80,5"_s },
                  { u"5/3/2024"_s, u"0.25"_s },
                  { u"1/1/2020"_s, u"ΠΩΛΗΣΗ"_s },
                  { u"2/2/2031"_s, u"300"_s },
                  { QString(), u"999"_s } });
    const SalesCharts::DailySales chart = SalesCharts::dailySales(data.salesHistory, data.historyWork);
    // Seven rows make four days: three rows fall on 5 March 2024, and the row without a date is
    // left out in spite of its 999.
    QCOMPARE(chart.points.size(), 4);
    QStringList labels;
    QList<double> euro;
    for (const SalesCharts::DailyPoint &p : chart.points) {
        labels << p.label;
        euro << p.euro;
    }
    // The days come out in date order. The years 2020 and 2024 are cut to two digits while 2031
    // stays whole. The list stands in parentheses because the macro would otherwise split it at
    // its commas.
    QCOMPARE(labels, (QStringList { u"1/1/20"_s, u"5/3/24"_s, u"6/3/24"_s, u"2/2/2031"_s }));
    // 120 + 80.5 + 0.25 = 200.75, and the word counts as 0 but keeps its day. These sums are exact
    // in binary, so they can be compared without a tolerance.
    QCOMPARE(euro, (QList<double> { 0, 200.75, 50, 300 }));
    // x is the place among the recorded days, not the distance in time: this day lies four years
    // after the first and still gets 2.
    QCOMPARE(chart.points[1].x, 2.0);
    QCOMPARE(data.historyWork.cell(SalesHistoryTable::Date, 2), u"5/3/2024"_s);
}

void TestSalesCharts::availability_data()
{
    // Snapshot rows: code, description, value, tickets.
    QTest::addColumn<QList<QStringList>>("packs");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<long long>>("tickets");
    QTest::newRow("one closed 1-euro pack")
        << QList<QStringList> { { u"0100"_s, u"ΕΝΑ"_s, u"1"_s, u"300"_s } } << u"1"_s
        << QStringList { u"ΕΝΑ"_s } << QList<long long> { 300 };
    // Packs of one code are added up: 30 + 12 = 42.
    QTest::newRow("open and closed of one game")
        << QList<QStringList> { { u"1000"_s, u"ΔΕΚΑ"_s, u"10"_s, u"30"_s },
                                { u"1000"_s, u"ΔΕΚΑ"_s, u"10"_s, u"12"_s } }
        << u"10"_s << QStringList { u"ΔΕΚΑ"_s } << QList<long long> { 42 };
    // Б sorts first with 60 + 60 + 17 = 137 tickets. The value is matched as written, so the pack
    // of "05" is left out when "5" is asked for, as is the one of "2".
    QTest::newRow("largest first") << QList<QStringList> { { u"0501"_s, u"Α"_s, u"5"_s, u"60"_s },
                                                           { u"0502"_s, u"Β"_s, u"5"_s, u"60"_s },
                                                           { u"0502"_s, u"Β"_s, u"5"_s, u"60"_s },
                                                           { u"0502"_s, u"Β"_s, u"5"_s, u"17"_s },
                                                           { u"0503"_s, u"Γ"_s, u"5"_s, u"5"_s },
                                                           { u"0504"_s, u"Δ"_s, u"05"_s, u"60"_s },
                                                           { u"0505"_s, u"Ε"_s, u"2"_s, u"150"_s } }
                                   << u"5"_s << QStringList { u"Β"_s, u"Α"_s, u"Γ"_s }
                                   << QList<long long> { 137, 60, 5 };
    // A game whose tickets can't be read keeps its bar, with 0.
    QTest::newRow("tickets not a number")
        << QList<QStringList> { { u"0200"_s, u"ΔΥΟ"_s, u"2"_s, u"πολλά"_s } } << u"2"_s
        << QStringList { u"ΔΥΟ"_s } << QList<long long> { 0 };
}

void TestSalesCharts::availability()
{
    QFETCH(QList<QStringList>, packs);
    QFETCH(QString, value);
    QFETCH(QStringList, labels);
    QFETCH(QList<long long>, tickets);
    AgencyData data;
    Table &snapshot = data.agencySnapshot;
    snapshot.setRowCount(1 + packs.size());
    for (int r = 0; r < packs.size(); ++r) {
        snapshot.setCell(OpenPacksTable::Number, r + 1, QString::number(r + 1));
        snapshot.setCell(OpenPacksTable::Code, r + 1, packs[r][0]);
        snapshot.setCell(OpenPacksTable::Description, r + 1, packs[r][1]);
        snapshot.setCell(OpenPacksTable::Value, r + 1, packs[r][2]);
        snapshot.setCell(OpenPacksTable::Tickets, r + 1, packs[r][3]);
    }
    const QList<Availability::Bar> bars = Availability::bars(snapshot, value, data.availabilityWork);
    QStringList gotLabels;
    QList<long long> gotTickets;
    for (const Availability::Bar &bar : bars) {
        gotLabels << bar.label;
        gotTickets << bar.tickets;
    }
    QCOMPARE(gotLabels, labels);
    QCOMPARE(gotTickets, tickets);
    QCOMPARE(data.availabilityWork.rowCount(), 1 + int(bars.size()));
    // The first row of the work table holds the sum of the first bar. A new data row must expect
    // at least one bar, since first() needs a list that isn't empty.
    QCOMPARE(data.availabilityWork.cell(OpenPacksTable::Tickets, 1), QString::number(tickets.first()));
}

QTEST_GUILESS_MAIN(TestSalesCharts)
#include "tst_salescharts.moc"
