/*
 * Drives the whole program through its window on temporary folders and checks the history page:
 * the grids of sales, receptions, till shifts and corrections. Records either go into the tables
 * in memory once the Program stands, or are committed to disk by a prepare function before the
 * Program is built on the same folder. The tests then click and type as an operator would, and
 * compare what the view shows with the table behind it, the saved file, or the messages caught by
 * the fixture. Table, model and view count rows differently, so the tests keep the three kinds of
 * index apart. The program's clock is set by hand wherever a new row's time is checked.
 */
#include "ProgramFixture.h"
#include "agency/AgencyData.h"
#include "agency/DataLoader.h"
#include "closed/tables/ReceptionHistoryTable.h"
#include "closing/tables/ShiftTillTable.h"
#include "corrections/tables/CorrectionsTable.h"
#include "history/HistoryEditing.h"
#include "history/tables/SalesHistoryTable.h"
#include "history/ui/HistoryTab.h"
#include "model/SessionState.h"
#include "model/ui/GridView.h"
#include "model/ui/TableModel.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Qt Test runs a slot once for every row added by the slot of the same name ending in _data, and
// the body reads the row's values with QFETCH. The column names there must match the fetched
// variable names and types.
class TestHistoryTab : public QObject
{
    Q_OBJECT

private slots:
    void editingFollowsTheSettings_data();
    void editingFollowsTheSettings();
    void rightClickIsNoCellClick();
    void trimAsksFirst_data();
    void trimAsksFirst();
    void headerSortShowsOnly();
    void historyTabOpensOnTheNewestRows();
    void timesShowWhole_data();
    void timesShowWhole();
    void newTimesAsTheSystemWritesThem_data();
    void newTimesAsTheSystemWritesThem();
    void tillTabTellsWhoWasShort();
    void correctionsShowNewestFirst();
    void handEditReachesTheRecordWithTheNextClosing();
};

