/*
 * Checks how StockComputation turns the open and closed pack tables of an agency into ticket
 * counts, money and totals. Each table test fills an AgencyData through the small helpers below,
 * calls compute or run, then compares the cells and the returned StockTotals as text. Open rows
 * yield tickets and money, an open pack is taken out of the closed table, and the last count less
 * the remaining stock gives the shift sales. The computation edits the tables it is given, so a
 * second call on the same data starts from the result of the first. The default locale is the one
 * piece of state shared between tests, and cleanup resets it.
 */
#include "TestSupport.h"
#include "agency/AgencyData.h"
#include "catalogue/tables/CatalogueTable.h"
#include "closed/tables/ClosedPacksTable.h"
#include "config/Settings.h"
#include "counting/StockComputation.h"
#include "store/DataStore.h"
#include "store/TableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Column indexes of the open-packs table. Code and Pack are also used on the closed table, where
// addClosed writes the same two texts at positions 1 and 3. Column 0 holds the row number in both
// tables, and the computation depends on it being filled.
enum { Code = 1, Pack = 3, Value = 4, From = 5, To = 6, Tickets = 7, MoneyColumn = 8 };

/// A catalogue of plain games, one bag game and, for the bag flag, a 4-column header.
void fillCatalogue(AgencyData &data)
{
    // Starts from the header alone, so the first appended game lands in row 1; row 0 is the
    // header.
    data.catalogue.reset(CatalogueTable::descriptor().header, 0);
    // Cells are code, name, value and bag flag. The third game has an empty flag, so that
    // bagGameRows can tell "not set" from "0". Most tests put a different value in the open row
    // than the one listed here, and the expected money follows the row.
    const QStringList games[] = {
        { u"1001"_s, u"ΧΡΥΣΟ ΤΡΙΦΥΛΛΙ"_s, u"1"_s, u"0"_s },
        { u"2002"_s, u"ΣΑΚΟΥΛΑΚΙ"_s, u"2"_s, u"1"_s },
        { u"3003"_s, u"ΜΕΓΑΛΟ ΤΖΑΚΠΟΤ"_s, u"5"_s, QString() },
    };
    for (const QStringList &game : games) {
        data.catalogue.appendRow();
        const int row = data.catalogue.rowCount() - 1;
        for (int c = 0; c < game.size(); ++c)
            data.catalogue.setCell(c, row, game[c]);
    }
}

/// Appends a present open-packs row (the table's empty first row is used first).
int addOpen(Table &open, const QString &code, const QString &pack, const QString &value, const QString &from,
            const QString &to)
{
    // The last row is reused only while it is not present and is not the header. Otherwise a new
    // row is added, so repeated calls give consecutive rows and the returned index stays valid
    // until a row is removed.
    int row = open.rowCount() - 1;
    if (open.isPresent(row) || row < 1) {
        open.appendRow();
        row = open.rowCount() - 1;
    }
    // The number is written here because a row without one is left out of the count. Tests that
    // need an unnumbered row clear this cell after the call.
    open.setCell(0, row, QString::number(row));
    open.setCell(Code, row, code);
    open.setCell(Pack, row, pack);
    open.setCell(Value, row, value);
    open.setCell(From, row, from);
    open.setCell(To, row, to);
    return row;
}

/// Appends a closed-packs row numbered @p number with a reception date and days.
int addClosed(Table &closed, const QString &number, const QString &code, const QString &pack,
              const QString &date = u"01/02/2024"_s)
{
    // The last row is reused when all its texts are empty, which avoids a blank row ahead of the
    // test data. A row with an empty number still counts as used, because its other cells have
    // text.
    int row = closed.rowCount() - 1;
    if (row < 1 || !closed.rowTexts(row).join(QString()).isEmpty()) {
        closed.appendRow();
        row = closed.rowCount() - 1;
    }
    // Column 5, "300", is the amount each numbered row adds to the closed total, so expected
    // totals are multiples of 300. The last two cells, date and days, are the ones that survive
    // when the only row left is emptied.
    const QStringList texts { number, code, u"ΠΕΡΙΓΡΑΦΗ"_s, pack, u"2"_s, u"300"_s, date, u"5"_s };
    for (int c = 0; c < texts.size(); ++c)
        closed.setCell(c, row, texts[c]);
    return row;
}

