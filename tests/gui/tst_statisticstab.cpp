#include "ProgramFixture.h"
#include "agency/AgencyData.h"
#include "charts/tables/ChartTables.h"
#include "counting/tables/OpenPacksTable.h"
#include "history/tables/SalesHistoryTable.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QPieSeries>
#include <QTabWidget>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

/// The one series of chart @p chart (the chart's items are no children of the window).
template<typename Series> Series *seriesOf(const Program &p, const QString &chart)
{
    return qobject_cast<Series *>(p.control<QChartView>(chart)->chart()->series().value(0));
}

} // namespace

class TestStatisticsTab : public QObject
{
    Q_OBJECT

private slots:
    void chartsFollowTheTabs();
    void dailyLineAtEachOpening();
};

void TestStatisticsTab::chartsFollowTheTabs()
{
    TempFolders folders;
    Program p(folders);
    AgencyData &data = p.context.data;
    data.shiftStatistics.setRowCount(3);
    for (int r = 1; r <= 2; ++r) {
        data.shiftStatistics.setCell(ShiftStatisticsTable::Description, r, u"ΧΡΥΣΟ %1"_s.arg(r));
        data.shiftStatistics.setCell(ShiftStatisticsTable::Tickets, r, QString::number(r * 10));
    }
    data.salesHistory.setRowCount(3);
    data.salesHistory.setCell(SalesHistoryTable::Date, 1, u"5/3/2026"_s);
    data.salesHistory.setCell(SalesHistoryTable::Sales, 1, u"120"_s);
    data.salesHistory.setCell(SalesHistoryTable::Date, 2, u"05/03/2026"_s);
    data.salesHistory.setCell(SalesHistoryTable::Sales, 2, u"80"_s);
    data.agencySnapshot.setRowCount(3);
    const QList<QStringList> packs {
        { u"1"_s, u"0100"_s, u"ΕΝΑ"_s, u"0000001"_s, u"1"_s, QString(), u"299"_s, u"300"_s },
        { u"2"_s, u"0500"_s, u"ΠΕΝΤΕ"_s, u"0000002"_s, u"5"_s, QString(), u"016"_s, u"17"_s }
    };
    for (int r = 0; r < packs.size(); ++r)
        for (int c = 0; c < packs[r].size(); ++c)
            data.agencySnapshot.setCell(c, r + 1, packs[r][c]);

    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    auto *tabs = p.window->findChild<QTabWidget *>(u"LMDPageControl1"_s);
    clickTab(tabs, 4);
    // Opening the tab draws the 1-euro bars; the pie, not in view, waits for its page.
    auto *subTabs = p.window->findChild<QTabWidget *>(u"LMDPageControl3"_s);
    auto *pie = seriesOf<QPieSeries>(p, u"Chart1"_s);
    QCOMPARE(pie->count(), 0);
    clickTab(subTabs, 1);
    QCOMPARE(pie->count(), 2);
    QCOMPARE(pie->sum(), 30.0);
    QCOMPARE(p.control<QChartView>(u"Chart1"_s)->chart()->title(), u"ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ"_s);
    QBarSet *oneEuro = seriesOf<QBarSeries>(p, u"Chart3"_s)->barSets().first();
    QCOMPARE(oneEuro->count(), 1);
    QCOMPARE(oneEuro->at(0), 300.0);

    auto *valueTabs = p.window->findChild<QTabWidget *>(u"PageControl1"_s);
    clickTab(subTabs, 0);
    clickTab(valueTabs, 3);
    QBarSet *fiveEuro = seriesOf<QBarSeries>(p, u"Chart6"_s)->barSets().first();
    QCOMPARE(fiveEuro->count(), 1);
    QCOMPARE(fiveEuro->at(0), 17.0);

    // The daily line: both forms of one day make one point.
    clickTab(subTabs, 2);
    auto *line = seriesOf<QLineSeries>(p, u"Chart2"_s);
    QCOMPARE(line->count(), 1);
    QCOMPARE(line->at(0), QPointF(1, 200));
    QCOMPARE(p.control<QChartView>(u"Chart2"_s)->chart()->title(), u"ΠΩΛΗΣΕΙΣ ΚΑΤΑΧΩΡΗΜΕΝΩΝ ΗΜΕΡΩΝ"_s);
    // Back to availability: "1 ΕΥΡΩ" is selected again.
    clickTab(subTabs, 0);
    QCOMPARE(valueTabs->currentIndex(), 0);
}

void TestStatisticsTab::dailyLineAtEachOpening()
{
    TempFolders folders;
    Program p(folders);
    Table &history = p.context.data.salesHistory;
    history.setRowCount(3);
    history.setCell(SalesHistoryTable::Date, 1, u"5/3/2026"_s);
    history.setCell(SalesHistoryTable::Sales, 1, u"120"_s);
    history.setCell(SalesHistoryTable::Date, 2, u"6/3/2026"_s);
    history.setCell(SalesHistoryTable::Sales, 2, u"80"_s);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    auto *tabs = p.control<QTabWidget>(u"LMDPageControl1"_s);
    auto *view = p.control<QChartView>(u"Chart2"_s);
    auto *line = seriesOf<QLineSeries>(p, u"Chart2"_s);

    // The tab first opens on the daily line, drawn.
    clickTab(tabs, 4);
    QCOMPARE(p.control<QTabWidget>(u"LMDPageControl3"_s)->currentWidget(), view);
    QCOMPARE(line->points(), (QList<QPointF> { { 1, 120 }, { 2, 80 } }));
    QCOMPARE(view->chart()->title(), u"ΠΩΛΗΣΕΙΣ ΚΑΤΑΧΩΡΗΜΕΝΩΝ ΗΜΕΡΩΝ"_s);

    // A closing meanwhile is on the line at the next opening; the chart rendered at once, as an
    // export renders it, is the one its next paint shows (no axes of the drawing before).
    clickTab(tabs, 1);
    history.setRowCount(4);
    history.setCell(SalesHistoryTable::Date, 3, u"7/3/2026"_s);
    history.setCell(SalesHistoryTable::Sales, 3, u"300"_s);
    clickTab(tabs, 4);
    QCOMPARE(line->count(), 3);
    const QImage atOnce = view->grab().toImage();
    QTest::qWait(300);
    QCOMPARE(atOnce, view->grab().toImage());
}

QTEST_MAIN(TestStatisticsTab)
#include "tst_statisticstab.moc"