namespace {

// Fills @p history with numbered records of total 1000. The other columns stay blank, which
// editingFollowsTheSettings relies on when it expects an untouched cell to be empty.
void fillHistory(Table &history, int rows)
{
    // Row 0 holds the header, so records start at row 1 and a table of 40 records has a rowCount()
    // of 41.
    history.setRowCount(1 + rows);
    for (int r = 1; r <= rows; ++r) {
        history.setCell(SalesHistoryTable::Number, r, QString::number(r));
        history.setCell(SalesHistoryTable::Total, r, u"1000"_s);
    }
}

/// Both histories on disk as a Greek system writes them, with its 12-hour times.
void prepareTwelveHourHistories(const QString &dataDir)
{
    // Hand editing is switched on here because the "an edit" case of timesShowWhole types into a
    // cell; with "0" the model would refuse the text.
    prepareOneGameAgency(dataDir, { { SettingsRow::ManualHistory, u"1"_s } }, true);
    DataStore store(dataDir);
    Table sales(u"istorikogrid"_s);
    SalesHistoryTable::descriptor().design(sales);
    // One morning and one evening closing, so both half-day markers are on show, each with a
    // one-digit hour. A later time with a two-digit hour is therefore wider than either.
    const QList<QStringList> closings {
        { u"1"_s, u"5/3/2026"_s, u"9:00:53 π.μ."_s, u"1"_s, u"100"_s, u"0"_s, u"0"_s, u"100"_s, u"0"_s },
        { u"2"_s, u"5/3/2026"_s, u"9:00:32 μ.μ."_s, u"1"_s, u"80"_s, u"0"_s, u"0"_s, u"80"_s, u"20"_s }
    };
    sales.replaceDataRows(closings);
    Changeset changes;
    changes.addTable(SalesHistoryTable::descriptor(), sales);
    Table receptions(u"paralavigrid"_s);
    ReceptionHistoryTable::descriptor().design(receptions);
    receptions.replaceDataRows({ { u"1"_s, u"05/03/2026"_s, u"9:00:32 μ.μ."_s, u"0123"_s, u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s,
                                   u"0000005"_s, u"2"_s, QString() } });
    // Both histories go into one changeset, so a single commit writes them. The caller builds the
    // Program after this, so that it starts with these rows.
    changes.addTable(ReceptionHistoryTable::descriptor(), receptions);
    store.commit(changes);
}

/// Every text of @p column that @p view shows is whole: the column is at least as wide as Qt's
/// own measure of the cells in view (the one a double click on the header's edge applies), and
/// no narrower than designed.
void verifyShownWhole(const GridView *view, int column, int designed)
{
    // Measured on a hidden page the check would mean little, as the size hint looks at the cells
    // in view. A failure here or below leaves this helper only; the calling test runs on, already
    // marked as failed.
    QVERIFY2(view->isVisible(), qPrintable(view->objectName()));
    // Public where Qt declares it, in the item view.
    const int needed = static_cast<const QAbstractItemView *>(view)->sizeHintForColumn(column);
    // The failure text names the grid and both widths, for example "istorikogrid: 60 < 72".
    QVERIFY2(view->columnWidth(column) >= needed,
             qPrintable(u"%1: %2 < %3"_s.arg(view->objectName()).arg(view->columnWidth(column)).arg(needed)));
    QVERIFY(view->columnWidth(column) >= designed);
}

/// Types @p text into @p widget a key at a time, Greek letters too (QTest::keyClicks takes
/// Latin-1 only).
void type(QWidget *widget, const QString &text)
{
    // The character travels in the event's text, which is what a line edit inserts, so the key
    // code can stay unknown. Keys that act by their code, such as Return, have to be sent with
    // QTest::keyClick instead.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

/// The texts @p view shows in @p column.
QStringList shownTexts(const GridView *view, int column)
{
    QStringList texts;
    // Reads the view's own model, so the texts come in the order shown, sorted or reversed, and
    // include rows scrolled out of sight. The header row is not among them.
    for (int r = 0; r < view->model()->rowCount(); ++r)
        texts << view->model()->index(r, column).data().toString();
    return texts;
}

} // namespace

// The column carries the value for SettingsRow::ManualHistory, "1" or "0".
void TestHistoryTab::editingFollowsTheSettings_data()
{
    QTest::addColumn<QString>("row6");
    QTest::newRow("allowed") << u"1"_s;
    QTest::newRow("not allowed") << u"0"_s;
}

// With hand editing off, choosing a cell disables saving and the model refuses new text; with it
// on, the edit lands in the table and can be saved.
void TestHistoryTab::editingFollowsTheSettings()
{
    QFETCH(QString, row6);
    TempFolders folders;
    Program p(folders);
    fillHistory(p.context.data.salesHistory, 3);
    p.context.data.settings.setValue(SettingsRow::ManualHistory, row6);
    auto *view = p.control<GridView>(u"istorikogrid"_s);
    auto *save = p.window->findChild<QAction *>(u"A1"_s);
    // Saving is offered at the start under either setting; the next line, which makes a cell
    // current, is what brings the setting into play.
    QVERIFY(save->isEnabled());
    view->setCurrentIndex(view->viewIndex(2, 4));

    const bool allowed = row6 == u"1";
    QCOMPARE(save->isEnabled(), allowed);
    // Three ways to name the same cell: the view takes table row 2, the model counts records from
    // 0 and so takes row 1, and Table::cell takes the column first, as in cell(4, 2).
    const QModelIndex cell = view->tableModel()->index(1, 4);
    // setData reports a refusal by returning false, and the comparison after it makes sure that
    // the table was left blank as well.
    QCOMPARE(view->tableModel()->setData(cell, u"999"_s, Qt::EditRole), allowed);
    QCOMPARE(p.context.data.salesHistory.cell(4, 2), allowed ? u"999"_s : QString());
    if (allowed) {
        save->trigger();
        QVERIFY(QFileInfo::exists(folders.dataPath(SalesHistoryTable::descriptor().file)));
    }
}

// A left click on a cell disables saving while hand editing is off. The test shows that a right
// click at the same point does not count as one.
void TestHistoryTab::rightClickIsNoCellClick()
{
    TempFolders folders;
    Program p(folders);
    fillHistory(p.context.data.salesHistory, 3);
    // Only with "0" can the two clicks be told apart; with "1" saving would stay enabled after
    // both.
    p.context.data.settings.setValue(SettingsRow::ManualHistory, u"0"_s);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    p.window->findChild<QTabWidget *>(u"LMDPageControl1"_s)->setCurrentIndex(3);
    child<QTabWidget>(p.window.get(), u"LMDPageControl2"_s)->setCurrentIndex(0);
    auto *view = p.control<GridView>(u"istorikogrid"_s);
    auto *save = p.window->findChild<QAction *>(u"A1"_s);
    // Taken after the page is shown, since the rectangle depends on the laid-out grid. It is in
    // viewport coordinates, which is why the left click below goes to viewport().
    const QPoint cell = view->visualRect(view->viewIndex(2, SalesHistoryTable::Total)).center();

    // Opening the menu is no click on a cell: saving is offered as at the start.
    rightClick(view, cell);
    auto *menu = p.window->findChild<QMenu *>(u"PopupMenu3"_s);
    QVERIFY(menu->isVisible());
    QVERIFY(save->isEnabled());
    // An open popup takes mouse input, and the next click is meant for the grid.
    menu->close();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
    QVERIFY(!save->isEnabled());
}

// The "not allowed" row answers yes on purpose: its 40 rows must survive because of the setting
// alone. With the setting on, the answer decides between 40 rows and 29, that is 11 removed.
void TestHistoryTab::trimAsksFirst_data()
{
    QTest::addColumn<QString>("row23");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("not allowed") << u"0"_s << true << 40;
    QTest::newRow("ΟΧΙ") << u"1"_s << false << 40;
    QTest::newRow("ΝΑΙ") << u"1"_s << true << 29;
}

void TestHistoryTab::trimAsksFirst()
{
    QFETCH(QString, row23);
    QFETCH(bool, answer);
    QFETCH(int, rowsAfter);
    TempFolders folders;
    Program p(folders);
    fillHistory(p.context.data.salesHistory, 40);
    p.context.data.settings.setValue(SettingsRow::HistoryDeletion, row23);
    // The answer has to be in place before the action is triggered, because the question is asked
    // and answered within trigger().
    p.messenger.nextAnswer = answer;
    auto *menu = p.window->findChild<QMenu *>(u"PopupMenu3"_s);
    auto *trim = p.window->findChild<QAction *>(u"N19"_s);
    // Emits the signal without opening the menu, so whatever is connected to it sets the state of
    // the actions and no popup is left on the screen.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QCOMPARE(trim->isEnabled(), row23 == u"1");
    QCOMPARE(p.window->findChild<QAction *>(u"N20"_s)->isEnabled(), row23 == u"1");
    if (trim->isEnabled())
        trim->trigger();
    // One question when trimming is allowed, whichever way it is answered, and none when it is
    // not.
    QCOMPARE(p.messenger.questions.size(), row23 == u"1" ? 1 : 0);
    QCOMPARE(p.context.data.salesHistory.rowCount() - 1, rowsAfter);
    // The file appears only in the case that removed rows: trimming saves by itself, while a "no"
    // or a disabled action writes nothing.
    QCOMPARE(QFileInfo::exists(folders.dataPath(SalesHistoryTable::descriptor().file)), rowsAfter == 29);
}

// Sorting by a column changes what the view shows and nothing else: the table, the file saved
// meanwhile and the order after a change of tab stay as entered.
void TestHistoryTab::headerSortShowsOnly()
{
    TempFolders folders;
    Program p(folders);
    Table &history = p.context.data.salesHistory;
    fillHistory(history, 4);
    // Chosen so that text order and number order differ: as text "100" comes before "20" and "20"
    // before "9,5", while by value 9,5 is the smallest.
    const QStringList sales { u"20"_s, QString(), u"100"_s, u"9,5"_s };
    for (int r = 1; r <= 4; ++r)
        history.setCell(SalesHistoryTable::Sales, r, sales[r - 1]);
    auto *view = p.control<GridView>(u"istorikogrid"_s);
    view->sortByColumn(SalesHistoryTable::Sales, Qt::AscendingOrder);
    QStringList shown;
    for (int r = 0; r < 4; ++r)
        shown << view->model()->index(r, SalesHistoryTable::Sales).data().toString();
    // Numbers by value, the blank cell last.
    QCOMPARE(shown, (QStringList { u"9,5"_s, u"20"_s, u"100"_s, QString() }));
    // The table and its file keep the order of entry.
    QCOMPARE(history.cell(SalesHistoryTable::Sales, 1), u"20"_s);
    // Saved while the view is still sorted, then read back from disk: had the save followed the
    // view, row 1 would hold "9,5" instead of "20".
    p.window->findChild<QAction *>(u"A1"_s)->trigger();
    Table saved(u"saved"_s);
    LoadReport report;
    DataLoader::loadTable(saved, folders.dataPath(SalesHistoryTable::descriptor().file), report);
    QCOMPARE(saved.cell(SalesHistoryTable::Sales, 1), u"20"_s);

    // Another tab and back: in Α.Α order again.
    auto *tabs = p.window->findChild<QTabWidget *>(u"LMDPageControl1"_s);
    // Leaving first is needed, as setCurrentIndex emits no change when the page is already the
    // current one, and coming back is what resets the order.
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(3);
    QCOMPARE(view->model()->index(0, SalesHistoryTable::Sales).data().toString(), u"20"_s);
}

void TestHistoryTab::historyTabOpensOnTheNewestRows()
{
    TempFolders folders;
    Program p(folders);
    fillHistory(p.context.data.salesHistory, 40);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    auto *tabs = p.window->findChild<QTabWidget *>(u"LMDPageControl1"_s);
    tabs->setCurrentIndex(3);
    child<QTabWidget>(p.window.get(), u"LMDPageControl2"_s)->setCurrentIndex(0);
    auto *view = p.control<GridView>(u"istorikogrid"_s);
    // The sales grid is now the inner page in front, so this second arrival is the one that has to
    // scroll it to its end.
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(3);
    // The point lies in the topmost cell in view. With table row 16 there, the 25 rows from 16 to
    // 40 run down to the newest one.
    QCOMPARE(view->tableRowAt(view->indexAt(QPoint(5, 5))), 16);
}

// An empty change checks just the widths at start; the other rows go on to add or edit a time
// after that.
void TestHistoryTab::timesShowWhole_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("at start") << QString();
    QTest::newRow("a reception") << u"reception"_s;
    QTest::newRow("a closing") << u"closing"_s;
    QTest::newRow("an edit") << u"edit"_s;
}

