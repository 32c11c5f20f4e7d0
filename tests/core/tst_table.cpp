/*
 * Exercises Table through its public calls: a grid whose row 0 holds the captions and whose data
 * rows start at 1, with cells addressed as (column, row). A typical test builds its own table with
 * fill(), makes a change, then compares texts, colours, sizes and the signals caught by
 * QSignalSpy. Where a _data slot exists, Qt Test runs it first and then calls the slot of the same
 * name once per data row, which reads its values with QFETCH. Tests of bad indexes and of
 * restoring compare the Table::Content taken before and after, so a side effect elsewhere in the
 * table shows too.
 */
#include "model/Table.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

/// A table with captions and @p rows data rows; column 0 holds "r<row>", column 1 "c1-<row>".
void fill(Table &table, int rows)
{
    // The captions become row 0, so rowCount() is rows + 1 afterwards and the loop below starts at
    // row 1. Column 2 gets a caption but no data, which leaves it free for tests that need keys or
    // numbers of their own.
    table.reset({ u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"Τ.ΜΕΤΡΗΣΗ"_s }, rows);
    for (int r = 1; r <= rows; ++r) {
        table.setCell(0, r, u"r%1"_s.arg(r));
        table.setCell(1, r, u"c1-%1"_s.arg(r));
    }
}

QStringList column(const Table &table, int c)
{
    // Row 0 is included, so the list starts with the caption; a caller that wants only data has to
    // drop the first entry, as sortByColumn() does with its tags.
    QStringList texts;
    for (int r = 0; r < table.rowCount(); ++r)
        texts.append(table.cell(c, r));
    return texts;
}

using TableChange = std::function<void(Table &)>;

} // namespace

// Lets TableChange serve as a column type for QTest::addColumn and QFETCH. The macro specialises a
// Qt template, so it has to stand at global scope, outside the anonymous namespace above.
Q_DECLARE_METATYPE(TableChange)

class TestTable : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the tests through the meta-object and runs the private slots in the order
    // declared here. A slot ending in _data is not a test by itself: the pairing goes by name, so
    // both names must change together.
    void resetGivesHeaderAndEmptyRows();
    void appendRowAndColumn();
    void removeRowMovesRowsUp();
    void clearDataKeepsHeaderAndOneEmptyRow();
    void setRowAndColumnCount_data();
    void setRowAndColumnCount();
    void outsideTheTable_data();
    void outsideTheTable();
    void isPresent_data();
    void isPresent();
    void sortByColumn_data();
    void sortByColumn();
    void sortOutsideTheTableDoesNothing();
    void rowSignalsBracketTheChange_data();
    void rowSignalsBracketTheChange();
    void resetSignalsBracketTheChange_data();
    void resetSignalsBracketTheChange();
    void cellAndColourSignals();
    void contentRoundTrip();
    void rebuiltRowsAreAsNew();
    void contentIsSharedNotCopied();
    void setNumber_data();
    void setNumber();
    void textRevisionFollowsTextChanges_data();
    void textRevisionFollowsTextChanges();
    void snapshotPutsBack_data();
    void snapshotPutsBack();
};

void TestTable::resetGivesHeaderAndEmptyRows()
{
    Table table(u"kleistagrid"_s);
    table.reset({ u"A"_s, u"B"_s }, 3);
    QCOMPARE(table.columnCount(), 2);
    // Three data rows were asked for; the caption row makes it four.
    QCOMPARE(table.rowCount(), 4);
    QCOMPARE(table.rowTexts(0), QStringList({ u"A"_s, u"B"_s }));
    for (int r = 1; r < 4; ++r)
        QCOMPARE(table.rowTexts(r), QStringList({ QString(), QString() }));
    // One width per column, with no entry for anything else, and both at the default since nothing
    // has set them.
    QCOMPARE(table.columnWidths(), QVector<int>({ Table::DefaultColumnWidth, Table::DefaultColumnWidth }));
}

void TestTable::appendRowAndColumn()
{
    Table table(u"t"_s);
    fill(table, 2);
    // A width other than the default, so that appendColumn() resetting the existing widths would
    // show further down.
    table.setColumnWidth(0, 120);

    table.appendRow();
    QCOMPARE(table.rowCount(), 4);
    // fill() made rows 0 to 2, so the new row is row 3. It must already have one empty text per
    // column, not an empty list.
    QCOMPARE(table.rowTexts(3), QStringList({ QString(), QString(), QString() }));
    QCOMPARE(table.rowHeight(3), Table::DefaultRowHeight);
    QCOMPARE(table.cell(0, 2), u"r2"_s);

    table.appendColumn();
    QCOMPARE(table.columnCount(), 4);
    QCOMPARE(table.cell(0, 1), u"r1"_s);
    QCOMPARE(table.cell(1, 2), u"c1-2"_s);
    // Starts at 0 because the caption row has to grow with the data rows; a row left at three
    // texts would no longer match columnCount().
    for (int r = 0; r < table.rowCount(); ++r) {
        QCOMPARE(table.rowTexts(r).size(), 4);
        QCOMPARE(table.cell(3, r), QString());
    }
    QCOMPARE(table.columnWidth(0), 120);
    QCOMPARE(table.columnWidth(3), Table::DefaultColumnWidth);
    // Writing to the corner where the new row and the new column meet shows that the added cells
    // are real storage and not just reported as empty.
    table.setCell(3, 3, u"νέο"_s);
    QCOMPARE(table.cell(3, 3), u"νέο"_s);
}

