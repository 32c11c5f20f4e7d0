#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// A table as it goes to paper: the date at the top left, the title centred below it, then
/// the header row and the rows, scaled to the page width.
struct PrintedTable
{
    QString date;
    QString title;
    /// Space between the title and the table, in points.
    int titleSpacing = 40;
    QStringList header;
    /// Relative widths of the columns.
    QList<int> widths;
    QList<QStringList> rows;
};
