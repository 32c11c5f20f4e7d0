#pragma once

#include "store/RowTexts.h"
#include "store/Table.h"

#include <QStringView>

/// What every table's row view stands on: one row's texts, read in place without a copy. The
/// row must outlive the view and stay unchanged while it is read.
class TableRow
{
public:
    explicit TableRow(const RowTexts &texts)
        : m_texts(texts)
    { }
    /// @p row must lie in [0, rowCount()).
    TableRow(const Table &table, int row)
        : m_texts(table.rowView(row).texts)
    { }

protected:
    /// Empty beyond the row: a table narrower than its layout reads as empty cells.
    QStringView text(int column) const { return m_texts.value(column); }

private:
    const RowTexts &m_texts;
};
