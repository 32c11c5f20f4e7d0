#pragma once

#include <QAbstractTableModel>
#include <QColor>

#include <functional>

class Table;

/// Shows a Table in a view. With a header row, table row 0 becomes the horizontal header and
/// table row r the model row r-1; without one (the settings table) table rows map 1:1.
/// Display and edit roles carry the cell text, BackgroundRole the cell colour, falling back
/// to the row colour. Editing is off unless a column is made editable; an edit writes
/// through Table::setCell, so the table stays the one place that holds the data.
class TableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TableModel(Table *table, bool hasHeaderRow = true, QObject *parent = nullptr);

    Table *table() const { return m_table; }
    bool hasHeaderRow() const { return m_hasHeaderRow; }
    int tableRow(int modelRow) const { return m_hasHeaderRow ? modelRow + 1 : modelRow; }
    int modelRow(int tableRow) const { return m_hasHeaderRow ? tableRow - 1 : tableRow; }

    void setEditableColumn(int column, bool editable = true);
    /// The text colour of each cell, from what the table holds (a shortage in red); an invalid
    /// colour leaves the view's own. Worked out as the cells are shown, never stored.
    void setTextColour(std::function<QColor(int column, int tableRow)> colour);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    /// The operator typed a cell's new text (table coordinates); not sent for changes the
    /// program makes to the table.
    void cellEdited(int column, int tableRow);

private:
    Table *m_table;
    bool m_hasHeaderRow;
    QList<int> m_editableColumns;
    std::function<QColor(int column, int tableRow)> m_textColour;
    bool m_pendingReset = false;
};
