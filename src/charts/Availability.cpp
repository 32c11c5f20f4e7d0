/*
 * Adds up the tickets left per game for one ticket value. One pass over the snapshot groups the
 * packs by game code, a sort puts the largest totals first, and a last pass fills both the
 * returned bars and the work table, so both hold the same games in the same order.
 */
#include "charts/Availability.h"

#include "counting/tables/OpenPackRow.h"
#include "model/Table.h"

#include <QHash>

#include <algorithm>

namespace Availability {

namespace {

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
    QList<Game> games;
    QHash<QString, int> byCode;
    for (int r = 1; r < snapshot.rowCount(); ++r) {
        const OpenPackRow pack(snapshot, r);
        // Compared as text: "5" does not match "05".
        if (pack.value() != value)
            continue;
        const QString code = pack.code().toString();
        auto found = byCode.find(code);
        if (found == byCode.end()) {
            // The map keeps positions, not pointers, since appending to games may move its
            // elements.
            found = byCode.insert(code, int(games.size()));
            games.append({ code, {}, {}, 0 });
        }
        Game &game = games[*found];
        // Packs of one code share an entry, and the last row read decides its description.
        game.description = pack.description().toString();
        game.value = value;
        game.tickets += pack.wholeTicketsLeft();
    }
    std::stable_sort(games.begin(), games.end(),
                     [](const Game &a, const Game &b) { return a.tickets > b.tickets; });

    QList<QStringList> rows;
    QList<Bar> result;
    for (const Game &game : std::as_const(games)) {
        const QString tickets = QString::number(game.tickets);
        OpenPackTexts row;
        row.code = game.code;
        row.description = game.description;
        row.value = game.value;
        row.tickets = tickets;
        rows.append(row.toList(work.columnCount()));
        result.append({ game.description, game.tickets });
    }
    work.replaceDataRows(rows);
    return result;
}

} // namespace Availability
