#include "store/TableFile.h"

#include "store/Table.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <limits>
#include <optional>

namespace TableFile {

namespace {

// Keys of the document; kept in one place so that reader and writer cannot drift apart.
const QString keyFormat = QStringLiteral("format");
const QString keyVersion = QStringLiteral("version");
const QString keyRows = QStringLiteral("rows");
const QString keyColumns = QStringLiteral("columns");
const QString keyColumnWidths = QStringLiteral("columnWidths");
const QString keyRowHeights = QStringLiteral("rowHeights");
const QString keyCells = QStringLiteral("cells");
const QString keyCellColours = QStringLiteral("cellColours");
const QString keyRowColours = QStringLiteral("rowColours");

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

/// A whole number in [min, max], or nothing (fractions, strings, out of range).
std::optional<int> wholeNumber(const QJsonValue &value, qint64 min, qint64 max)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (!(d >= double(min) && d <= double(max)) || d != double(qint64(d)))
        return std::nullopt;
    return int(d);
}

int clampExtent(int value)
{
    return qBound(0, value, MaxExtent);
}

QString numberedError(const QString &what, qsizetype index, const QString &problem)
{
    return QStringLiteral("%1 %2: %3").arg(what).arg(index).arg(problem);
}

/// Reads a list of widths or heights of exactly @p count entries.
std::optional<QVector<int>> readExtents(const QJsonObject &root, const QString &key, int count,
                                        QString *error)
{
    const QJsonValue value = root.value(key);
    if (!value.isArray()) {
        setError(error, QStringLiteral("\"%1\" is missing or not a list").arg(key));
        return std::nullopt;
    }
    const QJsonArray array = value.toArray();
    if (array.size() != count) {
        setError(error,
                 QStringLiteral("\"%1\" has %2 entries instead of %3").arg(key).arg(array.size()).arg(count));
        return std::nullopt;
    }
    QVector<int> extents;
    extents.reserve(count);
    for (qsizetype i = 0; i < array.size(); ++i) {
        const std::optional<int> extent = wholeNumber(array.at(i), 0, MaxExtent);
        if (!extent) {
            setError(error,
                     numberedError(QStringLiteral("\"%1\" entry").arg(key), i, QStringLiteral("not a size")));
            return std::nullopt;
        }
        extents.append(*extent);
    }
    return extents;
}

bool readCells(const QJsonObject &root, Table::Content &content, QString *error)
{
    const QJsonValue value = root.value(keyCells);
    if (!value.isArray()) {
        setError(error, QStringLiteral("\"cells\" is missing or not a list"));
        return false;
    }
    const QJsonArray rows = value.toArray();
    if (rows.size() != content.rows) {
        setError(error,
                 QStringLiteral("\"cells\" has %1 rows instead of %2").arg(rows.size()).arg(content.rows));
        return false;
    }
    content.texts.reserve(content.rows);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QJsonValue rowValue = rows.at(r);
        if (!rowValue.isArray()) {
            setError(error, numberedError(QStringLiteral("row"), r, QStringLiteral("not a list")));
            return false;
        }
        const QJsonArray cells = rowValue.toArray();
        if (cells.size() != content.columns) {
            setError(error,
                     numberedError(
                         QStringLiteral("row"), r,
                         QStringLiteral("%1 cells instead of %2").arg(cells.size()).arg(content.columns)));
            return false;
        }
        QStringList texts;
        texts.reserve(content.columns);
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const QJsonValue cell = cells.at(c);
            if (!cell.isString()) {
                setError(
                    error,
                    numberedError(QStringLiteral("row"), r, QStringLiteral("cell %1 is not a text").arg(c)));
                return false;
            }
            texts.append(cell.toString());
        }
        content.texts.append(texts);
    }
    return true;
}

