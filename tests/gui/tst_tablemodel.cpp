/*
 * Checks that a TableModel mirrors a Table: a change made on the table must reach the model as
 * exactly the right Qt notifications, and the model must then read back the same cells, captions
 * and colours. The data-driven tests build a small table with fill(), attach a model, and in two
 * cases also a ModelLog that turns signals into strings for comparison. The recurring subject is
 * the row offset: with a header row, table row 0 supplies the captions and table row r is model
 * row r-1, while without one the numbers agree. The last test goes through a shown GridView to
 * check that restoring a snapshot leaves scroll position and current cell alone.
 */
#include "model/Table.h"
#include "model/ui/GridView.h"
#include "model/ui/TableModel.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QScrollBar>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

using TableChange = std::function<void(Table &)>;
// Makes the std::function type known to QMetaType, so that a Qt Test data column can hold it and
// QFETCH can take it out again. The macro has to stand outside any namespace, hence its place
// above the anonymous one.
Q_DECLARE_METATYPE(TableChange)

namespace {

/// Header row and three data rows; cell texts name their table position, "c,r".
void fill(Table &table)
{
    // The 3 counts data rows, so rowCount() is 4 and the loop below writes rows 1 to 3, leaving
    // the captions in row 0 alone.
    table.reset({ u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"Τ.ΜΕΤΡΗΣΗ"_s }, 3);
    for (int r = 1; r < table.rowCount(); ++r)
        for (int c = 0; c < table.columnCount(); ++c)
            table.setCell(c, r, u"%1,%2"_s.arg(c).arg(r));
}

/// Writes down the model's notifications in a form that is easy to compare.
class ModelLog : public QObject
{
public:
    // Passing this as context ties the connections to the log's lifetime. Only signals sent after
    // construction are recorded, so a test creates the log after filling the table. Row and column
    // ranges are inclusive at both ends, as Qt reports them.
    explicit ModelLog(QAbstractItemModel *model)
    {
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) {
                    m_entries.append(u"inserted %1-%2"_s.arg(first).arg(last));
                });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) {
                    m_entries.append(u"removed %1-%2"_s.arg(first).arg(last));
                });
        // No expected list contains this entry: added columns have to arrive as a reset, so a
        // model that announced them this way would fail the comparison.
        connect(model, &QAbstractItemModel::columnsInserted, this,
                [this](const QModelIndex &, int first, int last) {
                    m_entries.append(u"columns inserted %1-%2"_s.arg(first).arg(last));
                });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { m_entries.append(u"reset"_s); });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { m_entries.append(u"layout"_s); });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                    // Entries give row before column, the reverse of Table's (column, row)
                    // arguments: setCell(1, 0) on a plain model is logged as "data 0,1-0,1".
                    m_entries.append(u"data %1,%2-%3,%4"_s.arg(topLeft.row())
                                         .arg(topLeft.column())
                                         .arg(bottomRight.row())
                                         .arg(bottomRight.column()));
                });
        connect(model, &QAbstractItemModel::headerDataChanged, this,
                [this](Qt::Orientation orientation, int first, int last) {
                    m_entries.append(u"header %1 %2-%3"_s.arg(orientation == Qt::Horizontal ? u"h"_s : u"v"_s)
                                         .arg(first)
                                         .arg(last));
                });
    }

    QStringList entries() const { return m_entries; }

private:
    QStringList m_entries;
};

} // namespace

// Qt Test pairs a slot with its _data namesake, running it once per data row. Slots without one
// run a single time.
class TestTableModel : public QObject
{
    Q_OBJECT

private slots:
    void followsTheTable_data();
    void followsTheTable();
    void background_data();
    void background();
    void headerData();
    void editableColumn_data();
    void editableColumn();
    void restoreKeepsTheOperatorsPlace();
};

