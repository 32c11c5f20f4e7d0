#pragma once

#include "model/EncodedRow.h"
#include "model/RowTexts.h"

#include <QByteArray>
#include <QObject>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

/// A grid of text cells addressed by (column, row), both from 0.
///
/// Row 0 is the header row of most tables; data rows start at 1 and the row count includes
/// the header row. A data row counts as present when its column 0 is not empty. Cells may
/// carry a background colour and rows a row colour; a colour is a text: empty for none,
/// "#rrggbb", or Table::WindowColour for the system's window colour.
///
/// The table announces every change through its signals so that an item model can follow
/// it; it knows nothing about files or widgets.
class Table : public QObject
{
    Q_OBJECT

public:
    /// The system's window colour (a system colour, resolved by the view).
    static inline const QString WindowColour = QStringLiteral("window");
    static constexpr int DefaultColumnWidth = 64;
    static constexpr int DefaultRowHeight = 24;

    explicit Table(const QString &name, QObject *parent = nullptr);

    QString name() const { return m_name; }

    /// Sets the designed state: one header row with these captions and @p dataRows empty rows.
    void reset(const QStringList &header, int dataRows = 1);

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columns; }
    void setRowCount(int rows);
    void setColumnCount(int columns);

    /// Changes whenever a text changes or rows or columns come or go (colours and sizes
    /// aside): equal numbers mean the same texts, so a result computed from them still holds.
    quint64 textRevision() const { return m_textRevision; }

    /// Empty text for a cell outside the table.
    QString cell(int column, int row) const;
    /// cell() without a copy, valid until the table next changes.
    QStringView cellView(int column, int row) const;
    /// Writing outside the table is ignored.
    void setCell(int column, int row, QStringView text);
    void setCell(int column, int row, const QString &text) { setCell(column, row, QStringView(text)); }
    /// setCell() with the decimal text of @p number; a cell that already holds it is left
    /// without making the text (renumbering thousands of rows changes only those that moved).
    void setNumber(int column, int row, qint64 number);
    QStringList rowTexts(int row) const;
    /// True when the row exists and its column 0 is not empty.
    bool isPresent(int row) const;

    void appendRow();
    void appendColumn();
    /// Removes one row; the rows below move up. Removing the last remaining data row is the
    /// caller's decision (the table then has the header row only).
    void removeRow(int row);
    /// Empties all cells below the header row (texts and colours) and keeps one empty data row.
    void clearData();
    /// Keeps the header row and puts @p rows in place of the data rows (one empty row when
    /// there are none), with one reset for the views instead of a change per cell.
    void replaceDataRows(const QList<QStringList> &rows);
    /// replaceDataRows() for @p count rows made one at a time by @p make(i, texts) into a list
    /// of columnCount() views: it sets the first n of them and returns n (the rest are made
    /// empty). The views must stay valid until the next row is made and may not view this
    /// table. A row equal to one the table held at about the same place is kept as it was,
    /// without a copy and with its encoding.
    void rebuildDataRows(qsizetype count,
                         const std::function<qsizetype(qsizetype, QList<QStringView> &)> &make);
    /// Sorts the data rows by one column, ascending. When every non-empty cell of the column
    /// reads as a number the order is numeric, otherwise by text; empty cells go last. Stable.
    void sortByColumn(int column);

    QString cellColour(int column, int row) const;
    void setCellColour(int column, int row, const QString &colour);
    QString rowColour(int row) const;
    void setRowColour(int row, const QString &colour);

    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    QVector<int> columnWidths() const { return m_columnWidths; }
    int rowHeight(int row) const;
    void setRowHeight(int row, int height);

    /// Asks the views to scroll so that @p row is the first visible row.
    void setTopRow(int row);
    int topRow() const { return m_topRow; }

    /// Replaces the whole content at once (used by the loader); emits one reset.
    struct Content
    {
        int rows = 0;
        int columns = 0;
        QVector<int> columnWidths;
        QVector<int> rowHeights;
        QVector<RowTexts> texts; // [row][column]
        QVector<QStringList> colours; // [row][column], may be empty
        QStringList rowColours; // [row], may be empty

        friend bool operator==(const Content &, const Content &) = default;
    };
    Content content() const;
    void setContent(const Content &content);

    /// What the table holds, taken without copying a text: each row's texts and colours are
    /// shared with the table until one side changes them. The table's own rows are not shared,
    /// so changing one never copies the others (nor the encodings they keep for the next save).
    class Snapshot;
    Snapshot snapshot() const;
    /// Puts back the texts, colours and sizes @p snapshot holds: row by row when the table kept
    /// its columns and most of its rows, with one reset otherwise. A table that has not changed
    /// since is left alone (and its views with it).
    void restore(const Snapshot &snapshot);

    /// One row as the table keeps it, for the file writer, which must not copy the table.
    /// The references stay valid until the table next changes.
    struct RowView
    {
        const RowTexts &texts; // columnCount() entries
        const QStringList &colours; // empty or columnCount() entries
        const QString &rowColour;
        int height;
        /// The texts as the file writer last encoded them, emptied when any but the first
        /// changes.
        EncodedRow &encoded;
    };
    /// @p row must lie in [0, rowCount()).
    RowView rowView(int row) const
    {
        const Row &r = m_rows.at(row);
        const RowExtras *extras = r.extras.constData();
        return { r.texts, extras ? extras->cellColours : noTexts(), extras ? extras->rowColour : noText(),
                 extras ? extras->height : DefaultRowHeight, r.encoded };
    }

signals:
    void cellChanged(int column, int row);
    void rowColourChanged(int row);
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted();
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved();
    void aboutToReset();
    void resetDone();
    void columnWidthChanged(int column);
    void topRowRequested(int row);

private:
    /// The colours and height of a row that has a colour or a height of its own; few rows do,
    /// so a row without keeps none of this.
    struct RowExtras : QSharedData
    {
        QStringList cellColours; // empty or columnCount entries
        QString rowColour;
        int height = DefaultRowHeight;
    };
    struct Row
    {
        RowTexts texts;
        QSharedDataPointer<RowExtras> extras; // null for a row as a new one is
        mutable EncodedRow encoded; // see RowView
    };
    static const QStringList &noTexts();
    static const QString &noText();
    Row emptyRow() const;
    bool contains(int column, int row) const;
    /// The colours and height of @p row to change, made on first use.
    RowExtras &extrasToChange(int row);

    QString m_name;
    int m_columns = 0;
    QVector<Row> m_rows;
    QVector<int> m_columnWidths;
    int m_topRow = 1;
    quint64 m_textRevision = 0;
    /// Changes with every colour, row height or column width: with the text revision, whether
    /// anything changed since a snapshot.
    quint64 m_layoutRevision = 0;
};

class Table::Snapshot
{
    friend class Table;
    struct SavedRow
    {
        RowTexts texts;
        QSharedDataPointer<RowExtras> extras;
    };
    int columns = 0;
    QVector<SavedRow> rows;
    QVector<int> columnWidths;
    quint64 textRevision = 0;
    quint64 layoutRevision = 0;
};
