/*
 * Turns counts, money and borrowed text views into the cell texts of an open-packs row.
 */
#include "counting/tables/OpenPackRow.h"

#include "model/Table.h"

#include <algorithm>
#include <iterator>

using namespace OpenPacksTable;

void OpenPackRowWriter::setCount(qint64 pieces, Money money)
{
    setNumberAt(Tickets, pieces);
    setAt(MoneyLeft, money.toString());
}

qsizetype OpenPackTexts::fill(QList<QStringView> &out) const
{
    // In the order of the columns.
    const QStringView texts[] = { number, code, description, pack, value, from, to, tickets, moneyLeft };
    // A row of five columns takes only the first five texts; a row wider than nine keeps its
    // further cells as they were.
    const qsizetype count = std::min(out.size(), qsizetype(std::size(texts)));
    std::copy_n(texts, count, out.begin());
    return count;
}

QStringList OpenPackTexts::toList(qsizetype columns) const
{
    // Cells past the ninth start as null views and so become empty strings.
    QList<QStringView> views(columns);
    fill(views);
    QStringList texts;
    texts.reserve(columns);
    for (const QStringView view : std::as_const(views))
        texts.append(view.toString());
    return texts;
}

void OpenPackTexts::setNumber(QList<QStringView> &out, QStringView number)
{
    if (out.size() > Number)
        out[Number] = number;
}
