#pragma once

#include "model/RowTexts.h"
#include "model/Table.h"

#include <QStringView>

/// The base of a table's row view: the texts of one row, read in place. Valid while the texts
/// it views do not change; a row outside the table reads as empty.
class TableRowView
{
public:
    explicit TableRowView(const RowTexts &texts)
        : m_texts(texts)
    { }
    TableRowView(const Table &table, int row)
        : m_texts(row >= 0 && row < table.rowCount() ? table.rowView(row).texts : RowTexts::none())
    { }

protected:
    /// The text of @p column, empty beyond the row.
    QStringView at(int column) const { return m_texts.value(column); }

private:
    const RowTexts &m_texts;
};

/// The base of a table's row writer: the cells of one row. Writing outside the table is
/// ignored, as Table::setCell() does.
class TableRowWriter
{
public:
    TableRowWriter(Table &table, int row)
        : m_table(table)
        , m_row(row)
    { }

protected:
    void setAt(int column, QStringView text) { m_table.setCell(column, m_row, text); }
    void setNumberAt(int column, qint64 number) { m_table.setNumber(column, m_row, number); }
    void setColourAt(int column, const QString &colour) { m_table.setCellColour(column, m_row, colour); }

private:
    Table &m_table;
    int m_row;
};
