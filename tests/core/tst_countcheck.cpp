// The check of a count before its shift is closed, case by case: a pack left unscanned, sold
// out at its last ticket or at none, still closed, sold whole, returned, opened and counted or
// opened and forgotten, a ticket count gone up (also by a changed selling direction), and the
// sales limit; and the snapshot it measures against.

#include "agency/AgencyData.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closed/tables/ReceptionHistoryTable.h"
#include "counting/CountCheck.h"
#include "counting/tables/OpenPacksTable.h"
#include "counting/tables/StockSnapshotTables.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

/// Rows given as "cell|cell|…" for the columns @p columns, one table row each.
void fill(Table &table, const QStringList &header, const QList<int> &columns, const QStringList &rows)
{
    // The header is row 0 and the given rows follow from 1, hence the shift by one when reading
    // the list.
    table.reset(header, int(rows.size()));
    for (int row = 1; row <= rows.size(); ++row) {
        // Cells are matched to columns by position, and the shorter of the two lists ends the
        // loop, so a row may leave out its last cells. A cell cannot contain a bar itself.
        const QStringList cells = rows[row - 1].split(u'|');
        for (int i = 0; i < columns.size() && i < cells.size(); ++i)
            table.setCell(columns[i], row, cells[i]);
    }
}

/// A stock snapshot row "code|pack|tickets|money": open packs carry their Α.Α, closed ones none.
const QList<int> snapshotColumns { OpenPacksTable::Code, OpenPacksTable::Pack, OpenPacksTable::Tickets,
                                   OpenPacksTable::MoneyLeft, OpenPacksTable::Description };

// Adds a description made from the code as a fifth cell: "1001|0000001|50|100" gains "|ΠΑΙΧΝΙΔΙ
// 1001". A row must therefore give all four cells, or the description would land in an earlier
// column.
void fillSnapshot(Table &snapshot, const QStringList &rows)
{
    QStringList described;
    for (const QString &row : rows)
        described << row + u"|ΠΑΙΧΝΙΔΙ "_s + row.section(u'|', 0, 0);
    // The header is the snapshot's own, while the cells go by the open packs' column numbers, so
    // the two tables have to agree on these columns.
    fill(snapshot, StockSnapshotTables::stock().header, snapshotColumns, described);
}

/// What the check found, one line each: "KIND code pack then now money".
QStringList lines(const QList<CountCheck::Finding> &findings)
{
    QStringList out;
    for (const CountCheck::Finding &f : findings) {
        const QString kind = f.kind == CountCheck::Finding::Kind::NotCounted ? u"missed"_s
            : f.kind == CountCheck::Finding::Kind::MoreTickets               ? u"up"_s
                                                                             : u"limit"_s;
        // Empty fields still get their space, so the expected texts depend on exact spacing. A
        // missed pack has no present count and shows two spaces before its money, a count gone up
        // ends in a space for lack of money, and the sales limit has five spaces before the
        // amount.
        out << QStringList { kind, f.code, f.pack, f.ticketsThen, f.ticketsNow, f.money }.join(u' ');
    }
    return out;
}

} // namespace

// Each test builds its own AgencyData in memory, so no files or folders are involved and the order
// of the tests does not matter.
class TestCountCheck : public QObject
{
    Q_OBJECT

private slots:
    void packsAgainstTheLastClosing_data();
    void packsAgainstTheLastClosing();
    void salesLimit_data();
    void salesLimit();
    void thisRunsClosingIsTheLastOne();
    void wordsOfTheFindings();
};

