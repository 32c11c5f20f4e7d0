/*
 * Exports tables and charts the way an operator does: a Program is started on fresh folders, its
 * tables are filled in memory, and a menu item opens the export dialog. A polling timer, set going
 * before the item is picked, answers that dialog, because the test itself may be held up while the
 * dialog is open. The written file is then read back and compared cell by cell, or examined as a
 * PDF or a picture. Three of the tests also cover what surrounds the writing: the order shown on
 * screen, a folder that refuses files, and a name already taken.
 */
#include "ExportReader.h"
#include "HostTools.h"
#include "ProgramFixture.h"
#include "Tmpfs.h"
#include "agency/AgencyData.h"
#include "charts/tables/ChartTables.h"
#include "history/tables/SalesHistoryTable.h"
#include "model/ui/GridView.h"
#include "store/DataStore.h"

#include <QApplication>
#include <QChartView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

// The helpers come after the class because the slots use them only in their definitions further
// down.
class TestExports : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot ending in _data first and then calls the slot of the same name without
    // the ending once for each row it added, so the two names must stay in step.
    void tablesExportFromTheirMenus_data();
    void tablesExportFromTheirMenus();
    void salesHistoryExportsInTheOrderShown_data();
    void salesHistoryExportsInTheOrderShown();
    // Has no rows of its own; it goes through both file types in a loop on one mounted disk.
    void unwritableFolderShowsTheError();
    void existingFileIsReplacedOnlyWhenAsked_data();
    void existingFileIsReplacedOnlyWhenAsked();
    void chartExports_data();
    void chartExports();
};

namespace {

// Page positions in LMDPageControl1, so moving a page there means changing these numbers. Position
// 1 is left out because no test here goes to it.
enum Tab { AgencyTabIndex = 0, ClosedTabIndex = 2, HistoryTabIndex = 3, StatisticsTabIndex = 4 };

/// Answers the next export dialog as the operator does: picks the file type @p filter, types
/// @p typed (a full path) as the file name and presses "ΑΠΟΘΗΚΕΥΣΗ". @p seen gets the dialog's
/// file types.
void answerExportDialog(const QString &filter, const QString &typed, QStringList *seen = nullptr)
{
    // The timer has no parent and keeps looking every 10 ms until the dialog is there, so this
    // function returns at once and must be called before the action that opens the dialog.
    auto *timer = new QTimer;
    timer->setInterval(10);
    // The capture copies the filter and the name, which may be temporaries of the caller. The
    // pointer seen is copied too, but not its list, so that list must live until the dialog has
    // been answered.
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // With no modal window yet, or a different one, the timer simply tries again at its next
        // tick.
        if (!dialog || dialog->objectName() != u"exportDialog")
            return;
        // Stopped before anything is pressed: the click below can run an event loop of its own,
        // and another tick there would answer a second time. The deletion is deferred because the
        // timer is still emitting the signal that got us here.
        timer->stop();
        timer->deleteLater();
        if (seen)
            *seen = dialog->nameFilters();
        // The type is picked before the name is typed, so nothing that picking does to the name
        // field can alter the name. The row that types an .xlsx name under the CSV type depends on
        // this.
        dialog->selectNameFilter(filter);
        // fileNameEdit is the name Qt gives the line edit of its own file dialog, so this works
        // only while the program does not use the system's native dialog.
        dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(typed);
        QPushButton *save = nullptr;
        // The button is looked up by the text the operator sees, so a changed or untranslated
        // caption makes the test fail as well.
        for (QAbstractButton *button : dialog->findChild<QDialogButtonBox *>()->buttons()) {
            if (button->text() == u"ΑΠΟΘΗΚΕΥΣΗ")
                save = qobject_cast<QPushButton *>(button);
        }
        // Without the button the dialog is closed, so the test goes on to fail on the absent file
        // instead of staying behind an open modal window.
        if (!save) {
            dialog->reject();
            return;
        }
        QTest::mouseClick(save, Qt::LeftButton);
    });
    timer->start();
}

/// Shows main tab @p tab (and the inner tab @p inner of the history).
void showTab(const Program &p, int tab, int inner = -1)
{
    // An inner of -1 leaves the history's inner tabs as they are, for pages that have none.
    p.control<QTabWidget>(u"LMDPageControl1"_s)->setCurrentIndex(tab);
    if (inner >= 0)
        p.control<QTabWidget>(u"LMDPageControl2"_s)->setCurrentIndex(inner);
}

// Puts rows below the title row, which is row 0 and is left as it stands. One row of data gives a
// row count of 2 and lands in row 1. Note that setCell takes the column before the row.
void fill(Table &table, const QList<QStringList> &rows)
{
    table.setRowCount(1 + int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            table.setCell(c, r + 1, rows[r][c]);
}

/// The cells of an exported workbook's rows, each as "kind:value".
QList<QStringList> workbookCells(const QJsonObject &workbook)
{
    // Keeping the kind beside the value lets a test tell a number from text that looks the same:
    // "number:2" is not "text:2".
    QList<QStringList> result;
    for (const QJsonValue &row : workbook.value(u"rows"_s).toArray()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray()) {
            const QJsonObject c = cell.toObject();
            const QJsonValue v = c.value(u"value"_s);
            // QString::number writes at most six significant digits, so 2100.5 comes through whole
            // but 1234567 would read "1.23457e+06"; expected numbers must stay within that. A cell
            // with no value gives the kind and a bare colon, "empty:".
            cells << c.value(u"kind"_s).toString() + u':'
                    + (v.isDouble() ? QString::number(v.toDouble()) : v.toString());
        }
        result << cells;
    }
    return result;
}

