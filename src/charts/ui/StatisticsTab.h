#pragma once

#include <QWidget>

/// The tab "ΣΤΑΤΙΣΤΙΚΑ": the availability bar charts per ticket value, the shift sales pie and
/// the daily sales line. The charts start empty; their drawings fill them.
class StatisticsTab : public QWidget
{
    Q_OBJECT

public:
    explicit StatisticsTab(QWidget *parent = nullptr);

    /// Ticket values of the availability tabs, in their order.
    static constexpr int AvailabilityValues = 6;

};
