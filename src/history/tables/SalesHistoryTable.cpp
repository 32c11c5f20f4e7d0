/*
 * Defines the layout of the sales history and of the chart's working table, which share one header
 * so that the same column indexes fit both. It also gives the export types and builds the chart's
 * day rows.
 */
#include "history/tables/SalesHistoryTable.h"

using namespace Qt::Literals::StringLiterals;

namespace SalesHistoryTable {

namespace {

QStringList header()
{
    // The order must follow the Column enum, since cells are reached by index: the ninth text
    // belongs to Sales = 8.
    return { u"Α.Α"_s,
             u"ΗΜΕΡΟΜΗΝΙΑ"_s,
             u"ΩΡΑ"_s,
             u"ΠΑΚΕΤΑ ΑΝΟΙΧΤΑ"_s,
             u"ΧΡΗΜΑΤΑ ΑΝΟΙΧΤΑ"_s,
             u"ΠΑΚΕΤΑ ΚΛΕΙΣΤΑ"_s,
             u"ΧΡΗΜΑΤΑ ΚΛΕΙΣΤΑ"_s,
             u"ΣΥΝΟΛΟ"_s,
             u"ΠΩΛΗΣΕΙΣ"_s };
}

} // namespace

const TableDescriptor &descriptor()
{
    // Built at the first call and kept, so the returned reference stays valid.
    static const TableDescriptor d {
        .name = u"istorikogrid"_s,
        .file = u"istoriko.zel"_s,
        .header = header(),
        .widths = { 50, 100, 80, 110, 120, 110, 120, 100, 100 },
        .removedByReset = true,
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
                                { OpenPacks, Type::Count },
                                { OpenMoney, Type::Money },
                                { ClosedPacks, Type::Count },
                                { ClosedMoney, Type::Money },
                                { Total, Type::Money },
                                { Sales, Type::Money } });
}

const TableDescriptor &chartWork()
{
    static const TableDescriptor d { .name = u"STORIGRID"_s, .header = header() };
    return d;
}

QStringList dayRow(int columns, const QString &date, Money sales)
{
    QStringList row(columns);
    // Sales is the highest index used, so this covers Date too: 9 columns are filled, 8 give a row
    // of empty texts.
    if (row.size() > Sales) {
        row[Date] = date;
        row[Sales] = sales.toString();
    }
    return row;
}

} // namespace SalesHistoryTable