void TestTable::removeRowMovesRowsUp()
{
    Table table(u"t"_s);
    fill(table, 4);
    // The marks sit below the row to be removed, one of each kind, so that each must move up
    // together with the texts: row colour, cell colour and height.
    table.setRowColour(3, u"#ff0000"_s);
    table.setCellColour(1, 4, u"#00ff00"_s);
    table.setRowHeight(4, 40);

    // Row 2 holds "r2". Old row 3 becomes row 2 and old row 4 becomes row 3, so the marks are
    // looked for one row higher below.
    table.removeRow(2);
    QCOMPARE(table.rowCount(), 4);
    QCOMPARE(column(table, 0), QStringList({ u"ΚΩΔΙΚΟΣ"_s, u"r1"_s, u"r3"_s, u"r4"_s }));
    QCOMPARE(table.rowColour(2), u"#ff0000"_s);
    // The row now at 3 was row 4, which had no row colour. A colour that stayed at its old index
    // instead of moving would be found here.
    QCOMPARE(table.rowColour(3), QString());
    QCOMPARE(table.cellColour(1, 3), u"#00ff00"_s);
    QCOMPARE(table.rowHeight(3), 40);

    // Rows count from 0, so rowCount() is the first index past the end. This and the negative
    // index must be ignored.
    table.removeRow(table.rowCount());
    table.removeRow(-1);
    QCOMPARE(table.rowCount(), 4);
}

void TestTable::clearDataKeepsHeaderAndOneEmptyRow()
{
    Table table(u"t"_s);
    fill(table, 5);
    // Both colours sit on rows that clearData() drops; the growth to six rows further down brings
    // those indexes back into use.
    table.setCellColour(0, 2, u"#ffff00"_s);
    table.setRowColour(4, Table::WindowColour);
    table.setColumnWidth(1, 150);

    table.clearData();
    // The caption row and one empty data row remain, so a cleared table still has a row to type
    // into.
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.columnCount(), 3);
    QCOMPARE(table.rowTexts(0), QStringList({ u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"Τ.ΜΕΤΡΗΣΗ"_s }));
    QCOMPARE(table.rowTexts(1), QStringList({ QString(), QString(), QString() }));
    QCOMPARE(table.columnWidth(1), 150);
    // The colours of the old rows must not reappear on rows added later.
    table.setRowCount(6);
    for (int r = 1; r < table.rowCount(); ++r) {
        QCOMPARE(table.rowColour(r), QString());
        for (int c = 0; c < table.columnCount(); ++c) {
            QCOMPARE(table.cellColour(c, r), QString());
            QCOMPARE(table.cell(c, r), QString());
        }
    }
}

void TestTable::setRowAndColumnCount_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");

    // The counts include the caption row and are applied to a table of 4 rows by 3 columns, so a
    // case naming 4 or 3 leaves that side as it is.
    QTest::newRow("grow rows") << 7 << 3;
    QTest::newRow("shrink rows") << 2 << 3;
    QTest::newRow("header only") << 1 << 3;
    // Zero rows drops the captions as well. They do not come back when the table grows again,
    // which the check of cell (0, 0) at the end of the test takes into account.
    QTest::newRow("no rows") << 0 << 3;
    QTest::newRow("grow columns") << 4 << 5;
    QTest::newRow("shrink columns") << 4 << 1;
    QTest::newRow("no columns") << 4 << 0;
    QTest::newRow("shrink both") << 2 << 2;
    QTest::newRow("grow both") << 9 << 6;
}

void TestTable::setRowAndColumnCount()
{
    QFETCH(int, rows);
    QFETCH(int, columns);

    Table table(u"t"_s);
    fill(table, 3); // 4 rows x 3 columns
    // The colours are placed to be lost in different cases: shrinking to one column drops the one
    // at (2, 2) but keeps the one at (0, 3), while shrinking to two rows drops both.
    table.setCellColour(0, 3, u"#123456"_s);
    table.setCellColour(2, 2, u"#abcdef"_s);
    table.setRowColour(3, u"#ff0000"_s);
    // Holds the expected values for the loop below, so it must be taken before the resize and must
    // not follow the table's later changes.
    const Table::Content before = table.content();

    table.setRowCount(rows);
    table.setColumnCount(columns);
    QCOMPARE(table.rowCount(), rows);
    QCOMPARE(table.columnCount(), columns);
    QCOMPARE(table.columnWidths().size(), columns);
    for (int r = 0; r < rows; ++r) {
        QCOMPARE(table.rowTexts(r).size(), columns);
        for (int c = 0; c < columns; ++c) {
            // A cell survives only if it lies inside both the old and the new shape. With "grow
            // both", cell (4, 1) is outside the old three columns and must be empty, while cell
            // (1, 3) keeps "c1-3". Content is indexed by row first, the Table calls by column
            // first.
            const bool kept = r < before.rows && c < before.columns;
            QCOMPARE(table.cell(c, r), kept ? before.texts[r].text(c) : QString());
            QCOMPARE(table.cellColour(c, r),
                     kept && !before.colours.isEmpty() ? before.colours[r][c] : QString());
        }
        // A row colour depends on the row alone: in "no columns" row 3 has no cells left but still
        // keeps its colour.
        QCOMPARE(table.rowColour(r), r < before.rows ? before.rowColours[r] : QString());
    }

    // Shrinking and growing again must give empty cells, not the old texts and colours.
    table.setRowCount(1);
    // Going down to a single cell and back to 4 x 3 makes the table reuse places that held texts
    // and colours before.
    table.setColumnCount(1);
    table.setRowCount(4);
    table.setColumnCount(3);
    // The first caption is the only text that can last through both steps, and only if the first
    // resize left it at least one row and one column; otherwise cell (0, 0) was created anew and
    // is empty.
    QCOMPARE(table.cell(0, 0), columns > 0 && rows > 0 ? u"ΚΩΔΙΚΟΣ"_s : QString());
    for (int r = 1; r < 4; ++r) {
        QCOMPARE(table.rowColour(r), QString());
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(table.cell(c, r), QString());
            QCOMPARE(table.cellColour(c, r), QString());
        }
    }
    for (int c = 1; c < 3; ++c)
        QCOMPARE(table.cell(c, 0), QString());
}

