#include "model/ui/GridView.h"

#include "model/Money.h"
#include "model/Table.h"
#include "model/ui/ColumnTextWidths.h"
#include "model/ui/TableModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QStyle>

namespace {

/// Header-click sorting: numbers by value, other texts alphabetically, blank cells last in
/// either direction.
class CellSorter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const QString a = left.data().toString().trimmed();
        const QString b = right.data().toString().trimmed();
        if (a.isEmpty() || b.isEmpty()) {
            if (a.isEmpty() == b.isEmpty())
                return false;
            // Qt reverses the answer for a descending sort; blanks stay at the end.
            return (sortOrder() == Qt::AscendingOrder) == b.isEmpty();
        }
        bool aNumber = false;
        bool bNumber = false;
        const Money x = Money::parseEitherSeparator(a, &aNumber);
        const Money y = Money::parseEitherSeparator(b, &bNumber);
        if (aNumber && bNumber)
            return x < y;
        if (aNumber != bNumber)
            return aNumber; // numbers before words
        return QString::localeAwareCompare(a, b) < 0;
    }
};

} // namespace

GridView::GridView(Table *table, bool hasHeaderRow, QWidget *parent)
    : QTableView(parent)
    , m_table(table)
    , m_model(new TableModel(table, hasHeaderRow, this))
{
    setObjectName(table->name());
    // Row sizes are set before the rows come: set afterwards, they would resize every row of a
    // long history one by one.
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(Table::DefaultRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    horizontalHeader()->setVisible(hasHeaderRow);
    horizontalHeader()->setHighlightSections(false);
    applyColumnWidths();

    connect(table, &Table::columnWidthChanged, this,
            [this](int column) { setColumnWidth(column, shownWidth(column)); });
    connect(m_model, &QAbstractItemModel::modelReset, this, &GridView::applyColumnWidths);
    connect(table, &Table::topRowRequested, this, [this](int row) {
        const QModelIndex index = viewIndex(row, 0);
        if (index.isValid())
            scrollTo(index, QAbstractItemView::PositionAtTop);
    });
    followCurrentCell();
}

GridView::~GridView() = default;

void GridView::followCurrentCell()
{
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (current.isValid() && !m_takingFocus)
            emit cellSelected(current.column(), tableRowAt(current));
    });
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    // Only the left button selects. A right-click opens a menu over a row and must leave the
    // selected row where it is: the menu's actions work on that row, which stays highlighted.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QModelIndex before = currentIndex();
    QTableView::mousePressEvent(event);
    // A click on the cell that is already current selects it too.
    const QModelIndex clicked = indexAt(event->position().toPoint());
    if (clicked.isValid() && clicked == before && clicked == currentIndex())
        emit cellSelected(clicked.column(), tableRowAt(clicked));
}

void GridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Nor does a double-click of another button: Qt takes it for a press, or starts editing.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void GridView::focusInEvent(QFocusEvent *event)
{
    // Qt puts the current cell on the first cell of a view that gets the focus without one
    // (back from a menu, or by the Tab key): the operator selected nothing.
    m_takingFocus = true;
    QTableView::focusInEvent(event);
    m_takingFocus = false;
}

int GridView::currentTableRow() const
{
    return tableRowAt(currentIndex());
}

int GridView::tableRowAt(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    const QModelIndex source = m_sorter ? m_sorter->mapToSource(index) : index;
    return m_model->tableRow(source.row());
}

QModelIndex GridView::viewIndex(int tableRow, int column) const
{
    const int r = m_model->modelRow(tableRow);
    if (r < 0 || r >= m_model->rowCount())
        return {};
    const QModelIndex source = m_model->index(r, column);
    return m_sorter ? m_sorter->mapFromSource(source) : source;
}

void GridView::setSortableByHeader(bool sortable)
{
    if (sortable == (m_sorter != nullptr))
        return;
    if (sortable) {
        m_sorter = new CellSorter(this);
        m_sorter->setSourceModel(m_model);
        setModel(m_sorter);
    } else {
        setModel(m_model);
        delete m_sorter;
        m_sorter = nullptr;
    }
    followCurrentCell();
    // Without a column to sort by, turning sorting on sorts nothing: the view opens in the
    // table's order instead of sorting thousands of rows only to put them back.
    if (sortable)
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(sortable);
    showInTableOrder();
    applyColumnWidths();
}

void GridView::showInTableOrder()
{
    if (!m_sorter)
        return;
    m_sorter->sort(-1);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void GridView::showNewest(int rows)
{
    const int top = m_table->rowCount() - rows;
    if (top >= 1)
        scrollTo(viewIndex(top, 0), QAbstractItemView::PositionAtTop);
}

void GridView::applyColumnWidths()
{
    for (int c = 0; c < m_table->columnCount(); ++c)
        setColumnWidth(c, shownWidth(c));
}

void GridView::fitColumnsToTexts()
{
    if (m_textWidths)
        return;
    m_textWidths = std::make_unique<ColumnTextWidths>(font(), 0);
    m_textWidthsStale = true;
    connect(m_model, &QAbstractItemModel::modelReset, this, &GridView::measureAllTexts);
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                measureTexts(first, last, 0, m_table->columnCount() - 1);
            });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                    measureTexts(topLeft.row(), bottomRight.row(), topLeft.column(), bottomRight.column());
            });
    measureAllTexts();
}

int GridView::shownWidth(int column) const
{
    const int designed = m_table->columnWidth(column);
    if (!m_textWidths || m_textWidthsStale)
        return designed;
    const int text = m_textWidths->widest(column);
    if (text == 0)
        return designed;
    // As the style draws a cell: its text margins on either side, and the grid line.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return std::max(designed, text + 2 * margin + (showGrid() ? 1 : 0));
}

void GridView::measureAllTexts()
{
    if (!m_textWidths)
        return;
    // A view out of sight (a tab not chosen yet, a page behind another) measures nothing: the
    // start and the actions on a long table do not wait for a view that nobody looks at.
    if (!isVisible()) {
        m_textWidthsStale = true;
        return;
    }
    m_textWidthsStale = false;
    const int columns = m_table->columnCount();
    m_textWidths = std::make_unique<ColumnTextWidths>(font(), columns);
    const int first = m_model->tableRow(0);
    for (int c = 0; c < columns; ++c) {
        for (int r = first; r < m_table->rowCount(); ++r)
            m_textWidths->add(c, m_table->cellView(c, r));
    }
    applyColumnWidths();
}

void GridView::measureTexts(int first, int last, int firstColumn, int lastColumn)
{
    if (!m_textWidths || m_textWidthsStale)
        return;
    for (int c = std::max(firstColumn, 0); c <= lastColumn; ++c) {
        bool widened = false;
        for (int row = first; row <= last; ++row)
            widened |= m_textWidths->add(c, m_table->cellView(c, m_model->tableRow(row)));
        // Only ever wider here: a column the operator widened by hand stays as it is.
        if (widened && shownWidth(c) > columnWidth(c))
            setColumnWidth(c, shownWidth(c));
    }
}

void GridView::showEvent(QShowEvent *event)
{
    if (m_textWidths && m_textWidthsStale)
        measureAllTexts();
    QTableView::showEvent(event);
}

void GridView::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (m_textWidths && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
        m_textWidthsStale = true;
        measureAllTexts();
    }
}
