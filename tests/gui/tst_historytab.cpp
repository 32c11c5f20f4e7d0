/*
 * Checks the sales history grid: editing and saving, the context menu, trimming, sorting and the
 * row it opens on. The tests fill the history table in memory, set the settings row that matters,
 * work the widgets found by object name, and then compare the grid, the table and, where saving
 * matters, the file. Table cells are addressed column first, and row 0 holds no sale, so row 1 of
 * the table model is row 2 of the table. Sorting rearranges the grid alone, which is why view rows
 * and table rows must be kept apart.
 */
#include "ProgramFixture.h"
#include "agency/AgencyData.h"
#include "agency/DataLoader.h"
#include "history/HistoryEditing.h"
#include "history/tables/SalesHistoryTable.h"
#include "history/ui/HistoryTab.h"
#include "store/ui/GridView.h"
#include "store/ui/TableModel.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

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
};

namespace {

// Writes rows 1 to rows and leaves row 0 alone, so 3 sales give a row count of 4. Only two columns
// are filled; the refused edit in editingFollowsTheSettings relies on column 4 staying empty.
void fillHistory(Table &history, int rows)
{
    history.setRowCount(1 + rows);
    for (int r = 1; r <= rows; ++r) {
        history.setCell(SalesHistoryTable::Number, r, QString::number(r));
        history.setCell(SalesHistoryTable::Total, r, u"1000"_s);
    }
}

} // namespace

void TestHistoryTab::editingFollowsTheSettings_data()
{
    QTest::addColumn<QString>("row6");
    QTest::newRow("allowed") << u"1"_s;
    QTest::newRow("not allowed") << u"0"_s;
}

void TestHistoryTab::editingFollowsTheSettings()
{
    QFETCH(QString, row6);
    TempFolders folders;
    Program p(folders);
    fillHistory(p.context.data.salesHistory, 3);
    p.context.data.settings.setValue(SettingsRow::ManualHistory, row6);
    auto *view = p.control<GridView>(u"istorikogrid"_s);
    auto *save = p.window->findChild<QAction *>(u"A1"_s);
    // Saving is offered at the start whatever the setting says; choosing a cell in the next step
    // is what brings the setting into force.
    QVERIFY(save->isEnabled());
    view->setCurrentIndex(view->viewIndex(2, 4));

    const bool allowed = row6 == u"1";
    QCOMPARE(save->isEnabled(), allowed);
    // Model rows count from 0 without the table's row 0, so index(1, 4) is cell(4, 2), column 4 of
    // table row 2.
    const QModelIndex cell = view->tableModel()->index(1, 4);
    // setData reports whether the edit was taken, so the one comparison covers both the accepted
    // and the refused case.
    QCOMPARE(view->tableModel()->setData(cell, u"999"_s, Qt::EditRole), allowed);
    QCOMPARE(p.context.data.salesHistory.cell(4, 2), allowed ? u"999"_s : QString());
    if (allowed) {
        save->trigger();
        QVERIFY(QFileInfo::exists(folders.dataPath(SalesHistoryTable::descriptor().file)));
    }
}

void TestHistoryTab::rightClickIsNoCellClick()
{
    TempFolders folders;
    Program p(folders);
    fillHistory(p.context.data.salesHistory, 3);
    p.context.data.settings.setValue(SettingsRow::ManualHistory, u"0"_s);
    p.window->show();
    // The grid has to be laid out on screen before visualRect can give a usable click position.
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    p.window->findChild<QTabWidget *>(u"LMDPageControl1"_s)->setCurrentIndex(3);
    child<QTabWidget>(p.window.get(), u"LMDPageControl2"_s)->setCurrentIndex(0);
    auto *view = p.control<GridView>(u"istorikogrid"_s);
    auto *save = p.window->findChild<QAction *>(u"A1"_s);
    const QPoint cell = view->visualRect(view->viewIndex(2, SalesHistoryTable::Total)).center();

    // Opening the menu is no click on a cell: saving is offered as at the start.
    rightClick(view, cell);
    auto *menu = p.window->findChild<QMenu *>(u"PopupMenu3"_s);
    QVERIFY(menu->isVisible());
    QVERIFY(save->isEnabled());
    // An open popup takes the mouse input, so it is closed before the left click.
    menu->close();
    // The same point, now with the left button: with editing off this click does withdraw saving,
    // which shows that the right click above was really told apart.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
    QVERIFY(!save->isEnabled());
}