void TestTableModel::followsTheTable_data()
{
    QTest::addColumn<bool>("hasHeaderRow");
    QTest::addColumn<TableChange>("change");
    QTest::addColumn<QStringList>("expectedLog");

    // The TableChange parameter converts each lambda to the column's exact type; streaming a bare
    // lambda into the row would not match the declared column.
    const auto add = [](const char *name, bool header, const TableChange &change, const QStringList &log) {
        QTest::newRow(name) << header << change << log;
    };

    // With a header row: table row r is model row r-1.
    add("appendRow", true, [](Table &t) { t.appendRow(); }, { u"inserted 3-3"_s });
    add("removeRow middle", true, [](Table &t) { t.removeRow(2); }, { u"removed 1-1"_s });
    add("removeRow first data row", true, [](Table &t) { t.removeRow(1); }, { u"removed 0-0"_s });
    add("removeRow last", true, [](Table &t) { t.removeRow(3); }, { u"removed 2-2"_s });
    // Without row 0 the next row turns into the captions, which shifts the whole mapping, so a
    // single row removal could not describe the change.
    add("removeRow header", true, [](Table &t) { t.removeRow(0); }, { u"reset"_s });
    // Removing from the bottom up keeps the remaining row numbers valid, and each removal must be
    // announced separately.
    add("remove all data rows", true,
        [](Table &t) {
            t.removeRow(3);
            t.removeRow(2);
            t.removeRow(1);
        },
        { u"removed 2-2"_s, u"removed 1-1"_s, u"removed 0-0"_s });
    // Table row 3 is model row 2, and the column happens to be 2 as well.
    add("setCell", true, [](Table &t) { t.setCell(2, 3, u"νέο"_s); }, { u"data 2,2-2,2"_s });
    // A caption is not a model cell, so only headerDataChanged is expected, with no data entry
    // beside it.
    add("setCell caption", true, [](Table &t) { t.setCell(1, 0, u"ΟΝΟΜΑ"_s); }, { u"header h 1-1"_s });
    add("setCellColour", true, [](Table &t) { t.setCellColour(0, 1, u"#ffff00"_s); }, { u"data 0,0-0,0"_s });
    // A row colour touches the full width: table row 2 becomes model row 1, columns 0 to 2.
    add("setRowColour", true, [](Table &t) { t.setRowColour(2, Table::WindowColour); },
        { u"data 1,0-1,2"_s });
    add("clearData", true, [](Table &t) { t.clearData(); }, { u"reset"_s });
    // Writing "9" into the first data row puts column 0 out of ascending order. That write logs
    // its own data entry ahead of the reset from the sort.
    add("sortByColumn", true,
        [](Table &t) {
            t.setCell(0, 1, u"9"_s);
            t.sortByColumn(0);
        },
        { u"data 0,0-0,0"_s, u"reset"_s });
    // The new content has another width and height (two columns, eight rows with the captions),
    // yet one reset must cover it all.
    add("setContent", true,
        [](Table &t) {
            Table other(u"o"_s);
            other.reset({ u"A"_s, u"B"_s }, 7);
            other.setCell(1, 7, u"τέλος"_s);
            t.setContent(other.content());
        },
        { u"reset"_s });
    add("appendColumn", true, [](Table &t) { t.appendColumn(); }, { u"reset"_s });
    // Growing from 4 to 6 adds table rows 4 and 5, which are model rows 3 and 4.
    add("setRowCount grow", true, [](Table &t) { t.setRowCount(6); }, { u"inserted 3-4"_s });
    add("setRowCount shrink", true, [](Table &t) { t.setRowCount(2); }, { u"removed 1-2"_s });
    // Table rows 1 to 3 go, which are model rows 0 to 2. The captions survive, so no reset is
    // needed.
    add("setRowCount header only", true, [](Table &t) { t.setRowCount(1); }, { u"removed 0-2"_s });
    add("setRowCount zero", true, [](Table &t) { t.setRowCount(0); }, { u"reset"_s });
    // Both steps involve the header row: first it disappears, then the first of the three new rows
    // takes its role. Hence two resets instead of a removal and an insertion.
    add("rows back after zero", true,
        [](Table &t) {
            t.setRowCount(0);
            t.setRowCount(3);
        },
        { u"reset"_s, u"reset"_s });
    add("setColumnCount shrink", true, [](Table &t) { t.setColumnCount(1); }, { u"reset"_s });
    // With no columns there is no valid cell range to report, so the colour change must stay
    // silent and only the reset from setColumnCount is logged.
    add("row colour without columns", true,
        [](Table &t) {
            t.setColumnCount(0);
            t.setRowColour(1, u"#ff0000"_s);
        },
        { u"reset"_s });

    // Without a header row (the settings table) rows map one to one.
    add("plain appendRow", false, [](Table &t) { t.appendRow(); }, { u"inserted 4-4"_s });
    add("plain removeRow 0", false, [](Table &t) { t.removeRow(0); }, { u"removed 0-0"_s });
    add("plain setCell row 0", false, [](Table &t) { t.setCell(1, 0, u"x"_s); }, { u"data 0,1-0,1"_s });
    add("plain setRowColour", false, [](Table &t) { t.setRowColour(0, u"#ff0000"_s); },
        { u"data 0,0-0,2"_s });
    // With no header row to lose, dropping to zero is an ordinary removal of rows 0 to 3, unlike
    // the reset expected above.
    add("plain setRowCount zero", false, [](Table &t) { t.setRowCount(0); }, { u"removed 0-3"_s });
    add("plain setRowCount grow", false, [](Table &t) { t.setRowCount(5); }, { u"inserted 4-4"_s });
    add("plain clearData", false, [](Table &t) { t.clearData(); }, { u"reset"_s });
}