bool readCellColours(const QJsonObject &root, Table::Content &content, QString *error)
{
    const QJsonValue value = root.value(keyCellColours);
    if (value.isUndefined())
        return true;
    if (!value.isArray()) {
        setError(error, QStringLiteral("\"cellColours\" is not a list"));
        return false;
    }
    const QJsonArray entries = value.toArray();
    if (entries.isEmpty())
        return true;
    // Only rows that carry a colour get a colour list; the others stay empty.
    content.colours.resize(content.rows);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonArray entry = entries.at(i).toArray();
        const auto bad = [&](const QString &problem) {
            setError(error, numberedError(QStringLiteral("cell colour"), i, problem));
            return false;
        };
        if (!entries.at(i).isArray() || entry.size() != 3)
            return bad(QStringLiteral("not a [row, column, colour] entry"));
        const std::optional<int> row = wholeNumber(entry.at(0), 0, content.rows - 1);
        const std::optional<int> column = wholeNumber(entry.at(1), 0, content.columns - 1);
        if (!row || !column)
            return bad(QStringLiteral("outside the table"));
        const QString colour = entry.at(2).toString();
        if (!entry.at(2).isString() || colour.isEmpty())
            return bad(QStringLiteral("no colour text"));
        QStringList &rowColours = content.colours[*row];
        if (rowColours.isEmpty())
            rowColours = QStringList(content.columns, QString());
        if (!rowColours.at(*column).isEmpty())
            return bad(QStringLiteral("cell given twice"));
        rowColours[*column] = colour;
    }
    return true;
}

bool readRowColours(const QJsonObject &root, Table::Content &content, QString *error)
{
    const QJsonValue value = root.value(keyRowColours);
    if (value.isUndefined())
        return true;
    if (!value.isArray()) {
        setError(error, QStringLiteral("\"rowColours\" is not a list"));
        return false;
    }
    const QJsonArray entries = value.toArray();
    if (entries.isEmpty())
        return true;
    content.rowColours = QStringList(content.rows, QString());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonArray entry = entries.at(i).toArray();
        const auto bad = [&](const QString &problem) {
            setError(error, numberedError(QStringLiteral("row colour"), i, problem));
            return false;
        };
        if (!entries.at(i).isArray() || entry.size() != 2)
            return bad(QStringLiteral("not a [row, colour] entry"));
        const std::optional<int> row = wholeNumber(entry.at(0), 0, content.rows - 1);
        if (!row)
            return bad(QStringLiteral("outside the table"));
        const QString colour = entry.at(1).toString();
        if (!entry.at(1).isString() || colour.isEmpty())
            return bad(QStringLiteral("no colour text"));
        if (!content.rowColours.at(*row).isEmpty())
            return bad(QStringLiteral("row given twice"));
        content.rowColours[*row] = colour;
    }
    return true;
}

/// Parses and checks a whole document; the table is not touched here.
std::optional<Table::Content> parse(const QByteArray &bytes, QString *error)
{
    if (bytes.trimmed().isEmpty()) {
        setError(error, QStringLiteral("empty file"));
        return std::nullopt;
    }
    // The parser accepts only a complete document (a cut-off file always misses at least
    // the closing brace), so a torn write cannot pass as a smaller table.
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        setError(error,
                 QStringLiteral("not a complete table file (%1 at byte %2)")
                     .arg(parseError.errorString())
                     .arg(parseError.offset));
        return std::nullopt;
    }
    if (!document.isObject()) {
        setError(error, QStringLiteral("not a table file"));
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    if (root.value(keyFormat).toString() != FormatName) {
        setError(error, QStringLiteral("not a table file (wrong format name)"));
        return std::nullopt;
    }
    const std::optional<int> version
        = wholeNumber(root.value(keyVersion), 1, std::numeric_limits<int>::max());
    if (!version) {
        setError(error, QStringLiteral("bad format version"));
        return std::nullopt;
    }
    if (*version > FormatVersion) {
        setError(error,
                 QStringLiteral("written by a newer version of the program (table format %1, this "
                                "program reads up to %2)")
                     .arg(*version)
                     .arg(FormatVersion));
        return std::nullopt;
    }

    Table::Content content;
    const std::optional<int> rows = wholeNumber(root.value(keyRows), 0, MaxRows);
    if (!rows) {
        setError(error, QStringLiteral("bad row count"));
        return std::nullopt;
    }
    const std::optional<int> columns = wholeNumber(root.value(keyColumns), 0, MaxColumns);
    if (!columns) {
        setError(error, QStringLiteral("bad column count"));
        return std::nullopt;
    }
    if (qint64(*rows) * *columns > MaxCells) {
        setError(error, QStringLiteral("too many cells"));
        return std::nullopt;
    }
    content.rows = *rows;
    content.columns = *columns;

    std::optional<QVector<int>> widths = readExtents(root, keyColumnWidths, content.columns, error);
    if (!widths)
        return std::nullopt;
    content.columnWidths = std::move(*widths);
    std::optional<QVector<int>> heights = readExtents(root, keyRowHeights, content.rows, error);
    if (!heights)
        return std::nullopt;
    content.rowHeights = std::move(*heights);

    if (!readCells(root, content, error) || !readCellColours(root, content, error)
        || !readRowColours(root, content, error))
        return std::nullopt;
    return content;
}

} // namespace

