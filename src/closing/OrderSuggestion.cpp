/*
 * Adds up the tickets left per game code in a snapshot table and lists the games whose sum is
 * below the target for their ticket value. A first pass sorts the rows into value groups and sums
 * them; a second compares each sum with its setting and builds the notice text. Neither the table
 * nor the settings are changed.
 */
#include "closing/OrderSuggestion.h"

#include "config/Settings.h"
#include "counting/tables/OpenPackRow.h"
#include "model/Cells.h"
#include "model/Table.h"

#include <QHash>

#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace OrderSuggestion {

namespace {

struct ValueGroup
{
    const char16_t *value;
    const char16_t *label;
    int targetRow;
};

// The order of the entries is the order of the notice, and an entry's index also picks its
// containers in suggest().
constexpr ValueGroup Groups[] = {
    { u"1", u"[1€] ", SettingsRow::TargetOneEuro },       { u"2", u"[2€] ", SettingsRow::TargetOneEuro + 1 },
    { u"3", u"[3€] ", SettingsRow::TargetOneEuro + 2 },   { u"5", u"[5€] ", SettingsRow::TargetOneEuro + 3 },
    { u"10", u"[10€] ", SettingsRow::TargetOneEuro + 4 }, { u"20", u"[20€] ", SettingsRow::TargetTwentyEuro },
};

struct Game
{
    QString description;
    long long tickets = 0;
};

} // namespace

NoticeUpdate suggest(const Table &snapshot, const Settings &settings)
{
    NoticeUpdate notice;
    notice.caption = u"ΕΝΗΜΕΡΩΣΗ ΓΙΑ ΠΑΡΑΓΓΕΛΙΑ ΣΚΡΑΤΣ."_s;
    notice.background = NoticeUpdate::Background::White;
    const QString separator(83, u'-');
    // One pass over the snapshot, its cells read in place: each row belongs to the group of
    // its ticket value, if any.
    constexpr int GroupCount = int(std::size(Groups));
    QList<QString> order[GroupCount]; // games of each group in the order first met
    // QHash keeps no order, so the lists above decide the order of the lines.
    QHash<QString, Game> games[GroupCount];
    for (int r = 1; r < snapshot.rowCount(); ++r) {
        const OpenPackRow pack(snapshot.rowView(r).texts);
        const QStringView value = pack.value();
        int g = 0;
        while (g < GroupCount && value != QStringView(Groups[g].value))
            ++g;
        // Values are compared as text: "05" matches no group and its row is left out.
        if (g == GroupCount)
            continue;
        const QString code = pack.code().toString();
        auto found = games[g].find(code);
        if (found == games[g].end()) {
            order[g].append(code);
            found = games[g].insert(code, {});
        }
        found->description = pack.description().toString();
        // Packs of one game add up: 30 and 45 left make 75.
        found->tickets += pack.wholeTicketsLeft();
    }
    QStringList lines;
    for (int g = 0; g < GroupCount; ++g) {
        const ValueGroup &group = Groups[g];
        const long long target = Cells::wholeOrZero(settings.value(group.targetRow));
        for (const QString &code : std::as_const(order[g])) {
            const Game &game = games[g][code];
            // Strictly below: with a target of 75, a sum of 74 is listed and 75 is not. A game
            // with no row in the snapshot is not listed.
            if (game.tickets < target) {
                lines << QString::fromUtf16(group.label) + game.description + u" ["_s
                        + QString::number(game.tickets) + u"]"_s;
                lines << separator;
            }
        }
    }
    notice.text = lines.join(u'\n');
    notice.show = !lines.isEmpty();
    return notice;
}

} // namespace OrderSuggestion
