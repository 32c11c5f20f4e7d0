/*
 * Turns a table into a sheet of texts with column types, renders it as CSV or as an Excel
 * workbook, and puts the bytes in the target file. Both renderers look up a cell's type by column
 * and fall back to its plain text when it does not parse as that type. The complete bytes exist in
 * memory before the target path is touched, so a workbook that cannot be made leaves an existing
 * export alone. Workbook creation also needs a temporary file and a numeric locale held until the
 * workbook is closed.
 */
#include "store/TableExport.h"

#include "model/Cells.h"
#include "model/Money.h"
#include "model/SessionState.h"
#include "model/Table.h"
#include "store/DurableFile.h"
#include "store/FileError.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QTime>

#include <algorithm>
#include <clocale>
#include <optional>
#include <xlsxwriter.h>
#ifdef Q_OS_WIN
#include <string>
#else
#include <locale.h> // newlocale(), uselocale()
#endif

using namespace Qt::Literals::StringLiterals;

namespace TableExport {

namespace {

CellType typeOf(const Sheet &sheet, int column)
{
    // The default covers a type list shorter than the row, so a sheet may leave its trailing text
    // columns out.
    return sheet.types.value(column, CellType::Text);
}

std::optional<qint64> countOf(const QString &text)
{
    // A count goes to the spreadsheet as a number only when the number shows as its text: a
    // code with leading zeros ("0123") and more digits than a spreadsheet's number holds exactly
    // stay texts.
    constexpr qint64 exactDigitsLimit = 1'000'000'000'000'000; // 10^15
    // Printing the number back is the test: "0123" parses as 123, which prints as "123" and
    // differs, so it stays text. The limit is exclusive on both sides: 999999999999999 passes,
    // 10^15 does not.
    const std::optional<qint64> count = Cells::whole(text);
    if (!count || *count <= -exactDigitsLimit || *count >= exactDigitsLimit
        || QString::number(*count) != QStringView(text).trimmed())
        return std::nullopt;
    return count;
}

std::optional<QDate> dateOf(const QString &text)
{
    // An invalid date becomes nullopt, which makes toXlsx() write the cell as text.
    const QDate date = Cells::date(text);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::optional<QTime> timeOf(const QString &text)
{
    const QTime time = DateFormats::timeOfDay(text);
    return time.isValid() ? std::optional(time) : std::nullopt;
}

QString csvField(const QString &text)
{
    // Only a field holding a separator, a quote or a line break needs quoting; others go out
    // unchanged.
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added, or that pair would be doubled too:
    // a"b;c becomes "a""b;c".
    quoted.replace(u'"', u"\"\""_s);
    return u'"' + quoted + u'"';
}

// Only text that parses as money is altered: "12.50" becomes "12,50", while a word in a money
// column keeps its points.
QString csvCell(const QString &text, CellType type)
{
    // Greek spreadsheets read a decimal comma; the table may hold either separator.
    if (type == CellType::Money && Cells::money(text))
        return text.trimmed().replace(u'.', u',');
    return text;
}

void appendCsvLine(QString &out, const QStringList &fields)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += u';';
        out += csvField(fields.at(i));
    }
    out += u"\r\n"_s;
}

/// libxlsxwriter prints the numbers of the workbook's XML (column widths, page margins, cell
/// values) with the C library's printf, which follows LC_NUMERIC; Qt sets that from the
/// environment at start, and under a Greek system "0,7" makes the workbook invalid. While this
/// lives, the calling thread alone writes numbers the "C" way: exports may run on any thread, and
/// setlocale() would change them under every other thread of the process.
class CNumbersOnThisThread
{
public:
    CNumbersOnThisThread()
    {
#ifdef Q_OS_WIN
        // The per-thread mode must come first; otherwise the setlocale() call below would change
        // the whole process.
        m_mode = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
        // The name is copied because the next setlocale() call may overwrite the buffer it points
        // to.
        if (const char *current = std::setlocale(LC_NUMERIC, nullptr))
            m_previous = current;
        std::setlocale(LC_NUMERIC, "C");
#else
        // uselocale() with a null argument only asks for the current locale. It is duplicated
        // because newlocale() may modify or free its base, and the thread may be using the global
        // locale, which cannot serve as one.
        const locale_t copy = duplocale(uselocale(locale_t(nullptr)));
        if (copy == locale_t(nullptr))
            return;
        m_numbers = newlocale(LC_NUMERIC_MASK, "C", copy);
        // On failure newlocale() leaves its base alone, so the copy is freed here. On success the
        // copy belongs to the new locale and must not be freed separately.
        if (m_numbers == locale_t(nullptr)) {
            freelocale(copy);
            return;
        }
        m_previous = uselocale(m_numbers);
#endif
    }
    ~CNumbersOnThisThread()
    {
#ifdef Q_OS_WIN
        // The locale name is restored while the thread still has its own locale; the earlier mode
        // comes back after that.
        if (!m_previous.empty())
            std::setlocale(LC_NUMERIC, m_previous.c_str());
        _configthreadlocale(m_mode);
#else
        // A null locale means the constructor changed nothing, so there is nothing to restore.
        if (m_numbers == locale_t(nullptr))
            return;
        // The thread must leave the locale before it is freed.
        uselocale(m_previous);
        freelocale(m_numbers);
#endif
    }
    // A copy would restore the locale and free it a second time.
    CNumbersOnThisThread(const CNumbersOnThisThread &) = delete;
    CNumbersOnThisThread &operator=(const CNumbersOnThisThread &) = delete;

private:
#ifdef Q_OS_WIN
    int m_mode = 0;
    std::string m_previous;
#else
    locale_t m_numbers = locale_t(nullptr);
    locale_t m_previous = locale_t(nullptr);
#endif
};

/// A worksheet name Excel takes: at most 31 characters, none of []:*?/\.
QString worksheetName(const QString &title)
{
    QString name = title;
    // Forbidden characters become spaces rather than vanish, so "A/B" reads "A B" and words stay
    // apart.
    for (QChar bad : { u'[', u']', u':', u'*', u'?', u'/', u'\\' })
        name.replace(bad, u' ');
    // Trimming before the cut keeps leading spaces from using up the 31 characters; a title with
    // nothing left gets the fixed name below.
    name = name.trimmed().left(31);
    return name.isEmpty() ? u"ΠΙΝΑΚΑΣ"_s : name;
}

} // namespace

