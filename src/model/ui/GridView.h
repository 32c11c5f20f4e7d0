#pragma once

#include <QTableView>

#include <memory>

class ColumnTextWidths;
class QSortFilterProxyModel;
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
    ~GridView() override;

    Table *table() const { return m_table; }
    TableModel *tableModel() const { return m_model; }

    /// Table row of the current cell, or -1.
    int currentTableRow() const;
    /// The table row shown at @p viewIndex, or -1.
    int tableRowAt(const QModelIndex &viewIndex) const;
    /// The view's index of a cell of the table (a data row).
    QModelIndex viewIndex(int tableRow, int column) const;

    /// A click on a column header sorts what the view shows by that column (numbers as
    /// numbers, blank cells last); the table itself keeps its order.
    void setSortableByHeader(bool sortable);
    /// Back to the table's own order.
    void showInTableOrder();
    /// Scrolls so that the first row in view is the row count (header included) minus
    /// @p rows; nothing when the table is shorter.
    void showNewest(int rows);
    /// Every column is made wide enough for its longest text, and never narrower than the
    /// table's own width: at the first showing, after the table is replaced, and as cells
    /// change or rows come. For tables whose texts the data decides (a time of day in the
    /// system's format, a description).
    void fitColumnsToTexts();

signals:
    /// The operator selected a cell (table coordinates): a left click or the keyboard.
    void cellSelected(int column, int tableRow);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void applyColumnWidths();
    int shownWidth(int column) const;
    /// Measures every text again, when the view is in sight; otherwise at its next showing.
    void measureAllTexts();
    /// Widens the columns for the texts of model rows @p first to @p last, columns
    /// @p firstColumn to @p lastColumn.
    void measureTexts(int first, int last, int firstColumn, int lastColumn);

    void followCurrentCell();

    Table *m_table;
    TableModel *m_model;
    QSortFilterProxyModel *m_sorter = nullptr;
    /// Set by fitColumnsToTexts().
    std::unique_ptr<ColumnTextWidths> m_textWidths;
    /// The widths measured no longer hold: the table was replaced while out of sight.
    bool m_textWidthsStale = false;
    /// Set while the view itself places the current cell on gaining the focus.
    bool m_takingFocus = false;
};