// Texts of one column from row 1 on, leaving out the header, so a whole column can be compared
// with a list in table order.
QStringList column(const Table &table, int c)
{
    QStringList texts;
    for (int r = 1; r < table.rowCount(); ++r)
        texts << table.cell(c, r);
    return texts;
}

} // namespace

// Qt Test runs the private slots in turn and pairs each test with the _data slot of the same name,
// running it once per row. Adding a case therefore means adding a row whose values follow the
// order of the addColumn calls.
class TestStockComputation : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every data row. Without it the locale set by decimalSeparators would carry over
    // and change how later tests read and write numbers.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void ticketRules_data();
    void ticketRules();
    void bagCount_data();
    void bagCount();
    void bagGameRows_data();
    void bagGameRows();
    void emptyTables();
    void rowsWithoutNumberAreSkipped();
    void closedPackRemoval_data();
    void closedPackRemoval();
    void onlyRowsLeftKeepsLastReached();
    void closedFileSavedOnlyWhenChanged();
    void totals_data();
    void totals();
    void forcedZeroSales_data();
    void forcedZeroSales();
    void decimalSeparators_data();
    void decimalSeparators();
};

// Tickets are the end less the start plus one, with blanks read as 0, and money is tickets times
// value. When only the start is given, the end becomes the last ticket for that value: 299 for
// "1", so starting at 045 gives 299 - 45 + 1 = 255.
void TestStockComputation::ticketRules_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("tickets");
    QTest::addColumn<QString>("money");

    // The ticket table for 1-euro packs.
    QTest::newRow("1: up to t") << u"1"_s << QString() << u"150"_s << u"151"_s << u"151"_s;
    QTest::newRow("1: from t to the end") << u"1"_s << u"045"_s << QString() << u"255"_s << u"255"_s;
    // The written "000" matters: a start of 000 with a blank end is the whole pack, while both
    // cells blank count as one ticket, as the "nothing" case shows.
    QTest::newRow("1: from 000, whole pack") << u"1"_s << u"000"_s << QString() << u"300"_s << u"300"_s;
    QTest::newRow("1: range") << u"1"_s << u"100"_s << u"150"_s << u"51"_s << u"51"_s;
    // "R" as the end means a single ticket whatever the start is. The later case with start 000
    // shows that it also wins over the whole-pack reading.
    QTest::newRow("1: loose ticket") << u"1"_s << u"033"_s << u"R"_s << u"1"_s << u"1"_s;
    QTest::newRow("1: 000 to 000") << u"1"_s << u"000"_s << u"000"_s << u"1"_s << u"1"_s;
    QTest::newRow("1: up to 000") << u"1"_s << QString() << u"000"_s << u"1"_s << u"1"_s;
    // A negative end is replaced by the last ticket just as a blank one is, giving 299 - 0 + 1 =
    // 300. An end written as 000 is kept, so 000 to 000 stays at one ticket.
    QTest::newRow("1: from 000, non-positive end") << u"1"_s << u"000"_s << u"-5"_s << u"300"_s << u"300"_s;
    QTest::newRow("1: loose ticket 000") << u"1"_s << u"000"_s << u"R"_s << u"1"_s << u"1"_s;
    QTest::newRow("1: nothing") << u"1"_s << QString() << QString() << u"1"_s << u"1"_s;
    QTest::newRow("1: words read as 0") << u"1"_s << u"x"_s << u"y"_s << u"1"_s << u"1"_s;

    // Every other value's last ticket.
    QTest::newRow("2: scanned 100 selling to 000") << u"2"_s << QString() << u"100"_s << u"101"_s << u"202"_s;
    // The last ticket for "2" is 149, so 149 - 100 + 1 = 50 tickets and 50 * 2 = 100. The same
    // scan in the other cell, just above, counts 0 to 100 and gives 101 tickets.
    QTest::newRow("2: scanned 100 selling from 000")
        << u"2"_s << u"100"_s << QString() << u"50"_s << u"100"_s;
    QTest::newRow("3: from 010") << u"3"_s << u"010"_s << QString() << u"90"_s << u"270"_s;
    QTest::newRow("5: whole pack") << u"5"_s << u"000"_s << QString() << u"60"_s << u"300"_s;
    QTest::newRow("10: from 005") << u"10"_s << u"005"_s << QString() << u"25"_s << u"250"_s;
    // The last ticket for "20" is 14, so a start of 014 leaves exactly one ticket; this guards the
    // plus one at the upper edge.
    QTest::newRow("20: last ticket only") << u"20"_s << u"014"_s << QString() << u"1"_s << u"20"_s;
    QTest::newRow("20: whole pack") << u"20"_s << u"000"_s << QString() << u"15"_s << u"300"_s;

    // Values outside the table have no last ticket; the rules then leave "ΕΩΣ" as read.
    QTest::newRow("unknown 4: from 010") << u"4"_s << u"010"_s << QString() << u"-9"_s << u"-36"_s;
    // Without a last ticket the blank end reads as 0, so 0 - 0 + 1 = 1 ticket. The case before it
    // gives 0 - 10 + 1 = -9, and negative results are kept, not cut off at zero.
    QTest::newRow("unknown 4: from 000") << u"4"_s << u"000"_s << QString() << u"1"_s << u"4"_s;
    QTest::newRow("unknown 4: range") << u"4"_s << u"002"_s << u"011"_s << u"10"_s << u"40"_s;
    // The last ticket is looked up by the exact text, but the money reads the text as a number and
    // ignores the blank. Hence 0 - 100 + 1 = -99 tickets, still multiplied by 2.
    QTest::newRow("2 with a blank is not 2") << u"2 "_s << u"100"_s << QString() << u"-99"_s << u"-198"_s;
    // Tickets do not depend on the value being readable: 0 to 10 is 11 tickets, while the money is
    // 11 * 0 = 0.
    QTest::newRow("value not a number") << u"abc"_s << QString() << u"010"_s << u"11"_s << u"0"_s;
}