// CSV has no cell kinds, so the cells are plain strings here. QJsonValue::toString gives an empty
// string for anything that is not a string, so the reader has to deliver even numbers as strings.
QList<QStringList> csvRows(const QJsonObject &csv)
{
    QList<QStringList> result;
    for (const QJsonValue &row : csv.value(u"rows"_s).toArray()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells << cell.toString();
        result << cells;
    }
    return result;
}

/// Opens the context menu @p menu of the grid @p view over its first row and picks @p item;
/// an item of a button's menu is picked directly.
void pickExport(const Program &p, const QString &view, const QString &menu, const QString &item)
{
    // The menu argument is not used in this case: the action is found in the window by its object
    // name and triggered without opening any menu.
    if (view.isEmpty()) {
        child<QAction>(p.window.get(), item)->trigger();
        return;
    }
    auto *grid = p.control<GridView>(view);
    // The rectangle is empty when the row does not exist, and the click needs the grid on screen,
    // so the table must be filled and its tab shown before this.
    rightClick(grid, grid->visualRect(grid->model()->index(0, 0)).center());
    chooseFromMenu(p.control<QMenu>(menu), item);
}

} // namespace

// An inner of -1 means no inner tab, and an empty view means the shift statistics, which are
// exported from the charts' button. Typed is what goes into the name field, written the file name
// that must come out of it. The first row of expected holds the titles.
void TestExports::tablesExportFromTheirMenus_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("inner");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QList<QStringList>>("expected");

    // One reception serves both file types, so the two expectations below differ only by what the
    // format does to the cells.
    const QList<QStringList> receptions { { u"1"_s, u"07/03/2026"_s, u"10:15:00"_s, u"0123"_s,
                                            u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, u"0045678"_s, u"2"_s, u"ΠΟΥΛΗΜΕΝΟ"_s } };
    // The tab is cast to int because Qt Test checks the type of each streamed value against its
    // column, and the enum is a type of its own. The name is typed without an ending, which the
    // chosen type must add.
    QTest::newRow("reception history, CSV")
        << int(HistoryTabIndex) << 1 << u"paralavigrid"_s << u"PopupMenu5"_s << u"paralavigridExport"_s
        << u"CSV (*.csv)"_s << u"ΠΑΡΑΛΑΒΕΣ"_s << u"ΠΑΡΑΛΑΒΕΣ.csv"_s << receptions
        << QList<QStringList> { { u"A.Α"_s, u"ΗΜΕΡΟΜΗΝΙΑ"_s, u"ΩΡΑ"_s, u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s,
                                  u"ΠΑΚΕΤΟ"_s, u"ΑΞΙΑ"_s, u"ΚΑΤΑΣΤΑΣΗ"_s },
                                receptions.first() };
    // The day comes first in the table, so 07/03/2026 is 7 March, 2026-03-07. The game code 0123
    // and the pack 0045678 must stay text, since as numbers they would lose their leading zeros.
    QTest::newRow("reception history, Excel")
        << int(HistoryTabIndex) << 1 << u"paralavigrid"_s << u"PopupMenu5"_s << u"paralavigridExport"_s
        << u"Excel (*.xlsx)"_s << u"ΠΑΡΑΛΑΒΕΣ"_s << u"ΠΑΡΑΛΑΒΕΣ.xlsx"_s << receptions
        << QList<QStringList> {
               { u"text:A.Α"_s, u"text:ΗΜΕΡΟΜΗΝΙΑ"_s, u"text:ΩΡΑ"_s, u"text:ΚΩΔΙΚΟΣ"_s, u"text:ΠΕΡΙΓΡΑΦΗ"_s,
                 u"text:ΠΑΚΕΤΟ"_s, u"text:ΑΞΙΑ"_s, u"text:ΚΑΤΑΣΤΑΣΗ"_s },
               { u"number:1"_s, u"date:2026-03-07"_s, u"time:10:15:00"_s, u"text:0123"_s,
                 u"text:ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, u"text:0045678"_s, u"number:2"_s, u"text:ΠΟΥΛΗΜΕΝΟ"_s }
           };

    const QList<QStringList> closed { { u"1"_s, u"0123"_s, u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, u"0045678"_s, u"2"_s,
                                        u"300"_s, u"01/03/2026"_s, u"7"_s } };
    // The dialog stands on CSV but the name ends in .xlsx: the typed ending decides the format,
    // and no second ending is added.
    QTest::newRow("closed packs, Excel typed with its ending")
        << int(ClosedTabIndex) << -1 << u"kleistagrid"_s << u"PopupMenu2"_s << u"kleistagridExport"_s
        << u"CSV (*.csv)"_s << u"ΚΛΕΙΣΤΑ.xlsx"_s << u"ΚΛΕΙΣΤΑ.xlsx"_s << closed
        << QList<QStringList> { { u"text:Α.Α"_s, u"text:ΚΩΔΙΚΟΣ"_s, u"text:ΠΕΡΙΓΡΑΦΗ"_s, u"text:ΠΑΚΕΤΟ"_s,
                                  u"text:ΑΞΙΑ"_s, u"text:ΧΡΗΜΑΤΑ"_s, u"text:ΠΑΡΑΛΑΒΗ"_s, u"text:ΜΕΡΕΣ"_s },
                                { u"number:1"_s, u"text:0123"_s, u"text:ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, u"text:0045678"_s,
                                  u"number:2"_s, u"number:300"_s, u"date:2026-03-01"_s, u"number:7"_s } };

    // The semicolon in the description is also the CSV separator, so the cell comes back whole
    // only if it was quoted. The figures agree with each other: tickets 005 to 599 are 599 - 5 + 1
    // = 595 pieces, and 595 at 0.5 make 297.5.
    const QList<QStringList> snapshot { { u"1"_s, u"0123"_s, u"ΧΡΥΣΗ; ΕΥΚΑΙΡΙΑ"_s, u"0045678"_s, u"0.5"_s,
                                          u"005"_s, u"599"_s, u"595"_s, u"297.5"_s } };
    QTest::newRow("agency snapshot, CSV")
        << int(AgencyTabIndex) << -1 << u"olagrid"_s << u"olagridMenu"_s << u"olagridExport"_s
        << u"CSV (*.csv)"_s << u"ΠΡΑΚΤΟΡΕΙΟ"_s << u"ΠΡΑΚΤΟΡΕΙΟ.csv"_s << snapshot
        << QList<QStringList> { { u"Α.Α"_s, u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΠΑΚΕΤΟ"_s, u"ΑΞΙΑ"_s, u"ΑΠΟ"_s,
                                  u"ΕΩΣ"_s, u"ΤΕΜΑΧΙΑ"_s, u"ΧΡΗΜΑΤΑ"_s },
                                { u"1"_s, u"0123"_s, u"ΧΡΥΣΗ; ΕΥΚΑΙΡΙΑ"_s, u"0045678"_s, u"0,5"_s, u"005"_s,
                                  u"599"_s, u"595"_s, u"297,5"_s } };
    // The first and last ticket are both text, even 599, which has no leading zero: the kind
    // follows the column and not the look of one value. The CSV row above writes 0,5 where the
    // workbook holds the number 0.5.
    QTest::newRow("agency snapshot, Excel")
        << int(AgencyTabIndex) << -1 << u"olagrid"_s << u"olagridMenu"_s << u"olagridExport"_s
        << u"Excel (*.xlsx)"_s << u"ΠΡΑΚΤΟΡΕΙΟ"_s << u"ΠΡΑΚΤΟΡΕΙΟ.xlsx"_s << snapshot
        << QList<QStringList> {
               { u"text:Α.Α"_s, u"text:ΚΩΔΙΚΟΣ"_s, u"text:ΠΕΡΙΓΡΑΦΗ"_s, u"text:ΠΑΚΕΤΟ"_s, u"text:ΑΞΙΑ"_s,
                 u"text:ΑΠΟ"_s, u"text:ΕΩΣ"_s, u"text:ΤΕΜΑΧΙΑ"_s, u"text:ΧΡΗΜΑΤΑ"_s },
               { u"number:1"_s, u"text:0123"_s, u"text:ΧΡΥΣΗ; ΕΥΚΑΙΡΙΑ"_s, u"text:0045678"_s, u"number:0.5"_s,
                 u"text:005"_s, u"text:599"_s, u"number:595"_s, u"number:297.5"_s }
           };

    // The difference is the till less the counted sales, 105 - 120 = -15. The ninth value has no
    // counterpart among the eight expected titles.
    const QList<QStringList> shifts { { u"1"_s, u"7/3/2026"_s, u"09:00:00"_s, u"ΜΑΡΙΑ"_s, u"120"_s, u"105"_s,
                                        u"-15"_s, u"0123-0045678"_s, u"2026-03-07T09:00:00+01:00"_s } };
    // The moment of the closing is not shown, nor exported; the short shift's difference a number.
    QTest::newRow("shifts beside the till, Excel")
        << int(HistoryTabIndex) << 2 << u"tameiogrid"_s << u"tameiogridMenu"_s << u"tameiogridExport"_s
        << u"Excel (*.xlsx)"_s << u"ΤΑΜΕΙΟ"_s << u"ΤΑΜΕΙΟ.xlsx"_s << shifts
        << QList<QStringList> { { u"text:Α.Α"_s, u"text:ΗΜΕΡΟΜΗΝΙΑ"_s, u"text:ΩΡΑ"_s, u"text:ΧΕΙΡΙΣΤΗΣ"_s,
                                  u"text:ΠΩΛΗΣΕΙΣ ΜΕΤΡΗΣΗΣ"_s, u"text:ΤΑΜΕΙΟ"_s, u"text:ΔΙΑΦΟΡΑ"_s,
                                  u"text:ΕΠΙΒΕΒΑΙΩΜΕΝΑ ΠΟΥΛΗΜΕΝΑ"_s },
                                { u"number:1"_s, u"date:2026-03-07"_s, u"time:09:00:00"_s, u"text:ΜΑΡΙΑ"_s,
                                  u"number:120"_s, u"number:105"_s, u"number:-15"_s,
                                  u"text:0123-0045678"_s } };
    // Taking the first eight of the nine cells drops the moment of closing. The CSV keeps the date
    // as the table writes it, 7/3/2026, while the workbook turns it into a real date.
    QTest::newRow("shifts beside the till, CSV")
        << int(HistoryTabIndex) << 2 << u"tameiogrid"_s << u"tameiogridMenu"_s << u"tameiogridExport"_s
        << u"CSV (*.csv)"_s << u"ΤΑΜΕΙΟ"_s << u"ΤΑΜΕΙΟ.csv"_s << shifts
        << QList<QStringList> { { u"Α.Α"_s, u"ΗΜΕΡΟΜΗΝΙΑ"_s, u"ΩΡΑ"_s, u"ΧΕΙΡΙΣΤΗΣ"_s, u"ΠΩΛΗΣΕΙΣ ΜΕΤΡΗΣΗΣ"_s,
                                  u"ΤΑΜΕΙΟ"_s, u"ΔΙΑΦΟΡΑ"_s, u"ΕΠΙΒΕΒΑΙΩΜΕΝΑ ΠΟΥΛΗΜΕΝΑ"_s },
                                shifts.first().mid(0, 8) };

    // The cells before and after hold a whole row joined by bars, digits and a date included, and
    // must each stay a single text cell.
    const QList<QStringList> corrections {
        { u"1"_s, u"7/3/2026"_s, u"10:05:00"_s, u"ΓΙΩΡΓΟΣ"_s, u"ΔΙΟΡΘΩΣΗ ΙΣΤΟΡΙΚΟΥ ΠΩΛΗΣΕΩΝ"_s,
          u"istorikogrid"_s, u"2 | 5/3/2026 | 50"_s, u"2 | 5/3/2026 | 40"_s, u"2026-03-07T10:05:00+01:00"_s }
    };
    QTest::newRow("corrections, CSV")
        << int(HistoryTabIndex) << 3 << u"allagesgrid"_s << u"allagesgridMenu"_s << u"allagesgridExport"_s
        << u"CSV (*.csv)"_s << u"ΑΛΛΑΓΕΣ"_s << u"ΑΛΛΑΓΕΣ.csv"_s << corrections
        << QList<QStringList> { { u"Α.Α"_s, u"ΗΜΕΡΟΜΗΝΙΑ"_s, u"ΩΡΑ"_s, u"ΧΕΙΡΙΣΤΗΣ"_s, u"ΕΝΕΡΓΕΙΑ"_s,
                                  u"ΠΙΝΑΚΑΣ"_s, u"ΠΡΙΝ"_s, u"ΜΕΤΑ"_s },
                                corrections.first().mid(0, 8) };
    QTest::newRow("corrections, Excel")
        << int(HistoryTabIndex) << 3 << u"allagesgrid"_s << u"allagesgridMenu"_s << u"allagesgridExport"_s
        << u"Excel (*.xlsx)"_s << u"ΑΛΛΑΓΕΣ"_s << u"ΑΛΛΑΓΕΣ.xlsx"_s << corrections
        << QList<QStringList> { { u"text:Α.Α"_s, u"text:ΗΜΕΡΟΜΗΝΙΑ"_s, u"text:ΩΡΑ"_s, u"text:ΧΕΙΡΙΣΤΗΣ"_s,
                                  u"text:ΕΝΕΡΓΕΙΑ"_s, u"text:ΠΙΝΑΚΑΣ"_s, u"text:ΠΡΙΝ"_s, u"text:ΜΕΤΑ"_s },
                                { u"number:1"_s, u"date:2026-03-07"_s, u"time:10:05:00"_s, u"text:ΓΙΩΡΓΟΣ"_s,
                                  u"text:ΔΙΟΡΘΩΣΗ ΙΣΤΟΡΙΚΟΥ ΠΩΛΗΣΕΩΝ"_s, u"text:istorikogrid"_s,
                                  u"text:2 | 5/3/2026 | 50"_s, u"text:2 | 5/3/2026 | 40"_s } };

    // No view is named, so the test fills data.shiftStatistics directly and pickExport triggers
    // the item itself.
    const QList<QStringList> statistics { { u"0123"_s, u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, u"2"_s, u"14"_s } };
    QTest::newRow("shift statistics, Excel")
        << int(StatisticsTabIndex) << -1 << QString() << u"exportMenu"_s << u"statistikagridExport"_s
        << u"Excel (*.xlsx)"_s << u"ΒΑΡΔΙΑ"_s << u"ΒΑΡΔΙΑ.xlsx"_s << statistics
        << QList<QStringList> { { u"text:ΚΩΔΙΚΟΣ"_s, u"text:ΠΕΡΙΓΡΑΦΗ"_s, u"text:ΑΞΙΑ"_s, u"text:ΤΕΜΑΧΙΑ"_s },
                                { u"text:0123"_s, u"text:ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, u"number:2"_s, u"number:14"_s } };
}

// Runs one row from filling the table to reading the file back. The export goes to a folder apart
// from the data folder, so a listing of that folder shows exactly what the export left behind.
void TestExports::tablesExportFromTheirMenus()
{
    QFETCH(int, tab);
    QFETCH(int, inner);
    QFETCH(QString, view);
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QList<QStringList>, expected);

    TempFolders folders;
    QTemporaryDir target;
    Program p(folders);
    AgencyData &data = p.context.data;
    // A grid's table is reached through the grid, so the row's view name alone settles both what
    // is filled and where the menu is opened.
    Table *table = view.isEmpty() ? &data.shiftStatistics : p.control<GridView>(view)->table();
    fill(*table, rows);
    table->appendRow(); // a blank last row is no data
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    showTab(p, tab, inner);

    // A grid's menu says "ΕΞΑΓΩΓΗ"; the charts' button says what its item exports.
    QCOMPARE(child<QAction>(p.control<QMenu>(menu), item)->text(),
             view.isEmpty() ? u"ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ ΣΕ CSV Ή EXCEL"_s : u"ΕΞΑΓΩΓΗ"_s);
    QStringList filters;
    // The answer is set up first; picking the item may not return until the dialog is closed. The
    // list filters is filled from inside the timer and is read only after the file has appeared.
    answerExportDialog(filter, target.filePath(typed), &filters);
    pickExport(p, view, menu, item);
    // Waits for the file, as the export need not be finished when the menu pick returns.
    QTRY_VERIFY(QFileInfo::exists(target.filePath(written)));
    QCOMPARE(filters, (QStringList { u"CSV (*.csv)"_s, u"Excel (*.xlsx)"_s }));
    QCOMPARE(p.messenger.errors, QStringList());
    // Exactly one file also means no temporary was left and no copy was made under another ending.
    QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList { written });

    const QString path = target.filePath(written);
    // The reader follows the ending of the written file and not the chosen type, which differ in
    // the closed packs row.
    if (written.endsWith(u".csv"))
        QCOMPARE(csvRows(readExport(u"csv"_s, path)), expected);
    else
        QCOMPARE(workbookCells(readExport(u"xlsx"_s, path)), expected);
}