// Time columns must fit their texts when the page first opens and again after a wider time arrives
// by reception, closing or hand edit. They may grow beyond the designed width but not fall below
// it.
void TestHistoryTab::timesShowWhole()
{
    QFETCH(QString, change);
    TempFolders folders;
    prepareTwelveHourHistories(folders.dataDir());
    Program p(folders);
    // A system whose long time has two-digit hours and the half of the day.
    DateFormats formats = p.context.session.dateFormats();
    // Two-digit hours and a half-day marker make the new time longer than the stored ones:
    // 22:58:58 becomes 10:58:58 with its marker, against 9:00:32 with the same kind of marker.
    formats.longTime = u"hh:mm:ss AP"_s;
    p.context.session.setDateFormats(formats);
    p.clock.set(QDateTime(QDate(2026, 3, 7), QTime(22, 58, 58)));
    // A desktop font a little larger than the one the widths were laid out for.
    QFont font = p.window->font();
    font.setPointSize(11);
    p.window->setFont(font);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    auto *tabs = p.control<QTabWidget>(u"LMDPageControl1"_s);
    auto *histories = p.control<QTabWidget>(u"LMDPageControl2"_s);
    auto *sales = p.control<GridView>(u"istorikogrid"_s);
    auto *receptions = p.control<GridView>(u"paralavigrid"_s);
    const int salesTime = SalesHistoryTable::Time;
    const int receptionTime = ReceptionHistoryTable::Time;
    // The designed width serves as the lower bound in verifyShownWhole, so a column shrunk to a
    // short text would fail too.
    const int salesDesigned = SalesHistoryTable::descriptor().widths.at(salesTime);
    const int receptionDesigned = ReceptionHistoryTable::descriptor().widths.at(receptionTime);

    clickTab(tabs, 3);
    // The history page opens on the receptions, inner page 1, so these are measured before the
    // click that brings up the sales on page 0.
    QCOMPARE(histories->tabText(histories->currentIndex()), u"ΙΣΤΟΡΙΚΟ ΠΑΡΑΛΑΒΗΣ"_s);
    QCOMPARE(shownTexts(receptions, receptionTime), QStringList { u"9:00:32 μ.μ."_s });
    verifyShownWhole(receptions, receptionTime, receptionDesigned);
    verifyShownWhole(receptions, ReceptionHistoryTable::Description,
                     ReceptionHistoryTable::descriptor().widths.at(ReceptionHistoryTable::Description));
    clickTab(histories, 0);
    QCOMPARE(shownTexts(sales, salesTime), (QStringList { u"9:00:53 π.μ."_s, u"9:00:32 μ.μ."_s }));
    verifyShownWhole(sales, salesTime, salesDesigned);

    if (change.isEmpty())
        return;
    // Built with the same format and system locale as the program's new times, so the expected
    // text follows the language of the machine running the test.
    const QString later = QLocale::system().toString(QTime(22, 58, 58), u"hh:mm:ss AP"_s);
    const QFontMetrics metrics(sales->font());
    // The new text is the longest: the columns fitted to the old ones are too narrow for it.
    QVERIFY(metrics.horizontalAdvance(later) > metrics.horizontalAdvance(u"9:00:32 μ.μ."_s));
    if (change == u"reception") {
        clickTab(tabs, 2);
        auto *field = p.control<QLineEdit>(u"Edit2"_s);
        QTest::keyClicks(field, u"0123000000700042"_s);
        QTest::keyClick(field, Qt::Key_Return);
        clickTab(tabs, 3);
        clickTab(histories, 1);
        // Two rows: the one from disk, unchanged in its old form, and the new one after it.
        QCOMPARE(shownTexts(receptions, receptionTime), (QStringList { u"9:00:32 μ.μ."_s, later }));
        verifyShownWhole(receptions, receptionTime, receptionDesigned);
    } else if (change == u"closing") {
        clickTab(tabs, 1);
        auto *field = p.control<QLineEdit>(u"Edit1"_s);
        QTest::keyClicks(field, u"0123000000109942"_s);
        QTest::keyClick(field, Qt::Key_Return);
        // The typed code alone does not close the shift; this click does, and the history then has
        // a third row.
        QTest::mouseClick(p.control<QPushButton>(u"LMDButton1"_s), Qt::LeftButton);
        clickTab(tabs, 3);
        QCOMPARE(shownTexts(sales, salesTime).size(), 3);
        QCOMPARE(shownTexts(sales, salesTime).constLast(), later);
        verifyShownWhole(sales, salesTime, salesDesigned);
    } else {
        // Typed into the cell in view, as the operator corrects a time by hand.
        QTest::mouseClick(sales->viewport(), Qt::LeftButton, {},
                          sales->visualRect(sales->viewIndex(1, salesTime)).center());
        // The first character goes to the grid and opens the cell's editor. It is the digit "1" of
        // the hour 10, so keyClicks can send it, while the rest may hold Greek letters and needs
        // type().
        QTest::keyClicks(sales, later.left(1));
        QWidget *editor = QApplication::focusWidget();
        // Makes sure that an editor really opened and took the focus; otherwise the remaining
        // characters would be sent to the grid itself.
        QVERIFY(editor && editor != sales);
        type(editor, later.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits the text on its next pass.
        QTRY_COMPARE(shownTexts(sales, salesTime).constFirst(), later);
        verifyShownWhole(sales, salesTime, salesDesigned);
    }
    // Joined into the failure text, so a failed run shows which error the operator would have
    // seen.
    QVERIFY2(p.messenger.errors.isEmpty(), qPrintable(p.messenger.errors.join(u'\n')));
}

void TestHistoryTab::newTimesAsTheSystemWritesThem_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a reception") << u"reception"_s;
    QTest::newRow("a closing") << u"closing"_s;
}

