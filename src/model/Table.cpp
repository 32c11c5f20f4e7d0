#include "model/Table.h"

#include "model/DataLocale.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>

Table::Table(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
{
    reset({ QString() }, 1);
}

void Table::reset(const QStringList &header, int dataRows)
{
    emit aboutToReset();
    ++m_textRevision;
    m_columns = int(header.size());
    m_columnWidths = QVector<int>(m_columns, DefaultColumnWidth);
    m_rows.clear();
    Row head = emptyRow();
    head.texts = header;
    m_rows.append(head);
    for (int i = 0; i < dataRows; ++i)
        m_rows.append(emptyRow());
    m_topRow = 1;
    emit resetDone();
}

const QStringList &Table::noTexts()
{
    static const QStringList none;
    return none;
}

const QString &Table::noText()
{
    static const QString none;
    return none;
}

Table::Row Table::emptyRow() const
{
    Row row;
    row.texts = RowTexts(m_columns);
    return row;
}

bool Table::contains(int column, int row) const
{
    return column >= 0 && column < m_columns && row >= 0 && row < m_rows.size();
}

void Table::setRowCount(int rows)
{
    rows = std::max(rows, 0);
    const int old = rowCount();
    if (rows == old)
        return;
    if (rows > old) {
        emit rowsAboutToBeInserted(old, rows - 1);
        ++m_textRevision;
        m_rows.reserve(rows);
        while (m_rows.size() < rows)
            m_rows.append(emptyRow());
        emit rowsInserted();
    } else {
        emit rowsAboutToBeRemoved(rows, old - 1);
        ++m_textRevision;
        m_rows.resize(rows);
        emit rowsRemoved();
    }
}

void Table::setColumnCount(int columns)
{
    columns = std::max(columns, 0);
    if (columns == m_columns)
        return;
    emit aboutToReset();
    ++m_textRevision;
    for (Row &row : m_rows) {
        row.texts.resize(columns);
        row.encoded.clear();
        if (row.extras && !row.extras->cellColours.isEmpty())
            row.extras->cellColours.resize(columns);
    }
    m_columnWidths.resize(columns);
    for (int c = m_columns; c < columns; ++c)
        m_columnWidths[c] = DefaultColumnWidth;
    m_columns = columns;
    emit resetDone();
}

QString Table::cell(int column, int row) const
{
    const QStringView text = cellView(column, row);
    return text.isEmpty() ? QString() : text.toString();
}

QStringView Table::cellView(int column, int row) const
{
    if (!contains(column, row))
        return {};
    return m_rows[row].texts.at(column);
}

void Table::setCell(int column, int row, QStringView text)
{
    if (!contains(column, row))
        return;
    Row &changed = m_rows[row];
    if (changed.texts.at(column) == text)
        return;
    changed.texts.set(column, text);
    // The running number in column 0 changes in every row below one that came or went: the
    // rest of the row keeps its encoding, and only the number is encoded again.
    if (column == 0)
        changed.encoded.markFirstCellChanged();
    else
        changed.encoded.clear();
    ++m_textRevision;
    emit cellChanged(column, row);
}

QStringList Table::rowTexts(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row].texts.toList();
}

void Table::setNumber(int column, int row, qint64 number)
{
    if (!contains(column, row))
        return;
    // Compared digit by digit from the end, so that a cell already right costs no new text.
    const QStringView current = m_rows[row].texts.at(column);
    qint64 rest = number;
    qsizetype at = current.size();
    bool same = number >= 0 && at > 0;
    while (same && at > 0) {
        same = current.at(--at) == QChar(u'0' + int(rest % 10));
        rest /= 10;
        if (rest == 0)
            break;
    }
    if (same && at == 0 && rest == 0)
        return;
    setCell(column, row, QString::number(number));
}

bool Table::isPresent(int row) const
{
    return row >= 0 && row < m_rows.size() && m_columns > 0 && !m_rows[row].texts.at(0).isEmpty();
}

void Table::appendRow()
{
    const int row = rowCount();
    emit rowsAboutToBeInserted(row, row);
    ++m_textRevision;
    m_rows.append(emptyRow());
    emit rowsInserted();
}

void Table::appendColumn()
{
    setColumnCount(m_columns + 1);
}

void Table::removeRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    emit rowsAboutToBeRemoved(row, row);
    ++m_textRevision;
    m_rows.removeAt(row);
    emit rowsRemoved();
}

void Table::clearData()
{
    emit aboutToReset();
    ++m_textRevision;
    m_rows.resize(std::min<qsizetype>(m_rows.size(), 1));
    if (m_rows.isEmpty()) {
        Row head = emptyRow();
        m_rows.append(head);
    }
    m_rows.append(emptyRow());
    m_topRow = 1;
    emit resetDone();
}