void TestTableModel::followsTheTable()
{
    QFETCH(bool, hasHeaderRow);
    QFETCH(TableChange, change);
    QFETCH(QStringList, expectedLog);

    Table table(u"kleistagrid"_s);
    fill(table);
    TableModel model(&table, hasHeaderRow);
    // The tester checks the model's consistency while the signals arrive. In QtTest mode it
    // records a failure in the running test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ModelLog log(&model);

    change(table);
    // A failure recorded inside a tester slot does not leave this function by itself, so the test
    // stops here before comparing further.
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(log.entries(), expectedLog);
    const int headerRows = hasHeaderRow ? 1 : 0;
    // With the table at zero rows, subtracting the header row would give -1; the model must report
    // 0.
    QCOMPARE(model.rowCount(), std::max(table.rowCount() - headerRows, 0));
    QCOMPARE(model.columnCount(), table.columnCount());
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c) {
            const QModelIndex index = model.index(r, c);
            // Reading every cell back catches a model that sends the right signals but maps to the
            // wrong row. Display and edit roles must give the same text.
            QCOMPARE(model.data(index).toString(), table.cell(c, r + headerRows));
            QCOMPARE(model.data(index, Qt::EditRole).toString(), table.cell(c, r + headerRows));
        }
    }
    if (hasHeaderRow) {
        for (int c = 0; c < model.columnCount(); ++c)
            QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), table.cell(c, 0));
    }
}

void TestTableModel::background_data()
{
    QTest::addColumn<QString>("cellColour");
    QTest::addColumn<QString>("rowColour");
    // An empty string in the first two columns stands for a colour that is not set.
    QTest::addColumn<QString>("expected"); // a colour, "window" or empty for none

    QTest::newRow("none") << QString() << QString() << QString();
    QTest::newRow("cell") << u"#ffff00"_s << QString() << u"#ffff00"_s;
    QTest::newRow("row") << QString() << u"#00ff00"_s << u"#00ff00"_s;
    QTest::newRow("cell wins over row") << u"#ffff00"_s << u"#00ff00"_s << u"#ffff00"_s;
    QTest::newRow("window cell") << Table::WindowColour << QString() << u"window"_s;
    QTest::newRow("window row") << QString() << Table::WindowColour << u"window"_s;
    QTest::newRow("window cell wins over row") << Table::WindowColour << u"#ff0000"_s << u"window"_s;
    QTest::newRow("cell wins over window row") << u"#ffff00"_s << Table::WindowColour << u"#ffff00"_s;
    // The spelling differs in case only, and both forms must give the same QColor.
    QTest::newRow("upper case") << u"#FF8000"_s << QString() << u"#ff8000"_s;
}