void TestStockComputation::ticketRules()
{
    QFETCH(QString, value);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, tickets);
    QFETCH(QString, money);

    AgencyData data;
    fillCatalogue(data);
    // Game 1001 is not a bag game, so the Tickets cell shows the plain count with no conversion to
    // bags.
    const int row = addOpen(data.openPacks, u"1001"_s, u"0000001"_s, value, from, to);
    const StockTotals totals = StockComputation::compute(data, false);

    QCOMPARE(data.openPacks.cell(Tickets, row), tickets);
    QCOMPARE(data.openPacks.cell(MoneyColumn, row), money);
    // There is one open row, so its money is the whole open total.
    QCOMPARE(totals.openTotal, money);
    // The cells that were scanned stay as they were.
    QCOMPARE(data.openPacks.cell(From, row), from);
    QCOMPARE(data.openPacks.cell(To, row), to);
}

// The expected values fit this rule: divide by 5, round to the nearest whole number, then add one
// if there is a fraction below one half. For 12, 2.4 rounds to 2 and becomes 3; for 13, 2.6 rounds
// to 3 and stays.
void TestStockComputation::bagCount_data()
{
    QTest::addColumn<qlonglong>("tickets");
    QTest::addColumn<qlonglong>("bags");

    QTest::newRow("0") << 0LL << 0LL;
    QTest::newRow("1") << 1LL << 1LL;
    QTest::newRow("5") << 5LL << 1LL;
    QTest::newRow("10") << 10LL << 2LL;
    QTest::newRow("12, fraction below half") << 12LL << 3LL;
    QTest::newRow("13, fraction above half") << 13LL << 3LL;
    QTest::newRow("300") << 300LL << 60LL;
    // A negative q has a negative fraction, which is always below one half.
    QTest::newRow("-3") << -3LL << 0LL;
    // An exact multiple has no fraction, so nothing is added. For -7, -1.4 rounds to -1 and the
    // added one gives 0, which a plain rounding up would not: that would give -1.
    QTest::newRow("-5") << -5LL << -1LL;
    QTest::newRow("-7") << -7LL << 0LL;
    QTest::newRow("-8") << -8LL << -1LL;
    QTest::newRow("-12") << -12LL << -1LL;
    QTest::newRow("-13") << -13LL << -2LL;
}