void Table::replaceDataRows(const QList<QStringList> &rows)
{
    rebuildDataRows(rows.size(), [&rows](qsizetype i, QList<QStringView> &texts) {
        const QStringList &given = rows.at(i);
        const qsizetype count = std::min(texts.size(), given.size());
        for (qsizetype c = 0; c < count; ++c)
            texts[c] = given.at(c);
        return count;
    });
}

void Table::rebuildDataRows(qsizetype count,
                            const std::function<qsizetype(qsizetype, QList<QStringView> &)> &make)
{
    emit aboutToReset();
    ++m_textRevision;
    // A rebuilt table (a snapshot after a closing) mostly holds the rows it held before, in the
    // same order, with a few changed, gone or new: a row found where it was is kept as it is,
    // with its encoding, so that neither the rebuilding nor the next save pays for it. Matching
    // by place, a row or two around, costs one comparison a row, where hashing every row cost
    // more than encoding it again.
    QVector<Row> old = std::move(m_rows);
    m_rows.clear();
    m_rows.reserve(1 + std::max<qsizetype>(count, 1));
    m_rows.append(old.isEmpty() ? emptyRow() : std::move(old[0]));
    const qsizetype oldCount = old.size();
    QList<bool> taken(oldCount, false);
    QList<QStringView> texts(m_columns);
    RowTexts::Builder builder;
    qsizetype next = 1; // the old row expected at the next place
    for (qsizetype i = 0; i < count; ++i) {
        // The texts after the ones made are emptied; the others are all set anew.
        for (qsizetype c = std::max<qsizetype>(make(i, texts), 0); c < texts.size(); ++c)
            texts[c] = QStringView();
        qsizetype found = -1;
        // The row before the expected one is looked at too: it was passed over as changed when
        // a new row came in front of it.
        for (qsizetype o = std::max<qsizetype>(next - 1, 1); o < next + 3 && o < oldCount; ++o) {
            if (!taken[o] && old[o].texts == texts) {
                found = o;
                break;
            }
        }
        if (found >= 0) {
            Row &row = old[found];
            taken[found] = true;
            // As a new row would be: texts only.
            row.extras.reset();
            m_rows.append(std::move(row));
            next = found + 1;
        } else {
            Row row;
            for (const QStringView text : std::as_const(texts))
                builder.append(text);
            row.texts = builder.take();
            m_rows.append(std::move(row));
            ++next; // taken as the changed one in place of the old row there
        }
    }
    if (count == 0)
        m_rows.append(emptyRow());
    m_topRow = 1;
    emit resetDone();
}

namespace {

/// The sort key of a cell: numeric when the text reads as a number in the program's locale
/// or in the C locale (so "2,5" and "2.5" both count as numbers).
std::optional<double> numericValue(const QLocale &locale, QStringView text)
{
    // Running numbers are plain digits: read them without asking the locale, which for the
    // system locale is a query under a lock. Any locale or the C locale reads them the same.
    if (text.size() <= 15) {
        double digits = 0;
        bool plain = !text.isEmpty();
        for (QChar c : text) {
            if (c < u'0' || c > u'9') {
                plain = false;
                break;
            }
            digits = digits * 10 + (c.unicode() - u'0');
        }
        if (plain)
            return digits;
    }
    // "nan" and "inf" read as numbers but are words in a cell.
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (ok && std::isfinite(value))
        return value;
    const double cValue = QLocale::c().toDouble(text, &ok);
    if (ok && std::isfinite(cValue))
        return cValue;
    return std::nullopt;
}

} // namespace

void Table::sortByColumn(int column)
{
    if (column < 0 || column >= m_columns || m_rows.size() <= 2)
        return;

    // Each cell is read once: reading a number through the system locale is far too slow to
    // repeat in every comparison of a table of thousands of rows.
    const QLocale locale = DataLocale::current();
    const qsizetype count = m_rows.size() - 1;
    QVector<std::optional<double>> keys(count);
    bool allNumeric = true;
    for (qsizetype i = 0; i < count; ++i) {
        const QStringView text = m_rows[i + 1].texts.at(column);
        if (text.isEmpty())
            continue;
        keys[i] = numericValue(locale, text);
        if (!keys[i]) {
            allNumeric = false;
            break;
        }
    }

    // Rows already in order (the closed packs after one of them was taken out) stay as they
    // are: a stable sort would not move them, and the views need no reset.
    if (allNumeric) {
        bool ordered = true;
        for (qsizetype i = 1; i < count && ordered; ++i) {
            if (!keys[i])
                continue;
            ordered = keys[i - 1] && *keys[i - 1] <= *keys[i];
        }
        if (ordered)
            return;
    }

    // Like the grid it replaces: numeric order when every filled cell is a number.
    QVector<qsizetype> order(count);
    for (qsizetype i = 0; i < count; ++i)
        order[i] = i;
    const auto text = [&](qsizetype i) { return m_rows[i + 1].texts.at(column); };
    if (allNumeric) {
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            if (!keys[a] || !keys[b])
                return keys[a].has_value() && !keys[b].has_value();
            return *keys[a] < *keys[b];
        });
    } else {
        // In the data locale's order, like the numbers: the default locale is Qt's widgets'.
        const QCollator collator(locale);
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            const QStringView ta = text(a);
            const QStringView tb = text(b);
            if (ta.isEmpty() || tb.isEmpty())
                return !ta.isEmpty() && tb.isEmpty();
            return collator.compare(ta, tb) < 0;
        });
    }

    emit aboutToReset();
    ++m_textRevision;
    QVector<Row> sorted;
    sorted.reserve(m_rows.size());
    sorted.append(std::move(m_rows[0]));
    for (qsizetype i : std::as_const(order))
        sorted.append(std::move(m_rows[i + 1]));
    m_rows = std::move(sorted);
    emit resetDone();
}

