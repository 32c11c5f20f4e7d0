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

/// A bar chart of one ticket value: no legend, no title, the bars labelled with their value.
QChartView *availabilityView(const QString &chartName, const QString &seriesName, const QColor &colour,
                             QBarSeries **series)
{
    *series = new QBarSeries;
    (*series)->setObjectName(seriesName);
    (*series)->setLabelsVisible(true);
    auto *set = new QBarSet(QString());
    set->setColor(colour);
    (*series)->append(set);
    QChartView *view = chartView(chartName, *series);
    view->chart()->legend()->hide();
    return view;
}

} // namespace

// The charts read their tables only when they are drawn, so the data is not kept here.
StatisticsTab::StatisticsTab(AgencyData &, QWidget *parent)
    : QWidget(parent)
{
    LMDPageControl3 = new QTabWidget(this);
    LMDPageControl3->setObjectName(u"LMDPageControl3"_s);

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(u"PageControl1"_s);
    PageControl1->setTabPosition(QTabWidget::South);
    Chart3 = availabilityView(u"Chart3"_s, u"BarSeries6"_s, QColor(128, 255, 128), &BarSeries6);
    Chart4 = availabilityView(u"Chart4"_s, u"BarSeries1"_s, QColor(0, 128, 255), &BarSeries1);
    Chart5 = availabilityView(u"Chart5"_s, u"BarSeries2"_s, QColor(128, 255, 0), &BarSeries2);
    Chart6 = availabilityView(u"Chart6"_s, u"BarSeries3"_s, QColor(255, 0, 255), &BarSeries3);
    Chart7 = availabilityView(u"Chart7"_s, u"BarSeries4"_s, QColor(255, 255, 0), &BarSeries4);
    Chart8 = availabilityView(u"Chart8"_s, u"BarSeries5"_s, QColor(255, 128, 0), &BarSeries5);
    PageControl1->addTab(Chart3, u"1 ΕΥΡΩ"_s);
    PageControl1->addTab(Chart4, u"2 ΕΥΡΩ"_s);
    PageControl1->addTab(Chart5, u"3 ΕΥΡΩ"_s);
    PageControl1->addTab(Chart6, u"5 ΕΥΡΩ"_s);
    PageControl1->addTab(Chart7, u"10 ΕΥΡΩ"_s);
    PageControl1->addTab(Chart8, u"20 ΕΥΡΩ"_s);
    PageControl1->setCurrentIndex(0);

    Series1 = new QPieSeries;
    Series1->setObjectName(u"Series1"_s);
    Chart1 = chartView(u"Chart1"_s, Series1);
    Chart1->chart()->setBackgroundBrush(MoneyGreen);
    Chart1->chart()->setTitleFont(titleFont());

    Series2 = new QLineSeries;
    Series2->setObjectName(u"Series2"_s);
    Series2->setPointsVisible(true);
    Series2->setPointLabelsVisible(true);
    Series2->setPointLabelsFormat(u"@yPoint"_s);
    Chart2 = chartView(u"Chart2"_s, Series2);
    Chart2->chart()->setTitleFont(titleFont());
    Chart2->chart()->legend()->hide();

    LMDPageControl3->addTab(PageControl1, u"ΔΙΑΘΕΣΙΜΟΤΗΤΑ"_s);
    LMDPageControl3->addTab(Chart1, u"ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ"_s);
    LMDPageControl3->addTab(Chart2, u"ΠΩΛΗΣΕΙΣ ΓΕΝΙΚΟ"_s);
    LMDPageControl3->setCurrentIndex(2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(LMDPageControl3);
}

QChartView *StatisticsTab::availabilityChart(int index) const
{
    QChartView *const views[] { Chart3, Chart4, Chart5, Chart6, Chart7, Chart8 };
    return index >= 0 && index < 6 ? views[index] : nullptr;
}

QBarSeries *StatisticsTab::availabilitySeries(int index) const
{
    QBarSeries *const series[] { BarSeries6, BarSeries1, BarSeries2, BarSeries3, BarSeries4, BarSeries5 };
    return index >= 0 && index < 6 ? series[index] : nullptr;
}
