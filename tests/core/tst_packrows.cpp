/*
 * Lays typed row views and row writers over plain text tables and checks both directions: which
 * flags, numbers, dates and amounts a view derives from the cells, and which texts a writer leaves
 * in them. Each reading test fills a single data row under a table's header, builds the view on it
 * and compares its answers with the expected columns. Writer tests start from a blank row and
 * compare the whole row afterwards. Text that cannot be read as a number or date must still come
 * back unchanged. The remaining tests cover rows outside the table and older layouts that gain a
 * column.
 */
#include "catalogue/tables/CatalogueRow.h"
#include "catalogue/tables/CatalogueTable.h"
#include "closed/tables/ClosedPackRow.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closed/tables/ReceptionHistoryTable.h"
#include "closed/tables/ReceptionRow.h"
#include "counting/tables/OpenPackRow.h"
#include "counting/tables/OpenPacksTable.h"
#include "model/Table.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

/// A table of @p descriptor's header with @p row as its only data row.
void fill(Table &table, const TableDescriptor &descriptor, const QStringList &row)
{
    // The header takes row 0 and the one data row is row 1, so the table has two rows. Cells are
    // addressed column first, then row. A list shorter than the header leaves the remaining cells
    // blank, and an empty list gives a blank row.
    table.reset(descriptor.header, 1);
    for (int c = 0; c < row.size(); ++c)
        table.setCell(c, 1, row.at(c));
}

} // namespace

