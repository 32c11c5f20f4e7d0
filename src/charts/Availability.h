#pragma once

#include <QList>
#include <QString>

class Table;

/// Tickets in stock per game of one ticket value, from the agency snapshot of the last closing.
namespace Availability {

struct Bar
{
    QString label;
    long long tickets = 0;
};

/// The ticket values of the six charts, in their order.
inline const QStringList Values { QStringLiteral("1"), QStringLiteral("2"),  QStringLiteral("3"),
                                  QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20") };

/// One bar per game whose value text is exactly @p value, its closed and open packs summed,
/// largest first (games with equal totals in the order first met). The games are also left
/// in @p work (`diathesimagrid`).
QList<Bar> bars(const Table &agencySnapshot, const QString &value, Table &work);

} // namespace Availability