void TestStockComputation::bagCount()
{
    QFETCH(qlonglong, tickets);
    QFETCH(qlonglong, bags);
    QCOMPARE(StockComputation::bagCount(tickets), bags);
}

// Money for a bag game is bags times value, not tickets times value: 12 tickets are 3 bags, and 3
// * 2 = 6. Here the "to" column comes before "from", the reverse of ticketRules_data and of the
// addOpen parameters.
void TestStockComputation::bagGameRows_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("money");

    QTest::newRow("12 tickets") << u"011"_s << QString() << u"3"_s << u"6"_s;
    QTest::newRow("10 tickets") << u"009"_s << QString() << u"2"_s << u"4"_s;
    QTest::newRow("0 tickets") << u"004"_s << u"005"_s << u"0"_s << u"0"_s;
    // 2 - 11 + 1 = -8 tickets, which is -1 bag and -2 in money. One ticket fewer below zero, in
    // the next case, already rounds to 0 bags.
    QTest::newRow("-8 tickets") << u"002"_s << u"011"_s << u"-1"_s << u"-2"_s;
    QTest::newRow("-7 tickets") << u"002"_s << u"010"_s << u"0"_s << u"0"_s;
}

void TestStockComputation::bagGameRows()
{
    QFETCH(QString, to);
    QFETCH(QString, from);
    QFETCH(QString, shown);
    QFETCH(QString, money);

    AgencyData data;
    fillCatalogue(data);
    const int bag = addOpen(data.openPacks, u"2002"_s, u"0000001"_s, u"2"_s, from, to);
    // Same numbers for a game that is not a bag game, and for one whose flag is not exactly "1".
    const int plain = addOpen(data.openPacks, u"1001"_s, u"0000002"_s, u"2"_s, from, to);
    const int noFlag = addOpen(data.openPacks, u"3003"_s, u"0000003"_s, u"2"_s, from, to);
    StockComputation::compute(data, false);

    QCOMPARE(data.openPacks.cell(Tickets, bag), shown);
    QCOMPARE(data.openPacks.cell(MoneyColumn, bag), money);
    // The expected plain count is worked out from the cells themselves; toInt gives 0 for a blank
    // start, so an end of 011 gives 11 - 0 + 1 = 12.
    const QString tickets = QString::number(data.openPacks.cell(To, plain).toInt()
                                            - data.openPacks.cell(From, plain).toInt() + 1);
    QCOMPARE(data.openPacks.cell(Tickets, plain), tickets);
    QCOMPARE(data.openPacks.cell(Tickets, noFlag), tickets);
}

// Totals of tables without packs are the text "0", not empty strings, and nothing is reported as
// changed.
void TestStockComputation::emptyTables()
{
    AgencyData data;
    const StockTotals totals = StockComputation::compute(data, false);
    QCOMPARE(totals.openTotal, u"0"_s);
    QCOMPARE(totals.closedTotal, u"0"_s);
    QCOMPARE(totals.stockTotal, u"0"_s);
    QCOMPARE(totals.shiftSales, u"0"_s);
    QVERIFY(!totals.closedPacksChanged);
}

void TestStockComputation::rowsWithoutNumberAreSkipped()
{
    AgencyData data;
    fillCatalogue(data);
    addOpen(data.openPacks, u"1001"_s, u"0000001"_s, u"1"_s, QString(), u"009"_s);
    // This row would count 20 tickets if it had a number, so an open total of 10 proves that it
    // was left out.
    const int skipped = addOpen(data.openPacks, u"1001"_s, u"0000002"_s, u"1"_s, QString(), u"019"_s);
    data.openPacks.setCell(0, skipped, QString());
    // Marker texts show that the computation leaves the result cells of a skipped row alone, where
    // a blank could not be told from a cleared cell.
    data.openPacks.setCell(Tickets, skipped, u"old"_s);
    data.openPacks.setCell(MoneyColumn, skipped, u"old"_s);

    const StockTotals totals = StockComputation::compute(data, false);
    QCOMPARE(totals.openTotal, u"10"_s);
    QCOMPARE(data.openPacks.cell(Tickets, skipped), u"old"_s);
    QCOMPARE(data.openPacks.cell(MoneyColumn, skipped), u"old"_s);
}