// Unlike timesShowWhole, this leaves the program's date formats alone and reads the table rather
// than the view, so it checks the text that is stored.
void TestHistoryTab::newTimesAsTheSystemWritesThem()
{
    QFETCH(QString, change);
    TempFolders folders;
    prepareTwelveHourHistories(folders.dataDir());
    Program p(folders);
    p.clock.set(QDateTime(QDate(2026, 3, 7), QTime(22, 58, 58)));
    // In the system's own long time: a Greek system (Windows' "h:mm:ss tt") writes its marker
    // in small letters, as the times already in the histories have it; an English Windows
    // writes "PM"; the C locale 24 hours.
    const QLocale system = QLocale::system();
    // Greek is asked for first because its format can hold the half-day marker too and would
    // otherwise fall into the "PM" case. In the 12-hour cases 22:58:58 becomes 10:58:58.
    const QString expected = system.language() == QLocale::Greek                        ? u"10:58:58 μ.μ."_s
        : system.timeFormat(QLocale::LongFormat).contains(u"AP"_s, Qt::CaseInsensitive) ? u"10:58:58 PM"_s
                                                                                        : u"22:58:58"_s;
    auto *tabs = p.control<QTabWidget>(u"LMDPageControl1"_s);
    if (change == u"reception") {
        clickTab(tabs, 2);
        auto *field = p.control<QLineEdit>(u"Edit2"_s);
        QTest::keyClicks(field, u"0123000000700042"_s);
        QTest::keyClick(field, Qt::Key_Return);
        // Row 2, because the prepared reception holds row 1. In the closing case below two rows
        // are prepared, so the new one is row 3.
        QCOMPARE(p.context.data.receptionHistory.rowTexts(2).at(ReceptionHistoryTable::Time), expected);
    } else {
        clickTab(tabs, 1);
        auto *field = p.control<QLineEdit>(u"Edit1"_s);
        QTest::keyClicks(field, u"0123000000109942"_s);
        QTest::keyClick(field, Qt::Key_Return);
        QTest::mouseClick(p.control<QPushButton>(u"LMDButton1"_s), Qt::LeftButton);
        QCOMPARE(p.context.data.salesHistory.rowTexts(3).at(SalesHistoryTable::Time), expected);
    }
    QVERIFY2(p.messenger.errors.isEmpty(), qPrintable(p.messenger.errors.join(u'\n')));
}

