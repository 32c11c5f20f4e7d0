#pragma once

#include "model/Cells.h"
#include "model/TableRow.h"
#include "store/TableDescriptor.h"
#include "store/TableExport.h"

/// The sales history `istorikogrid`: one row per closed shift.
namespace SalesHistoryTable {

enum Column : int {
    Number = 0, // "Α.Α"
    Date = 1, // "ΗΜΕΡΟΜΗΝΙΑ"
    Time = 2, // "ΩΡΑ"
    OpenPacks = 3, // "ΠΑΚΕΤΑ ΑΝΟΙΧΤΑ"
    OpenMoney = 4, // "ΧΡΗΜΑΤΑ ΑΝΟΙΧΤΑ"
    ClosedPacks = 5, // "ΠΑΚΕΤΑ ΚΛΕΙΣΤΑ"
    ClosedMoney = 6, // "ΧΡΗΜΑΤΑ ΚΛΕΙΣΤΑ"
    Total = 7, // "ΣΥΝΟΛΟ"
    Sales = 8, // "ΠΩΛΗΣΕΙΣ"
};

/// "istoriko.zel".
const TableDescriptor &descriptor();
/// What each column holds in a spreadsheet. The rows of the closed-pack actions hold words and
/// a pack number in columns 3 to 6; those cells stay texts.
QList<TableExport::CellType> exportTypes();
/// `STORIGRID`: the working copy the daily chart is drawn from; never saved.
const TableDescriptor &chartWork();
/// A row of chartWork(): one day's sales under its date as first written, in a table of
/// @p columns columns (none when the table is narrower than the history).
QStringList dayRow(int columns, const QString &date, Money sales);

} // namespace SalesHistoryTable

/// One row of the sales history (or of its chart copy): the texts as written, and what the
/// rules read from them.
class SalesHistoryRow : public TableRowView
{
public:
    using TableRowView::TableRowView;

    QStringView numberText() const { return at(SalesHistoryTable::Number); }
    /// "Α.Α" read as a whole number; empty when it is none.
    std::optional<qint64> number() const { return Cells::whole(numberText()); }
    /// A row is written once it has its "Α.Α"; the table keeps one empty row when it has none.
    bool isWritten() const { return !numberText().isEmpty(); }

    QStringView dateText() const { return at(SalesHistoryTable::Date); }
    /// Invalid when the date cell holds no date.
    QDate date() const { return Cells::date(dateText()); }
    QStringView totalText() const { return at(SalesHistoryTable::Total); }
    /// Every row the program writes has a total (a shift's stock, or the count after a
    /// closed-pack action); a row without one, only blanks included, holds no closing.
    bool hasTotal() const { return !totalText().trimmed().isEmpty(); }
    QStringView salesText() const { return at(SalesHistoryTable::Sales); }
    /// Empty when the sales cell holds no amount.
    std::optional<Money> sales() const { return Cells::money(salesText()); }
    /// The texts from "ΗΜΕΡΟΜΗΝΙΑ" on, as SalesHistoryRowWriter::setEntry() takes them.
    QStringList entry() const
    {
        QStringList texts;
        for (int c = SalesHistoryTable::Date; c <= SalesHistoryTable::Sales; ++c)
            texts.append(at(c).toString());
        return texts;
    }
};

/// Writes the cells of one row of the sales history.
class SalesHistoryRowWriter
{
public:
    /// @p row must lie in [0, rowCount()).
    SalesHistoryRowWriter(Table &table, int row)
        : m_table(table)
        , m_row(row)
    { }

    void setNumber(qint64 number) { m_table.setNumber(SalesHistoryTable::Number, m_row, number); }
    /// setNumber() on a row's texts before they go into a table.
    static void setNumber(RowTexts &texts, qint64 number)
    {
        texts.set(SalesHistoryTable::Number, QString::number(number));
    }
    /// The texts of the columns from "ΗΜΕΡΟΜΗΝΙΑ" on, in the table's order, as given.
    void setEntry(const QStringList &fromDate)
    {
        for (int c = 0; c < fromDate.size(); ++c)
            m_table.setCell(SalesHistoryTable::Date + c, m_row, fromDate.at(c));
    }

private:
    Table &m_table;
    int m_row;
};
