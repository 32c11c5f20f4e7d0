// Reading table files of the first version (JSON), so that files of earlier installations
// still load. The program never writes this version.

#include "store/TableFileInternal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

namespace TableFile::Internal {

namespace {

/// A whole number in [min, max], or nothing (fractions, strings, out of range).
std::optional<int> wholeNumber(const QJsonValue &value, qint64 min, qint64 max)
{
    // isDouble() holds for every JSON number, whole or not. A missing member arrives as an
    // undefined value and fails here too, so callers need no separate test for it.
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // The range test has to come before the cast, because converting a double that does not fit a
    // qint64 is undefined. Written as a negation it also refuses NaN. The round trip then drops
    // fractions: 2.0 passes, while 2.5 becomes 2 and no longer matches.
    if (!(d >= double(min) && d <= double(max)) || d != double(qint64(d)))
        return std::nullopt;
    // Callers pass upper limits of at most 1'000'000, so the value fits an int.
    return int(d);
}

/// Reads a list of widths or heights of exactly @p count entries.
std::optional<QVector<int>> readExtents(const QJsonObject &root, Member member, int count, QString *error)
{
    const QLatin1StringView key = memberNames[member];
    const QJsonValue value = root.value(key);
    // value() gives an undefined value for an absent key, so this one test covers both cases the
    // error names.
    if (!value.isArray()) {
        setError(error, QStringLiteral("\"%1\" is missing or not a list").arg(key));
        return std::nullopt;
    }
    const QJsonArray array = value.toArray();
    // Checked before the reserve below, so memory is only set aside for entries the file really
    // holds.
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

// Needs content.rows and content.columns to be set already, and appends one list of texts per row.
// A failure can leave content.texts partly filled; parseJson() then drops the whole content. A
// table without rows still needs an empty "cells" list, and one without columns needs an empty
// list for each row.
bool readCells(const QJsonObject &root, Table::Content &content, QString *error)
{
    const QJsonValue value = root.value(memberNames[Cells]);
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
        // Every row must have the full width, since short rows are not padded: with 3 columns, a
        // row of 2 cells is refused.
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
            // Numbers, booleans and null are refused rather than converted; an empty text is a
            // valid cell.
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

/// Decodes the entries of a colour list (a missing list is an empty one); placeColours()
/// checks them.
bool readColours(const QJsonObject &root, ColourList list, Table::Content &content, QString *error)
{
    const QJsonValue value = root.value(memberName(list));
    // Only an absent member counts as an empty list. An explicit null is not undefined and is
    // refused by the next test.
    if (value.isUndefined())
        return true;
    if (!value.isArray()) {
        setError(error, QStringLiteral("\"%1\" is not a list").arg(memberName(list)));
        return false;
    }
    const QJsonArray array = value.toArray();
    QVector<ColourEntry> entries;
    entries.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        // toArray() gives an empty array for anything that is not a list, so converting before the
        // type test does no harm.
        const QJsonArray entry = array.at(i).toArray();
        if (!array.at(i).isArray() || entry.size() != entrySize(list)) {
            setError(error, entryError(list, i, entryShapeProblem(list)));
            return false;
        }
        // The limits here only ensure that the number is whole and fits an int. In a table of 3
        // rows, row 5 passes this step and is left to placeColours(), which knows the real counts.
        const std::optional<int> row = wholeNumber(entry.at(0), 0, MaxRows);
        // Row colours carry no column; the 0 stands in so that the shared test below does not take
        // its absence for an error.
        const std::optional<int> column
            = list == ColourList::Cells ? wholeNumber(entry.at(1), 0, MaxColumns) : std::optional<int>(0);
        if (!row || !column) {
            setError(error, entryError(list, i, QStringLiteral("outside the table")));
            return false;
        }
        // The colour is the last item in both shapes: index 2 in [row, column, colour], index 1 in
        // [row, colour].
        const QJsonValue colour = entry.at(entrySize(list) - 1);
        if (!colour.isString()) {
            setError(error, entryError(list, i, QStringLiteral("no colour text")));
            return false;
        }
        entries.append({ i, *row, *column, colour.toString() });
    }
    return placeColours(list, entries, content, error);
}

} // namespace

// Works from the outside in: document, format name, version, counts, then the lists, whose readers
// compare their lengths with those counts. The first failure sets the error and ends the reading.
// Everything is gathered in a local content, so the caller gets a complete table or nothing.
std::optional<Table::Content> parseJson(const QByteArray &bytes, QString *error)
{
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
    // A missing or non-text member converts to an empty text, which differs from the name and is
    // refused here as well.
    if (root.value(memberNames[Format]).toString() != FormatName) {
        setError(error, QStringLiteral("not a table file (wrong format name)"));
        return std::nullopt;
    }
    // Every later version is CBOR; a JSON file claiming one was not written by this program.
    if (wholeNumber(root.value(memberNames[Version]), JsonVersion, JsonVersion) != JsonVersion) {
        // An empty optional compares unequal to any number, so a missing version, 1.5 and 2 all
        // end here.
        setError(error, QStringLiteral("bad format version"));
        return std::nullopt;
    }

    Table::Content content;
    // Zero is a valid count, for rows as for columns.
    const std::optional<int> rows = wholeNumber(root.value(memberNames[Rows]), 0, MaxRows);
    if (!rows) {
        setError(error, QStringLiteral("bad row count"));
        return std::nullopt;
    }
    const std::optional<int> columns = wholeNumber(root.value(memberNames[Columns]), 0, MaxColumns);
    if (!columns) {
        setError(error, QStringLiteral("bad column count"));
        return std::nullopt;
    }
    // The separate limits would still allow 1'000'000 * 1'000 = 1'000'000'000 cells, a hundred
    // times MaxCells, so the product needs its own test. Widening to qint64 first keeps the
    // product exact even if those limits are raised.
    if (qint64(*rows) * *columns > MaxCells) {
        setError(error, QStringLiteral("too many cells"));
        return std::nullopt;
    }
    // Must be set before readCells() and readColours() run, as both take the table's size from
    // content.
    content.rows = *rows;
    content.columns = *columns;

    std::optional<QVector<int>> widths = readExtents(root, ColumnWidths, content.columns, error);
    if (!widths)
        return std::nullopt;
    content.columnWidths = std::move(*widths);
    std::optional<QVector<int>> heights = readExtents(root, RowHeights, content.rows, error);
    if (!heights)
        return std::nullopt;
    content.rowHeights = std::move(*heights);

    // The order matters for the error: || stops at the first reader that fails, so its text is not
    // overwritten by a later one.
    if (!readCells(root, content, error) || !readColours(root, ColourList::Cells, content, error)
        || !readColours(root, ColourList::Rows, content, error))
        return std::nullopt;
    return content;
}

} // namespace TableFile::Internal
