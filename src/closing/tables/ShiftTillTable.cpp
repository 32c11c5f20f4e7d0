/*
 * Turns closed shifts into table rows and rows back into typed values. append() gets its texts
 * from rowTexts(), whose order follows the columns, while Row parses a cell each time it is asked.
 * packsText() and packsOf() are the two directions of the sold-out cell and share one separator.
 * Data rows start at index 1 and new ones go to the end, so the lookups of the last shift walk
 * upwards from the last row.
 */
#include "closing/tables/ShiftTillTable.h"

#include "model/Cells.h"
#include "model/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace ShiftTillTable {

namespace {

const QString PackSeparator = u", "_s;

} // namespace

const TableDescriptor &descriptor()
{
    static const TableDescriptor d {
        .name = u"tameiogrid"_s,
        .file = u"tameio.zel"_s,
        .header = { u"Α.Α"_s, u"ΗΜΕΡΟΜΗΝΙΑ"_s, u"ΩΡΑ"_s, u"ΧΕΙΡΙΣΤΗΣ"_s, u"ΠΩΛΗΣΕΙΣ ΜΕΤΡΗΣΗΣ"_s, u"ΤΑΜΕΙΟ"_s,
                    u"ΔΙΑΦΟΡΑ"_s, u"ΕΠΙΒΕΒΑΙΩΜΕΝΑ ΠΟΥΛΗΜΕΝΑ"_s, u"ΚΑΤΑΧΩΡΗΣΗ"_s },
        .widths = { 50, 100, 80, 120, 160, 90, 90, 220, 170 },
        // Who was short, and by how much, stays known through the reset of everything, as the
        // record of corrections does.
        .removedByReset = false,
    };
    return d;
}

QList<TableExport::CellType> exportTypes()
{
    using Type = TableExport::CellType;
    return TableExport::types(int(descriptor().header.size()),
                              { { Number, Type::Count },
                                { Date, Type::Date },
                                { Time, Type::Time },
                                { Counted, Type::Money },
                                { Till, Type::Money },
                                { Difference, Type::Money } });
}

QString packsText(const QList<Pack> &packs)
{
    QStringList parts;
    for (const Pack &pack : packs)
        parts << pack.code + u'-' + pack.number;
    return parts.join(PackSeparator);
}

// Without the blank check an empty cell would give one pack with no code, since splitting empty
// text yields one empty part. A part with no dash becomes a code with an empty number.
QList<Pack> packsOf(QStringView text)
{
    QList<Pack> packs;
    if (text.trimmed().isEmpty())
        return packs;
    for (QStringView part : text.split(PackSeparator)) {
        const qsizetype dash = part.indexOf(u'-');
        if (dash < 0)
            packs.append({ part.toString(), QString() });
        else
            packs.append({ part.left(dash).toString(), part.mid(dash + 1).toString() });
    }
    return packs;
}

// The order must stay that of the columns from Date on, because append() places the texts by
// position alone.
QStringList rowTexts(const Closing &closing)
{
    QString difference;
    // A till of 0 is still a given figure. With 480 in the till and 500 counted the difference is
    // -20.
    if (closing.till) {
        if (const std::optional<Money> counted = Cells::money(closing.counted))
            difference = (*closing.till - *counted).toString();
    }
    return { closing.date,
             closing.time,
             closing.operatorName,
             closing.counted,
             closing.till ? closing.till->toString() : QString(),
             difference,
             packsText(closing.soldOut),
             Cells::momentText(closing.at) };
}

int append(Table &table, const Closing &closing)
{
    // With only the header left, this cell is the column's title, which is not empty, so a row is
    // appended and the header is never overwritten.
    if (!table.cell(Number, table.rowCount() - 1).isEmpty())
        table.appendRow();
    const int r = table.rowCount() - 1;
    table.setCell(Number, r, QString::number(r));
    const QStringList texts = rowTexts(closing);
    // Text 0 goes to column 1 and text 7 to column 8.
    for (int c = 0; c < texts.size(); ++c)
        table.setCell(Date + c, r, texts[c]);
    return r;
}

QString Row::date() const
{
    return at(Date).toString();
}

QString Row::time() const
{
    return at(Time).toString();
}

QString Row::operatorName() const
{
    return at(Operator).toString();
}

std::optional<Money> Row::counted() const
{
    return Cells::money(at(Counted));
}

std::optional<Money> Row::till() const
{
    return Cells::money(at(Till));
}

std::optional<Money> Row::difference() const
{
    return Cells::money(at(Difference));
}

QList<Pack> Row::soldOut() const
{
    return packsOf(at(SoldOut));
}

QDateTime Row::closedAt() const
{
    return Cells::moment(at(ClosedAt));
}

// Stops at the newest numbered row even if its operator is empty; it does not search older shifts
// for a name.
QString lastOperator(const Table &table)
{
    for (int r = table.rowCount() - 1; r >= 1; --r) {
        const Row row(table, r);
        if (row.isPresent())
            return row.operatorName();
    }
    return {};
}

QDateTime previousClosing(const Table &table)
{
    for (int r = table.rowCount() - 1; r >= 1; --r) {
        const Row row(table, r);
        // Unlike lastOperator(), goes on to older rows when the moment cannot be read.
        if (row.isPresent() && row.closedAt().isValid())
            return row.closedAt();
    }
    return {};
}

QStringList operatorChoices(const QStringList &configured, const Table &table)
{
    QStringList choices = configured;
    const QString last = lastOperator(table);
    const qsizetype at = choices.indexOf(last);
    // -1 is a name no longer configured and 0 is already in front. With A, B, C and C last, the
    // result is C, A, B.
    if (!last.isEmpty() && at > 0)
        choices.move(at, 0);
    return choices;
}

} // namespace ShiftTillTable
