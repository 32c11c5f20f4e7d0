#pragma once

#include <QTableView>

class Table;
class TableModel;

/// A QTableView bound to one Table: it owns the TableModel, applies the table's column
/// widths and follows its scroll requests (Table::setTopRow). The objectName is the table's
/// name, so that the grid is found as `skratsgrid`, `kleistagrid`, ...
class GridView : public QTableView
{
    Q_OBJECT

public:
    explicit GridView(Table *table, bool hasHeaderRow = true, QWidget *parent = nullptr);

    Table *table() const { return m_table; }
    TableModel *tableModel() const { return m_model; }

    /// Table row of the current cell, or -1.
    int currentTableRow() const;

signals:
    /// The operator selected a cell (table coordinates).
    void cellSelected(int column, int tableRow);

private:
    void applyColumnWidths();

    Table *m_table;
    TableModel *m_model;
};