void TestTableModel::background()
{
    QFETCH(QString, cellColour);
    QFETCH(QString, rowColour);
    QFETCH(QString, expected);

    // Colours on table row 2 only: model row 1 shows them, its neighbours do not.
    Table table(u"t"_s);
    fill(table);
    table.setCellColour(1, 2, cellColour);
    table.setRowColour(2, rowColour);
    // Colouring the caption row exposes an off-by-one mapping: if model row 0 read table row 0,
    // the neighbour check at the end would find blue.
    table.setRowColour(0, u"#0000ff"_s);
    // The header argument is left to its default, which has to mean a header row here, since table
    // row 2 is looked up as model row 1.
    TableModel model(&table);

    const QVariant background = model.data(model.index(1, 1), Qt::BackgroundRole);
    if (expected.isEmpty()) {
        QVERIFY(!background.isValid());
    } else {
        const QColor colour = background.value<QColor>();
        QVERIFY(colour.isValid());
        // The window colour has no fixed value to compare with. It only has to be valid and differ
        // from red, the row colour that the "window cell wins over row" case sets underneath.
        if (expected == Table::WindowColour)
            QVERIFY(colour != QColor(0xff0000));
        else
            QCOMPARE(colour, QColor::fromString(expected));
    }
    // The rest of the row carries the row colour only.
    const QVariant rowBackground = model.data(model.index(1, 0), Qt::BackgroundRole);
    // Column 0 never gets a cell colour, so it has a background exactly when the row has one.
    QCOMPARE(rowBackground.isValid(), !rowColour.isEmpty());
    if (!rowColour.isEmpty() && rowColour != Table::WindowColour)
        QCOMPARE(rowBackground.value<QColor>(), QColor::fromString(rowColour));
    for (const int row : { 0, 2 })
        for (int c = 0; c < model.columnCount(); ++c)
            QVERIFY(!model.data(model.index(row, c), Qt::BackgroundRole).isValid());
}

void TestTableModel::headerData()
{
    Table table(u"t"_s);
    fill(table);

    // Two models with different settings share one table, so the same cells are seen through both
    // mappings. tableRow() and modelRow() must undo each other.
    TableModel withHeader(&table, true);
    QCOMPARE(withHeader.rowCount(), 3);
    for (int c = 0; c < table.columnCount(); ++c)
        QCOMPARE(withHeader.headerData(c, Qt::Horizontal).toString(), table.cell(c, 0));
    QCOMPARE(withHeader.data(withHeader.index(0, 2)).toString(), u"2,1"_s);
    QCOMPARE(withHeader.tableRow(0), 1);
    QCOMPARE(withHeader.modelRow(1), 0);

    TableModel plain(&table, false);
    QCOMPARE(plain.rowCount(), 4);
    // Without a header row the captions are ordinary data in row 0 and must not show up as header
    // texts.
    QCOMPARE(plain.data(plain.index(0, 1)).toString(), u"ΠΕΡΙΓΡΑΦΗ"_s);
    QCOMPARE(plain.data(plain.index(3, 2)).toString(), u"2,3"_s);
    QCOMPARE(plain.tableRow(0), 0);
    QCOMPARE(plain.modelRow(3), 3);
    for (int c = 0; c < table.columnCount(); ++c)
        QVERIFY(plain.headerData(c, Qt::Horizontal).toString() != table.cell(c, 0));
}

void TestTableModel::editableColumn_data()
{
    QTest::addColumn<bool>("hasHeaderRow");

    QTest::newRow("with header row") << true;
    QTest::newRow("without header row") << false;
}