namespace {

// Builds the record of one shift. @p time must have two-digit hours, such as "09:00:00", because
// it is also parsed as HH:mm:ss; "9:00:00" would not match.
ShiftTillTable::Closing closingOf(QDate day, const QString &time, const QString &name, const QString &counted,
                                  const QString &till)
{
    ShiftTillTable::Closing c;
    c.date = day.toString(u"d/M/yyyy"_s);
    c.time = time;
    c.operatorName = name;
    c.counted = counted;
    // An empty text leaves the till unset, which is not the same as a till of 0: an unset one
    // gives a blank difference and adds nothing to the operator's sum.
    if (!till.isEmpty())
        c.till = Money::parseEitherSeparator(till);
    c.at = QDateTime(day, QTime::fromString(time, u"HH:mm:ss"_s));
    return c;
}

/// Three shifts by two operators on disk: Μαρία short by 15, Γιώργος over by 2,5, Μαρία again
/// without the till's figure; and a record of two corrections.
void prepareShiftsAndCorrections(const QString &dataDir)
{
    prepareOneGameAgency(dataDir, {}, true);
    Table shifts(ShiftTillTable::descriptor().name);
    ShiftTillTable::descriptor().design(shifts);
    // The difference is till less counted: 105 - 120 = -15 here, and 202.5 - 200 = 2.5 for the
    // next shift.
    ShiftTillTable::append(shifts,
                           closingOf(QDate(2026, 3, 5), u"21:00:00"_s, u"ΜΑΡΙΑ"_s, u"120"_s, u"105"_s));
    ShiftTillTable::append(shifts,
                           closingOf(QDate(2026, 3, 6), u"21:05:00"_s, u"ΓΙΩΡΓΟΣ"_s, u"200"_s, u"202.5"_s));
    ShiftTillTable::append(shifts,
                           closingOf(QDate(2026, 3, 7), u"09:00:00"_s, u"ΜΑΡΙΑ"_s, u"80"_s, QString()));
    Table record(CorrectionsTable::descriptor().name);
    CorrectionsTable::descriptor().design(record);
    // In order: the moment, the operator, the action, the table, the rows before and the rows
    // after. A deletion leaves nothing after, so its last list is empty.
    CorrectionsTable::append(record,
                             { QDateTime(QDate(2026, 3, 6), QTime(18, 0)),
                               u"ΜΑΡΙΑ"_s,
                               u"ΔΙΑΓΡΑΦΗ ΙΣΤΟΡΙΚΟΥ"_s,
                               u"istorikogrid"_s,
                               { { u"1"_s, u"100"_s } },
                               {} },
                             DateFormats());
    // A correction has both sides: row 2 held 50 before and 40 after.
    CorrectionsTable::append(record,
                             { QDateTime(QDate(2026, 3, 7), QTime(10, 5)),
                               u"ΓΙΩΡΓΟΣ"_s,
                               u"ΔΙΟΡΘΩΣΗ ΙΣΤΟΡΙΚΟΥ ΠΩΛΗΣΕΩΝ"_s,
                               u"istorikogrid"_s,
                               { { u"2"_s, u"50"_s } },
                               { { u"2"_s, u"40"_s } } },
                             DateFormats());
    Changeset changes;
    changes.addTable(ShiftTillTable::descriptor(), shifts);
    changes.addTable(CorrectionsTable::descriptor(), record);
    DataStore(dataDir).commit(changes);
}

/// The header captions @p view shows, hidden columns left out.
QStringList shownHeader(const GridView *view)
{
    QStringList captions;
    // Runs over the model's columns, so the captions come in model order even if the sections were
    // moved on the screen.
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        if (!view->isColumnHidden(c))
            captions << view->model()->headerData(c, Qt::Horizontal).toString();
    }
    return captions;
}