Table::RowExtras &Table::extrasToChange(int row)
{
    ++m_layoutRevision;
    QSharedDataPointer<RowExtras> &extras = m_rows[row].extras;
    if (!extras)
        extras = new RowExtras;
    // Detached from any copy that shares it.
    return *extras;
}

QString Table::cellColour(int column, int row) const
{
    if (!contains(column, row))
        return {};
    const RowExtras *extras = m_rows[row].extras.constData();
    return !extras || extras->cellColours.isEmpty() ? QString() : extras->cellColours[column];
}

void Table::setCellColour(int column, int row, const QString &colour)
{
    if (!contains(column, row))
        return;
    if (cellColour(column, row) == colour)
        return;
    RowExtras &extras = extrasToChange(row);
    if (extras.cellColours.isEmpty())
        extras.cellColours = QStringList(m_columns, QString());
    extras.cellColours[column] = colour;
    emit cellChanged(column, row);
}

QString Table::rowColour(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const RowExtras *extras = m_rows[row].extras.constData();
    return extras ? extras->rowColour : QString();
}

void Table::setRowColour(int row, const QString &colour)
{
    if (row < 0 || row >= m_rows.size() || rowColour(row) == colour)
        return;
    extrasToChange(row).rowColour = colour;
    emit rowColourChanged(row);
}

int Table::columnWidth(int column) const
{
    return column >= 0 && column < m_columnWidths.size() ? m_columnWidths[column] : 0;
}

void Table::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= m_columnWidths.size() || m_columnWidths[column] == width)
        return;
    m_columnWidths[column] = width;
    ++m_layoutRevision;
    emit columnWidthChanged(column);
}

int Table::rowHeight(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return 0;
    const RowExtras *extras = m_rows[row].extras.constData();
    return extras ? extras->height : DefaultRowHeight;
}

void Table::setRowHeight(int row, int height)
{
    if (row < 0 || row >= m_rows.size() || rowHeight(row) == height)
        return;
    extrasToChange(row).height = height;
}

void Table::setTopRow(int row)
{
    m_topRow = row;
    emit topRowRequested(row);
}

Table::Content Table::content() const
{
    Content c;
    c.rows = rowCount();
    c.columns = m_columns;
    c.columnWidths = m_columnWidths;
    c.rowHeights.reserve(c.rows);
    c.texts.reserve(c.rows);
    bool anyColour = false;
    bool anyRowColour = false;
    for (const Row &row : m_rows) {
        const RowExtras *extras = row.extras.constData();
        c.rowHeights.append(extras ? extras->height : DefaultRowHeight);
        c.texts.append(row.texts);
        if (extras) {
            anyColour = anyColour || !extras->cellColours.isEmpty();
            anyRowColour = anyRowColour || !extras->rowColour.isEmpty();
        }
    }
    if (anyColour) {
        c.colours.reserve(c.rows);
        for (const Row &row : m_rows) {
            const RowExtras *extras = row.extras.constData();
            c.colours.append(!extras || extras->cellColours.isEmpty() ? QStringList(m_columns, QString())
                                                                      : extras->cellColours);
        }
    }
    if (anyRowColour) {
        c.rowColours.reserve(c.rows);
        for (const Row &row : m_rows) {
            const RowExtras *extras = row.extras.constData();
            c.rowColours.append(extras ? extras->rowColour : QString());
        }
    }
    return c;
}

Table::Snapshot Table::snapshot() const
{
    Snapshot s;
    s.columns = m_columns;
    s.columnWidths = m_columnWidths;
    s.textRevision = m_textRevision;
    s.layoutRevision = m_layoutRevision;
    s.rows.reserve(m_rows.size());
    for (const Row &row : m_rows)
        s.rows.append({ row.texts, row.extras });
    return s;
}