// The sales are the last cell of each row: 20, blank, 9.5 and 300 for numbers 1 to 4. Sorted as
// numbers that gives 3, 1, 4 and then the blank 2; sorted as text, 9.5 would come after 300.
void TestExports::salesHistoryExportsInTheOrderShown_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("numbers");
    // One click sorts the sales up, a second one down; the blank cell stays last.
    QTest::newRow("ascending, CSV") << 1 << u"CSV (*.csv)"_s
                                    << QStringList { u"3"_s, u"1"_s, u"4"_s, u"2"_s };
    QTest::newRow("descending, CSV") << 2 << u"CSV (*.csv)"_s
                                     << QStringList { u"4"_s, u"1"_s, u"3"_s, u"2"_s };
    QTest::newRow("ascending, Excel")
        << 1 << u"Excel (*.xlsx)"_s << QStringList { u"3"_s, u"1"_s, u"4"_s, u"2"_s };
    // With no click the view is unsorted and the export must follow the table itself.
    QTest::newRow("entry order, Excel")
        << 0 << u"Excel (*.xlsx)"_s << QStringList { u"1"_s, u"2"_s, u"3"_s, u"4"_s };
}

// Sorting is done on the view only, so the test checks three things: the exported order, the
// values of cells that are hard to convert, and that neither the table nor a data file was
// touched.
void TestExports::salesHistoryExportsInTheOrderShown()
{
    QFETCH(int, clicks);
    QFETCH(QString, filter);
    QFETCH(QStringList, numbers);

    TempFolders folders;
    QTemporaryDir target;
    Program p(folders);
    Table &history = p.context.data.salesHistory;
    // The rows mix spellings on purpose of the checks below: dates with and without leading zeros,
    // decimals with a comma and with a point, and words in columns that otherwise hold numbers.
    fill(history,
         {
             // The time as a Greek system's long format writes it.
             { u"1"_s, u"5/3/2026"_s, u"9:00:05 μ.μ."_s, u"12"_s, u"1500,5"_s, u"3"_s, u"900"_s, u"2400,5"_s,
               u"20"_s },
             { u"2"_s, u"6/3/2026"_s, u"10:02:00"_s, u"ΠΩΛΗΣΗ"_s, u"ΟΛΟΚΛΗΡΟ"_s, u"ΠΩΛΗΣΗ"_s, u"ΟΛΟΚΛΗΡΟ"_s,
               u"2100.5"_s, u""_s },
             { u"3"_s, u"06/03/2026"_s, u"23:59:59"_s, u"12"_s, u"1480"_s, u"2"_s, u"600"_s, u"2080"_s,
               u"9.5"_s },
             { u"4"_s, u"7/3/2026"_s, u"21:10:00"_s, u"ΕΠΙΣΤΡΟΦΗ"_s, u"ΕΠΙΣΤΡΟΦΗ"_s, u"0045678"_s,
               u"ΕΠΙΣΤΡΟΦΗ"_s, u"1780"_s, u"300"_s },
         });
    // The history and every other file on disk, to compare after the export.
    Changeset changes;
    changes.addTable(SalesHistoryTable::descriptor(), history);
    // The rows were only in memory until now. Committing them puts the history in its file, so a
    // later write by the export would show up in the comparison.
    DataStore(folders.dataDir()).commit(changes);
    const QMap<QString, QByteArray> before = filesIn(folders.dataDir());
    // Guards the final comparison, which would say nothing about the history if its file were not
    // in the folder.
    QVERIFY(before.contains(SalesHistoryTable::descriptor().file));

    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    showTab(p, HistoryTabIndex, 0);
    auto *view = p.control<GridView>(u"istorikogrid"_s);
    QHeaderView *header = view->horizontalHeader();
    // The point is ten pixels inside the section, clear of the border where a press would resize
    // the column. It is relative to the header's viewport, so the clicks must be sent there.
    const QPoint salesHeader(header->sectionViewportPosition(SalesHistoryTable::Sales) + 10,
                             header->height() / 2);
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, salesHeader);

    const QString path = target.filePath(filter.startsWith(u"CSV") ? u"ΙΣΤΟΡΙΚΟ.csv"_s : u"ΙΣΤΟΡΙΚΟ.xlsx"_s);
    answerExportDialog(filter, path);
    pickExport(p, u"istorikogrid"_s, u"PopupMenu3"_s, u"istorikogridExport"_s);
    QTRY_VERIFY(QFileInfo::exists(path));

    QStringList exported;
    if (filter.startsWith(u"CSV")) {
        const QList<QStringList> rows = csvRows(readExport(u"csv"_s, path));
        // Four rows and the titles make five; a missing or extra line is caught before rows are
        // picked out by position.
        QCOMPARE(rows.size(), 1 + numbers.size());
        QCOMPARE(rows.first().first(), u"Α.Α"_s);
        for (const QStringList &row : rows.mid(1))
            exported << row.first();
        // Money with a decimal comma, words as they are.
        const QStringList third = rows.at(1 + int(numbers.indexOf(u"3"_s)));
        // The row of number 3 is found by its place in the expected order: place 0, so row 1, when
        // ascending, and place 2, so row 3, when descending. Its last two cells are 2080,
        // unchanged, and 9.5 written as 9,5.
        QCOMPARE(third.mid(7), (QStringList { u"2080"_s, u"9,5"_s }));
    } else {
        const QList<QStringList> rows = workbookCells(readExport(u"xlsx"_s, path));
        QCOMPARE(rows.size(), 1 + numbers.size());
        // Cuts the kind off at the first colon, so "number:3" becomes "3" and compares with the
        // same list as the CSV.
        for (const QStringList &row : rows.mid(1))
            exported << row.first().section(u':', 1);
        const QStringList second = rows.at(1 + int(numbers.indexOf(u"2"_s)));
        // A pack sale has words where a closing has amounts, and they stay text while 2100.5 in
        // the same row is a number. The blank sales cell must be a truly empty cell, not empty
        // text or zero.
        QCOMPARE(second,
                 (QStringList { u"number:2"_s, u"date:2026-03-06"_s, u"time:10:02:00"_s, u"text:ΠΩΛΗΣΗ"_s,
                                u"text:ΟΛΟΚΛΗΡΟ"_s, u"text:ΠΩΛΗΣΗ"_s, u"text:ΟΛΟΚΛΗΡΟ"_s, u"number:2100.5"_s,
                                u"empty:"_s }));
        const QStringList first = rows.at(1 + int(numbers.indexOf(u"1"_s)));
        // The mark μ.μ. means afternoon, so 9:00:05 has to be stored as 21:00:05.
        QCOMPARE(first.mid(0, 3), (QStringList { u"number:1"_s, u"date:2026-03-05"_s, u"time:21:00:05"_s }));
        const QStringList fourth = rows.at(1 + int(numbers.indexOf(u"4"_s)));
        // A return has a pack number in the column where a closing has a count, so here the value
        // must stay text to keep its zeros.
        QCOMPARE(fourth.at(SalesHistoryTable::ClosedPacks), u"text:0045678"_s);
    }
    QCOMPARE(exported, numbers);
    // The table keeps its order, and no data file changed.
    QCOMPARE(history.cell(SalesHistoryTable::Number, 1), u"1"_s);
    QCOMPARE(filesIn(folders.dataDir()), before);
}