void TestTable::outsideTheTable_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");

    // The table under test has 3 columns and 3 rows, captions included, so valid indexes run from
    // 0 to 2 and 3 is the first one past the end.
    QTest::newRow("negative column") << -1 << 1;
    QTest::newRow("column past the end") << 3 << 1;
    QTest::newRow("negative row") << 0 << -1;
    QTest::newRow("row past the end") << 0 << 3;
    QTest::newRow("far away") << 1000 << 100000;
}

void TestTable::outsideTheTable()
{
    QFETCH(int, column);
    QFETCH(int, row);

    Table table(u"t"_s);
    fill(table, 2);
    const Table::Content before = table.content();
    // The spies are set up after fill(), whose own cell changes would otherwise be counted.
    QSignalSpy changed(&table, &Table::cellChanged);
    QSignalSpy rowColourChanged(&table, &Table::rowColourChanged);

    QCOMPARE(table.cell(column, row), QString());
    QCOMPARE(table.cellColour(column, row), QString());
    table.setCell(column, row, u"x"_s);
    table.setCellColour(column, row, u"#ffffff"_s);
    // These calls take a row only, so they are tried only where the column is good and the row is
    // therefore the bad index. In "column past the end" the row is 1, and setting its colour or
    // height would be a proper change.
    if (column >= 0 && column < table.columnCount()) {
        QCOMPARE(table.rowTexts(row), QStringList());
        QCOMPARE(table.rowColour(row), QString());
        // Outside the table the size reads 0, not the default height or width.
        QCOMPARE(table.rowHeight(row), 0);
        table.setRowColour(row, u"#ffffff"_s);
        table.setRowHeight(row, 50);
    }
    // The same the other way round: a good row means that the column is the bad index. "far away"
    // enters neither block and tests the cell calls alone.
    if (row >= 0 && row < table.rowCount()) {
        QCOMPARE(table.columnWidth(column), 0);
        table.setColumnWidth(column, 99);
    }

    QCOMPARE(changed.count(), 0);
    QCOMPARE(rowColourChanged.count(), 0);
    const Table::Content after = table.content();
    QCOMPARE(after.rows, before.rows);
    QCOMPARE(after.columns, before.columns);
    QCOMPARE(after.texts, before.texts);
    QCOMPARE(after.colours, before.colours);
    QCOMPARE(after.rowColours, before.rowColours);
    QCOMPARE(after.columnWidths, before.columnWidths);
    QCOMPARE(after.rowHeights, before.rowHeights);
}

void TestTable::isPresent_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("present");

    // A row counts as present when its text in column 0 is not empty; text in another column does
    // not help, as the next case shows.
    QTest::newRow("code filled") << QStringList({ u"1001"_s, QString() }) << 1 << true;
    QTest::newRow("only other column") << QStringList({ QString(), u"ΠΕΡΙΓΡΑΦΗ"_s }) << 1 << false;
    QTest::newRow("empty row") << QStringList({ QString(), QString() }) << 1 << false;
    // The text is not trimmed: a single blank in column 0 is enough.
    QTest::newRow("blank is text") << QStringList({ u" "_s, QString() }) << 1 << true;
    // The table gets one data row, so row 1 is the last and row 2 is already outside.
    QTest::newRow("row past the end") << QStringList({ u"1001"_s, QString() }) << 2 << false;
    QTest::newRow("negative row") << QStringList({ u"1001"_s, QString() }) << -1 << false;
    QTest::newRow("no columns") << QStringList() << 1 << false;
}

void TestTable::isPresent()
{
    QFETCH(QStringList, texts);
    QFETCH(int, row);
    QFETCH(bool, present);

    Table table(u"t"_s);
    // One column for each text of the case. An empty list gives a table without columns, where
    // even an existing row has no column 0 to look at.
    table.reset(QStringList(texts.size(), u"H"_s), 1);
    for (int c = 0; c < texts.size(); ++c)
        table.setCell(c, 1, texts[c]);
    QCOMPARE(table.isPresent(row), present);
}

