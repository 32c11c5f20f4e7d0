#include "charts/ui/StatisticsTab.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPieSeries>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor MoneyGreen(0xc0, 0xdc, 0xc0);

QChartView *chartView(const QString &name, QAbstractSeries *series)
{
    auto *chart = new QChart;
    chart->addSeries(series);
    auto *view = new QChartView(chart);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

QFont titleFont()
{
    QFont font;
    font.setPointSize(16);
    font.setBold(true);
    return font;
}

struct AvailabilityChart
{
    QString tab;
    QString chartName;
    QString seriesName;
    QColor colour;
};

/// The value tabs in their order, with the names their charts and series are known by.
const AvailabilityChart availabilityCharts[StatisticsTab::AvailabilityValues] {
    { u"1 ΕΥΡΩ"_s, u"Chart3"_s, u"BarSeries6"_s, QColor(128, 255, 128) },
    { u"2 ΕΥΡΩ"_s, u"Chart4"_s, u"BarSeries1"_s, QColor(0, 128, 255) },
    { u"3 ΕΥΡΩ"_s, u"Chart5"_s, u"BarSeries2"_s, QColor(128, 255, 0) },
    { u"5 ΕΥΡΩ"_s, u"Chart6"_s, u"BarSeries3"_s, QColor(255, 0, 255) },
    { u"10 ΕΥΡΩ"_s, u"Chart7"_s, u"BarSeries4"_s, QColor(255, 255, 0) },
    { u"20 ΕΥΡΩ"_s, u"Chart8"_s, u"BarSeries5"_s, QColor(255, 128, 0) },
};

/// A bar chart of one ticket value: no legend, no title, the bars labelled with their value.
QChartView *availabilityView(const AvailabilityChart &chart)
{
    auto *series = new QBarSeries;
    series->setObjectName(chart.seriesName);
    series->setLabelsVisible(true);
    auto *set = new QBarSet(QString());
    set->setColor(chart.colour);
    series->append(set);
    QChartView *view = chartView(chart.chartName, series);
    view->chart()->legend()->hide();
    return view;
}

} // namespace

StatisticsTab::StatisticsTab(QWidget *parent)
    : QWidget(parent)
{
    auto *charts = new QTabWidget(this);
    charts->setObjectName(u"LMDPageControl3"_s);

    auto *valueTabs = new QTabWidget;
    valueTabs->setObjectName(u"PageControl1"_s);
    valueTabs->setTabPosition(QTabWidget::South);
    for (int i = 0; i < AvailabilityValues; ++i)
        valueTabs->addTab(availabilityView(availabilityCharts[i]), availabilityCharts[i].tab);
    valueTabs->setCurrentIndex(0);

    auto *shiftSales = new QPieSeries;
    shiftSales->setObjectName(u"Series1"_s);
    QChartView *shiftSalesView = chartView(u"Chart1"_s, shiftSales);
    shiftSalesView->chart()->setBackgroundBrush(MoneyGreen);
    shiftSalesView->chart()->setTitleFont(titleFont());

    auto *dailySales = new QLineSeries;
    dailySales->setObjectName(u"Series2"_s);
    dailySales->setPointsVisible(true);
    dailySales->setPointLabelsVisible(true);
    dailySales->setPointLabelsFormat(u"@yPoint"_s);
    QChartView *dailySalesView = chartView(u"Chart2"_s, dailySales);
    dailySalesView->chart()->setTitleFont(titleFont());
    dailySalesView->chart()->legend()->hide();

    charts->addTab(valueTabs, u"ΔΙΑΘΕΣΙΜΟΤΗΤΑ"_s);
    charts->addTab(shiftSalesView, u"ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ"_s);
    charts->addTab(dailySalesView, u"ΠΩΛΗΣΕΙΣ ΓΕΝΙΚΟ"_s);
    charts->setCurrentIndex(2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(charts);
}
