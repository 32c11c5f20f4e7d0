/*
 * Fills a sortable table with one row per watched agency. The constructor builds model, sorting
 * proxy and view, then calls reload(), which reads the agencies in a background job and passes the
 * rows to showRows(). Each cell carries its text and, under a separate role, the value it sorts
 * by, so amounts and dates are not ordered as text. The agency's index is stored on the first cell
 * of its row, which lets a double-click find the right agency under any sorting.
 */
#include "sync/ui/OverviewDialog.h"

#include "seams/BackgroundJob.h"

#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

/// What a column sorts by: money in ten-thousandths, counts, dates and times, texts.
constexpr int SortRole = Qt::UserRole + 1;
/// The agency's index in the list of watched agencies, on the first cell of its row.
constexpr int AgencyRole = Qt::UserRole + 2;

const QColor StaleColour(255, 128, 128);
const QColor ProblemColour(255, 255, 160);
// The two colours above fill a whole row; this one is for the text of a single cell, so a negative
// difference stays red on either background.
const QColor ShortColour(192, 0, 0);

/// A cell showing @p text and sorted by @p sortValue; a cell without one sorts after the others.
QStandardItem *cell(const QString &text, const QVariant &sortValue)
{
    // The item has no parent here; the model takes ownership when its row is appended.
    auto *item = new QStandardItem(text);
    item->setData(sortValue, SortRole);
    item->setEditable(false);
    return item;
}