// A read-only mount refuses the write even to root, which folder permissions would not. The export
// must then report one error in Greek, log the reason, and leave nothing behind.
void TestExports::unwritableFolderShowsTheError()
{
    Tmpfs disk(1024 * 1024);
    // Where the system does not let the test mount a disk it is skipped with the reason, not
    // failed.
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.problem()));
    // Read-only from here on, so the empty listing at the end shows that no partial file got
    // through.
    QVERIFY(disk.remountReadOnly());
    TempFolders folders;
    Program p(folders);
    fill(p.context.data.closedPacks,
         { { u"1"_s, u"0123"_s, u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, u"0045678"_s, u"2"_s, u"300"_s, u"01/03/2026"_s,
             u"7"_s } });
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    showTab(p, ClosedTabIndex);
    const QMap<QString, QByteArray> before = filesIn(folders.dataDir());

    // Both writers must fail the same way. The expected warning is announced before each export
    // because Qt Test also fails the test when an announced message never arrives.
    for (const QString &filter : { u"CSV (*.csv)"_s, u"Excel (*.xlsx)"_s }) {
        // Emptied for each type, so the count of one below belongs to this export alone.
        p.messenger.errors.clear();
        const QString path = disk.path() + u"ΚΛΕΙΣΤΑ"_s;
        // The system's reason goes to the log (through the program's message handler).
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^export failed: .*ΚΛΕΙΣΤΑ\\.(csv|xlsx): .*\\(.+\\)$"_s));
        answerExportDialog(filter, path);
        pickExport(p, u"kleistagrid"_s, u"PopupMenu2"_s, u"kleistagridExport"_s);
        QTRY_COMPARE(p.messenger.errors.size(), 1);
        const QString error = p.messenger.errors.first();
        QVERIFY2(error.startsWith(u"Η ΕΞΑΓΩΓΗ ΔΕΝ ΕΓΙΝΕ: "), qPrintable(error));
        QVERIFY2(error.contains(u"δεν ανοίγει για εγγραφή"), qPrintable(error));
        // Greek but for the file's name and the log's.
        const QString file
            = QDir::toNativeSeparators(path + (filter.startsWith(u"CSV") ? u".csv"_s : u".xlsx"_s));
        QCOMPARE(latinWords(error, { file, u"velkaro.log"_s }), QStringList());
    }
    // Nothing written there, no temporary left, and the data folder as it was.
    QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(filesIn(folders.dataDir()), before);
}

