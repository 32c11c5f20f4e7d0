/*
 * Keeps a running maximum of text width per column and calls the font metrics only for digit
 * patterns the column has not met before. add() tries the column's last pattern, then its set of
 * patterns, and measures only when both miss.
 */
#include "model/ui/ColumnTextWidths.h"

#include <QFont>

#include <cmath>

namespace {

QChar shapeOf(QChar c)
{
    return c.isDigit() ? QChar(u'0') : c;
}

bool hasShape(QStringView text, const QString &shape)
{
    if (text.size() != shape.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (shapeOf(text[i]) != shape[i])
            return false;
    }
    return true;
}

} // namespace

ColumnTextWidths::ColumnTextWidths(const QFont &font, int columns)
    : m_metrics(font)
    , m_widestDigit(u'0')
    , m_columns(columns)
{
    for (char16_t d = u'1'; d <= u'9'; ++d) {
        if (m_metrics.horizontalAdvance(QChar(d)) > m_metrics.horizontalAdvance(m_widestDigit))
            m_widestDigit = QChar(d);
    }
}

bool ColumnTextWidths::add(int column, QStringView text)
{
    if (column < 0 || column >= m_columns.size() || text.isEmpty())
        return false;
    Column &c = m_columns[column];
    // Compares character by character without building a string, so a run of rows of one shape
    // allocates nothing.
    if (hasShape(text, c.last))
        return false;
    QString shape(text.size(), Qt::Uninitialized);
    QChar *out = shape.data();
    for (const QChar ch : text)
        *out++ = shapeOf(ch);
    c.last = shape;
    if (c.shapes.contains(shape))
        return false;
    c.shapes.insert(shape);
    // With 8 as the widest digit, "12:45" has the shape "00:00" and is measured as "88:88".
    QString widestOfShape = shape;
    widestOfShape.replace(u'0', m_widestDigit);
    const qreal width = m_metrics.horizontalAdvance(widestOfShape);
    if (width <= c.widest)
        return false;
    c.widest = width;
    return true;
}

int ColumnTextWidths::widest(int column) const
{
    return column >= 0 && column < m_columns.size() ? int(std::ceil(m_columns[column].widest)) : 0;
}