void TestHistoryTab::trimAsksFirst_data()
{
    QTest::addColumn<QString>("row23");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("rowsAfter");
    // The answer is yes here, so the 40 rows can only be kept by the setting, not by a refusal.
    QTest::newRow("not allowed") << u"0"_s << true << 40;
    QTest::newRow("ΟΧΙ") << u"1"_s << false << 40;
    // 11 of the 40 rows go. The file check in trimAsksFirst uses 29 as its sign that a trim took
    // place.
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
    // Set before the trigger, because the question is answered from here and no dialog waits for a
    // click.
    p.messenger.nextAnswer = answer;
    auto *menu = p.window->findChild<QMenu *>(u"PopupMenu3"_s);
    auto *trim = p.window->findChild<QAction *>(u"N19"_s);
    // Emits the signal by hand, so the menu's actions are brought up to date without opening it.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QCOMPARE(trim->isEnabled(), row23 == u"1");
    QCOMPARE(p.window->findChild<QAction *>(u"N20"_s)->isEnabled(), row23 == u"1");
    if (trim->isEnabled())
        trim->trigger();
    // The question comes once for yes and for no alike, and not at all when the setting forbids
    // trimming.
    QCOMPARE(p.messenger.questions.size(), row23 == u"1" ? 1 : 0);
    QCOMPARE(p.context.data.salesHistory.rowCount() - 1, rowsAfter);
    // The folder starts without this file, so its presence shows that the trim saved the table; a
    // refused trim must write nothing.
    QCOMPARE(QFileInfo::exists(folders.dataPath(SalesHistoryTable::descriptor().file)), rowsAfter == 29);
}

void TestHistoryTab::headerSortShowsOnly()
{
    TempFolders folders;
    Program p(folders);
    Table &history = p.context.data.salesHistory;
    fillHistory(history, 4);
    // Chosen so that order by text and by value differ: as text "100" comes before "20" and "9,5",
    // by value 9,5 comes first. The comma is the decimal sign.
    const QStringList sales {u"20"_s, QString(), u"100"_s, u"9,5"_s};
    for (int r = 1; r <= 4; ++r)
        history.setCell(SalesHistoryTable::Sales, r, sales[r - 1]);
    auto *view = p.control<GridView>(u"istorikogrid"_s);
    view->sortByColumn(SalesHistoryTable::Sales, Qt::AscendingOrder);
    QStringList shown;
    for (int r = 0; r < 4; ++r)
        shown << view->model()->index(r, SalesHistoryTable::Sales).data().toString();
    // Numbers by value, the blank cell last.
    QCOMPARE(shown, (QStringList {u"9,5"_s, u"20"_s, u"100"_s, QString()}));
    // The table and its file keep the order of entry.
    QCOMPARE(history.cell(SalesHistoryTable::Sales, 1), u"20"_s);
    p.window->findChild<QAction *>(u"A1"_s)->trigger();
    Table saved(u"saved"_s);
    LoadReport report;
    // Read back into a separate table, so the check sees the order in the file and not the one in
    // memory.
    DataLoader::loadTable(saved, folders.dataPath(SalesHistoryTable::descriptor().file), report);
    QCOMPARE(saved.cell(SalesHistoryTable::Sales, 1), u"20"_s);

    // Another tab and back: in Α.Α order again.
    auto *tabs = p.window->findChild<QTabWidget *>(u"LMDPageControl1"_s);
    // The page has to be left and entered again, since the return to it is what undoes the
    // sorting.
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
    // Leaves and returns once the inner page is chosen, so the history page is entered with the
    // grid already in front.
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(3);
    // The point lies in the topmost visible row. Row 16 of 40 at the top leaves 25 rows from there
    // to the newest; the number depends on the height of the grid and its rows, so a change of
    // layout moves it.
    QCOMPARE(view->tableRowAt(view->indexAt(QPoint(5, 5))), 16);
}

QTEST_MAIN(TestHistoryTab)
#include "tst_historytab.moc"