// A closed pack goes when an open row has both its code and its pack number. After a removal the
// rows left are sorted by number and renumbered from 1, and each numbered one adds 300 to the
// closed total.
void TestStockComputation::closedPackRemoval_data()
{
    QTest::addColumn<QStringList>("openPacks"); // "code/pack", open row numbered
    QTest::addColumn<QStringList>("closedRows"); // "number/code/pack"
    QTest::addColumn<QStringList>("leftPacks"); // packs left, in table order
    QTest::addColumn<QStringList>("leftNumbers"); // their column 0
    QTest::addColumn<QString>("closedTotal");

    const QStringList fourClosed { u"1/2002/A"_s, u"2/2002/B"_s, u"3/2002/C"_s, u"4/2002/D"_s };
    QTest::newRow("one opened in the middle")
        << QStringList { u"2002/B"_s } << fourClosed << QStringList { u"A"_s, u"C"_s, u"D"_s }
        << QStringList { u"1"_s, u"2"_s, u"3"_s } << u"900"_s;
    QTest::newRow("several opened") << QStringList { u"2002/D"_s, u"2002/A"_s } << fourClosed
                                    << QStringList { u"B"_s, u"C"_s } << QStringList { u"1"_s, u"2"_s }
                                    << u"600"_s;
    // Rows 1 and 3 hold the same pack, and a single open row removes both; the remaining row 2
    // becomes number 1.
    QTest::newRow("every copy of a pack")
        << QStringList { u"2002/B"_s } << QStringList { u"1/2002/B"_s, u"2/2002/A"_s, u"3/2002/B"_s }
        << QStringList { u"A"_s } << QStringList { u"1"_s } << u"300"_s;
    QTest::newRow("same pack number, other game")
        << QStringList { u"1001/B"_s } << fourClosed << QStringList { u"A"_s, u"B"_s, u"C"_s, u"D"_s }
        << QStringList { u"1"_s, u"2"_s, u"3"_s, u"4"_s } << u"1200"_s;
    // The leading "-" is a mark of this test for an open row whose number is cleared. Such a row
    // is not counted, yet it still takes its pack out of the closed table.
    QTest::newRow("open row without number still opens")
        << QStringList { u"-2002/C"_s } << fourClosed << QStringList { u"A"_s, u"B"_s, u"D"_s }
        << QStringList { u"1"_s, u"2"_s, u"3"_s } << u"900"_s;
    // With B gone, the numbers 4, 9, 10 and blank give the order D, C, A, E; sorted as text, 10
    // would come first. E keeps its blank number and adds nothing, so four rows total 900 and not
    // 1200.
    QTest::newRow("sorted as numbers, empty last, renumbered")
        << QStringList { u"2002/B"_s }
        << QStringList { u"10/2002/A"_s, u"2/2002/B"_s, u"/2002/E"_s, u"9/2002/C"_s, u"4/2002/D"_s }
        << QStringList { u"D"_s, u"C"_s, u"A"_s, u"E"_s } << QStringList { u"1"_s, u"2"_s, u"3"_s, QString() }
        << u"900"_s;
}