QStringList lines(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

/// Whether the text of @p index is drawn in red.
bool drawnRed(const QModelIndex &index)
{
    // Asks the model, not the screen. A cell without a colour of its own counts as not red, and
    // the limits let dark and bright reds through: (200, 0, 0) passes, while black and orange
    // (255, 165, 0) do not.
    const QVariant colour = index.data(Qt::ForegroundRole);
    if (!colour.isValid())
        return false;
    const QColor c = colour.value<QBrush>().color();
    return c.red() > 150 && c.green() < 60 && c.blue() < 60;
}

/// @p text with the system's decimal separator in place of ",".
QString amount(QString text)
{
    // The text is a copy, so the caller's stays as it was. Where the separator is a point, "2,5"
    // becomes "2.5".
    return text.replace(u',', QLocale::system().decimalPoint());
}

/// Shows the window and, with clicks on the tabs, inner page @p page of "ΙΣΤΟΡΙΚΟ", whose tab
/// says @p caption.
void openHistoryPage(const Program &p, int page, const QString &caption)
{
    // A failed check in here returns from this helper alone, so the callers ask
    // QTest::currentTestFailed() and stop before they use a page that is not open.
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    clickTab(p.control<QTabWidget>(u"LMDPageControl1"_s), 3);
    auto *inner = p.control<QTabWidget>(u"LMDPageControl2"_s);
    // Checked before the click, so that a page moved to another position is reported by its
    // caption and not by a puzzling failure later on.
    QCOMPARE(inner->tabText(page), caption);
    clickTab(inner, page);
}

} // namespace

