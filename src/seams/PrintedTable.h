#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// A table as it goes to paper: the date at the top left, the title centred below it, then
/// the header row and the rows, scaled to the page width. Nothing printed is cut: the columns
/// fit their widest text, the font shrinks when the table is wider than the page, and only the
/// wrap column's text, when it still cannot fit, wraps within its cell.
struct PrintedTable
{
    QString date;
    QString title;
    /// Space between the title and the table, in points.
    int titleSpacing = 40;
    QStringList header;
    /// Relative widths of the columns, as on screen; space left over on the page is shared in
    /// these proportions.
    QList<int> widths;
    /// The column whose text may wrap onto more lines; -1 for none.
    int wrapColumn = -1;
    QList<QStringList> rows;
};