QStandardItem *numberCell(const QString &text, const QVariant &sortValue)
{
    QStandardItem *item = cell(text, sortValue);
    item->setData(QVariant(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    return item;
}

// A missing amount gives a blank cell, while zero is shown as an amount. Sorting by units puts
// 9.00 (90000) before 10.00 (100000), which their texts would reverse.
QStandardItem *moneyCell(const std::optional<Money> &money)
{
    return money ? numberCell(money->toString(), QVariant::fromValue(money->units()))
                 : numberCell(QString(), {});
}

/// A difference with its sign, in red when the till took less than the count.
QStandardItem *differenceCell(const std::optional<Money> &difference)
{
    if (!difference)
        return numberCell(QString(), {});
    QStandardItem *item
        = numberCell(TillDifferences::signedText(*difference), QVariant::fromValue(difference->units()));
    // Strictly below zero: a difference of exactly zero keeps the normal colour.
    if (*difference < Money())
        item->setForeground(ShortColour);
    return item;
}

// Tells two gaps apart: a shift that exists without a difference gets a text saying it was not
// given, and no known shift gives a blank cell. Neither has a sort value, so they sort together.
QStandardItem *lastShiftCell(const std::optional<TillDifferences::LastShift> &last)
{
    if (last && last->exists && !last->difference)
        return numberCell(u"ΔΕΝ ΔΟΘΗΚΕ"_s, {});
    return differenceCell(last ? last->difference : std::nullopt);
}

} // namespace

// The cipher is held by reference and used by the background job, so it must outlive both the
// dialog and a job still running.
OverviewDialog::OverviewDialog(const QList<WatchedFolder::Agency> &agencies, const TextCipher &crypt1,
                               const AgencyOverview::Terms &terms,
                               std::function<QString(const QDateTime &)> formatTime, QWidget *parent)
    : QDialog(parent)
    , m_agencies(agencies)
    , m_crypt1(crypt1)
    , m_terms(terms)
    , m_formatTime(std::move(formatTime))
{
    setObjectName(u"overviewDialog"_s);
    setWindowTitle(u"ΣΥΝΟΨΗ ΠΡΑΚΤΟΡΕΙΩΝ"_s);

    m_model = new QStandardItemModel(0, ColumnCount, this);
    // Labels are matched to columns by position, so their order must follow the Column enum; a new
    // column needs an entry in both and a cell in showRows().
    m_model->setHorizontalHeaderLabels(
        { u"ΠΡΑΚΤΟΡΕΙΟ"_s, u"ΤΕΛΕΥΤΑΙΟ ΑΝΤΙΓΡΑΦΟ"_s, u"Τ.ΜΕΤΡΗΣΗ"_s, u"ΑΞΙΑ ΚΛΕΙΣΤΩΝ"_s,
          u"ΠΩΛΗΣΕΙΣ ΤΕΛ. ΒΑΡΔΙΑΣ"_s, u"ΗΜΕΡΟΜΗΝΙΑ ΒΑΡΔΙΑΣ"_s, u"ΓΙΑ ΕΠΙΣΤΡΟΦΗ"_s, u"ΔΙΑΦΟΡΑ ΤΕΛ. ΒΑΡΔΙΑΣ"_s,
          u"ΔΙΑΦΟΡΑ 7 ΗΜΕΡΩΝ"_s, u"ΑΛΛΑΓΕΣ ΜΕΤΑ ΤΗ ΒΑΡΔΙΑ"_s, u"ΚΑΤΑΣΤΑΣΗ"_s });
    m_sorter = new QSortFilterProxyModel(this);
    m_sorter->setSourceModel(m_model);
    // Without this the proxy would compare the displayed texts.
    m_sorter->setSortRole(SortRole);

    m_view = new QTableView(this);
    m_view->setObjectName(u"overviewTable"_s);
    m_view->setModel(m_sorter);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    // The agencies in the order of the settings until the operator picks a column.
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the header's current indicator, so the indicator has to be
    // set to no column before this line.
    m_view->setSortingEnabled(true);
    connect(m_view, &QAbstractItemView::doubleClicked, this, &OverviewDialog::rowActivated);

    m_state = new QLabel(this);
    m_state->setObjectName(u"overviewState"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_state);
    layout->addWidget(m_view, 1);
    resize(1000, 360);

    // Comes last because reload() uses the label, and its result the model and view, created
    // above.
    reload();
}

void OverviewDialog::reload()
{
    // A call during a reading is dropped, not queued.
    if (m_loading)
        return;
    m_loading = true;
    m_state->setText(u"ΦΟΡΤΩΝΕΤΑΙ..."_s);
    m_state->show();
    // The job works on copies of the list and terms, leaving the dialog's members alone while it
    // runs.
    const QList<WatchedFolder::Agency> agencies = m_agencies;
    const AgencyOverview::Terms terms = m_terms;
    const TextCipher &crypt1 = m_crypt1;
    runInBackground(
        this,
        [agencies, terms, &crypt1] {
            // Rows are added in the order of the agencies, one for each; showRows() relies on this
            // when it takes a row's position as the agency's index.
            QList<AgencyOverview::Row> rows;
            for (const WatchedFolder::Agency &agency : agencies)
                rows << AgencyOverview::read(agency, crypt1, terms);
            return rows;
        },
        [this](const QList<AgencyOverview::Row> &rows) { showRows(rows); });
}

void OverviewDialog::showRows(const QList<AgencyOverview::Row> &rows)
{
    // Removing the rows keeps the header labels, which clear() would delete as well.
    m_model->removeRows(0, m_model->rowCount());
    for (int i = 0; i < rows.size(); ++i) {
        const AgencyOverview::Row &row = rows.at(i);
        // Starts as null pointers, one per column. Every slot must be filled before the background
        // loop below, which uses each item.
        QList<QStandardItem *> items(ColumnCount);
        items[Name] = cell(row.name, row.name);
        items[Name]->setData(i, AgencyRole);
        items[NewestCopy] = row.newestCopy.isValid() ? cell(m_formatTime(row.newestCopy), row.newestCopy)
                                                     : cell(QString(), {});
        items[LastCount] = moneyCell(row.lastCount);
        items[ClosedValue] = moneyCell(row.closedValue);
        items[LastShiftSales] = moneyCell(row.lastShiftSales);
        // A date text that gave no valid date is still shown, but has no value to sort by.
        items[LastShiftDate] = row.lastShiftDate.isValid() ? cell(row.lastShiftDateText, row.lastShiftDate)
                                                           : cell(row.lastShiftDateText, {});
        // Zero is shown as 0; a blank cell means the number is not known.
        items[DueForReturn] = row.dueForReturn
            ? numberCell(QString::number(*row.dueForReturn), *row.dueForReturn)
            : numberCell(QString(), {});
        items[LastShiftDifference] = lastShiftCell(row.lastShiftTill);
        items[WeekDifference] = differenceCell(row.weekDifference);
        items[CorrectionsSinceClosing] = row.correctionsSinceClosing
            ? numberCell(QString::number(*row.correctionsSinceClosing), *row.correctionsSinceClosing)
            : numberCell(QString(), {});
        const QString status = AgencyOverview::statusText(row);
        items[Status] = cell(status, status);
        // Stale copies first of all: what is shown may be days old.
        const QColor background = row.stale ? StaleColour : !row.problem.isEmpty() ? ProblemColour : QColor();
        // A default QColor is invalid, so a row neither stale nor with a problem keeps the view's
        // own background.
        if (background.isValid()) {
            for (QStandardItem *item : items)
                item->setBackground(background);
        }
        m_model->appendRow(items);
    }
    m_view->resizeColumnsToContents();
    // Every column in sight, as far as the screen allows.
    const int wanted = m_view->horizontalHeader()->length() + m_view->verticalScrollBar()->sizeHint().width()
        + 2 * m_view->frameWidth() + width() - m_view->viewport()->width();
    // The window grows but is not made narrower, so a width the operator chose survives a reload.
    // With columns of 1100, a scroll bar of 16, a frame of 1 and a viewport of 970 in a window of
    // 1000, the width wanted is 1100 + 16 + 2 + 30 = 1148, cut to the screen's available width.
    if (wanted > width())
        resize(std::min(wanted, screen() ? screen()->availableGeometry().width() : wanted), height());
    m_state->hide();
    // Cleared before the signal, so that a slot of loaded() can call reload() again.
    m_loading = false;
    emit loaded();
}

void OverviewDialog::rowActivated(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The index comes from the sorted view. If the agency with index 2 is sorted to the top, view
    // row 0 maps back to source row 2, whose first cell holds 2, whichever column was clicked.
    const QModelIndex first = m_sorter->mapToSource(index).siblingAtColumn(Name);
    const QVariant agency = m_model->data(first, AgencyRole);
    if (!agency.isValid())
        return;
    emit agencyChosen(agency.toInt());
    accept();
}