// Each row sets the snapshot of the last closing against the present open packs, closed packs and
// reception history, in that order. An empty last list means the check must find nothing.
void TestCountCheck::packsAgainstTheLastClosing_data()
{
    QTest::addColumn<QStringList>("snapshot"); // code|pack|tickets|money at the last closing
    QTest::addColumn<QStringList>("counted"); // code|pack|tickets now
    QTest::addColumn<QStringList>("closed"); // code|pack still closed
    QTest::addColumn<QStringList>("received"); // code|pack|state of the reception history
    QTest::addColumn<QStringList>("expected");

    const QStringList none;
    // Fewer tickets than before is ordinary selling, 30 of them here, and gives no finding.
    QTest::newRow("counted, fewer tickets") << QStringList { u"1001|0000001|50|100"_s }
                                            << QStringList { u"1001|0000001|20"_s } << none << none << none;
    // An unchanged count passes too: only a rise is reported.
    QTest::newRow("counted, as many tickets") << QStringList { u"1001|0000001|50|100"_s }
                                              << QStringList { u"1001|0000001|50"_s } << none << none << none;
    // The first pack is in none of the present tables. The finding repeats its 50 tickets and
    // money of 100 from the snapshot.
    QTest::newRow("missed") << QStringList { u"1001|0000001|50|100"_s, u"1001|0000002|30|60"_s }
                            << QStringList { u"1001|0000002|25"_s } << none << none
                            << QStringList { u"missed 1001 0000001 50  100"_s };
    // Packs are matched by code and number together. By number alone, the counted 0000001 of game
    // 1001 would hide the missing one of game 2002.
    QTest::newRow("same pack number of another game missed")
        << QStringList { u"1001|0000001|50|100"_s, u"2002|0000001|40|200"_s }
        << QStringList { u"1001|0000001|45"_s } << none << none
        << QStringList { u"missed 2002 0000001 40  200"_s };
    // A pack with a single ticket left may vanish from the count without a finding, as selling
    // that ticket explains it.
    QTest::newRow("sold out at its last ticket")
        << QStringList { u"1001|0000001|1|2"_s } << none << none << none << none;
    QTest::newRow("sold out at zero")
        << QStringList { u"1001|0000001|0|0"_s } << none << none << none << none;
    // A pack found among the closed ones needs no count.
    QTest::newRow("still closed") << QStringList { u"1001|0000003|150|300"_s } << none
                                  << QStringList { u"1001|0000003"_s } << none << none;
    // The pack is in neither the open nor the closed table, so its state in the reception history
    // is what excuses it.
    QTest::newRow("sold whole") << QStringList { u"1001|0000003|150|300"_s } << none << none
                                << QStringList { u"1001|0000003|ΠΟΥΛΗΜΕΝΟ"_s } << none;
    QTest::newRow("returned or in the vending machine")
        << QStringList { u"1001|0000003|150|300"_s } << none << none
        << QStringList { u"1001|0000003|ΕΠΙΣΤΡΟΦΗ"_s } << none;
    // Having been counted settles it, 140 after 150, although the history still gives the state
    // ΚΛΕΙΣΤΟ. The next case has that same state without a count, and there it is no excuse.
    QTest::newRow("closed, opened and counted")
        << QStringList { u"1001|0000003|150|300"_s } << QStringList { u"1001|0000003|140"_s } << none
        << QStringList { u"1001|0000003|ΚΛΕΙΣΤΟ"_s } << none;
    // Opened after the last closing, then the count cleared and the pack forgotten: its whole
    // value would count as sold.
    QTest::newRow("closed, opened and forgotten")
        << QStringList { u"1001|0000003|150|300"_s } << none << none
        << QStringList { u"1001|0000003|ΚΛΕΙΣΤΟ"_s } << QStringList { u"missed 1001 0000003 150  300"_s };
    // The sold pack is 0000004 and the absent one 0000003 of the same game, so the history too
    // must be matched on the full pack number.
    QTest::newRow("state of another pack does not excuse")
        << QStringList { u"1001|0000003|150|300"_s } << none << none
        << QStringList { u"1001|0000004|ΠΟΥΛΗΜΕΝΟ"_s } << QStringList { u"missed 1001 0000003 150  300"_s };
    // A single ticket more is enough; there is no tolerance.
    QTest::newRow("count up") << QStringList { u"1001|0000001|40|80"_s }
                              << QStringList { u"1001|0000001|41"_s } << none << none
                              << QStringList { u"up 1001 0000001 40 41 "_s };
    // Counted from the other end: 40 tickets left read as 110 of a 150-ticket pack.
    QTest::newRow("direction changed")
        << QStringList { u"2002|0000005|40|80"_s } << QStringList { u"2002|0000005|110"_s } << none << none
        << QStringList { u"up 2002 0000005 40 110 "_s };
    // Counts may have decimals with a comma, so they cannot be compared as whole numbers: 3 is
    // more than 2,5. The finding shows both texts as they were entered.
    QTest::newRow("bags of a bag game up")
        << QStringList { u"3003|0000006|2,5|50"_s } << QStringList { u"3003|0000006|3"_s } << none << none
        << QStringList { u"up 3003 0000006 2,5 3 "_s };
    // The check starts from the packs in the snapshot. 0000009 and 0000010 are not there, so there
    // is no earlier count to hold them against.
    QTest::newRow("received since, not in the snapshot")
        << QStringList { u"1001|0000001|50|100"_s }
        << QStringList { u"1001|0000001|50"_s, u"1001|0000009|10"_s } << QStringList { u"1001|0000010"_s }
        << none << none;
    // An empty snapshot gives nothing to compare, so a first count passes.
    QTest::newRow("no closing yet") << QStringList {} << QStringList { u"1001|0000001|50"_s } << none << none
                                    << none;
    // Findings follow the snapshot's rows. They are neither sorted by code, as 2002 comes before
    // 1001, nor grouped by kind.
    QTest::newRow("in the snapshot's order")
        << QStringList { u"2002|0000002|40|80"_s, u"1001|0000001|50|100"_s, u"3003|0000003|20|40"_s }
        << QStringList { u"3003|0000003|30"_s } << none << none
        << QStringList { u"missed 2002 0000002 40  80"_s, u"missed 1001 0000001 50  100"_s,
                         u"up 3003 0000003 20 30 "_s };
}

