/*
 * Sums the tickets in stock per game for one ticket value and returns them as chart bars, largest
 * first. Snapshot rows with the same code are merged into one Game; the sorted games then go both
 * into the result and, as table rows, into work, whose earlier data rows are replaced. The
 * snapshot itself is only read.
 */
#include "charts/Availability.h"

#include "counting/tables/OpenPacksTable.h"
#include "store/Table.h"

#include <QHash>

#include <algorithm>

namespace Availability {

namespace {

// Text that is not a whole number counts as 0 tickets.
long long whole(const QString &text)
{
    bool ok = false;
    const long long n = text.toLongLong(&ok);
    return ok ? n : 0;
}

struct Game
{
    QString code;
    QString description;
    QString value;
    long long tickets = 0;
};

} // namespace

QList<Bar> bars(const Table &snapshot, const QString &value, Table &work)
{
    using namespace OpenPacksTable;
    QList<Game> games;
    // Holds positions in games, not pointers, since append() may move the elements. Two rows of 10
    // and 15 tickets with one code give one bar of 25.
    QHash<QString, int> byCode;
    for (int r = 1; r < snapshot.rowCount(); ++r) {
        if (snapshot.cellView(Value, r) != value)
            continue;
        const QString code = snapshot.cell(Code, r);
        auto found = byCode.find(code);
        if (found == byCode.end()) {
            found = byCode.insert(code, int(games.size()));
            games.append({code, {}, {}, 0});
        }
        Game &game = games[*found];
        // The description of the last row met for a code wins.
        game.description = snapshot.cell(Description, r);
        game.value = value;
        game.tickets += whole(snapshot.cell(Tickets, r));
    }
    std::stable_sort(games.begin(), games.end(), [](const Game &a, const Game &b) { return a.tickets > b.tickets; });

    QList<QStringList> rows;
    QList<Bar> result;
    for (const Game &game : std::as_const(games)) {
        // work must have columns up to Tickets, as the cells below are set by index.
        QStringList row(work.columnCount());
        row[Code] = game.code;
        row[Description] = game.description;
        row[Value] = game.value;
        row[Tickets] = QString::number(game.tickets);
        rows.append(row);
        result.append({game.description, game.tickets});
    }
    work.replaceDataRows(rows);
    return result;
}

} // namespace Availability
