#include "closing/Snapshots.h"

#include "closed/tables/ClosedPackRow.h"
#include "counting/StockComputation.h"
#include "counting/tables/OpenPackRow.h"
#include "model/Cells.h"
#include "model/Table.h"

#include <QLocale>

#include <algorithm>
#include <deque>
#include <iterator>
#include <limits>
#include <mutex>
#include <unordered_map>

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

/// The full pack of each ticket value, made once: a handful of values, thousands of packs (a
/// watched agency's stock is computed on a worker). Entries never move, so views of their texts
/// stay valid. One copy for all threads, as numberText() below: a thread_local one would be
/// destroyed after its storage is freed on the threads MinGW's runtime did not start (Qt's).
const FullPack &formattedFullPack(QStringView value)
{
    const qint64 read = Cells::wholeOrZero(value);
    const int v = read > 0 && read <= std::numeric_limits<int>::max() ? int(read) : 1;
    static std::mutex mutex;
    static std::unordered_map<int, FullPack> formatted;
    const std::lock_guard lock(mutex);
    auto found = formatted.find(v);
    if (found == formatted.end()) {
        const double tickets = double(StockComputation::ClosedPackEuro) / v;
        found = formatted.emplace(v, FullPack { general(tickets), general(tickets - 1) }).first;
    }
    return found->second;
}

/// A closed pack as a full pack, in the open-packs layout, into @p out.
qsizetype fullPackRow(const RowTexts &closed, QStringView number, QStringView from, QList<QStringView> &out)
{
    static const QString money = QString::number(StockComputation::ClosedPackEuro);
    const ClosedPackRow pack(closed);
    const FullPack &full = formattedFullPack(pack.value());
    const OpenPackTexts texts {
        .number = number,
        .code = pack.code(),
        .description = pack.description(),
        .pack = pack.pack(),
        .value = pack.value(),
        .from = from,
        .to = full.lastTicket,
        .tickets = full.tickets,
        .moneyLeft = money,
    };
    return texts.fill(out);
}

/// The running number @p n as text, made once for every number a snapshot needs; a deque's
/// elements stay where they are as it grows.
const QString &numberText(qsizetype n)
{
    static std::mutex mutex;
    static std::deque<QString> numbers;
    const std::lock_guard lock(mutex);
    while (qsizetype(numbers.size()) <= n)
        numbers.push_back(QString::number(numbers.size()));
    return numbers[size_t(n)];
}

} // namespace

FullPack fullPack(const QString &value)
{
    return formattedFullPack(value);
}

void buildStock(const Table &openPacks, const Table &closedPacks, Table &out)
{
    static const QString zero = u"0"_s;
    QList<int> closedRows;
    closedRows.reserve(closedPacks.rowCount());
    for (int r = 1; r < closedPacks.rowCount(); ++r) {
        if (ClosedPackRow(closedPacks, r).isPack())
            closedRows.append(r);
    }
    const qsizetype openRows = openPacks.rowCount() - 1;
    out.rebuildDataRows(openRows + closedRows.size(), [&](qsizetype i, QList<QStringView> &texts) {
        if (i >= openRows)
            return fullPackRow(closedPacks.rowView(closedRows.at(i - openRows)).texts, QStringView(), zero,
                               texts);
        const RowTexts &row = openPacks.rowView(int(i) + 1).texts;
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
        if (ClosedPackRow(closedPacks, r).isNumbered())
            closedRows.append(r);
    }
    QList<int> openRows;
    openRows.reserve(openPacks.rowCount());
    for (int r = 1; r < openPacks.rowCount(); ++r) {
        if (OpenPackRow(openPacks, r).isNumbered())
            openRows.append(r);
    }
    out.rebuildDataRows(closedRows.size() + openRows.size(), [&](qsizetype i, QList<QStringView> &texts) {
        const QStringView number = numberText(i + 1);
        if (i < closedRows.size())
            return fullPackRow(closedPacks.rowView(closedRows.at(i)).texts, number, QStringView(), texts);
        const RowTexts &row = openPacks.rowView(openRows.at(i - closedRows.size())).texts;
        const qsizetype count = std::min(texts.size(), row.size());
        for (qsizetype c = 0; c < count; ++c)
            texts[c] = row.at(c);
        if (count > 0)
            OpenPackTexts::setNumber(texts, number);
        return count;
    });
}

} // namespace Snapshots