QByteArray toBytes(const Table &table)
{
    const Table::Content content = table.content();
    if (content.rows < 0 || content.rows > MaxRows || content.columns < 0 || content.columns > MaxColumns
        || qint64(content.rows) * content.columns > MaxCells)
        return {}; // a file no reader would accept is never written

    // Built from the counts, not from the list sizes, so that the file always agrees with itself.
    QJsonArray widths;
    for (int c = 0; c < content.columns; ++c)
        widths.append(clampExtent(content.columnWidths.value(c, Table::DefaultColumnWidth)));
    QJsonArray heights;
    QJsonArray cells;
    QJsonArray cellColours;
    QJsonArray rowColours;
    for (int r = 0; r < content.rows; ++r) {
        heights.append(clampExtent(content.rowHeights.value(r, Table::DefaultRowHeight)));
        const QStringList texts = content.texts.value(r);
        QJsonArray row;
        for (int c = 0; c < content.columns; ++c)
            row.append(texts.value(c));
        cells.append(row);

        const QStringList colours = content.colours.value(r);
        for (int c = 0; c < content.columns && c < colours.size(); ++c) {
            if (!colours.at(c).isEmpty())
                cellColours.append(QJsonArray { r, c, colours.at(c) });
        }
        const QString rowColour = content.rowColours.value(r);
        if (!rowColour.isEmpty())
            rowColours.append(QJsonArray { r, rowColour });
    }

    QJsonObject root;
    root.insert(keyFormat, FormatName);
    root.insert(keyVersion, FormatVersion);
    root.insert(keyRows, content.rows);
    root.insert(keyColumns, content.columns);
    root.insert(keyColumnWidths, widths);
    root.insert(keyRowHeights, heights);
    root.insert(keyCells, cells);
    root.insert(keyCellColours, cellColours);
    root.insert(keyRowColours, rowColours);
    // Compact and without a trailing newline: every shorter prefix of the file is invalid JSON.
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

bool fromBytes(Table &table, const QByteArray &bytes, QString *error)
{
    std::optional<Table::Content> content = parse(bytes, error);
    if (!content)
        return false;
    table.setContent(*content);
    return true;
}

bool write(const Table &table, QIODevice *device, QString *error)
{
    if (!device || !device->isWritable()) {
        setError(error, QStringLiteral("not open for writing"));
        return false;
    }
    const QByteArray bytes = toBytes(table);
    if (bytes.isEmpty()) {
        setError(error, QStringLiteral("table too large to store"));
        return false;
    }
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = device->write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            const QString reason = device->errorString();
            setError(error,
                     QStringLiteral("write failed: %1")
                         .arg(reason.isEmpty() ? QStringLiteral("unknown error") : reason));
            return false;
        }
        written += n;
    }
    return true;
}

bool read(Table &table, QIODevice *device, QString *error)
{
    if (!device || !device->isReadable()) {
        setError(error, QStringLiteral("not open for reading"));
        return false;
    }
    return fromBytes(table, device->readAll(), error);
}

} // namespace TableFile
