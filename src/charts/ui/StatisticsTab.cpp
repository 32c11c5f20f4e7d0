#include "charts/ui/StatisticsTab.h"

#include "charts/Availability.h"
#include "charts/SalesCharts.h"
#include "charts/tables/ChartTables.h"
#include "model/Table.h"
#include "model/ui/Menus.h"
#include "store/FileError.h"
#include "store/TableExport.h"
#include "store/ui/ExportAction.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QMenu>
#include <QPdfWriter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor MoneyGreen(0xc0, 0xdc, 0xc0);

// The chart takes over the series and the view the chart; the view itself has no parent until a
// tab widget adopts it.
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
    // The one set of the series. drawAvailability finds it again at position 0 and refills it,
    // which is how the colour given here survives each drawing.
    auto *set = new QBarSet(QString());
    set->setColor(chart.colour);
    series->append(set);
    QChartView *view = chartView(chart.chartName, series);
    view->chart()->legend()->hide();
    return view;
}

} // namespace

StatisticsTab::StatisticsTab(const Table &shiftStatistics, const Table &salesHistory, Table &historyWork,
                             const Table &agencySnapshot, Table &availabilityWork, Messenger &messenger,
                             QWidget *parent)
    : QWidget(parent)
    , m_shiftStatistics(shiftStatistics)
    , m_salesHistory(salesHistory)
    , m_historyWork(historyWork)
    , m_agencySnapshot(agencySnapshot)
    , m_availabilityWork(availabilityWork)
    , m_messenger(messenger)
{
    auto *charts = new QTabWidget(this);
    m_charts = charts;
    charts->setObjectName(u"LMDPageControl3"_s);

    auto *valueTabs = new QTabWidget;
    valueTabs->setObjectName(u"PageControl1"_s);
    valueTabs->setTabPosition(QTabWidget::South);
    for (int i = 0; i < AvailabilityValues; ++i)
        valueTabs->addTab(availabilityView(availabilityCharts[i]), availabilityCharts[i].tab);
    valueTabs->setCurrentIndex(0);
    m_valueTabs = valueTabs;

    auto *shiftSales = new QPieSeries;
    shiftSales->setObjectName(u"Series1"_s);
    QChartView *shiftSalesView = chartView(u"Chart1"_s, shiftSales);
    shiftSalesView->chart()->setBackgroundBrush(MoneyGreen);
    shiftSalesView->chart()->setTitleFont(titleFont());
    m_shiftSales = shiftSales;
    m_shiftSalesView = shiftSalesView;

    auto *dailySales = new QLineSeries;
    dailySales->setObjectName(u"Series2"_s);
    dailySales->setPointsVisible(true);
    dailySales->setPointLabelsVisible(true);
    dailySales->setPointLabelsFormat(u"@yPoint"_s);
    QChartView *dailySalesView = chartView(u"Chart2"_s, dailySales);
    dailySalesView->chart()->setTitleFont(titleFont());
    dailySalesView->chart()->legend()->hide();
    m_dailyDates = new QCategoryAxis;
    m_dailyDates->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_dailyDates->setLabelsAngle(-60);
    m_dailyEuro = new QValueAxis;
    dailySalesView->chart()->addAxis(m_dailyDates, Qt::AlignBottom);
    dailySalesView->chart()->addAxis(m_dailyEuro, Qt::AlignLeft);
    dailySales->attachAxis(m_dailyDates);
    dailySales->attachAxis(m_dailyEuro);
    // Nothing drawn yet: no axes either.
    m_dailyDates->setVisible(false);
    m_dailyEuro->setVisible(false);
    m_dailySales = dailySales;
    m_dailySalesView = dailySalesView;

    charts->addTab(valueTabs, u"ΔΙΑΘΕΣΙΜΟΤΗΤΑ"_s);
    charts->addTab(shiftSalesView, u"ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ"_s);
    charts->addTab(dailySalesView, u"ΠΩΛΗΣΕΙΣ ΓΕΝΙΚΟ"_s);
    charts->setCurrentIndex(2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(charts);

    // The chart in view as a document or a picture, and the table the shift pie is drawn from.
    auto *exportButton = new QPushButton(u"ΕΞΑΓΩΓΗ"_s, this);
    exportButton->setObjectName(u"exportButton"_s);
    QMenu *exportMenu = Menus::create(this, u"exportMenu"_s);
    QAction *chartItem = Menus::addItem(exportMenu, u"chartExport"_s, u"ΓΡΑΦΗΜΑ ΣΕ PDF Ή PNG"_s);
    QAction *tableItem
        = ExportAction::addTableItem(exportMenu, u"statistikagridExport"_s, m_messenger, [this] {
              return TableExport::fromTable(m_shiftStatistics, u"ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ"_s,
                                            ShiftStatisticsTable::exportTypes());
          });
    tableItem->setText(u"ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ ΣΕ CSV Ή EXCEL"_s);
    exportButton->setMenu(exportMenu);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(exportButton);
    layout->addLayout(buttons);
    connect(chartItem, &QAction::triggered, this, &StatisticsTab::exportChart);

    connect(charts, &QTabWidget::currentChanged, this, &StatisticsTab::subTabChanged);
    // The pie is drawn again only once the shift's table changed (a closing).
    const auto shiftChanged = [this] { m_shiftSalesDrawn = false; };
    connect(&m_shiftStatistics, &Table::cellChanged, this, shiftChanged);
    connect(&m_shiftStatistics, &Table::rowsInserted, this, shiftChanged);
    connect(&m_shiftStatistics, &Table::rowsRemoved, this, shiftChanged);
    connect(&m_shiftStatistics, &Table::resetDone, this, shiftChanged);
    connect(valueTabs, &QTabWidget::currentChanged, this, &StatisticsTab::valueTabChanged);
}

void StatisticsTab::refreshOnOpening()
{
    // A pie of a large shift takes a while to lay out; one on a page not in view is drawn when
    // its page is chosen, so the tab opens at once on the page it was left at. The daily line in
    // view is drawn too: the tab first opens on it, and an export of it then has it to show.
    if (m_charts->currentWidget() == m_shiftSalesView)
        drawShiftSales();
    else if (m_charts->currentWidget() == m_dailySalesView)
        drawDailySales();
    drawAvailability(0);
}

void StatisticsTab::valueTabChanged(int index)
{
    // Titles are cleared on every value page, not just the one being shown.
    for (int i = 0; i < m_valueTabs->count(); ++i) {
        if (auto *view = qobject_cast<QChartView *>(m_valueTabs->widget(i)))
            view->chart()->setTitle(QString());
    }
    drawAvailability(index);
}

void StatisticsTab::drawAvailability(int index)
{
    auto *view = qobject_cast<QChartView *>(m_valueTabs->widget(index));
    // A tab widget gives null for an index without a page, -1 included; the second test keeps the
    // index inside Availability::Values, which is read below.
    if (!view || index < 0 || index >= Availability::Values.size())
        return;
    QChart *chart = view->chart();
    auto *series = qobject_cast<QBarSeries *>(chart->series().value(0));
    if (!series)
        return;
    QBarSet *set = series->barSets().value(0);
    set->remove(0, set->count());
    // removeAxis hands the axis back to the caller, hence the delete; left in place, old axes
    // would pile up with each drawing. axes() returns its own list, so removing inside the loop is
    // fine.
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    // Must read as a whole number other than 0, because 300 is divided by it below.
    const QString value = Availability::Values[index];
    const QList<Availability::Bar> bars = Availability::bars(m_agencySnapshot, value, m_availabilityWork);
    auto *games = new QBarCategoryAxis;
    long long top = 0;
    for (const Availability::Bar &bar : bars) {
        // Bars and categories are paired by position, so both are appended in the same pass.
        set->append(double(bar.tickets));
        games->append(bar.label);
        top = std::max(top, bar.tickets);
    }
    // One grid step is one full pack of this value.
    const int pack = 300 / value.toInt();
    auto *tickets = new QValueAxis;
    // Dynamic ticks stand at the anchor plus multiples of the interval; the fixed type would
    // spread a set number of ticks over the range instead of one per pack.
    tickets->setTickType(QValueAxis::TicksDynamic);
    tickets->setTickAnchor(0);
    tickets->setTickInterval(pack);
    // The axis ends at the first full pack above the highest bar. For value 5 a pack is 60: a top
    // of 130 gives 180, a top of 120 also gives 180, and no bars at all give 60.
    tickets->setRange(0, double(std::max<long long>(pack, (top / pack + 1) * pack)));
    tickets->setLabelFormat(u"%d"_s);
    // The chart must hold an axis before a series can be attached to it; from here on the chart
    // owns both.
    chart->addAxis(games, Qt::AlignBottom);
    chart->addAxis(tickets, Qt::AlignLeft);
    series->attachAxis(games);
    series->attachAxis(tickets);
    games->setGridLineVisible(false);
}

void StatisticsTab::subTabChanged(int index)
{
    // Returning to page 0 selects the first value tab. If another was selected, that change runs
    // valueTabChanged, which draws the bars; if it was already the first, no signal comes and the
    // bars stay as they are.
    if (index == 1)
        drawShiftSales();
    else if (index == 2)
        drawDailySales();
    else
        m_valueTabs->setCurrentIndex(0);
}

void StatisticsTab::drawShiftSales()
{
    m_shiftSalesView->chart()->setTitle(SalesCharts::ShiftSalesTitle);
    // The pie stays as drawn until the shift's table changes (a closing).
    if (m_shiftSalesDrawn)
        return;
    m_shiftSales->clear();
    // All slices in one go: the legend makes its markers again for every slice appended.
    QList<QPieSlice *> slices;
    for (const SalesCharts::Slice &slice : SalesCharts::shiftSales(m_shiftStatistics)) {
        auto *added = new QPieSlice(slice.label, slice.value);
        // Name and value without decimals: a label "0123" with 12 tickets shows as "0123 12".
        added->setLabel(u"%1 %2"_s.arg(slice.label).arg(slice.value, 0, 'f', 0));
        added->setLabelVisible(true);
        slices.append(added);
    }
    m_shiftSales->append(slices);
    // Raised only once the pie is filled, so an exception on the way leaves it to be drawn again.
    // A shift without sales counts as drawn too, with no slices.
    m_shiftSalesDrawn = true;
}

void StatisticsTab::drawDailySales()
{
    const SalesCharts::DailySales daily = SalesCharts::dailySales(m_salesHistory, m_historyWork);
    m_dailySalesView->chart()->setTitle(daily.title);
    // The axes stay and take the new dates and range: axes made anew each time would leave the
    // old ones on the chart until the event loop deletes them, and in an export made before.
    for (const QString &label : m_dailyDates->categoriesLabels())
        m_dailyDates->remove(label);
    QList<QPointF> points;
    double top = 0;
    for (const SalesCharts::DailyPoint &point : daily.points) {
        points.append(QPointF(point.x, point.euro));
        // The dates under their points; the x values run as the days are numbered.
        m_dailyDates->append(point.label, point.x);
        top = std::max(top, point.euro);
    }
    m_dailySales->replace(points);
    const bool any = !points.isEmpty();
    if (any)
        m_dailyDates->setRange(points.first().x() - 0.5, points.last().x() + 0.5);
    m_dailyEuro->setRange(0, top > 0 ? top * 1.15 : 1);
    m_dailyDates->setVisible(any);
    m_dailyEuro->setVisible(any);
    // Laid out now rather than at the next paint: an export renders the chart as it holds it,
    // painted or not.
    m_dailySalesView->chart()->layout()->activate();
}

QChartView *StatisticsTab::chartInView() const
{
    // The availability page is itself a tab widget, so the search goes one level deeper there; a
    // page that is no chart view gives null.
    QWidget *page = m_charts->currentWidget();
    if (page == m_valueTabs)
        page = m_valueTabs->currentWidget();
    return qobject_cast<QChartView *>(page);
}

QString StatisticsTab::chartTitle() const
{
    // The value tab is added for availability, as in "ΔΙΑΘΕΣΙΜΟΤΗΤΑ 5 ΕΥΡΩ", since the main tab
    // alone would name six charts alike.
    QString title = m_charts->tabText(m_charts->currentIndex());
    if (m_charts->currentWidget() == m_valueTabs)
        title += u' ' + m_valueTabs->tabText(m_valueTabs->currentIndex());
    return title;
}

void StatisticsTab::exportChart()
{
    QChartView *view = chartInView();
    if (!view)
        return;
    const ExportAction::Target target
        = ExportAction::choose(this, m_messenger, { u"PDF (*.pdf)"_s, u"PNG (*.png)"_s }, chartTitle());
    if (target.path.isEmpty())
        return;
    ExportAction::run(m_messenger, [&] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        bool made = false;
        if (target.filter == 0) {
            // As drawn, scaled onto a landscape page keeping its proportions.
            QPdfWriter pdf(&buffer);
            pdf.setTitle(chartTitle());
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageOrientation(QPageLayout::Landscape);
            QPainter painter;
            if (painter.begin(&pdf)) {
                const QSizeF shown = view->viewport()->size();
                QSizeF fitted = shown.scaled(QSizeF(painter.viewport().size()), Qt::KeepAspectRatio);
                view->render(&painter, QRectF(QPointF(0, 0), fitted));
                made = painter.end();
            }
        } else {
            made = view->grab().save(&buffer, "PNG");
        }
        if (!made || bytes.isEmpty())
            throw FileError(target.path, u"Το γράφημα δεν μπορεί να γραφτεί σε αρχείο."_s,
                            target.filter == 0 ? u"PDF rendering failed"_s : u"PNG encoding failed"_s);
        TableExport::writeBytes(target.path, bytes);
    });
}
