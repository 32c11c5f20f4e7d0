#pragma once

#include <QWidget>

class AgencyData;
class QBarSeries;
class QChartView;
class QLineSeries;
class QPieSeries;
class QTabWidget;

/// The tab "ΣΤΑΤΙΣΤΙΚΑ": the availability bar charts per ticket value, the shift sales pie and
/// the daily sales line. The charts start empty; their drawings fill them.
class StatisticsTab : public QWidget
{
    Q_OBJECT

public:
    explicit StatisticsTab(AgencyData &agency, QWidget *parent = nullptr);

    /// Index 0 "ΔΙΑΘΕΣΙΜΟΤΗΤΑ", 1 "ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ", 2 "ΠΩΛΗΣΕΙΣ ΓΕΝΙΚΟ" (shown first).
    QTabWidget *LMDPageControl3;
    /// The value tabs, index 0 "1 ΕΥΡΩ" to 5 "20 ΕΥΡΩ", with their tabs at the bottom.
    QTabWidget *PageControl1;

    QChartView *Chart1; // shift sales pie
    QPieSeries *Series1;
    QChartView *Chart2; // daily sales line
    QLineSeries *Series2;

    // Availability per value: Chart3/BarSeries6 "1 ΕΥΡΩ", Chart4/BarSeries1 "2 ΕΥΡΩ",
    // Chart5/BarSeries2 "3 ΕΥΡΩ", Chart6/BarSeries3 "5 ΕΥΡΩ", Chart7/BarSeries4 "10 ΕΥΡΩ",
    // Chart8/BarSeries5 "20 ΕΥΡΩ". Each series holds one empty bar set in the value's colour.
    QChartView *Chart3;
    QChartView *Chart4;
    QChartView *Chart5;
    QChartView *Chart6;
    QChartView *Chart7;
    QChartView *Chart8;
    QBarSeries *BarSeries6;
    QBarSeries *BarSeries1;
    QBarSeries *BarSeries2;
    QBarSeries *BarSeries3;
    QBarSeries *BarSeries4;
    QBarSeries *BarSeries5;

    /// The availability chart of value tab @p index (0 to 5), or nullptr.
    QChartView *availabilityChart(int index) const;
    QBarSeries *availabilitySeries(int index) const;
};