// Follows three stored shifts from disk to the till page: the differences, the red of a shortage,
// the sums for each operator, a row added while the page is open, and the refusal of edits.
void TestHistoryTab::tillTabTellsWhoWasShort()
{
    TempFolders folders;
    prepareShiftsAndCorrections(folders.dataDir());
    Program p(folders);
    openHistoryPage(p, 2, u"ΤΑΜΕΙΟ ΚΑΙ ΔΙΑΦΟΡΕΣ"_s);
    if (QTest::currentTestFailed())
        return;

    auto *view = p.control<GridView>(u"tameiogrid"_s);
    QVERIFY(view->isVisible());
    QCOMPARE(shownHeader(view),
             (QStringList { u"Α.Α"_s, u"ΗΜΕΡΟΜΗΝΙΑ"_s, u"ΩΡΑ"_s, u"ΧΕΙΡΙΣΤΗΣ"_s, u"ΠΩΛΗΣΕΙΣ ΜΕΤΡΗΣΗΣ"_s,
                            u"ΤΑΜΕΙΟ"_s, u"ΔΙΑΦΟΡΑ"_s, u"ΕΠΙΒΕΒΑΙΩΜΕΝΑ ΠΟΥΛΗΜΕΝΑ"_s }));
    QCOMPARE(shownTexts(view, ShiftTillTable::Operator),
             (QStringList { u"ΜΑΡΙΑ"_s, u"ΓΙΩΡΓΟΣ"_s, u"ΜΑΡΙΑ"_s }));
    // The third shift has no till figure, so its difference is blank and not 0 or -80.
    QCOMPARE(shownTexts(view, ShiftTillTable::Difference),
             (QStringList { u"-15"_s, amount(u"2,5"_s), QString() }));
    // Only the short shift's difference is red.
    const QAbstractItemModel *model = view->model();
    QVERIFY(drawnRed(model->index(0, ShiftTillTable::Difference)));
    QVERIFY(!drawnRed(model->index(1, ShiftTillTable::Difference)));
    QVERIFY(!drawnRed(model->index(2, ShiftTillTable::Difference)));
    // The shortage colours its own cell, not the whole row: the counted sales beside it keep their
    // usual colour.
    QVERIFY(!drawnRed(model->index(0, ShiftTillTable::Counted)));
    // As drawn on the screen, not only as the model says.
    const QImage drawn = view->viewport()->grab().toImage();
    // One red pixel anywhere in the cell is enough, as the strokes of the digits cover little of
    // it.
    const auto hasRedPixel = [&](int row) {
        const QRect cell = view->visualRect(model->index(row, ShiftTillTable::Difference));
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                // The grabbed image can be larger than the viewport on a scaled display. At a
                // factor of 2, a viewport 300 wide gives an image 600 wide, and x = 100 is read at
                // pixel 200.
                const QColor c = drawn.pixelColor(x * drawn.width() / view->viewport()->width(),
                                                  y * drawn.height() / view->viewport()->height());
                if (c.red() > 150 && c.green() < 80 && c.blue() < 80)
                    return true;
            }
        return false;
    };
    QVERIFY(hasRedPixel(0));
    QVERIFY(!hasRedPixel(1));

    // A line per operator over the rows shown; a shift without the till's figure adds nothing.
    auto *sums = p.control<QListWidget>(u"tameioOperatorSums"_s);
    QVERIFY(sums->isVisible());
    // ΓΙΩΡΓΟΣ comes first although ΜΑΡΙΑ closed the first shift, so the lines do not follow the
    // order of entry. Both of her shifts are counted, but her -15 comes from one, the other being
    // named as without a till.
    QCOMPARE(lines(sums),
             (QStringList { u"ΓΙΩΡΓΟΣ: 1 ΒΑΡΔΙΑ, ΔΙΑΦΟΡΑ +"_s + amount(u"2,5"_s),
                            u"ΜΑΡΙΑ: 2 ΒΑΡΔΙΕΣ (1 ΧΩΡΙΣ ΤΑΜΕΙΟ), ΔΙΑΦΟΡΑ -15"_s }));
    QVERIFY(!drawnRed(sums->model()->index(0, 0)));
    QVERIFY(drawnRed(sums->model()->index(1, 0)));

    // The next closing's row, as a closing appends it, shows at once, its sums with it.
    ShiftTillTable::append(p.context.data.shiftTill,
                           closingOf(QDate(2026, 3, 7), u"21:00:00"_s, QString(), u"90"_s, u"91"_s));
    // 91 - 90 = 1. Nothing asks the view to refresh: the append itself must reach the grid and the
    // sums, where an empty operator name gets a line of its own.
    QCOMPARE(shownTexts(view, ShiftTillTable::Difference).constLast(), u"1"_s);
    QCOMPARE(lines(sums),
             (QStringList { u"ΓΙΩΡΓΟΣ: 1 ΒΑΡΔΙΑ, ΔΙΑΦΟΡΑ +"_s + amount(u"2,5"_s),
                            u"ΜΑΡΙΑ: 2 ΒΑΡΔΙΕΣ (1 ΧΩΡΙΣ ΤΑΜΕΙΟ), ΔΙΑΦΟΡΑ -15"_s,
                            u"ΧΩΡΙΣ ΧΕΙΡΙΣΤΗ: 1 ΒΑΡΔΙΑ, ΔΙΑΦΟΡΑ +1"_s }));

    // Read-only: no cell takes an edit, whatever settings row 6 says.
    p.context.data.settings.setValue(SettingsRow::ManualHistory, u"1"_s);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(model->index(0, ShiftTillTable::Till)).center());
    // Model row 0 is table row 1, the shift with 105 in the till. The flag is checked first, then
    // typing is tried for real, and the table must still say 105.
    QVERIFY(!(model->flags(model->index(0, ShiftTillTable::Till)) & Qt::ItemIsEditable));
    QTest::keyClicks(view, u"120"_s);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(p.context.data.shiftTill.cell(ShiftTillTable::Till, 1), u"105"_s);
    QVERIFY(p.messenger.errors.isEmpty());
}