QList<CellType> types(int columns, std::initializer_list<std::pair<int, CellType>> typed)
{
    QList<CellType> result(columns, CellType::Text);
    for (const auto &[column, type] : typed) {
        // Column numbers outside the table are ignored, and when a column is given twice the later
        // type wins.
        if (column >= 0 && column < columns)
            result[column] = type;
    }
    return result;
}

Sheet fromTable(const Table &table, const QString &title, const QList<CellType> &columnTypes)
{
    // Row 0 of the table holds the captions, so the data starts at row 1.
    Sheet sheet { .title = title, .header = table.rowTexts(0), .types = columnTypes, .rows = {} };
    for (int r = 1; r < table.rowCount(); ++r) {
        const QStringList row = table.rowTexts(r);
        // A row without cells counts as blank as well, since all_of() is true for an empty range.
        const bool blank
            = std::all_of(row.begin(), row.end(), [](const QString &t) { return t.trimmed().isEmpty(); });
        if (!blank)
            sheet.rows.append(row);
    }
    return sheet;
}

QByteArray toCsv(const Sheet &sheet)
{
    QString text;
    appendCsvLine(text, sheet.header);
    for (const QStringList &row : sheet.rows) {
        QStringList fields;
        fields.reserve(row.size());
        for (int c = 0; c < row.size(); ++c)
            fields.append(csvCell(row.at(c), typeOf(sheet, c)));
        appendCsvLine(text, fields);
    }
    // The byte-order mark lets a spreadsheet recognise UTF-8, without which Greek text could be
    // read in a legacy code page.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QByteArray toXlsx(const Sheet &sheet, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return QByteArray();
    };
    // The library writes to a file by name; the workbook is made in a private temporary file
    // and its bytes then go through the same atomic write as every export.
    QTemporaryFile file(QDir::tempPath() + u"/velkaro-export-XXXXXX.xlsx"_s);
    // Opening creates the file and fixes its unique name. Closing lets the library open it by that
    // name, while the object still deletes the file when the function returns.
    if (!file.open())
        return fail(u"temporary workbook: "_s + file.errorString());
    file.close();

    const QByteArray path = QFile::encodeName(file.fileName());
    // Must outlive workbook_close(), because the library formats most of the XML numbers only
    // while closing.
    const CNumbersOnThisThread cNumbers;
    lxw_workbook *workbook = workbook_new(path.constData());
    if (!workbook)
        return fail(u"workbook_new failed"_s);
    lxw_worksheet *worksheet
        = workbook_add_worksheet(workbook, worksheetName(sheet.title).toUtf8().constData());
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format *money = workbook_add_format(workbook);
    format_set_num_format(money, "#,##0.00");
    lxw_format *count = workbook_add_format(workbook);
    format_set_num_format(count, "0");
    lxw_format *date = workbook_add_format(workbook);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format *time = workbook_add_format(workbook);
    format_set_num_format(time, "hh:mm:ss");

    lxw_error result = LXW_NO_ERROR;
    // Keeps the first error, the likeliest cause, while the remaining cells are still attempted.
    const auto keep = [&result](lxw_error e) {
        if (result == LXW_NO_ERROR)
            result = e;
    };
    if (worksheet) {
        // The width follows the caption alone: 5 characters give 8.5, raised to the minimum of 12,
        // and 10 characters give 15.
        for (int c = 0; c < sheet.header.size(); ++c) {
            keep(worksheet_write_string(worksheet, 0, lxw_col_t(c), sheet.header.at(c).toUtf8().constData(),
                                        bold));
            // Wide enough for the caption, in bold capitals, and for a date.
            worksheet_set_column(worksheet, lxw_col_t(c), lxw_col_t(c),
                                 std::max<double>(12, sheet.header.at(c).size() * 1.3 + 2), nullptr);
        }
        worksheet_freeze_panes(worksheet, 1, 0);
        for (int r = 0; r < sheet.rows.size(); ++r) {
            const QStringList &row = sheet.rows.at(r);
            // Sheet row 0 holds the captions, so data row 0 lands on row 1.
            const auto excelRow = lxw_row_t(r + 1);
            for (int c = 0; c < row.size(); ++c) {
                const QString &text = row.at(c);
                const auto column = lxw_col_t(c);
                if (text.trimmed().isEmpty())
                    continue;
                // In each typed case, continue moves on to the next cell once a value is written,
                // while break falls to the text write below the switch.
                switch (typeOf(sheet, c)) {
                case CellType::Money:
                    if (const auto value = Cells::money(text)) {
                        // Money is held in whole units and becomes a fractional euro amount only
                        // here, for the spreadsheet.
                        keep(worksheet_write_number(worksheet, excelRow, column,
                                                    double(value->units()) / double(Money::UnitsPerEuro),
                                                    money));
                        continue;
                    }
                    break;
                case CellType::Count:
                    if (const auto value = countOf(text)) {
                        keep(worksheet_write_number(worksheet, excelRow, column, double(*value), count));
                        continue;
                    }
                    break;
                case CellType::Date:
                    if (const auto value = dateOf(text)) {
                        lxw_datetime when { value->year(), value->month(), value->day(), 0, 0, 0.0 };
                        keep(worksheet_write_datetime(worksheet, excelRow, column, &when, date));
                        continue;
                    }
                    break;
                case CellType::Time:
                    // For example, 13:05:09 is 47,109,000 ms into the day and is stored as about
                    // 0.5452.
                    if (const auto value = timeOf(text)) {
                        // A time alone is the fraction of a day.
                        keep(worksheet_write_number(worksheet, excelRow, column,
                                                    value->msecsSinceStartOfDay() / 86400000.0, time));
                        continue;
                    }
                    break;
                case CellType::Text:
                    break;
                }
                keep(worksheet_write_string(worksheet, excelRow, column, text.toUtf8().constData(), nullptr));
            }
        }
    }
    // Closing writes the file and frees the workbook, also after a failed write.
    const lxw_error closed = workbook_close(workbook);
    // The checks wait until after the close so that no failure leaks the workbook. A failed cell
    // write is reported ahead of a failed close.
    if (!worksheet)
        return fail(u"workbook_add_worksheet failed"_s);
    if (result != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(result)));
    if (closed != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(closed)));
    QFile written(file.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return fail(u"reading the workbook: "_s + written.errorString());
    const QByteArray bytes = written.readAll();
    // Callers take an empty array as failure, so an empty file must come with a reason too.
    if (bytes.isEmpty())
        return fail(u"the workbook is empty"_s);
    return bytes;
}

void write(const QString &path, const Sheet &sheet, Format format)
{
    if (format == Format::Csv) {
        writeBytes(path, toCsv(sheet));
        return;
    }
    QString error;
    const QByteArray bytes = toXlsx(sheet, &error);
    // Throws before the target is opened, with the library's reason as the technical detail.
    if (bytes.isEmpty())
        throw FileError(path, u"Το αρχείο Excel δεν μπορεί να φτιαχτεί."_s, error);
    writeBytes(path, bytes);
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    DurableFile::replaceAtomically(path, bytes);
}

} // namespace TableExport