void TestTable::sortByColumn_data()
{
    // Column 0 holds the keys; column 1 a tag "t<i>" (i = the row's place before sorting) that
    // shows where each row went. The locale is the program's default locale during the sort.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<int>>("expectedOrder");
    QTest::addColumn<QString>("locale");

    // Fills in the C locale unless a case names another, so that the number parsing does not
    // depend on the machine running the test.
    const auto add
        = [](const char *name, const QString &caption, const QStringList &keys, const QList<int> &order,
             const QString &locale = u"C"_s) { QTest::newRow(name) << caption << keys << order << locale; };
    // The expected order lists old places, counted from 0 without the caption: { 2, 0, 1 } puts
    // "1" first, then "2", then "10". Text order would be "1", "10", "2".
    add("numeric, not text order", u"ΠΟΣΟΤΗΤΑ"_s, { u"2"_s, u"10"_s, u"1"_s }, { 2, 0, 1 });
    add("numeric with fractions and negatives", u"ΠΟΣΟ"_s, { u"2.5"_s, u"-3"_s, u"10"_s, u"0"_s },
        { 1, 3, 0, 2 });
    // A single key that is not a number switches the whole column to text comparison, so "10"
    // comes before "2" here.
    add("one text makes it text order", u"ΚΩΔΙΚΟΣ"_s, { u"2"_s, u"10"_s, u"b"_s, u"1"_s }, { 3, 1, 0, 2 });
    add("greek text", u"ΟΝΟΜΑ"_s, { u"Γάμμα"_s, u"Άλφα"_s, u"Βήτα"_s }, { 1, 2, 0 });
    // Empty keys do not turn a numeric column into text. They go to the end and keep their own
    // order: the numbers 1, 2, 3 come from places 2, 4, 0, then the empty rows 1 and 3 follow.
    add("empty last, numeric", u"Α/Α"_s, { u"3"_s, QString(), u"1"_s, QString(), u"2"_s }, { 2, 4, 0, 1, 3 });
    add("empty last, text", u"Α/Α"_s, { QString(), u"b"_s, QString(), u"a"_s }, { 3, 1, 0, 2 });
    // Equal keys keep their earlier order: the two ones from places 1 and 3 come first, then the
    // fives from 0, 2 and 4.
    add("stable for equal numbers", u"ΤΙΜΗ"_s, { u"5"_s, u"1"_s, u"5"_s, u"1"_s, u"5"_s }, { 1, 3, 0, 2, 4 });
    add("stable for equal texts", u"ΣΕΙΡΑ"_s, { u"β"_s, u"α"_s, u"β"_s, u"α"_s }, { 1, 3, 0, 2 });
    // This caption is smaller than each of the keys, so it would land in the same place even if it
    // were sorted along; its colours and text are checked apart. The keys still have to move below
    // it.
    add("numeric caption stays on top", u"0"_s, { u"3"_s, u"1"_s, u"2"_s }, { 1, 2, 0 });
    add("text caption stays on top", u"!"_s, { u"c"_s, u"a"_s, u"b"_s }, { 1, 2, 0 });
    add("already sorted", u"Κ"_s, { u"1"_s, u"2"_s, u"3"_s }, { 0, 1, 2 });
    add("one data row", u"Κ"_s, { u"1"_s }, { 0 });
    // Both spellings must be read as numbers under a Greek locale. Compared as text, "10" would
    // come between "1,25" and "2,5"; the expected order has it last.
    add("decimal comma, greek locale", u"ΤΙΜΗ"_s, { u"10"_s, u"2,5"_s, u"1,25"_s }, { 2, 1, 0 }, u"el_GR"_s);
    add("decimal point, greek locale", u"ΤΙΜΗ"_s, { u"10"_s, u"2.5"_s, u"1.25"_s }, { 2, 1, 0 }, u"el_GR"_s);
    // Words the number parser also knows must not turn a text column into a numeric one.
    add("nan is a word", u"ΟΝΟΜΑ"_s, { u"nan"_s, u"10"_s, u"9"_s }, { 1, 2, 0 });
    add("inf is a word", u"ΟΝΟΜΑ"_s, { u"inf"_s, u"20"_s, u"3"_s }, { 1, 2, 0 });
}

namespace {

/// Sets the program's default locale for the length of one test.
class DefaultLocale
{
public:
    // m_old is initialised before this body runs, and a default-constructed QLocale takes the
    // default in force, so it holds the old locale by the time the new one is set.
    explicit DefaultLocale(const QString &name) { QLocale::setDefault(QLocale(name)); }
    // A failing QCOMPARE returns from the test at once; the destructor still puts the old locale
    // back, so later tests are not affected.
    ~DefaultLocale() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

} // namespace

void TestTable::sortByColumn()
{
    QFETCH(QString, caption);
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, expectedOrder);
    QFETCH(QString, locale);
    // Has to be a named object that lives to the end of the test: an unnamed temporary would
    // restore the old locale before the sort runs.
    const DefaultLocale defaultLocale(locale);

    Table table(u"t"_s);
    table.reset({ caption, u"ΕΤΙΚΕΤΑ"_s }, int(keys.size()));
    // The caption row gets colours of its own, since it must keep them while the rows below change
    // places.
    table.setRowColour(0, u"#000001"_s);
    table.setCellColour(1, 0, u"#000002"_s);
    // Every row gets colours derived from its tag, so that a colour left behind shows.
    for (int i = 0; i < keys.size(); ++i) {
        const int r = i + 1;
        table.setCell(0, r, keys[i]);
        table.setCell(1, r, u"t%1"_s.arg(i));
        // For i = 3 the data row is 4, the tag "t3" and the row colour "#100003". The number is
        // padded to two digits to give a full six-digit colour.
        table.setRowColour(r, u"#1000%1"_s.arg(i, 2, 10, QLatin1Char('0')));
        // Only rows with an even i get a cell colour, so the sort must move the absence of a
        // colour as well as a colour.
        if (i % 2 == 0)
            table.setCellColour(0, r, u"#2000%1"_s.arg(i, 2, 10, QLatin1Char('0')));
    }

    table.sortByColumn(0);

    QCOMPARE(table.rowCount(), int(keys.size()) + 1);
    QCOMPARE(table.rowTexts(0), QStringList({ caption, u"ΕΤΙΚΕΤΑ"_s }));
    QCOMPARE(table.rowColour(0), u"#000001"_s);
    QCOMPARE(table.cellColour(1, 0), u"#000002"_s);
    QStringList keysAfter;
    QStringList expectedKeys;
    for (int r = 1; r < table.rowCount(); ++r) {
        keysAfter.append(table.cell(0, r));
        expectedKeys.append(keys[expectedOrder[r - 1]]);
    }
    // The keys alone cannot tell equal rows apart: two fives that changed places would pass here
    // and are caught by the tags further down.
    QCOMPARE(keysAfter, expectedKeys);
    QStringList tags = column(table, 1);
    tags.removeFirst();
    QStringList expectedTags;
    for (int i : expectedOrder)
        expectedTags.append(u"t%1"_s.arg(i));
    QCOMPARE(tags, expectedTags);
    for (int r = 1; r < table.rowCount(); ++r) {
        // Recovers the row's old place from its tag: "t3" without its first letter gives 3. From
        // that the key and colours that should have travelled with it are worked out again.
        const int i = table.cell(1, r).mid(1).toInt();
        QCOMPARE(table.cell(0, r), keys[i]);
        QCOMPARE(table.rowColour(r), u"#1000%1"_s.arg(i, 2, 10, QLatin1Char('0')));
        QCOMPARE(table.cellColour(0, r),
                 i % 2 == 0 ? u"#2000%1"_s.arg(i, 2, 10, QLatin1Char('0')) : QString());
        // No data cell of column 1 was coloured, so a colour found here would have come from the
        // caption row or from the wrong column.
        QCOMPARE(table.cellColour(1, r), QString());
    }
}

