/*
 * Translates between a Table and Qt's model interface in both directions. Changes in the table
 * arrive as its signals and leave as model signals with rows shifted by the header; edits from a
 * view go to the table through setData(). The table's before and after signals must come in pairs,
 * because Qt requires every begin call to be closed by its matching end call.
 */
#include "model/ui/TableModel.h"

#include "model/Table.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include <utility>

TableModel::TableModel(Table *table, bool hasHeaderRow, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
    , m_hasHeaderRow(hasHeaderRow)
{
    connect(table, &Table::cellChanged, this, [this](int column, int row) {
        // The header text is no model cell: modelRow(0) would be -1, so the change is announced as
        // header data.
        if (m_hasHeaderRow && row == 0) {
            emit headerDataChanged(Qt::Horizontal, column, column);
            return;
        }
        const QModelIndex i = index(modelRow(row), column);
        emit dataChanged(i, i);
    });
    connect(table, &Table::rowColourChanged, this, [this](int row) {
        // With no columns the range below would end at column -1, which is no valid index.
        if ((m_hasHeaderRow && row == 0) || columnCount() == 0)
            return;
        const int r = modelRow(row);
        emit dataChanged(index(r, 0), index(r, columnCount() - 1), { Qt::BackgroundRole });
    });
    // Row 0 is the header and never inserted or removed on its own; when it is, fall back
    // to a reset so that the model's view of the rows stays consistent.
    connect(table, &Table::rowsAboutToBeInserted, this, [this](int first, int last) {
        if (m_hasHeaderRow && first == 0) {
            // The slot for the after signal takes no row numbers, so this flag tells it which end
            // call matches. std::exchange clears it for the next change.
            m_pendingReset = true;
            beginResetModel();
            return;
        }
        // With a header, table rows 3 to 4 are announced as model rows 2 to 3.
        beginInsertRows({}, modelRow(first), modelRow(last));
    });
    connect(table, &Table::rowsInserted, this, [this] {
        if (std::exchange(m_pendingReset, false))
            endResetModel();
        else
            endInsertRows();
    });
    connect(table, &Table::rowsAboutToBeRemoved, this, [this](int first, int last) {
        // Same choice as for insertion; the flag is shared, as one change is closed before the
        // next begins.
        if (m_hasHeaderRow && first == 0) {
            m_pendingReset = true;
            beginResetModel();
            return;
        }
        beginRemoveRows({}, modelRow(first), modelRow(last));
    });
    connect(table, &Table::rowsRemoved, this, [this] {
        if (std::exchange(m_pendingReset, false))
            endResetModel();
        else
            endRemoveRows();
    });
    connect(table, &Table::aboutToReset, this, [this] { beginResetModel(); });
    connect(table, &Table::resetDone, this, [this] { endResetModel(); });
}

void TableModel::setEditableColumn(int column, bool editable)
{
    // Removing first keeps the column in the list at most once, however often it is enabled.
    m_editableColumns.removeAll(column);
    if (editable)
        m_editableColumns.append(column);
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children; a flat model has to answer 0 for a valid parent.
    if (parent.isValid())
        return 0;
    const int rows = m_table->rowCount();
    // Five table rows with a header give four model rows; an empty table gives 0 instead of -1.
    return m_hasHeaderRow ? std::max(rows - 1, 0) : rows;
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table->columnCount();
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int row = tableRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_table->cell(index.column(), row);
    case Qt::BackgroundRole: {
        // The cell's colour wins over the row's. WindowColour is looked up in the palette at each
        // call, so it follows the current palette, and a text that QColor cannot read leaves the
        // view's own background.
        QString colour = m_table->cellColour(index.column(), row);
        if (colour.isEmpty())
            colour = m_table->rowColour(row);
        if (colour.isEmpty())
            return {};
        if (colour == Table::WindowColour)
            return QGuiApplication::palette().color(QPalette::Base);
        const QColor c = QColor::fromString(colour);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::ForegroundRole: {
        if (!m_textColour)
            return {};
        const QColor c = m_textColour(index.column(), row);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    default:
        return {};
    }
}

void TableModel::setTextColour(std::function<QColor(int column, int tableRow)> colour)
{
    m_textColour = std::move(colour);
    // Any cell's colour may differ under the new function, so the whole range is announced; an
    // empty model has no corner cells to name.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), { Qt::ForegroundRole });
}

bool TableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid)
        || !m_editableColumns.contains(index.column()))
        return false;
    // The table is written before cellEdited goes out, so a listener reads the new text there. No
    // dataChanged is emitted here: that comes from the cellChanged slot set up in the constructor.
    m_table->setCell(index.column(), tableRow(index.row()), value.toString());
    emit cellEdited(index.column(), tableRow(index.row()));
    return true;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_hasHeaderRow ? QVariant(m_table->cell(section, 0)) : QVariant();
    // Sections count from 0 and are shown from 1. With a header row the number shown equals the
    // table row.
    return section + 1;
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_editableColumns.contains(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}