void Table::restore(const Snapshot &s)
{
    if (m_textRevision == s.textRevision && m_layoutRevision == s.layoutRevision)
        return;
    ++m_textRevision;
    ++m_layoutRevision;
    // An action that added a row or changed a few is undone row by row, so that the views keep
    // their place and selection; one that changed most of the table, with one reset.
    constexpr qsizetype FewRows = 1000;
    const qsizetype kept = std::min(m_rows.size(), s.rows.size());
    qsizetype differing = 0;
    for (qsizetype r = 0; r < kept && differing <= FewRows; ++r)
        differing += !m_rows[r].texts.isSharedWith(s.rows[r].texts);
    if (m_columns != s.columns || differing > FewRows) {
        emit aboutToReset();
        m_columns = s.columns;
        m_columnWidths = s.columnWidths;
        // A row still where it was, or a place away (a row came or went above it), keeps its
        // encoding, so that the next save does not encode the whole table again.
        QVector<Row> rows;
        rows.reserve(s.rows.size());
        for (qsizetype r = 0; r < s.rows.size(); ++r) {
            Row row;
            row.texts = s.rows[r].texts;
            row.extras = s.rows[r].extras;
            for (const qsizetype at : { r, r + 1, r - 1 }) {
                if (at >= 0 && at < m_rows.size() && m_rows[at].texts.isSharedWith(row.texts)) {
                    row.encoded = std::move(m_rows[at].encoded);
                    break;
                }
            }
            rows.append(std::move(row));
        }
        m_rows = std::move(rows);
        emit resetDone();
        return;
    }

    if (m_rows.size() > s.rows.size()) {
        emit rowsAboutToBeRemoved(int(s.rows.size()), rowCount() - 1);
        m_rows.resize(s.rows.size());
        emit rowsRemoved();
    } else if (m_rows.size() < s.rows.size()) {
        emit rowsAboutToBeInserted(rowCount(), int(s.rows.size()) - 1);
        for (qsizetype r = m_rows.size(); r < s.rows.size(); ++r) {
            Row row;
            row.texts = s.rows[r].texts;
            row.extras = s.rows[r].extras;
            m_rows.append(std::move(row));
        }
        emit rowsInserted();
    }
    for (qsizetype r = 0; r < kept; ++r) {
        Row &row = m_rows[r];
        const Snapshot::SavedRow &saved = s.rows[r];
        const bool textsDiffer = !row.texts.isSharedWith(saved.texts);
        const bool extrasDiffer = row.extras.constData() != saved.extras.constData();
        if (textsDiffer) {
            row.texts = saved.texts;
            row.encoded.clear();
        }
        if (extrasDiffer)
            row.extras = saved.extras;
        if (textsDiffer || extrasDiffer) {
            for (int c = 0; c < m_columns; ++c)
                emit cellChanged(c, int(r));
        }
        if (extrasDiffer)
            emit rowColourChanged(int(r));
    }
    for (int c = 0; c < m_columns; ++c) {
        if (m_columnWidths[c] != s.columnWidths[c]) {
            m_columnWidths[c] = s.columnWidths[c];
            emit columnWidthChanged(c);
        }
    }
}

void Table::setContent(const Content &c)
{
    emit aboutToReset();
    ++m_textRevision;
    m_columns = std::max(c.columns, 0);
    m_columnWidths = c.columnWidths;
    m_columnWidths.resize(m_columns);
    m_rows.clear();
    m_rows.reserve(c.rows);
    for (int r = 0; r < c.rows; ++r) {
        Row row;
        // Shared with the content, not copied: a large file read at start is in memory once.
        row.texts = r < c.texts.size() ? c.texts[r] : RowTexts();
        if (row.texts.size() != m_columns)
            row.texts.resize(m_columns);
        QStringList cellColours;
        if (r < c.colours.size() && !c.colours[r].isEmpty()) {
            cellColours = c.colours[r];
            if (cellColours.size() != m_columns)
                cellColours.resize(m_columns);
            if (std::all_of(cellColours.cbegin(), cellColours.cend(),
                            [](const QString &s) { return s.isEmpty(); }))
                cellColours.clear();
        }
        const QString colour = r < c.rowColours.size() ? c.rowColours[r] : QString();
        const int height = r < c.rowHeights.size() ? c.rowHeights[r] : DefaultRowHeight;
        if (!cellColours.isEmpty() || !colour.isEmpty() || height != DefaultRowHeight) {
            row.extras = new RowExtras;
            row.extras->cellColours = std::move(cellColours);
            row.extras->rowColour = colour;
            row.extras->height = height;
        }
        m_rows.append(std::move(row));
    }
    m_topRow = 1;
    emit resetDone();
}
