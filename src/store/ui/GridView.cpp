#include "store/ui/GridView.h"

#include "store/Table.h"
#include "store/ui/TableModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>

GridView::GridView(Table *table, bool hasHeaderRow, QWidget *parent)
    : QTableView(parent)
    , m_table(table)
    , m_model(new TableModel(table, hasHeaderRow, this))
{
    setObjectName(table->name());
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(Table::DefaultRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setVisible(hasHeaderRow);
    horizontalHeader()->setHighlightSections(false);
    applyColumnWidths();

    connect(table, &Table::columnWidthChanged, this, [this](int column) {
        setColumnWidth(column, m_table->columnWidth(column));
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, &GridView::applyColumnWidths);
    connect(table, &Table::topRowRequested, this, [this](int row) {
        const int r = m_model->modelRow(row);
        if (r >= 0 && r < m_model->rowCount())
            scrollTo(m_model->index(r, 0), QAbstractItemView::PositionAtTop);
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    emit cellSelected(current.column(), m_model->tableRow(current.row()));
            });
}

int GridView::currentTableRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? m_model->tableRow(current.row()) : -1;
}

void GridView::applyColumnWidths()
{
    for (int c = 0; c < m_table->columnCount(); ++c)
        setColumnWidth(c, m_table->columnWidth(c));
}