/// The row views of the packs' tables and of the catalogue: what the rules read from the texts
/// as the files hold them, and the texts the writers put there.
class TestPackRows : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row, so that "2,5" reads as two and a half whatever the machine's own
    // locale is. A test that needs another locale sets it in its own body, after this.
    void init() { QLocale::setDefault(QLocale(u"el_GR"_s)); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void openPack_data()
    {
        // Cells that hold no number are expected as 0 in from and to, and ticket values are in
        // ten-thousandths, so "5" is 50000. When ticketsAreNumber is false the tickets column is
        // only a filler and is not compared.
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("isPack");
        QTest::addColumn<bool>("isNumbered");
        QTest::addColumn<bool>("isLoose");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<qint64>("valueUnits");
        QTest::addColumn<bool>("ticketsAreNumber");
        QTest::addColumn<double>("tickets");
        // Α.Α, code, description, pack, value, from, to, tickets, money
        QTest::newRow("range") << QStringList { u"1"_s,   u"0500"_s, u"ΑΣΤΕΡΙ"_s, u"0000100"_s, u"5"_s,
                                                u"000"_s, u"019"_s,  u"20"_s,     u"100"_s }
                               << true << true << false << qint64(0) << qint64(19) << qint64(50000) << true
                               << 20.0;
        // The "R" in the to column is what marks the row as loose, and as it is not a number,
        // toNumber gives 0.
        QTest::newRow("loose tickets")
            << QStringList { u"2"_s,   u"0500"_s, u"ΑΣΤΕΡΙ"_s, u"0000101"_s, u"5"_s,
                             u"007"_s, u"R"_s,    u"1"_s,      u"5"_s }
            << true << true << true << qint64(7) << qint64(0) << qint64(50000) << true << 1.0;
        // An empty to column does not make a pack loose; only the mark does. Bags can be counted
        // in parts, which is why the tickets left are a double.
        QTest::newRow("bags, decimal comma")
            << QStringList { u"3"_s,   u"0700"_s, u"ΣΑΚΟΥΛΑ"_s, u"0000001"_s, u"2,5"_s,
                             u"000"_s, u""_s,     u"2,5"_s,     u""_s }
            << true << true << false << qint64(0) << qint64(0) << qint64(25000) << true << 2.5;
        // The count of bags takes either separator; the ticket value only the system's.
        QTest::newRow("value with a point, from another system")
            << QStringList { u"4"_s,   u"0700"_s, u"ΣΑΚΟΥΛΑ"_s, u"0000002"_s, u"2.5"_s,
                             u"010"_s, u"020"_s,  u"2.5"_s,     u""_s }
            << true << true << false << qint64(10) << qint64(20) << qint64(0) << true << 2.5;
        // A snapshot's closed pack: a code, no running number.
        QTest::newRow("closed pack in a snapshot")
            << QStringList { u""_s,  u"0200"_s, u"ΧΡΥΣΟ"_s, u"0000009"_s, u"2"_s,
                             u"0"_s, u"149"_s,  u"150"_s,   u"300"_s }
            << true << false << false << qint64(0) << qint64(149) << qint64(20000) << true << 150.0;
        // The flags are independent: the running number alone makes a row numbered, but without a
        // code it is not a pack.
        QTest::newRow("number without a game")
            << QStringList { u"5"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s } << false << true
            << false << qint64(0) << qint64(0) << qint64(0) << false << 0.0;
        QTest::newRow("blank row") << QStringList() << false << false << false << qint64(0) << qint64(0)
                                   << qint64(0) << false << 0.0;
    }
    void openPack()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, isPack);
        QFETCH(bool, isNumbered);
        QFETCH(bool, isLoose);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(qint64, valueUnits);
        QFETCH(bool, ticketsAreNumber);
        QFETCH(double, tickets);
        Table open(u"skratsgrid"_s);
        fill(open, OpenPacksTable::descriptor(), texts);
        // Row 1 is the first data row; row 0 would give the view the header's titles.
        const OpenPackRow row(open, 1);
        QCOMPARE(row.isPack(), isPack);
        QCOMPARE(row.isNumbered(), isNumbered);
        QCOMPARE(row.isLoose(), isLoose);
        QCOMPARE(row.fromNumber(), from);
        QCOMPARE(row.toNumber(), to);
        QCOMPARE(row.ticketValue().units(), valueUnits);
        // An unreadable count is an empty optional, distinct from a count of 0. The test below
        // keeps an empty one from being dereferenced, which would be undefined.
        QCOMPARE(row.ticketsLeft().has_value(), ticketsAreNumber);
        if (ticketsAreNumber)
            QCOMPARE(*row.ticketsLeft(), tickets);
        // The texts are read as written, never rewritten.
        QCOMPARE(row.value().toString(), texts.value(OpenPacksTable::Value));
        // QList::value gives an empty string past the end of the list, so the blank row with no
        // texts at all can go through the same comparisons.
        QCOMPARE(row.key().code.toString(), texts.value(OpenPacksTable::Code));
        QCOMPARE(row.key().pack.toString(), texts.value(OpenPacksTable::Pack));
    }

    void rowOutsideTheTableReadsEmpty()
    {
        Table open(u"skratsgrid"_s);
        fill(open, OpenPacksTable::descriptor(),
             { u"1"_s, u"0500"_s, u"ΑΣΤΕΡΙ"_s, u"0000100"_s, u"5"_s, u"000"_s, u"019"_s });
        // One row before the header, the first row past the end (the table has rows 0 and 1), and
        // one far beyond it.
        for (int row : { -1, 2, 40 }) {
            QVERIFY(!OpenPackRow(open, row).isPack());
            // The other views are laid over the same open packs table; its different columns do
            // not matter, because no cell exists at these rows.
            QVERIFY(!ClosedPackRow(open, row).isPack());
            QVERIFY(!ReceptionRow(open, row).isPack());
            QVERIFY(CatalogueRow(open, row).code().isEmpty());
        }
    }

    void openPackWriter_data()
    {
        // Only the money text differs between the systems; the writer formats it under the default
        // locale in force at the time of the call.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("money");
        QTest::newRow("Greek system") << u"el_GR"_s << u"12,5"_s;
        QTest::newRow("system with a decimal point") << u"en_US"_s << u"12.5"_s;
    }
    void openPackWriter()
    {
        QFETCH(QString, locale);
        QFETCH(QString, money);
        // Replaces the Greek default from init and has to precede setCount, which turns the amount
        // into text.
        QLocale::setDefault(QLocale(locale));
        Table open(u"skratsgrid"_s);
        fill(open, OpenPacksTable::descriptor(), {});
        OpenPackRowWriter writer(open, 1);
        writer.setNumber(1);
        writer.setPack(u"0500", u"0000100");
        // The ticket value is handed over as text and stays "2,5" even on the system with a
        // decimal point; it is not parsed and formatted again.
        writer.setGame(u"ΑΣΤΕΡΙ", u"2,5");
        writer.setFrom(u"007");
        // Puts "R" in the to column, the same mark that isLoose looks for.
        writer.markLoose();
        // Fills two cells, the count and the money left; 125000 units become "12,5" or "12.5".
        writer.setCount(5, Money::fromUnits(125000));
        writer.setFromColour(u"#ffffff"_s);
        writer.setToColour(u"#ffff00"_s);
        QCOMPARE(open.rowTexts(1),
                 (QStringList { u"1"_s, u"0500"_s, u"ΑΣΤΕΡΙ"_s, u"0000100"_s, u"2,5"_s, u"007"_s, u"R"_s,
                                u"5"_s, money }));
        // The two colours differ so that a mix-up of the from and to cells would show.
        QCOMPARE(open.cellColour(OpenPacksTable::From, 1), u"#ffffff"_s);
        QCOMPARE(open.cellColour(OpenPacksTable::To, 1), u"#ffff00"_s);
        // Writing past the table changes nothing.
        OpenPackRowWriter(open, 5).setFrom(u"001");
        // Still the header and one data row: the write to row 5 neither fails nor makes the table
        // grow.
        QCOMPARE(open.rowCount(), 2);
    }

    void openPackTexts()
    {
        // Fields not named here stay empty and come out as blanks, each in its own column. The
        // value lands at index 4 and the money left at index 8.
        const OpenPackTexts texts { .number = u"3", .code = u"0200", .value = u"2", .moneyLeft = u"300" };
        QCOMPARE(texts.toList(9), (QStringList { u"3"_s, u"0200"_s, {}, {}, u"2"_s, {}, {}, {}, u"300"_s }));
        // A row of only four columns has no place for the value or the money left, so fill must
        // stay within the list's size. The list holds views, not copies; the literals behind them
        // outlive it.
        QList<QStringView> shorter(4);
        QCOMPARE(texts.fill(shorter), 4);
        QCOMPARE(shorter.at(OpenPacksTable::Code).toString(), u"0200"_s);
        // Changes a single slot of a list already filled, without needing a whole OpenPackTexts.
        OpenPackTexts::setNumber(shorter, u"7");
        QCOMPARE(shorter.at(OpenPacksTable::Number).toString(), u"7"_s);
    }

    void closedPack_data()
    {
        // The received date is expected as a QDate, and an invalid one stands for text that cannot
        // be read.
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("isPack");
        QTest::addColumn<bool>("isNumbered");
        QTest::addColumn<QDate>("received");
        // Α.Α, code, description, pack, value, money, received, days
        QTest::newRow("received") << QStringList { u"1"_s, u"0200"_s, u"ΧΡΥΣΟ"_s,      u"0000009"_s,
                                                   u"2"_s, u"300"_s,  u"05/03/2026"_s, u"1"_s }
                                  << true << true << QDate(2026, 3, 5);
        // The day comes first, so "5/3/2026" and "05/03/2026" both mean 5 March, with or without
        // leading zeros.
        QTest::newRow("date changed") << QStringList { u"2"_s, u"0200"_s, u"ΧΡΥΣΟ"_s,    u"0000010"_s,
                                                       u"2"_s, u"300"_s,  u"5/3/2026"_s, u"4"_s }
                                      << true << true << QDate(2026, 3, 5);
        // A bad date affects only the date: the row still counts as a numbered pack.
        QTest::newRow("unreadable date") << QStringList { u"3"_s, u"0200"_s, u"ΧΡΥΣΟ"_s,     u"0000011"_s,
                                                          u"2"_s, u"300"_s,  u"5 Μαρτίου"_s, u""_s }
                                         << true << true << QDate();
        // A pack added by hand without a running number is not counted among the closed packs.
        QTest::newRow("no running number") << QStringList { u""_s,  u"0200"_s, u"ΧΡΥΣΟ"_s,      u"0000012"_s,
                                                            u"2"_s, u"300"_s,  u"05/03/2026"_s, u"1"_s }
                                           << true << false << QDate(2026, 3, 5);
        // The only row left when the last pack was opened keeps its date.
        QTest::newRow("emptied only row")
            << QStringList { u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"05/03/2026"_s, u"1"_s } << false
            << false << QDate(2026, 3, 5);
    }
    void closedPack()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, isPack);
        QFETCH(bool, isNumbered);
        QFETCH(QDate, received);
        Table closed(u"kleistagrid"_s);
        fill(closed, ClosedPacksTable::descriptor(), texts);
        const ClosedPackRow row(closed, 1);
        QCOMPARE(row.isPack(), isPack);
        QCOMPARE(row.isNumbered(), isNumbered);
        QCOMPARE(row.received(), received);
        // The raw text stays available even where received() gives an invalid date, so nothing the
        // file held is lost to a reader.
        QCOMPARE(row.receivedText().toString(), texts.value(ClosedPacksTable::Received));
    }

    // The calls build on one another: the row is filled, then its date is replaced, then the pack
    // is cleared, and each later comparison relies on the state left by the step before.
    void closedPackWriter()
    {
        Table closed(u"kleistagrid"_s);
        fill(closed, ClosedPacksTable::descriptor(), {});
        ClosedPackRowWriter writer(closed, 1);
        writer.setNumber(1);
        writer.setPack(u"0200", u"0000009");
        writer.setGame(u"ΧΡΥΣΟ", u"2");
        // A whole amount is written without decimals, as "300".
        writer.setPackMoney(Money::fromEuro(300));
        // A reception's own text stays as it is given; a date change writes the short form.
        writer.setReceivedText(u"05/03/2026");
        writer.setDays(1);
        QCOMPARE(closed.rowTexts(1),
                 (QStringList { u"1"_s, u"0200"_s, u"ΧΡΥΣΟ"_s, u"0000009"_s, u"2"_s, u"300"_s,
                                u"05/03/2026"_s, u"1"_s }));
        writer.setReceived(QDate(2026, 3, 7));
        QCOMPARE(closed.cell(ClosedPacksTable::Received, 1), u"7/3/2026"_s);
        // Empties the six cells from the running number to the money but keeps the date and the
        // days. The result is the kind of row that the "emptied only row" case reads back.
        writer.clearPack();
        QCOMPARE(closed.rowTexts(1), (QStringList { {}, {}, {}, {}, {}, {}, u"7/3/2026"_s, u"1"_s }));
    }

    void reception_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("isPack");
        QTest::addColumn<QDate>("date");
        // A.Α, date, time, code, description, pack, value, state
        QTest::newRow("received") << QStringList { u"1"_s,     u"05/03/2026"_s, u"09:15"_s, u"0200"_s,
                                                   u"ΧΡΥΣΟ"_s, u"0000009"_s,    u"2"_s,     u"ΚΛΕΙΣΤΟ"_s }
                                  << true << QDate(2026, 3, 5);
        // The time is plain text here and plays no part in the date, so "9:15 πμ" does no harm.
        // The state may be a word or a number such as "37".
        QTest::newRow("short date") << QStringList { u"2"_s,     u"5/3/2026"_s, u"9:15 πμ"_s, u"0200"_s,
                                                     u"ΧΡΥΣΟ"_s, u"0000010"_s,  u"2"_s,       u"37"_s }
                                    << true << QDate(2026, 3, 5);
        QTest::newRow("blank row of an empty history") << QStringList() << false << QDate();
    }
    void reception()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, isPack);
        QFETCH(QDate, date);
        Table history(u"paralavigrid"_s);
        fill(history, ReceptionHistoryTable::descriptor(), texts);
        const ReceptionRow row(history, 1);
        QCOMPARE(row.isPack(), isPack);
        QCOMPARE(row.date(), date);
        // The state is handed back as text, without being interpreted.
        QCOMPARE(row.state().toString(), texts.value(ReceptionHistoryTable::State));

        // Runs for the blank row as well: setting the state does not require a pack in the row.
        ReceptionRowWriter(history, 1).setState(u"ΠΟΥΛΗΜΕΝΟ");
        QCOMPARE(history.cell(ReceptionHistoryTable::State, 1), u"ΠΟΥΛΗΜΕΝΟ"_s);
    }

    void receptionWriter()
    {
        Table history(u"paralavigrid"_s);
        fill(history, ReceptionHistoryTable::descriptor(), {});
        ReceptionRowWriter writer(history, 1);
        writer.setNumber(1);
        // Date and time are stored exactly as given, with the leading zeros kept.
        writer.setWhen(u"05/03/2026", u"09:15");
        // Code and pack are not neighbours in this layout: the description sits between them, and
        // setGame fills it together with the value. The full row comparison catches a text put in
        // the wrong one of these columns.
        writer.setPack(u"0200", u"0000009");
        writer.setGame(u"ΧΡΥΣΟ", u"2");
        // The last cell stays blank because none of the calls above sets the state.
        QCOMPARE(history.rowTexts(1),
                 (QStringList {
                     u"1"_s, u"05/03/2026"_s, u"09:15"_s, u"0200"_s, u"ΧΡΥΣΟ"_s, u"0000009"_s, u"2"_s, {} }));
    }

    void catalogue_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("bagGame");
        QTest::newRow("bag game") << QStringList { u"0700"_s, u"ΣΑΚΟΥΛΑ"_s, u"2,5"_s, u"1"_s } << true;
        QTest::newRow("tickets") << QStringList { u"0500"_s, u"ΑΣΤΕΡΙ"_s, u"5"_s, u"0"_s } << false;
        // Three texts leave the flag cell blank, and a blank flag means an ordinary ticket game.
        QTest::newRow("catalogue of three columns")
            << QStringList { u"0500"_s, u"ΑΣΤΕΡΙ"_s, u"5"_s } << false;
        // The flag must be exactly "1"; the text is not trimmed, so " 1" does not count.
        QTest::newRow("flag with blanks")
            << QStringList { u"0700"_s, u"ΣΑΚΟΥΛΑ"_s, u"2"_s, u" 1"_s } << false;
    }
    void catalogue()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, bagGame);
        Table catalogue(u"DATAGRID"_s);
        fill(catalogue, CatalogueTable::descriptor(), texts);
        const CatalogueRow game(catalogue, 1);
        QCOMPARE(game.isBagGame(), bagGame);
        // Copied into the packs' rows as written: "2,5" stays "2,5".
        QCOMPARE(game.value().toString(), texts.value(CatalogueTable::Value));
        QCOMPARE(game.code().toString(), texts.value(CatalogueTable::Code));
    }

    void catalogueWriter()
    {
        Table catalogue(u"DATAGRID"_s);
        fill(catalogue, CatalogueTable::descriptor(), {});
        CatalogueRowWriter(catalogue, 1).setGame(u"0700", u"ΣΑΚΟΥΛΑ", u"2", true);
        QCOMPARE(catalogue.rowTexts(1), (QStringList { u"0700"_s, u"ΣΑΚΟΥΛΑ"_s, u"2"_s, u"1"_s }));
        // Clearing the flag writes an explicit "0" over the earlier "1" and does not leave the
        // cell blank.
        CatalogueRowWriter(catalogue, 1).setGame(u"0700", u"ΣΑΚΟΥΛΑ", u"2", false);
        QCOMPARE(catalogue.cell(CatalogueTable::Bag, 1), u"0"_s);
    }

    void upgradedLayouts()
    {
        Table closed(u"kleistagrid"_s);
        // Cuts the header to its first seven columns, the layout without the days.
        closed.reset(ClosedPacksTable::descriptor().header.mid(0, 7), 1);
        // True reports that a column was added. The second call must find it present and return
        // false, so that repeating the upgrade does no harm; the count of 8 confirms that nothing
        // was added twice.
        QVERIFY(ClosedPacksTable::addDaysColumn(closed));
        QCOMPARE(closed.cell(ClosedPacksTable::Days, 0), u"ΜΕΡΕΣ"_s);
        QVERIFY(!ClosedPacksTable::addDaysColumn(closed));
        QCOMPARE(closed.columnCount(), 8);

        Table catalogue(u"DATAGRID"_s);
        // The same for the catalogue: its first three columns lack the flag for bag games, and the
        // upgrade adds it together with its title in row 0.
        catalogue.reset(CatalogueTable::descriptor().header.mid(0, 3), 1);
        QVERIFY(CatalogueTable::addBagColumn(catalogue));
        QCOMPARE(catalogue.cell(CatalogueTable::Bag, 0), u"ΣΑΚΟΥΛΕΣ"_s);
        QVERIFY(!CatalogueTable::addBagColumn(catalogue));
    }
};

// Expands to a main function of its own, so this test has to be built as a separate program from
// the money test.
QTEST_GUILESS_MAIN(TestPackRows)
#include "tst_packrows.moc"
