#pragma once

#include <QFontMetricsF>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QVector>

class QFont;

/// The widest text of each column of a table in one font. A text is measured by its shape, the
/// text with every digit taken as the font's widest digit, and each shape once: a column of
/// times, dates or amounts takes a handful of measurements however many rows it has, and no
/// text of a shape is wider than the shape.
class ColumnTextWidths
{
public:
    ColumnTextWidths(const QFont &font, int columns);

    /// Takes in one more text of @p column; true when it widened the column's widest.
    bool add(int column, QStringView text);
    /// The width of the widest text of @p column in pixels, rounded up; 0 for none.
    int widest(int column) const;

private:
    struct Column
    {
        QSet<QString> shapes;
        /// The shape met last: rows in a row mostly share one.
        QString last;
        qreal widest = 0;
    };

    QFontMetricsF m_metrics;
    QChar m_widestDigit;
    QVector<Column> m_columns;
};
