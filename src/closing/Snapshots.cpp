#include "closing/Snapshots.h"

#include "closed/tables/ClosedPacksTable.h"
#include "counting/StockComputation.h"
#include "counting/tables/OpenPacksTable.h"
#include "store/Table.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace Snapshots {

namespace {

QString general(double value)
{
    // As the system writes a number: no group separators, its own decimal separator, up to
    // fifteen significant digits, none after the point for whole numbers.
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

const QString &textAt(const QStringList &texts, int column)
{
    static const QString none;
    return column < texts.size() ? texts.at(column) : none;
}

/// A closed pack as a full pack, in the open-packs layout, into @p out.
qsizetype fullPackRow(const QStringList &closed, const QString &number, const QString &from, QStringList &out)
{
    static const QString money = QString::number(StockComputation::ClosedPackEuro);
    const QString &value = textAt(closed, ClosedPacksTable::Value);
    const FullPack full = fullPack(value);
    const QString *texts[] = {&number,
                              &textAt(closed, ClosedPacksTable::Code),
                              &textAt(closed, ClosedPacksTable::Description),
                              &textAt(closed, ClosedPacksTable::Pack),
                              &value,
                              &from,
                              &full.lastTicket,
                              &full.tickets,
                              &money};
    const qsizetype count = std::min(out.size(), qsizetype(std::size(texts)));
    for (qsizetype c = 0; c < count; ++c)
        out[c] = *texts[c];
    return count;
}

/// The running number @p n as text, made once per thread for every number a snapshot needs.
const QString &numberText(qsizetype n)
{
    thread_local QStringList numbers;
    while (numbers.size() <= n)
        numbers.append(QString::number(numbers.size()));
    return numbers.at(n);
}

} // namespace

FullPack fullPack(const QString &value)
{
    bool ok = false;
    int v = value.trimmed().toInt(&ok);
    if (!ok || v <= 0)
        v = 1;
    // A handful of ticket values, thousands of packs: each value is formatted once. Per thread,
    // since a watched agency's stock is computed on a worker.
    thread_local QHash<int, FullPack> formatted;
    if (const auto found = formatted.constFind(v); found != formatted.cend())
        return *found;
    const double tickets = double(StockComputation::ClosedPackEuro) / v;
    const FullPack full {general(tickets), general(tickets - 1)};
    formatted.insert(v, full);
    return full;
}

void buildStock(const Table &openPacks, const Table &closedPacks, Table &out)
{
    static const QString zero = u"0"_s;
    QList<int> closedRows;
    closedRows.reserve(closedPacks.rowCount());
    for (int r = 1; r < closedPacks.rowCount(); ++r) {
        if (!textAt(closedPacks.rowView(r).texts, ClosedPacksTable::Code).isEmpty())
            closedRows.append(r);
    }
    const qsizetype openRows = openPacks.rowCount() - 1;
    out.rebuildDataRows(openRows + closedRows.size(), [&](qsizetype i, QStringList &texts) {
        if (i >= openRows)
            return fullPackRow(closedPacks.rowView(closedRows.at(i - openRows)).texts, QString(), zero, texts);
        const QStringList &row = openPacks.rowView(int(i) + 1).texts;
        const qsizetype count = std::min(texts.size(), row.size());
        for (qsizetype c = 0; c < count; ++c)
            texts[c] = row.at(c);
        return count;
    });
}

void buildAgency(const Table &openPacks, const Table &closedPacks, Table &out)
{
    QList<int> closedRows;
    closedRows.reserve(closedPacks.rowCount());
    for (int r = 1; r < closedPacks.rowCount(); ++r) {
        if (closedPacks.isPresent(r))
            closedRows.append(r);
    }
    QList<int> openRows;
    openRows.reserve(openPacks.rowCount());
    for (int r = 1; r < openPacks.rowCount(); ++r) {
        if (openPacks.isPresent(r))
            openRows.append(r);
    }
    out.rebuildDataRows(closedRows.size() + openRows.size(), [&](qsizetype i, QStringList &texts) {
        const QString &number = numberText(i + 1);
        if (i < closedRows.size())
            return fullPackRow(closedPacks.rowView(closedRows.at(i)).texts, number, QString(), texts);
        const QStringList &row = openPacks.rowView(openRows.at(i - closedRows.size())).texts;
        const qsizetype count = std::min(texts.size(), row.size());
        for (qsizetype c = 0; c < count; ++c)
            texts[c] = row.at(c);
        if (count > OpenPacksTable::Number)
            texts[OpenPacksTable::Number] = number;
        return count;
    });
}

} // namespace Snapshots