void TestTableModel::editableColumn()
{
    QFETCH(bool, hasHeaderRow);

    Table table(u"t"_s);
    fill(table);
    TableModel model(&table, hasHeaderRow);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ModelLog log(&model);
    const QModelIndex editable = model.index(1, 2);
    const QModelIndex fixed = model.index(1, 0);
    // Gives table row 2 with a header row and 1 without, so the untouched cell reads "2,2" or
    // "2,1". The indexes above stay usable throughout because no row or column is added or
    // removed.
    const int row = model.tableRow(1);

    QVERIFY(!(model.flags(editable) & Qt::ItemIsEditable));
    // Until a column is released for editing, setData() must refuse and leave the table as it was.
    QVERIFY(!model.setData(editable, u"5"_s));
    QCOMPARE(table.cell(2, row), u"2,%1"_s.arg(row));

    model.setEditableColumn(2);
    QVERIFY(model.flags(editable) & Qt::ItemIsEditable);
    QVERIFY(!(model.flags(fixed) & Qt::ItemIsEditable));
    QVERIFY(model.setData(editable, u"Τ.ΜΕΤΡΗΣΗ 5"_s));
    QCOMPARE(table.cell(2, row), u"Τ.ΜΕΤΡΗΣΗ 5"_s);
    QCOMPARE(model.data(editable).toString(), u"Τ.ΜΕΤΡΗΣΗ 5"_s);
    // One entry in total: the accepted write notified once, while the refused write and the change
    // of editable column added nothing to the log.
    QCOMPARE(log.entries(), QStringList({ u"data 1,2-1,2"_s }));

    QVERIFY(!model.setData(fixed, u"x"_s));
    QCOMPARE(table.cell(0, row), u"0,%1"_s.arg(row));
    // An accepted column is not enough; a write under an unrelated role must be refused too.
    QVERIFY(!model.setData(editable, u"y"_s, Qt::DisplayRole + 1000));
    QCOMPARE(table.cell(2, row), u"Τ.ΜΕΤΡΗΣΗ 5"_s);

    model.setEditableColumn(2, false);
    QVERIFY(!(model.flags(editable) & Qt::ItemIsEditable));
    QVERIFY(!model.setData(editable, u"z"_s));
    QCOMPARE(table.cell(2, row), u"Τ.ΜΕΤΡΗΣΗ 5"_s);
}

void TestTableModel::restoreKeepsTheOperatorsPlace()
{
    // A failed save puts back what the action changed (a row added, the check marks cleared,
    // a cell written): the grid stays scrolled where the operator was, on the same cell.
    Table table(u"kleistagrid"_s);
    // Makes 200 data rows, so table rows run to 200 with the captions in row 0. Column 2 is padded
    // to seven digits, which turns row 150 into "0000150".
    table.reset({ u"Α/Α"_s, u"ΚΩΔΙΚΟΣ"_s, u"ΠΑΚΕΤΟ"_s }, 200);
    for (int r = 1; r < table.rowCount(); ++r) {
        table.setCell(0, r, QString::number(r));
        table.setCell(1, r, u"1000"_s);
        table.setCell(2, r, QString::number(r).rightJustified(7, u'0'));
    }
    // Gives the snapshot a colour to bring back, since the loop further down overwrites this row
    // too.
    table.setRowColour(120, u"#ff8040"_s);
    GridView view(&table);
    view.resize(400, 300);
    view.show();
    // The view needs its real size before the scroll bar has a meaningful range.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The current cell is set first because selecting it may scroll the view; scrollTo() then
    // fixes the final position with row 140 at the top.
    view.setCurrentIndex(view.viewIndex(150, 2));
    view.scrollTo(view.viewIndex(140, 0), QAbstractItemView::PositionAtTop);
    const int scrolled = view.verticalScrollBar()->value();
    // At 0 the later comparison would also hold for a view that had jumped back to the top.
    QVERIFY(scrolled > 0);
    const Table::Content before = table.content();

    // The changes below cover a new row, new colours and a new text in the current cell, so
    // restore() has to undo all three kinds.
    const Table::Snapshot snapshot = table.snapshot();
    table.appendRow();
    table.setCell(0, table.rowCount() - 1, u"201"_s);
    for (int r = 1; r < table.rowCount(); ++r)
        table.setRowColour(r, Table::WindowColour);
    table.setCell(2, 150, u"0000999"_s);
    table.restore(snapshot);

    QCOMPARE(table.content(), before);
    QCOMPARE(view.model()->rowCount(), 200);
    // The row number is the table's, so 150 here is model row 149. Matching text in that cell at
    // the end confirms the selection still points at the same record.
    QCOMPARE(view.currentTableRow(), 150);
    QCOMPARE(view.currentIndex().column(), 2);
    QCOMPARE(view.verticalScrollBar()->value(), scrolled);
    QCOMPARE(view.model()->data(view.viewIndex(150, 2)).toString(), u"0000150"_s);
}

// Supplies main() with the application object the GridView needs. The .moc include that follows is
// required because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestTableModel)
#include "tst_tablemodel.moc"
