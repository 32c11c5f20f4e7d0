#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

class Table;

/// Tables written out for a spreadsheet: CSV for Greek spreadsheets and Excel workbooks. An
/// export is never a data file: it is written where the operator says and read by nothing here.
namespace TableExport {

/// What a column holds, so that a spreadsheet gets numbers and dates rather than texts. A cell
/// that does not read as its column's type (a word in a money column) is written as text.
enum class CellType {
    Text,
    /// Euro, with either decimal separator.
    Money,
    /// A whole number: digits, no leading zero (a text such as "0123" is a code, kept as text).
    Count,
    /// "d/m/yyyy" or "dd/mm/yyyy".
    Date,
    /// A time of day in the 24-hour or the 12-hour form: "13:05:09", "13:05", "1:05:09 μ.μ.".
    Time,
};

/// One table as it is exported: the header row, the data rows in the order they are shown,
/// and the type of each column (a missing one is text).
struct Sheet
{
    /// The worksheet's name in a workbook.
    QString title;
    QStringList header;
    QList<CellType> types;
    QList<QStringList> rows;
};

enum class Format { Csv, Xlsx };

/// @p columns types, all text but those given by column number.
QList<CellType> types(int columns, std::initializer_list<std::pair<int, CellType>> typed);

/// The data rows of @p table in its own order, without the rows that are blank throughout.
Sheet fromTable(const Table &table, const QString &title, const QList<CellType> &types);

/// UTF-8 with a byte-order mark, ";" between fields, fields quoted as RFC 4180 says, CR LF
/// line ends, the header row first; money with a decimal comma.
QByteArray toCsv(const Sheet &sheet);
/// An .xlsx workbook of one worksheet: numbers as numbers, dates and times as Excel dates with
/// a date or time format, the header row bold and frozen. Empty, with the library's reason in
/// @p error, when the workbook could not be made.
QByteArray toXlsx(const Sheet &sheet, QString *error = nullptr);

/// Writes @p sheet to @p path under a temporary name beside it, synced and renamed into place.
/// Throws FileError (Greek reason, technical detail) when it cannot.
void write(const QString &path, const Sheet &sheet, Format format);

/// Writes @p bytes (an exported chart) to @p path the same way.
void writeBytes(const QString &path, const QByteArray &bytes);

} // namespace TableExport
