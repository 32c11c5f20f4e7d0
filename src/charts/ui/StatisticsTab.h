#pragma once

#include <QWidget>

class Messenger;
class QCategoryAxis;
class QChartView;
class QLineSeries;
class QPieSeries;
class QTabWidget;
class QValueAxis;
class Table;

/// The tab "ΣΤΑΤΙΣΤΙΚΑ": the availability bar charts per ticket value, the shift sales pie and
/// the daily sales line. The charts start empty; their drawings fill them.
class StatisticsTab : public QWidget
{
    Q_OBJECT

public:
    StatisticsTab(const Table &shiftStatistics, const Table &salesHistory, Table &historyWork,
                  const Table &agencySnapshot, Table &availabilityWork, Messenger &messenger,
                  QWidget *parent = nullptr);

    /// Ticket values of the availability tabs, in their order.
    static constexpr int AvailabilityValues = 6;

    /// The pie of the tickets sold per pack in the last shift.
    void drawShiftSales();
    /// The line of the sales per day, the last 30 days at most.
    void drawDailySales();
    /// The bars of the games of value tab @p index (0 "1 ΕΥΡΩ" to 5 "20 ΕΥΡΩ").
    void drawAvailability(int index);
    /// Opening "ΣΤΑΤΙΣΤΙΚΑ": the 1-euro bars, and the pie or the daily line when its page is in
    /// view (otherwise when its page is chosen).
    void refreshOnOpening();

private:
    void subTabChanged(int index);
    /// The chart in view to a PDF or PNG file.
    void exportChart();
    QChartView *chartInView() const;
    QString chartTitle() const;
    void valueTabChanged(int index);

    const Table &m_shiftStatistics;
    const Table &m_salesHistory;
    Table &m_historyWork;
    const Table &m_agencySnapshot;
    Table &m_availabilityWork;
    Messenger &m_messenger;
    QTabWidget *m_charts;
    QTabWidget *m_valueTabs;
    QPieSeries *m_shiftSales;
    /// The pie shows the shift's table as it is now.
    bool m_shiftSalesDrawn = false;
    QChartView *m_shiftSalesView;
    QLineSeries *m_dailySales;
    QCategoryAxis *m_dailyDates;
    QValueAxis *m_dailyEuro;
    QChartView *m_dailySalesView;
};