void TestStockComputation::closedPackRemoval()
{
    QFETCH(QStringList, openPacks);
    QFETCH(QStringList, closedRows);
    QFETCH(QStringList, leftPacks);
    QFETCH(QStringList, leftNumbers);
    QFETCH(QString, closedTotal);

    AgencyData data;
    fillCatalogue(data);
    // Taken by value because the "-" mark is cut off the string before it is split.
    for (QString pack : openPacks) {
        const bool unnumbered = pack.startsWith(u'-');
        if (unnumbered)
            pack.remove(0, 1);
        const QStringList parts = pack.split(u'/');
        const int row = addOpen(data.openPacks, parts[0], parts[1], u"2"_s, QString(), u"010"_s);
        if (unnumbered)
            data.openPacks.setCell(0, row, QString());
    }
    for (const QString &closed : closedRows) {
        // Splitting keeps empty parts, so "/2002/E" still gives three parts, the first being an
        // empty number.
        const QStringList parts = closed.split(u'/');
        addClosed(data.closedPacks, parts[0], parts[1], parts[2]);
    }

    const StockTotals totals = StockComputation::compute(data, false);
    QCOMPARE(column(data.closedPacks, Pack), leftPacks);
    QCOMPARE(column(data.closedPacks, 0), leftNumbers);
    QCOMPARE(totals.closedTotal, closedTotal);
    // The flag is expected exactly when rows were removed; no case here relies on sorting alone to
    // set it.
    QCOMPARE(totals.closedPacksChanged, leftPacks.size() != closedRows.size());
    // After a removal each remaining row must have the plain window colour. The colour is left
    // unchecked when nothing was removed.
    if (totals.closedPacksChanged) {
        for (int r = 1; r < data.closedPacks.rowCount(); ++r)
            QCOMPARE(data.closedPacks.rowColour(r), Table::WindowColour);
    }
}

void TestStockComputation::onlyRowsLeftKeepsLastReached()
{
    // The only closed pack loses its first six cells and keeps its date and days.
    {
        AgencyData data;
        fillCatalogue(data);
        addOpen(data.openPacks, u"2002"_s, u"A"_s, u"2"_s, QString(), u"010"_s);
        addClosed(data.closedPacks, u"1"_s, u"2002"_s, u"A"_s, u"03/04/2024"_s);
        const StockTotals totals = StockComputation::compute(data, false);
        QVERIFY(totals.closedPacksChanged);
        // The header plus one emptied row: the table is not reduced to its header even when its
        // only pack is opened.
        QCOMPARE(data.closedPacks.rowCount(), 2);
        QCOMPARE(data.closedPacks.rowTexts(1),
                 (QStringList { QString(), QString(), QString(), QString(), QString(), QString(),
                                u"03/04/2024"_s, u"5"_s }));
        QCOMPARE(totals.closedTotal, u"0"_s);
        // Computed again, the emptied row no longer matches anything.
        QVERIFY(!StockComputation::compute(data, false).closedPacksChanged);
    }
    // When every closed pack was opened, the one reached last (through the last open row) stays.
    {
        AgencyData data;
        fillCatalogue(data);
        addOpen(data.openPacks, u"2002"_s, u"C"_s, u"2"_s, QString(), u"010"_s);
        addOpen(data.openPacks, u"2002"_s, u"A"_s, u"2"_s, QString(), u"010"_s);
        // Open rows are in the order C, A, B, so B is matched last. Its row is the one emptied and
        // kept, which the date 02/02/2024 shows; in closed-table order it would have been C with
        // 03/03/2024.
        addOpen(data.openPacks, u"2002"_s, u"B"_s, u"2"_s, QString(), u"010"_s);
        addClosed(data.closedPacks, u"1"_s, u"2002"_s, u"A"_s, u"01/01/2024"_s);
        addClosed(data.closedPacks, u"2"_s, u"2002"_s, u"B"_s, u"02/02/2024"_s);
        addClosed(data.closedPacks, u"3"_s, u"2002"_s, u"C"_s, u"03/03/2024"_s);
        const StockTotals totals = StockComputation::compute(data, false);
        QCOMPARE(data.closedPacks.rowCount(), 2);
        QCOMPARE(data.closedPacks.cell(Code, 1), QString());
        QCOMPARE(data.closedPacks.cell(6, 1), u"02/02/2024"_s);
        QCOMPARE(totals.closedTotal, u"0"_s);
    }
}