void TestExports::existingFileIsReplacedOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("ΝΑΙ") << true;
    QTest::newRow("ΟΧΙ") << false;
}

// The program asks through the messenger, which here notes the question and gives the answer set
// beforehand. ΝΑΙ must replace the whole file and ΟΧΙ must leave the old bytes.
void TestExports::existingFileIsReplacedOnlyWhenAsked()
{
    QFETCH(bool, answer);
    TempFolders folders;
    QTemporaryDir target;
    Program p(folders);
    fill(p.context.data.shiftStatistics, { { u"0123"_s, u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, u"2"_s, u"14"_s } });
    const QString path = target.filePath(u"ΒΑΡΔΙΑ.csv"_s);
    // The old content shares nothing with the export, so a file left alone cannot be mistaken for
    // one replaced.
    QVERIFY(writeFile(path, "ΠΑΛΙΟ"_ba));
    p.messenger.nextAnswer = answer;
    answerExportDialog(u"CSV (*.csv)"_s, path);
    // There is no waiting after this: the dialog must have been answered and the file written by
    // the time trigger() returns. The timer from the line above does that from within the dialog's
    // event loop.
    p.control<QAction>(u"statistikagridExport"_s)->trigger();

    QCOMPARE(p.messenger.questions,
             QStringList {
                 u"ΤΟ ΑΡΧΕΙΟ %1 ΥΠΑΡΧΕΙ ΗΔΗ. ΝΑ ΑΝΤΙΚΑΤΑΣΤΑΘΕΙ;"_s.arg(QDir::toNativeSeparators(path)) });
    // Compared byte for byte, which fixes the UTF-8 byte order mark at the start, the semicolons,
    // and the CR LF after every line including the last.
    if (answer)
        QCOMPARE(readFile(path),
                 "\xEF\xBB\xBFΚΩΔΙΚΟΣ;ΠΕΡΙΓΡΑΦΗ;ΑΞΙΑ;ΤΕΜΑΧΙΑ\r\n0123;ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ;2;14\r\n"_ba);
    else
        QCOMPARE(readFile(path), "ΠΑΛΙΟ"_ba);
    QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList { u"ΒΑΡΔΙΑ.csv"_s });
}