void TestTable::sortOutsideTheTableDoesNothing()
{
    Table table(u"t"_s);
    fill(table, 3);
    // Puts column 1 out of order, "z" before "c1-2", so that a sort falling back to the last valid
    // column or to that one could leave a trace.
    table.setCell(1, 1, u"z"_s);
    const QVector<RowTexts> before = table.content().texts;
    table.sortByColumn(-1);
    table.sortByColumn(3);
    QCOMPARE(table.content().texts, before);
}

void TestTable::rowSignalsBracketTheChange_data()
{
    // A view asks the table for its row count while it handles each signal: before the
    // change on the "about to" signal, after it on the other.
    QTest::addColumn<int>("operation");
    QTest::addColumn<bool>("inserted");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("rowsAfter");

    // The numbers of the operation select the case in the test's switch. The table starts with 4
    // rows, 0 to 3, so an appended row has index 4.
    QTest::newRow("appendRow") << 0 << true << 4 << 4 << 5;
    QTest::newRow("removeRow middle") << 1 << false << 2 << 2 << 3;
    QTest::newRow("removeRow last") << 2 << false << 3 << 3 << 3;
    // first and last are both inclusive: growing from 4 to 7 rows inserts 4 to 6, and shrinking
    // from 4 to 2 removes 2 to 3, each announced as one range and not row by row.
    QTest::newRow("setRowCount grow") << 3 << true << 4 << 6 << 7;
    QTest::newRow("setRowCount shrink") << 4 << false << 2 << 3 << 2;
}

void TestTable::rowSignalsBracketTheChange()
{
    QFETCH(int, operation);
    QFETCH(bool, inserted);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, rowsAfter);

    Table table(u"t"_s);
    fill(table, 3);
    const int rowsBefore = table.rowCount();
    QSignalSpy aboutToInsert(&table, &Table::rowsAboutToBeInserted);
    QSignalSpy insertedSpy(&table, &Table::rowsInserted);
    QSignalSpy aboutToRemove(&table, &Table::rowsAboutToBeRemoved);
    QSignalSpy removedSpy(&table, &Table::rowsRemoved);
    QSignalSpy aboutToReset(&table, &Table::aboutToReset);
    QList<int> countsSeen;
    // Reads the count from inside the signal, which is what a view does; comparing it after the
    // call could not show at which moment the rows changed.
    const auto record = [&] { countsSeen.append(table.rowCount()); };
    connect(&table, &Table::rowsAboutToBeInserted, this, record);
    connect(&table, &Table::rowsInserted, this, record);
    connect(&table, &Table::rowsAboutToBeRemoved, this, record);
    connect(&table, &Table::rowsRemoved, this, record);

    switch (operation) {
    case 0:
        table.appendRow();
        break;
    case 1:
        table.removeRow(2);
        break;
    case 2:
        table.removeRow(3);
        break;
    case 3:
        table.setRowCount(7);
        break;
    case 4:
        table.setRowCount(2);
        break;
    }

    QCOMPARE(table.rowCount(), rowsAfter);
    // The direction picks the pair of spies that must have fired once; the other pair and the
    // reset signal must stay silent, or a view would handle the same change twice.
    QSignalSpy &about = inserted ? aboutToInsert : aboutToRemove;
    QCOMPARE(about.count(), 1);
    QCOMPARE(about.at(0), QVariantList({ first, last }));
    QCOMPARE((inserted ? insertedSpy : removedSpy).count(), 1);
    QCOMPARE((inserted ? aboutToRemove : aboutToInsert).count(), 0);
    QCOMPARE((inserted ? removedSpy : insertedSpy).count(), 0);
    QCOMPARE(aboutToReset.count(), 0);
    // The first value must still be the old count and the second the new one. For "setRowCount
    // grow" that is 4, then 7.
    QCOMPARE(countsSeen, QList<int>({ rowsBefore, rowsAfter }));
}

void TestTable::resetSignalsBracketTheChange_data()
{
    QTest::addColumn<int>("operation");

    QTest::newRow("clearData") << 0;
    QTest::newRow("sortByColumn") << 1;
    QTest::newRow("setContent") << 2;
    QTest::newRow("appendColumn") << 3;
    QTest::newRow("reset") << 4;
}

void TestTable::resetSignalsBracketTheChange()
{
    QFETCH(int, operation);

    Table table(u"t"_s);
    fill(table, 3);
    // Makes column 0 run "r9", "r2", "r3", so that sorting by it has rows to move. A sort that
    // finds the rows in order sends no reset, and the test would then see no signals.
    table.setCell(0, 1, u"r9"_s);
    Table other(u"o"_s);
    fill(other, 6);

    QList<QPair<int, int>> shapesSeen; // (rows, columns) when each signal arrives
    const auto record = [&] { shapesSeen.append({ table.rowCount(), table.columnCount() }); };
    connect(&table, &Table::aboutToReset, this, record);
    connect(&table, &Table::resetDone, this, record);
    QSignalSpy rowSignals(&table, &Table::rowsAboutToBeInserted);
    QSignalSpy removeSignals(&table, &Table::rowsAboutToBeRemoved);
    const QPair<int, int> before(table.rowCount(), table.columnCount());
    const QString firstBefore = table.cell(0, 1);

    switch (operation) {
    case 0:
        table.clearData();
        break;
    case 1:
        table.sortByColumn(0);
        break;
    case 2:
        table.setContent(other.content());
        break;
    case 3:
        table.appendColumn();
        break;
    case 4:
        table.reset({ u"A"_s }, 5);
        break;
    }

    // One aboutToReset with the old shape and one resetDone with the new one. "clearData", for
    // example, must show (4, 3), then (2, 3).
    QCOMPARE(shapesSeen.size(), 2);
    QCOMPARE(shapesSeen.at(0), before);
    QCOMPARE(shapesSeen.at(1), qMakePair(table.rowCount(), table.columnCount()));
    // The number of rows changes in some of these operations, yet it must not be announced a
    // second time as rows inserted or removed.
    QCOMPARE(rowSignals.count(), 0);
    QCOMPARE(removeSignals.count(), 0);
    // Sorting leaves the shape as it was, so the shape checks alone would pass even if nothing had
    // moved; the first data row must be another one.
    if (operation == 1)
        QVERIFY(table.cell(0, 1) != firstBefore);
}