// Uses run, which works like compute but also saves the closed table through the store. The three
// runs cover no match, one match, and the same data again after the match was removed.
void TestStockComputation::closedFileSavedOnlyWhenChanged()
{
    TempFolders folders;
    AgencyData data;
    fillCatalogue(data);
    DataStore store(folders.dataDir());
    store.setCloud(true, folders.cloudDir());
    QVERIFY(QDir().mkpath(folders.cloudDir()));
    addClosed(data.closedPacks, u"1"_s, u"2002"_s, u"A"_s);
    addClosed(data.closedPacks, u"2"_s, u"2002"_s, u"B"_s);
    addOpen(data.openPacks, u"2002"_s, u"C"_s, u"2"_s, QString(), u"010"_s);

    const QString file = folders.dataPath(ClosedPacksTable::descriptor().file);
    // Pack C is open but only A and B are closed, so nothing is removed and no file may appear.
    QVERIFY(!StockComputation::run(data, store, false).closedPacksChanged);
    QVERIFY(!QFileInfo::exists(file));

    addOpen(data.openPacks, u"2002"_s, u"B"_s, u"2"_s, QString(), u"010"_s);
    QVERIFY(StockComputation::run(data, store, false).closedPacksChanged);
    // The table has already lost pack B in memory, so equal bytes show that the file was written
    // after the removal.
    QCOMPARE(readFile(file), TableFile::toBytes(data.closedPacks));
    // The wait must come before the cloud file is read, as the copy may not be finished when run
    // returns.
    store.waitForCloudCopies();
    QCOMPARE(readFile(folders.cloudDir() + ClosedPacksTable::descriptor().file), readFile(file));

    // Nothing more to take out: the file is not written again.
    QVERIFY(QFile::remove(file));
    QVERIFY(!StockComputation::run(data, store, false).closedPacksChanged);
    QVERIFY(!QFileInfo::exists(file));
}

// Every case has a stock of 4400, and sales are the last count less that stock. A last count that
// cannot be read as a number is taken as 0, giving -4400, and surrounding blanks are ignored.
void TestStockComputation::totals_data()
{
    QTest::addColumn<QString>("lastCount");
    QTest::addColumn<QString>("sales");

    QTest::newRow("sold 600") << u"5000"_s << u"600"_s;
    QTest::newRow("more stock than last count") << u"4000"_s << u"-400"_s;
    QTest::newRow("last count not a number") << u"πέντε"_s << u"-4400"_s;
    QTest::newRow("last count with blanks") << u" 5000 "_s << u"600"_s;
}

void TestStockComputation::totals()
{
    QFETCH(QString, lastCount);
    QFETCH(QString, sales);

    AgencyData data;
    fillCatalogue(data);
    // 11 whole packs of 20 euro and 20 tickets of 10 euro: 3500 open.
    for (int i = 0; i < 11; ++i)
        addOpen(data.openPacks, u"1001"_s, u"P%1"_s.arg(i), u"20"_s, u"000"_s, QString());
    // Blank to 019 is 20 tickets, 20 * 10 = 200. Each of the 11 whole packs is 15 * 20 = 300, so
    // the open total is 3300 + 200 = 3500.
    addOpen(data.openPacks, u"1001"_s, u"Q"_s, u"10"_s, QString(), u"019"_s);
    for (int i = 1; i <= 3; ++i)
        addClosed(data.closedPacks, QString::number(i), u"2002"_s, u"K%1"_s.arg(i));
    data.lastCount = lastCount;

    const StockTotals totals = StockComputation::compute(data, false);
    QCOMPARE(totals.openTotal, u"3500"_s);
    QCOMPARE(totals.closedTotal, u"900"_s);
    QCOMPARE(totals.stockTotal, u"4400"_s);
    QCOMPARE(totals.shiftSales, sales);
}