void TestExports::chartExports_data()
{
    QTest::addColumn<QString>("filter");
    // Exported at once after the tab's first opening, or after its page was chosen again.
    QTest::addColumn<bool>("atFirstOpening");
    QTest::newRow("PDF") << u"PDF (*.pdf)"_s << false;
    QTest::newRow("PNG") << u"PNG (*.png)"_s << false;
    QTest::newRow("PDF at the first opening") << u"PDF (*.pdf)"_s << true;
    QTest::newRow("PNG at the first opening") << u"PNG (*.png)"_s << true;
}

// Exports the daily sales chart and examines the result from outside the program: the PDF with
// command line tools, the PNG pixel by pixel.
void TestExports::chartExports()
{
    QFETCH(QString, filter);
    QFETCH(bool, atFirstOpening);
    TempFolders folders;
    QTemporaryDir target;
    Program p(folders);
    // Two closings on two days, with sales of 120 and 80, give the chart two points and so a line
    // to look for.
    fill(p.context.data.salesHistory,
         { { u"1"_s, u"5/3/2026"_s, u"21:00:00"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"120"_s },
           { u"2"_s, u"6/3/2026"_s, u"21:00:00"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"80"_s } });
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    auto *charts = p.control<QTabWidget>(u"LMDPageControl3"_s);
    if (atFirstOpening) {
        // The tab opens on the daily sales, which are shown drawn.
        clickTab(p.control<QTabWidget>(u"LMDPageControl1"_s), StatisticsTabIndex);
        QCOMPARE(charts->tabText(charts->currentIndex()), u"ΠΩΛΗΣΕΙΣ ΓΕΝΙΚΟ"_s);
    } else {
        showTab(p, StatisticsTabIndex);
        // The tab opens on the daily sales, and setting a QTabWidget to its current page signals
        // no change. Going to page 0 first makes the return to page 2 a real one.
        charts->setCurrentIndex(0);
        charts->setCurrentIndex(2); // the daily sales, drawn
    }
    auto *button = p.control<QPushButton>(u"exportButton"_s);
    QCOMPARE(button->text(), u"ΕΞΑΓΩΓΗ"_s);
    // The button must open the very menu that holds the export items, not a second one.
    QCOMPARE(button->menu(), p.control<QMenu>(u"exportMenu"_s));

    QStringList filters;
    answerExportDialog(filter, target.filePath(u"ΓΡΑΦΗΜΑ"_s), &filters);
    child<QAction>(button->menu(), u"chartExport"_s)->trigger();
    const bool pdf = filter.startsWith(u"PDF");
    const QString path = target.filePath(pdf ? u"ΓΡΑΦΗΜΑ.pdf"_s : u"ΓΡΑΦΗΜΑ.png"_s);
    QTRY_VERIFY(QFileInfo::exists(path));
    QCOMPARE(filters, (QStringList { u"PDF (*.pdf)"_s, u"PNG (*.png)"_s }));
    QCOMPARE(p.messenger.errors, QStringList());

    if (pdf) {
        // Needs pdfinfo on the host, and pdftotext further down; each gets 30 seconds.
        const HostRun info = hostRun(u"pdfinfo"_s, { hostPath(path) }, {}, {}, {}, 30000);
        QVERIFY(info.finished);
        const QString details = QString::fromUtf8(info.output);
        // The chart must fit one page. The text checked next is the chart's tab caption, expected
        // among the document's details.
        QVERIFY2(details.contains(QRegularExpression(u"Pages:\\s+1\\n"_s)), qPrintable(details));
        QVERIFY2(details.contains(u"ΠΩΛΗΣΕΙΣ ΓΕΝΙΚΟ"), qPrintable(details));
        // The dash makes pdftotext write to standard output. It finds words only where the PDF
        // holds real text, so a chart pasted in as a picture would fail here.
        const HostRun text = hostRun(u"pdftotext"_s, { hostPath(path), u"-"_s }, {}, {}, {}, 30000);
        QVERIFY(text.finished);
        const QString words = QString::fromUtf8(text.output);
        // The chart's title and a date under its points, as text; the axis wraps a date label over
        // lines where the font's widths say it must (at "/"), which differ a little from system
        // to system.
        QVERIFY2(words.contains(u"ΠΩΛΗΣΕΙΣ ΚΑΤΑΧΩΡΗΜΕΝΩΝ ΗΜΕΡΩΝ"), qPrintable(words));
        // With line breaks removed, a label wrapped as "5/3/" and "26" reads 5/3/26 again.
        QVERIFY2(QString(words).remove(u'\n').contains(u"5/3/26"), qPrintable(words));
    } else {
        const QImage image(path);
        QVERIFY(!image.isNull());
        // One picture pixel for each pixel of the chart view on screen.
        QCOMPARE(image.size(), p.control<QChartView>(u"Chart2"_s)->size());
        // A drawing, not a blank picture: the line is there in its colour.
        QSet<QRgb> colours;
        int linePixels = 0;
        const QRgb line
            = qobject_cast<QLineSeries *>(p.control<QChartView>(u"Chart2"_s)->chart()->series().value(0))
                  ->color()
                  .rgb();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                colours.insert(pixel);
                // Adds 1 for a pixel of exactly the line's opaque colour. Edge pixels blended with
                // the background by smoothing do not count.
                linePixels += pixel == line;
            }
        }
        // A blank picture would have a single colour. The limits are low, so small differences in
        // fonts and smoothing between systems do not matter.
        QVERIFY(colours.size() > 10);
        QVERIFY2(linePixels > 20, qPrintable(QString::number(linePixels)));
    }
}

// QTEST_MAIN provides the QApplication that the widgets need. The moc file is included at the end
// because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_MAIN(TestExports)
#include "tst_exports.moc"