void TestTable::cellAndColourSignals()
{
    Table table(u"t"_s);
    fill(table, 3);
    QSignalSpy changed(&table, &Table::cellChanged);
    QSignalSpy rowColour(&table, &Table::rowColourChanged);
    QSignalSpy width(&table, &Table::columnWidthChanged);
    QSignalSpy topRow(&table, &Table::topRowRequested);

    table.setCell(2, 3, u"150"_s);
    QCOMPARE(changed.count(), 1);
    // The arguments are column, then row. takeFirst() also empties the spy, so the next count
    // starts from zero.
    QCOMPARE(changed.takeFirst(), QVariantList({ 2, 3 }));
    table.setCell(2, 3, u"150"_s); // unchanged text: nothing to repaint
    QCOMPARE(changed.count(), 0);

    // A cell's colour is announced by the same signal as its text, for setting it and for clearing
    // it with an empty string alike.
    table.setCellColour(1, 2, u"#ffff00"_s);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.takeFirst(), QVariantList({ 1, 2 }));
    QCOMPARE(table.cellColour(1, 2), u"#ffff00"_s);
    table.setCellColour(1, 2, QString());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.takeFirst(), QVariantList({ 1, 2 }));
    QCOMPARE(table.cellColour(1, 2), QString());

    table.setRowColour(3, Table::WindowColour);
    QCOMPARE(rowColour.count(), 1);
    // A list of one number is written QVariantList { n }: clang reads QVariantList({ n }) as n
    // empty values (the size constructor), gcc as the list of one.
    QCOMPARE(rowColour.takeFirst(), QVariantList { 3 });
    QCOMPARE(table.rowColour(3), Table::WindowColour);

    table.setColumnWidth(2, 200);
    QCOMPARE(width.count(), 1);
    QCOMPARE(width.takeFirst(), QVariantList { 2 });
    QCOMPARE(table.columnWidth(2), 200);

    // setTopRow() both keeps the row, which topRow() then returns, and sends the request for a
    // view to scroll to.
    table.setTopRow(2);
    QCOMPARE(topRow.count(), 1);
    QCOMPARE(topRow.takeFirst(), QVariantList { 2 });
    QCOMPARE(table.topRow(), 2);
}

void TestTable::contentRoundTrip()
{
    Table table(u"t"_s);
    fill(table, 3);
    // One mark of each kind that Content carries besides the texts, each in a different place, so
    // that mixed-up rows and columns would show in the comparison.
    table.setCellColour(2, 1, u"#ffff00"_s);
    table.setRowColour(2, Table::WindowColour);
    table.setColumnWidth(1, 180);
    table.setRowHeight(3, 30);

    Table copy(u"copy"_s);
    copy.setContent(table.content());
    const Table::Content a = table.content();
    const Table::Content b = copy.content();
    QCOMPARE(b.rows, a.rows);
    QCOMPARE(b.columns, a.columns);
    QCOMPARE(b.texts, a.texts);
    QCOMPARE(b.colours, a.colours);
    QCOMPARE(b.rowColours, a.rowColours);
    QCOMPARE(b.columnWidths, a.columnWidths);
    QCOMPARE(b.rowHeights, a.rowHeights);
    QCOMPARE(copy.cellColour(2, 1), u"#ffff00"_s);
    // A cell next to the coloured one, to show that the colour came over to its own column only.
    QCOMPARE(copy.cellColour(1, 1), QString());
    QCOMPARE(copy.rowHeight(3), 30);

    // The copy is independent of the original.
    copy.setCell(0, 1, u"changed"_s);
    QCOMPARE(table.cell(0, 1), u"r1"_s);
}

void TestTable::contentIsSharedNotCopied()
{
    // A table read at start takes the decoded rows as they are: a copy of every row would
    // double the memory of a large file while it loads.
    Table source(u"s"_s);
    fill(source, 3);
    const Table::Content content = source.content();
    Table table(u"t"_s);
    table.setContent(content);
    // Looks at the storage itself: equal texts would not be enough, since a copied row compares
    // equal too.
    for (int r = 0; r < table.rowCount(); ++r)
        QVERIFY(table.rowView(r).texts.isSharedWith(content.texts[r]));
    // A row of another width is fitted, and so its own.
    Table::Content narrower = content;
    // Resizing detaches this row from the source and leaves it two texts, while the content still
    // declares three columns. setContent() must bring it to full width, which it can only do in
    // storage of its own.
    narrower.texts[2].resize(2);
    table.setContent(narrower);
    QCOMPARE(table.rowView(2).texts.size(), 3);
    QVERIFY(!table.rowView(2).texts.isSharedWith(narrower.texts[2]));
}

