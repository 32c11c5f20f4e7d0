#include "closing/OrderSuggestion.h"

#include "counting/tables/OpenPacksTable.h"
#include "store/Settings.h"
#include "store/Table.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace OrderSuggestion {

namespace {

struct ValueGroup
{
    const char16_t *value;
    const char16_t *label;
    int targetRow;
};

constexpr ValueGroup Groups[] = {
    {u"1", u"[1€] ", SettingsRow::TargetOneEuro},     {u"2", u"[2€] ", SettingsRow::TargetOneEuro + 1},
    {u"3", u"[3€] ", SettingsRow::TargetOneEuro + 2}, {u"5", u"[5€] ", SettingsRow::TargetOneEuro + 3},
    {u"10", u"[10€] ", SettingsRow::TargetOneEuro + 4}, {u"20", u"[20€] ", SettingsRow::TargetTwentyEuro},
};

/// A cell read as a whole number, 0 when it is not one.
long long whole(const QString &text)
{
    bool ok = false;
    const long long n = text.toLongLong(&ok);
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
    QStringList lines;
    for (const ValueGroup &group : Groups) {
        const QString value = QString::fromUtf16(group.value);
        // Games in the order first met, tickets summed.
        QList<QString> order;
        QHash<QString, Game> games;
        for (int r = 1; r < snapshot.rowCount(); ++r) {
            if (snapshot.cell(Value, r) != value)
                continue;
            const QString code = snapshot.cell(Code, r);
            auto found = games.find(code);
            if (found == games.end()) {
                order.append(code);
                found = games.insert(code, {});
            }
            found->description = snapshot.cell(Description, r);
            found->tickets += whole(snapshot.cell(Tickets, r));
        }
        const long long target = whole(settings.value(group.targetRow));
        for (const QString &code : std::as_const(order)) {
            const Game &game = games[code];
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
