/*
 * Finds the games whose remaining tickets are below the target for their ticket value and words
 * them as a notice. suggest first adds up tickets per value and game code, then walks the groups
 * and compares each sum with its settings row. Totals must be complete before the comparison,
 * since a game can be spread over several packs.
 */
#include "closing/OrderSuggestion.h"

#include "counting/tables/OpenPacksTable.h"
#include "store/Settings.h"
#include "store/Table.h"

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

// The order here is the order of the notice. Values are matched as exact text, so a cell reading
// "5.0" belongs to no group.
constexpr ValueGroup Groups[] = {
    {u"1", u"[1€] ", SettingsRow::TargetOneEuro},     {u"2", u"[2€] ", SettingsRow::TargetOneEuro + 1},
    {u"3", u"[3€] ", SettingsRow::TargetOneEuro + 2}, {u"5", u"[5€] ", SettingsRow::TargetOneEuro + 3},
    {u"10", u"[10€] ", SettingsRow::TargetOneEuro + 4}, {u"20", u"[20€] ", SettingsRow::TargetTwentyEuro},
};

/// A cell read as a whole number, 0 when it is not one.
long long whole(QStringView text)
{
    bool ok = false;
    const long long n = text.toLongLong(&ok);
    // An unreadable ticket cell adds nothing; an unreadable target becomes 0, which no total of
    // zero or more falls below.
    return ok ? n : 0;
}

struct Game
{
    QString description;
    long long tickets = 0;
};

} // namespace

NoticeUpdate suggest(const Table &snapshot, const Settings &settings)
{
    using namespace OpenPacksTable;
    NoticeUpdate notice;
    notice.caption = u"ΕΝΗΜΕΡΩΣΗ ΓΙΑ ΠΑΡΑΓΓΕΛΙΑ ΣΚΡΑΤΣ."_s;
    notice.background = NoticeUpdate::Background::White;
    const QString separator(83, u'-');
    // One pass over the snapshot, its cells read in place: each row belongs to the group of
    // its ticket value, if any.
    constexpr int GroupCount = int(std::size(Groups));
    // The hash has no order of its own, so the codes are also listed as they are met.
    QList<QString> order[GroupCount]; // games of each group in the order first met
    QHash<QString, Game> games[GroupCount];
    for (int r = 1; r < snapshot.rowCount(); ++r) {
        const RowTexts &texts = snapshot.rowView(r).texts;
        const auto at = [&texts](int column) { return texts.value(column); };
        const QStringView value = at(Value);
        int g = 0;
        while (g < GroupCount && value != QStringView(Groups[g].value))
            ++g;
        if (g == GroupCount)
            continue;
        const QString code = at(Code).toString();
        auto found = games[g].find(code);
        if (found == games[g].end()) {
            order[g].append(code);
            found = games[g].insert(code, {});
        }
        // Tickets add up over the rows, while the description of the last row wins.
        found->description = at(Description).toString();
        found->tickets += whole(at(Tickets));
    }
    QStringList lines;
    for (int g = 0; g < GroupCount; ++g) {
        const ValueGroup &group = Groups[g];
        const long long target = whole(settings.value(group.targetRow));
        for (const QString &code : std::as_const(order[g])) {
            const Game &game = games[g][code];
            // Packs of 30 and 15 tickets make 45: short against a target of 50, but not against
            // 45.
            if (game.tickets < target) {
                lines << QString::fromUtf16(group.label) + game.description + u" ["_s + QString::number(game.tickets)
                        + u"]"_s;
                lines << separator;
            }
        }
    }
    notice.text = lines.join(u'\n');
    notice.show = !lines.isEmpty();
    return notice;
}

} // namespace OrderSuggestion