void TestTable::rebuiltRowsAreAsNew()
{
    // A row kept from before (same texts, same place) is still a new row: texts only.
    Table table(u"t"_s);
    fill(table, 3);
    table.setCellColour(1, 2, u"#ffff00"_s);
    table.setRowColour(2, Table::WindowColour);
    table.setRowHeight(2, 50);
    // The third row gives one text for three columns; the missing ones must be filled with empty
    // texts, which the check of column 1 below shows.
    table.replaceDataRows({ table.rowTexts(1), table.rowTexts(2), { u"νέα"_s }, table.rowTexts(3) });
    QCOMPARE(table.rowCount(), 5);
    QCOMPARE(column(table, 0), QStringList({ u"ΚΩΔΙΚΟΣ"_s, u"r1"_s, u"r2"_s, u"νέα"_s, u"r3"_s }));
    QCOMPARE(column(table, 1), QStringList({ u"ΠΕΡΙΓΡΑΦΗ"_s, u"c1-1"_s, u"c1-2"_s, QString(), u"c1-3"_s }));
    // Row 2 holds "r2" before and after, but was rebuilt, so its old colours and height must be
    // gone.
    QCOMPARE(table.cellColour(1, 2), QString());
    QCOMPARE(table.rowColour(2), QString());
    QCOMPARE(table.rowHeight(2), Table::DefaultRowHeight);
    // Asking for no rows still leaves the captions and one empty data row, the same state as after
    // clearData().
    table.rebuildDataRows(0, [](qsizetype, QList<QStringView> &) { return qsizetype(0); });
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.cell(0, 1), QString());
}

void TestTable::setNumber_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("after");

    QTest::newRow("same number") << u"7"_s << qint64(7) << u"7"_s;
    QTest::newRow("empty") << QString() << qint64(7) << u"7"_s;
    // The stored text is what counts, not its value: "07" equals 7 as a number but must be
    // rewritten as "7" and announced.
    QTest::newRow("leading zero") << u"07"_s << qint64(7) << u"7"_s;
    // "17" ends in the digit of the new number and differs only in length, so matching digits from
    // the end is not enough to call the cell unchanged.
    QTest::newRow("one digit more") << u"17"_s << qint64(7) << u"7"_s;
    QTest::newRow("one digit fewer") << u"7"_s << qint64(17) << u"17"_s;
    QTest::newRow("zero") << u"0"_s << qint64(0) << u"0"_s;
    QTest::newRow("zero into empty") << QString() << qint64(0) << u"0"_s;
    QTest::newRow("negative, same") << u"-3"_s << qint64(-3) << u"-3"_s;
    QTest::newRow("negative over positive") << u"3"_s << qint64(-3) << u"-3"_s;
    QTest::newRow("large") << u"123456789012"_s << qint64(123456789012) << u"123456789012"_s;
    // The same trap with a letter in front of the matching digit.
    QTest::newRow("text") << u"α7"_s << qint64(7) << u"7"_s;
}

void TestTable::setNumber()
{
    // The cell reads the number afterwards, and only a real change is announced.
    QFETCH(QString, before);
    QFETCH(qint64, number);
    QFETCH(QString, after);
    Table table(u"t"_s);
    fill(table, 2);
    table.setCell(0, 2, before);
    QSignalSpy changed(&table, &Table::cellChanged);
    table.setNumber(0, 2, number);
    QCOMPARE(table.cell(0, 2), after);
    // A cell that already reads as the number must send nothing; any other cell must send the
    // signal once.
    QCOMPARE(changed.count(), before == after ? 0 : 1);
    table.setNumber(0, 9, number); // outside the table: nothing
    QCOMPARE(table.rowCount(), 3);
}

void TestTable::textRevisionFollowsTextChanges_data()
{
    QTest::addColumn<TableChange>("change");
    QTest::addColumn<bool>("textsChanged");
    using Change = TableChange;

    // The flag tells whether the revision has to move. Colours and widths must leave it alone,
    // since they do not alter what a computation would read.
    QTest::newRow("a cell") << Change([](Table &t) { t.setCell(1, 2, u"άλλο"_s); }) << true;
    QTest::newRow("a cell, same text") << Change([](Table &t) { t.setCell(1, 2, u"c1-2"_s); }) << false;
    QTest::newRow("a number") << Change([](Table &t) { t.setNumber(2, 2, 5); }) << true;
    QTest::newRow("a cell colour") << Change([](Table &t) { t.setCellColour(1, 2, u"#ffff00"_s); }) << false;
    QTest::newRow("a row colour") << Change([](Table &t) { t.setRowColour(2, Table::WindowColour); })
                                  << false;
    QTest::newRow("a width") << Change([](Table &t) { t.setColumnWidth(1, 99); }) << false;
    QTest::newRow("a row added") << Change([](Table &t) { t.appendRow(); }) << true;
    QTest::newRow("a row removed") << Change([](Table &t) { t.removeRow(1); }) << true;
    QTest::newRow("a column added") << Change([](Table &t) { t.appendColumn(); }) << true;
    QTest::newRow("rows fewer") << Change([](Table &t) { t.setRowCount(2); }) << true;
    QTest::newRow("cleared") << Change([](Table &t) { t.clearData(); }) << true;
    QTest::newRow("sorted into another order") << Change([](Table &t) { t.sortByColumn(1); }) << true;
    // Column 2 gets the keys 1, 2, 2, so the rows are already in order and the equal ones have no
    // reason to swap. The checks inside look at the sort alone: no new revision and no reset.
    QTest::newRow("sorted, already in order") << Change([](Table &t) {
        t.setCell(2, 1, u"1"_s);
        t.setCell(2, 2, u"2"_s);
        t.setCell(2, 3, u"2"_s);
        const quint64 before = t.textRevision();
        QSignalSpy resets(&t, &Table::aboutToReset);
        t.sortByColumn(2);
        QCOMPARE(t.textRevision(), before);
        QCOMPARE(resets.count(), 0);
    }) << true; // by the cells set first
    // The revision may move although the texts end up equal: rebuilding counts as a change, and so
    // does setting the table's own content below. An unchanged revision means unchanged texts, but
    // a new one does not prove a difference.
    QTest::newRow("rows replaced, same texts") << Change([](Table &t) {
        t.replaceDataRows({ t.rowTexts(1), t.rowTexts(2), t.rowTexts(3) });
    }) << true;
    QTest::newRow("new content") << Change([](Table &t) { t.setContent(t.content()); }) << true;
    QTest::newRow("reset") << Change([](Table &t) { t.reset({ u"Α"_s }, 1); }) << true;
}

