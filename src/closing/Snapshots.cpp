#include "closing/Snapshots.h"

#include "closed/tables/ClosedPacksTable.h"
#include "counting/StockComputation.h"
#include "counting/tables/OpenPacksTable.h"
#include "store/Table.h"

#include <QHash>
#include <QLocale>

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

/// A closed pack as a full pack, in the open-packs layout.
QStringList fullPackRow(const Table &closed, int closedRow, const QString &number, const QString &from)
{
    static const QString money = QString::number(StockComputation::ClosedPackEuro);
    const QStringList &texts = closed.rowView(closedRow).texts;
    const QString &value = textAt(texts, ClosedPacksTable::Value);
    const FullPack full = fullPack(value);
    return {number,
            textAt(texts, ClosedPacksTable::Code),
            textAt(texts, ClosedPacksTable::Description),
            textAt(texts, ClosedPacksTable::Pack),
            value,
            from,
            full.lastTicket,
            full.tickets,
            money};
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
    QList<QStringList> rows;
    rows.reserve(openPacks.rowCount() + closedPacks.rowCount());
    for (int r = 1; r < openPacks.rowCount(); ++r)
        rows.append(openPacks.rowTexts(r));
    for (int r = 1; r < closedPacks.rowCount(); ++r) {
        if (!textAt(closedPacks.rowView(r).texts, ClosedPacksTable::Code).isEmpty())
            rows.append(fullPackRow(closedPacks, r, QString(), zero));
    }
    out.replaceDataRows(rows);
}

void buildAgency(const Table &openPacks, const Table &closedPacks, Table &out)
{
    QList<QStringList> rows;
    rows.reserve(openPacks.rowCount() + closedPacks.rowCount());
    for (int r = 1; r < closedPacks.rowCount(); ++r) {
        if (closedPacks.isPresent(r))
            rows.append(fullPackRow(closedPacks, r, QString::number(rows.size() + 1), QString()));
    }
    for (int r = 1; r < openPacks.rowCount(); ++r) {
        if (!openPacks.isPresent(r))
            continue;
        QStringList row = openPacks.rowTexts(r);
        row[OpenPacksTable::Number] = QString::number(rows.size() + 1);
        rows.append(row);
    }
    out.replaceDataRows(rows);
}

} // namespace Snapshots