void TestCountCheck::packsAgainstTheLastClosing()
{
    QFETCH(QStringList, snapshot);
    QFETCH(QStringList, counted);
    QFETCH(QStringList, closed);
    QFETCH(QStringList, received);
    QFETCH(QStringList, expected);

    // The snapshot of a closing in this run stays empty here, so the check falls back on the one
    // read at start.
    AgencyData data;
    fillSnapshot(data.stockSnapshot, snapshot);
    fill(data.openPacks, OpenPacksTable::descriptor().header,
         { OpenPacksTable::Code, OpenPacksTable::Pack, OpenPacksTable::Tickets }, counted);
    fill(data.closedPacks, ClosedPacksTable::descriptor().header,
         { ClosedPacksTable::Code, ClosedPacksTable::Pack }, closed);
    fill(data.receptionHistory, ReceptionHistoryTable::descriptor().header,
         { ReceptionHistoryTable::Code, ReceptionHistoryTable::Pack, ReceptionHistoryTable::State },
         received);

    // Sales of zero and an empty limit keep the sales check quiet, leaving findings about packs
    // alone.
    const QList<CountCheck::Finding> findings = CountCheck::run(data, u"0"_s, QString());
    QCOMPARE(lines(findings), expected);
    // The text form from lines() leaves the description out, so it is compared separately, against
    // the one fillSnapshot made from the code.
    for (const CountCheck::Finding &finding : findings)
        QCOMPARE(finding.description, u"ΠΑΙΧΝΙΔΙ "_s + finding.code);
}

void TestCountCheck::salesLimit_data()
{
    QTest::addColumn<QString>("sales");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QStringList>("expected");

    // An empty limit switches the check off, however high the sales.
    QTest::newRow("no limit") << u"99999"_s << QString() << QStringList();
    QTest::newRow("below") << u"1499,50"_s << u"1500"_s << QStringList();
    // Reaching the limit is allowed and only going over it is reported. The two texts differ, so
    // this also shows that values are compared and not strings.
    QTest::newRow("at the limit") << u"1500"_s << u"1500,00"_s << QStringList();
    QTest::newRow("above") << u"1500,5"_s << u"1500"_s << QStringList { u"limit     1500,5"_s };
    // The point must be read as a decimal sign. Taken as a thousands mark, the limit would become
    // 150075 and sales of 2000 would pass unnoticed.
    QTest::newRow("above, limit with a point")
        << u"2000"_s << u"1500.75"_s << QStringList { u"limit     2000"_s };
    // The sign counts: by size alone, 400 would be over 100.
    QTest::newRow("negative sales") << u"-400"_s << u"100"_s << QStringList();
}

void TestCountCheck::salesLimit()
{
    QFETCH(QString, sales);
    QFETCH(QString, limit);
    QFETCH(QStringList, expected);
    // Without any packs, the result can hold nothing but the sales finding.
    AgencyData data;
    QCOMPARE(lines(CountCheck::run(data, sales, limit)), expected);
}

void TestCountCheck::thisRunsClosingIsTheLastOne()
{
    // The snapshot read at start is older than the one a closing of this run built.
    AgencyData data;
    fillSnapshot(data.stockSnapshot, { u"1001|0000001|50|100"_s, u"1001|0000002|30|60"_s });
    // The two snapshots lead to different answers for a count of 25. Against the older one,
    // 0000001 would be missed and 0000002 would have gone down from 30; against this one, 0000002
    // has gone up from 20 and 0000001 is not looked for.
    fillSnapshot(data.newStockSnapshot, { u"1001|0000002|20|40"_s });
    fill(data.openPacks, OpenPacksTable::descriptor().header,
         { OpenPacksTable::Code, OpenPacksTable::Pack, OpenPacksTable::Tickets }, { u"1001|0000002|25"_s });
    QCOMPARE(lines(CountCheck::run(data, u"0"_s, QString())), QStringList { u"up 1001 0000002 20 25 "_s });
}

void TestCountCheck::wordsOfTheFindings()
{
    // The captions are compared word for word, so rewording one means changing it here as well.
    QCOMPARE(CountCheck::kindCaption(CountCheck::Finding::Kind::NotCounted), u"ΔΕΝ ΜΕΤΡΗΘΗΚΕ"_s);
    QCOMPARE(CountCheck::kindCaption(CountCheck::Finding::Kind::MoreTickets),
             u"ΠΕΡΙΣΣΟΤΕΡΑ ΕΙΣΙΤΗΡΙΑ ΑΠΟ ΠΡΙΝ"_s);
    QCOMPARE(CountCheck::kindCaption(CountCheck::Finding::Kind::SalesOverLimit),
             u"ΠΩΛΗΣΕΙΣ ΠΑΝΩ ΑΠΟ ΤΟ ΟΡΙΟ"_s);
}

// QTEST_MAIN picks the application class by the Qt modules in the build.
QTEST_MAIN(TestCountCheck)
#include "tst_countcheck.moc"