void TestTable::textRevisionFollowsTextChanges()
{
    // Whatever a computation read from the texts still holds while the revision stays.
    QFETCH(TableChange, change);
    QFETCH(bool, textsChanged);
    Table table(u"t"_s);
    fill(table, 3);
    table.sortByColumn(1); // any reordering before the change is done now
    // Only a difference from this value matters; the test does not rely on the size of the step.
    const quint64 before = table.textRevision();
    change(table);
    QCOMPARE(table.textRevision() != before, textsChanged);
}

void TestTable::snapshotPutsBack_data()
{
    QTest::addColumn<TableChange>("change");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("reset"); // put back with one reset instead of row by row
    using Change = TableChange;

    QTest::newRow("nothing") << Change([](Table &) {}) << false << false;
    // These cases write the value the test has already put there, "c1-2", 7 or the row's colour,
    // so restoring afterwards must find nothing to do.
    QTest::newRow("a cell, same text")
        << Change([](Table &t) { t.setCell(1, 2, u"c1-2"_s); }) << false << false;
    QTest::newRow("a number, same number")
        << Change([](Table &t) { t.setNumber(2, 2, 7); }) << false << false;
    QTest::newRow("a row colour, same colour")
        << Change([](Table &t) { t.setRowColour(3, u"#ff8040"_s); }) << false << false;
    QTest::newRow("a cell") << Change([](Table &t) { t.setCell(1, 2, u"άλλο"_s); }) << true << false;
    QTest::newRow("a number") << Change([](Table &t) { t.setNumber(2, 2, 5); }) << true << false;
    QTest::newRow("a cell colour") << Change([](Table &t) { t.setCellColour(1, 2, u"#ffff00"_s); }) << true
                                   << false;
    QTest::newRow("a row colour") << Change([](Table &t) { t.setRowColour(3, Table::WindowColour); }) << true
                                  << false;
    QTest::newRow("a row height") << Change([](Table &t) { t.setRowHeight(1, 40); }) << true << false;
    QTest::newRow("a width") << Change([](Table &t) { t.setColumnWidth(1, 99); }) << true << false;
    QTest::newRow("a row added and filled") << Change([](Table &t) {
        t.appendRow();
        t.setCell(0, t.rowCount() - 1, u"r9"_s);
    }) << true << false;
    QTest::newRow("a row removed") << Change([](Table &t) { t.removeRow(1); }) << true << false;
    // Among these cases only this one alters the number of columns, and only this one is put back
    // with a full reset.
    QTest::newRow("a column added") << Change([](Table &t) { t.appendColumn(); }) << true << true;
    // clearData() itself resets the table, but the flag is about putting it back: the columns are
    // the same, so the rows can return without a reset.
    QTest::newRow("cleared") << Change([](Table &t) { t.clearData(); }) << true << false;
    // Column 2 holds "7" in row 2 and nothing in the other rows. Empty keys go last, so row 2
    // moves to the top.
    QTest::newRow("sorted") << Change([](Table &t) { t.sortByColumn(2); }) << true << false; // row 2 first
    QTest::newRow("rows replaced") << Change([](Table &t) { t.replaceDataRows({ t.rowTexts(2) }); }) << true
                                   << false;
    QTest::newRow("new content") << Change([](Table &t) {
        Table other(u"o"_s);
        fill(other, 6);
        t.setContent(other.content());
    }) << true << false;
}

void TestTable::snapshotPutsBack()
{
    // What a failed save relies on: every text, colour and size comes back, and the views of a
    // table the action did not change see nothing.
    QFETCH(TableChange, change);
    QFETCH(bool, changed);
    QFETCH(bool, reset);
    Table table(u"t"_s);
    fill(table, 3);
    // Gives the table a number, a row colour and a cell colour before the snapshot, which the
    // cases that write the same value again depend on.
    table.setCell(2, 2, u"7"_s);
    table.setRowColour(3, u"#ff8040"_s);
    table.setCellColour(0, 1, u"#00ff00"_s);
    const Table::Content before = table.content();
    const Table::Snapshot snapshot = table.snapshot();
    change(table);
    // Confirms that the case does what its flag says, so that a change without effect cannot pass
    // as a successful restore.
    QCOMPARE(table.content() != before, changed);

    // Set up after the change, so the spies count only what restore() sends.
    QSignalSpy resets(&table, &Table::resetDone);
    QSignalSpy cells(&table, &Table::cellChanged);
    QSignalSpy widths(&table, &Table::columnWidthChanged);
    QSignalSpy removals(&table, &Table::rowsRemoved);
    QSignalSpy insertions(&table, &Table::rowsInserted);
    const quint64 revision = table.textRevision();
    table.restore(snapshot);
    QCOMPARE(table.content(), before);
    QCOMPARE(resets.count(), reset ? 1 : 0);
    // rowColourChanged is not among the counted signals, so a row colour put back has to be
    // announced by one of these; the same goes for a row height.
    QCOMPARE(resets.count() + cells.count() + widths.count() + removals.count() + insertions.count() > 0,
             changed);
    // A restore with nothing to put back must not move the revision either, or results computed
    // from the texts would be thrown away for no reason.
    if (!changed)
        QCOMPARE(table.textRevision(), revision);
    // The snapshot still holds the rows after a second change.
    change(table);
    table.restore(snapshot);
    QCOMPARE(table.content(), before);
}

// Runs the tests with a QCoreApplication, which is enough for signals and needs no display. The
// include below brings in the moc output, required because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_GUILESS_MAIN(TestTable)
#include "tst_table.moc"