// Sales are forced to "0" while the first registration is pending, or when the only open row has
// no code. Otherwise they are 5000 less the stock: one row of 11 tickets and a closed pack of 300
// give 5000 - 311 = 4689.
void TestStockComputation::forcedZeroSales_data()
{
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QStringList>("codes"); // column 1 of the open rows
    QTest::addColumn<QString>("sales");

    QTest::newRow("first registration pending") << true << QStringList { u"1001"_s } << u"0"_s;
    QTest::newRow("one row, nothing scanned") << false << QStringList { QString() } << u"0"_s;
    QTest::newRow("one row scanned") << false << QStringList { u"1001"_s } << u"4689"_s;
    // An empty code in the first of two rows does not force zero. Both rows count, so the sales
    // are 5000 - (11 + 11 + 300) = 4678.
    QTest::newRow("two rows, first without code")
        << false << QStringList { QString(), u"1001"_s } << u"4678"_s;
}

void TestStockComputation::forcedZeroSales()
{
    QFETCH(bool, pending);
    QFETCH(QStringList, codes);
    QFETCH(QString, sales);

    AgencyData data;
    fillCatalogue(data);
    for (const QString &code : codes) {
        // Rows are appended directly rather than through addOpen, which would reuse the empty
        // first row.
        data.openPacks.appendRow();
        const int row = data.openPacks.rowCount() - 1;
        data.openPacks.setCell(0, row, QString::number(row));
        data.openPacks.setCell(Code, row, code);
        data.openPacks.setCell(Value, row, u"1"_s);
        data.openPacks.setCell(To, row, u"010"_s);
    }
    // Has to go so that the table holds exactly as many rows as there are codes; with it left in,
    // the one-row cases would be tested on two rows.
    data.openPacks.removeRow(1); // the designed empty row
    data.lastCount = u"5000"_s;
    addClosed(data.closedPacks, u"1"_s, u"2002"_s, u"K"_s);

    const StockTotals totals = StockComputation::compute(data, pending);
    QCOMPARE(totals.shiftSales, sales);
    // The stock itself is computed either way.
    QCOMPARE(totals.closedTotal, u"300"_s);
}

// Numbers are read and written with the separators of the default locale. A value in the other
// notation counts as 0 and the row adds no money.
void TestStockComputation::decimalSeparators_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("lastCount");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("sales");

    // 3,5 open and 900 closed against a last count of 903,75.
    QTest::newRow("el_GR") << u"el_GR"_s << u"0,5"_s << u"903,75"_s << u"2,5"_s << u"0,25"_s;
    QTest::newRow("en_US") << u"en_US"_s << u"0.5"_s << u"903.75"_s << u"2.5"_s << u"0.25"_s;
    // The other separator is a group separator there, so the value reads as nothing.
    QTest::newRow("el_GR, foreign value") << u"el_GR"_s << u"0.5"_s << u"901"_s << u"0"_s << u"0"_s;
    QTest::newRow("en_US, foreign value") << u"en_US"_s << u"0,5"_s << u"901"_s << u"0"_s << u"0"_s;
}

void TestStockComputation::decimalSeparators()
{
    QFETCH(QString, locale);
    QFETCH(QString, value);
    QFETCH(QString, lastCount);
    QFETCH(QString, money);
    QFETCH(QString, sales);
    // Set before any computation, since the default locale is read when the texts are converted.
    QLocale::setDefault(QLocale(locale));

    AgencyData data;
    fillCatalogue(data);
    const int row = addOpen(data.openPacks, u"1001"_s, u"0000001"_s, value, QString(), u"004"_s);
    // One ticket of value 1, whose text reads the same in both locales. It keeps the open total
    // above zero when the first row's value cannot be read.
    addOpen(data.openPacks, u"1001"_s, u"0000002"_s, u"1"_s, u"000"_s, u"000"_s);
    addClosed(data.closedPacks, u"1"_s, u"2002"_s, u"K1"_s);
    addClosed(data.closedPacks, u"2"_s, u"2002"_s, u"K2"_s);
    addClosed(data.closedPacks, u"3"_s, u"2002"_s, u"K3"_s);
    data.lastCount = lastCount;

    const StockTotals totals = StockComputation::compute(data, false);
    QCOMPARE(data.openPacks.cell(MoneyColumn, row), money);
    QCOMPARE(totals.shiftSales, sales);
}

QTEST_GUILESS_MAIN(TestStockComputation)
#include "tst_stockcomputation.moc"