// Corrections are stored oldest first and shown the other way round. A header click may change
// that order until the operator leaves the page.
void TestHistoryTab::correctionsShowNewestFirst()
{
    TempFolders folders;
    prepareShiftsAndCorrections(folders.dataDir());
    Program p(folders);
    openHistoryPage(p, 3, u"ΑΛΛΑΓΕΣ"_s);
    if (QTest::currentTestFailed())
        return;
    auto *tabs = p.control<QTabWidget>(u"LMDPageControl1"_s);

    auto *view = p.control<GridView>(u"allagesgrid"_s);
    QVERIFY(view->isVisible());
    QCOMPARE(shownHeader(view),
             (QStringList { u"Α.Α"_s, u"ΗΜΕΡΟΜΗΝΙΑ"_s, u"ΩΡΑ"_s, u"ΧΕΙΡΙΣΤΗΣ"_s, u"ΕΝΕΡΓΕΙΑ"_s, u"ΠΙΝΑΚΑΣ"_s,
                            u"ΠΡΙΝ"_s, u"ΜΕΤΑ"_s }));
    QCOMPARE(shownTexts(view, CorrectionsTable::Number), (QStringList { u"2"_s, u"1"_s }));
    QCOMPARE(shownTexts(view, CorrectionsTable::Action),
             (QStringList { u"ΔΙΟΡΘΩΣΗ ΙΣΤΟΡΙΚΟΥ ΠΩΛΗΣΕΩΝ"_s, u"ΔΙΑΓΡΑΦΗ ΙΣΤΟΡΙΚΟΥ"_s }));
    // A changed row is shown as its cells joined by " | ", so the cells "2" and "50" read "2 |
    // 50".
    QCOMPARE(shownTexts(view, CorrectionsTable::Before), (QStringList { u"2 | 50"_s, u"1 | 100"_s }));
    // The time as the system writes it, a Greek one with its own "μ.μ.", as in the other tables.
    const QLocale system = QLocale::system();
    // The last row shown is the oldest entry, made at 18:00, hence 6:00:00 with a marker on a
    // 12-hour system.
    QCOMPARE(shownTexts(view, CorrectionsTable::Time).constLast(),
             system.language() == QLocale::Greek ? u"6:00:00 μ.μ."_s
                 : system.timeFormat(QLocale::LongFormat).contains(u"AP"_s, Qt::CaseInsensitive)
                 ? u"6:00:00 PM"_s
                 : u"18:00:00"_s);

    // An entry added meanwhile comes first; a header click sorts, another main tab brings the
    // newest first back.
    CorrectionsTable::append(p.context.data.corrections,
                             { QDateTime(QDate(2026, 3, 7), QTime(10, 20)),
                               u"ΜΑΡΙΑ"_s,
                               u"ΕΠΙΣΤΡΟΦΗ ΠΑΚΕΤΟ ΟΠΑΠ"_s,
                               u"kleistagrid"_s,
                               {},
                               {} },
                             DateFormats());
    // The new entry takes number 3 and the top row as soon as it is appended, with no refresh
    // asked for.
    QCOMPARE(shownTexts(view, CorrectionsTable::Number), (QStringList { u"3"_s, u"2"_s, u"1"_s }));
    QHeaderView *header = view->horizontalHeader();
    // Ten pixels into the section keeps the click off its edge, where a press would start a resize
    // instead of a sort.
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(CorrectionsTable::Operator) + 10, header->height() / 2));
    QCOMPARE(shownTexts(view, CorrectionsTable::Operator),
             (QStringList { u"ΓΙΩΡΓΟΣ"_s, u"ΜΑΡΙΑ"_s, u"ΜΑΡΙΑ"_s }));
    // Going to another main tab and back drops the sort by operator and restores the newest entry
    // to the top.
    clickTab(tabs, 0);
    clickTab(tabs, 3);
    QCOMPARE(shownTexts(view, CorrectionsTable::Number), (QStringList { u"3"_s, u"2"_s, u"1"_s }));
    QVERIFY(p.messenger.errors.isEmpty());
}

// An edit typed into the sales history but not saved must still leave its trace: the next closing
// writes the history to disk, and the corrections record gains the entry for the edit.
void TestHistoryTab::handEditReachesTheRecordWithTheNextClosing()
{
    TempFolders folders;
    prepareTwelveHourHistories(folders.dataDir());
    Program p(folders);
    p.context.data.settings.setValue(SettingsRow::ManualHistory, u"1"_s);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    auto *tabs = p.control<QTabWidget>(u"LMDPageControl1"_s);
    auto *histories = p.control<QTabWidget>(u"LMDPageControl2"_s);
    auto *sales = p.control<GridView>(u"istorikogrid"_s);
    clickTab(tabs, 3);
    clickTab(histories, 0);
    // Read before any typing, as the table loses this value once the edit is committed.
    const QString before = p.context.data.salesHistory.cell(SalesHistoryTable::Sales, 1);

    // Typed into the cell as the operator corrects the shift's sales, and not saved.
    QTest::mouseClick(sales->viewport(), Qt::LeftButton, {},
                      sales->visualRect(sales->viewIndex(1, SalesHistoryTable::Sales)).center());
    // The key opens the editor with "9" in place of the old text, and the "99" typed into it makes
    // 999.
    QTest::keyClicks(sales, u"9"_s);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != sales);
    type(editor, u"99"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    // The table gets the text after the Return key has been handled, so the comparison is retried
    // until it holds or times out.
    QTRY_COMPARE(p.context.data.salesHistory.cell(SalesHistoryTable::Sales, 1), u"999"_s);

    // The next closing saves the history, and the edit with it: the record says so.
    clickTab(tabs, 1);
    auto *field = p.control<QLineEdit>(u"Edit1"_s);
    QTest::keyClicks(field, u"0123000000109942"_s);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::mouseClick(p.control<QPushButton>(u"LMDButton1"_s), Qt::LeftButton);
    QVERIFY2(p.messenger.errors.isEmpty(), qPrintable(p.messenger.errors.join(u'\n')));
    const Table &record = p.context.data.corrections;
    QStringList actions;
    for (int r = 1; r < record.rowCount(); ++r)
        actions.append(record.cell(CorrectionsTable::Action, r));
    // Exactly one entry: the edit is recorded once, and the closing that carried it to disk adds
    // none of its own.
    QCOMPARE(actions, QStringList { u"ΔΙΟΡΘΩΣΗ ΙΣΤΟΡΙΚΟΥ ΠΩΛΗΣΕΩΝ"_s });
    // The entry holds the cells of the row joined together, so the old and new figures are looked
    // for inside the text, not compared with the whole of it.
    QVERIFY(record.cell(CorrectionsTable::Before, 1).contains(before));
    QVERIFY(record.cell(CorrectionsTable::After, 1).contains(u"999"_s));
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(TestHistoryTab)
#include "tst_historytab.moc"
