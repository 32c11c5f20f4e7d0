/*
 * Drives the main window's open-packs tab through simulated scans, clicks and menu actions, then
 * checks the in-memory tables, the totals shown and the files on disk. Each test builds its own
 * temporary folders and its own Program. Where a test needs a catalogue or closed packs,
 * prepareAgency writes them before the Program is constructed, because the window shows what was
 * loaded at start. A scan goes through the Edit1 field, updates the tables in p.context.data and
 * is saved at once, so the tests compare memory with a freshly read file. Table row 0 is the
 * header, so rowCount() is one more than the number of data rows.
 */
#include "ProgramFixture.h"
#include "Tmpfs.h"
#include "catalogue/tables/CatalogueTable.h"
#include "closed/tables/ClosedPacksTable.h"
#include "config/SettingsRows.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPacksTable.h"
#include "counting/ui/OpenPacksTab.h"
#include "history/tables/SalesHistoryTable.h"
#include "model/ui/GridView.h"
#include "settings/SettingsFile.h"
#include "store/DataStore.h"
#include "store/TableFile.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

/// A catalogue of two games and, when asked, closed packs, written as the program keeps them.
void prepareAgency(const QString &dataDir, const QStringList &closedPacks = {})
{
    // The data goes through DataStore and SettingsFile rather than hand-written bytes, so the
    // files have the format the program reads. This must be finished before a Program is built on
    // the same folder.
    AgencyData data;
    DataStore store(dataDir);
    data.catalogue.reset(CatalogueTable::descriptor().header, 0);
    const QList<QStringList> games { { u"0123"_s, u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, u"2"_s, u"0"_s },
                                     { u"0456"_s, u"ΣΑΚΟΥΛΑ ΤΥΧΗΣ"_s, u"1"_s, u"1"_s } };
    // appendRow() adds the row at the bottom, so rowCount() - 1 is the row just added. The third
    // value is the ticket price: a scan of game 0123 is expected to show 2 there and to multiply
    // its tickets by it.
    for (const QStringList &g : games) {
        data.catalogue.appendRow();
        for (int c = 0; c < 4; ++c)
            data.catalogue.setCell(c, data.catalogue.rowCount() - 1, g[c]);
    }
    Changeset changes;
    changes.addTable(CatalogueTable::descriptor(), data.catalogue);
    if (!closedPacks.isEmpty()) {
        // Cutting the table to its header row makes the first pack land in row 1 whatever rows a
        // new table starts with. Column 0 is the running number, 1 the game, 3 the pack number and
        // 6 the date. All packs belong to game 0123, so the expected totals are multiples of one
        // pack's value.
        data.closedPacks.setRowCount(1);
        for (int i = 0; i < closedPacks.size(); ++i) {
            data.closedPacks.appendRow();
            const int r = data.closedPacks.rowCount() - 1;
            data.closedPacks.setCell(0, r, QString::number(i + 1));
            data.closedPacks.setCell(1, r, u"0123"_s);
            data.closedPacks.setCell(3, r, closedPacks[i]);
            data.closedPacks.setCell(6, r, u"01/03/2026"_s);
        }
        changes.addTable(ClosedPacksTable::descriptor(), data.closedPacks);
    }
    // The starting stock was recorded: the shift sales count from the last-count total.
    data.salesHistory.setCell(SalesHistoryTable::Number, 1, u"1"_s);
    data.salesHistory.setCell(SalesHistoryTable::Total, 1, u"0"_s);
    changes.addTable(SalesHistoryTable::descriptor(), data.salesHistory);
    store.commit(changes);
    // The settings are saved in a second step through SettingsFile, which takes a cipher, and not
    // as part of the changeset above. A separate AgencyData keeps this step to the settings alone.
    AgencyData settingsOnly;
    settingsOnly.settings.setValue(SettingsRow::AgencyNumber, u"123456"_s);
    Ciphers ciphers(AppConfig::defaults().cipherKey);
    SettingsFile::save(settingsOnly, store, ciphers.crypt1);
}

/// Types a barcode as a scanner does: sixteen key presses and Enter.
void scan(QLineEdit *field, const QString &barcode)
{
    // The barcode is laid out as 4 characters of game, 7 of pack, 3 of ticket number and 2 more.
    // 0123000012310045 is therefore game 0123, pack 0000123, ticket 100, then 45. Enter is sent
    // straight to the field and is what submits the text.
    typeText(field, barcode);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

// Qt Test runs the private slots as test functions, and a slot whose name ends in _data supplies
// the rows for the slot of the same name. A new test therefore has to be declared under private
// slots, or it compiles but is not run.
class TestOpenPacksTab : public QObject
{
    Q_OBJECT

private slots:
    void scannerFillsTableAndBottomBar_data();
    void scannerFillsTableAndBottomBar();
    void scanOfClosedPackTakesItOut();
    void refusedScanChangesNothing_data();
    void refusedScanChangesNothing();
    void clearingUndoAndRestart();
    void deleteSelectedRow();
    void rightClickLeavesTheSelection();
    void halfPackItemFollowsSetting();
    void fullDiskKeepsTheCount();
};

void TestOpenPacksTab::scannerFillsTableAndBottomBar_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("tickets");
    QTest::addColumn<QString>("money");
    // All three rows scan ticket 100 at price 2. Selling down to 000 leaves tickets 100 to 0,
    // which is 101 tickets worth 202. Selling upwards leaves 100 to 149, which is 50 tickets worth
    // 100, as the pack has 150. A loose ticket counts as one, worth 2, and is marked R in the "to"
    // column.
    QTest::newRow("end to 000") << 0 << QString() << u"100"_s << u"101"_s << u"202"_s;
    QTest::newRow("000 to end") << 1 << u"100"_s << QString() << u"50"_s << u"100"_s;
    QTest::newRow("loose tickets") << 2 << u"100"_s << u"R"_s << u"1"_s << u"2"_s;
}

void TestOpenPacksTab::scannerFillsTableAndBottomBar()
{
    QFETCH(int, direction);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, tickets);
    QFETCH(QString, money);

    TempFolders folders;
    prepareAgency(folders.dataDir());
    Program p(folders);
    // The cloud settings are changed after the program has started, so applyCloud has to hand them
    // to the store. It must come before the radio button is clicked, because the copy made by that
    // click is checked below.
    Settings &s = p.context.data.settings;
    s.setValue(SettingsRow::CloudSave, u"1"_s);
    s.setValue(SettingsRow::CloudFolder, folders.cloudDir());
    SettingsRows::applyCloud(s, p.context.store);
    MainWindow &w = *p.window;
    w.show();
    // The focus checks further down need an active window, since hasFocus() stays false in an
    // inactive one.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    OpenPacksTab *tab = child<OpenPacksTab>(&w, QString());
    QCOMPARE(child<QLineEdit>(&w, u"Edit3"_s)->text(), u"0"_s);
    QCOMPARE(child<QLineEdit>(&w, u"Edit7"_s)->text(), u"0"_s);

    // The button ids in the group equal the direction values 0 to 2, and the chosen id is what the
    // file holds, followed by CR LF.
    QTest::mouseClick(
        qobject_cast<QRadioButton *>(child<QButtonGroup>(tab, u"RADIOGROUP1Buttons"_s)->button(direction)),
        Qt::LeftButton);
    QCOMPARE(readFile(folders.dataPath(CountFiles::sellingDirection().file)),
             QByteArray::number(direction) + "\r\n");
    // Cloud copies are made in the background, so the test waits for them before reading the cloud
    // folder.
    p.context.store.waitForCloudCopies();
    QCOMPARE(readFile(folders.cloudDir() + CountFiles::sellingDirection().file),
             QByteArray::number(direction) + "\r\n");
    // The choice of direction hands the focus back to the barcode field, so the operator can go on
    // scanning without the mouse. QTRY_VERIFY polls, as the focus may arrive only after further
    // events are handled.
    QTRY_VERIFY(child<QLineEdit>(tab, u"Edit1"_s)->hasFocus());

    scan(child<QLineEdit>(tab, u"Edit1"_s), u"0123000012310045"_s);
    const Table &t = p.context.data.openPacks;
    QCOMPARE(t.rowTexts(1),
             (QStringList { u"1"_s, u"0123"_s, u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, u"0000123"_s, u"2"_s, from, to, tickets,
                            money }));
    QVERIFY(child<QLineEdit>(tab, u"Edit1"_s)->text().isEmpty());
    QVERIFY(child<QLineEdit>(tab, u"Edit1"_s)->hasFocus());
    // Edit3 shows the value of the open packs. No closed packs exist here, so Edit5 shows the same
    // amount. Edit7 is the last-count total minus the present stock: prepareAgency recorded 0, so
    // a count of 202 gives 0 - 202 = -202.
    QCOMPARE(child<QLineEdit>(&w, u"Edit3"_s)->text(), money);
    QCOMPARE(child<QLineEdit>(&w, u"Edit5"_s)->text(), money);
    QCOMPARE(child<QLineEdit>(&w, u"Edit7"_s)->text(), u"-"_s + money);
    QCOMPARE(p.sounds.warnings, 0);

    // The count is on disk after every scan, but its cloud copy waits for the next clearing.
    Table saved(u"skratsgrid"_s);
    QVERIFY(
        TableFile::fromBytes(saved, readFile(folders.dataPath(OpenPacksTable::descriptor().file)), nullptr));
    QCOMPARE(saved.rowTexts(1), t.rowTexts(1));
    // Waiting first gives the absence check its meaning: a copy still on its way would otherwise
    // go unnoticed.
    p.context.store.waitForCloudCopies();
    QVERIFY(!QFileInfo::exists(folders.cloudDir() + OpenPacksTable::descriptor().file));
}

void TestOpenPacksTab::scanOfClosedPackTakesItOut()
{
    TempFolders folders;
    prepareAgency(folders.dataDir(), { u"0000001"_s, u"0000123"_s, u"0000777"_s });
    Program p(folders);
    MainWindow &w = *p.window;
    // Three closed packs of 150 tickets at price 2 are worth 3 × 300 = 900. Opening one of them
    // must lower this to 600.
    QCOMPARE(child<QLineEdit>(&w, u"Edit4"_s)->text(), u"900"_s);
    OpenPacksTab *tab = child<OpenPacksTab>(&w, QString());
    // This is pack 0000123, the middle one of the three, at ticket 149. Removing a middle row
    // shows both that the right pack goes and that the one below moves up and gets a new number.
    scan(child<QLineEdit>(tab, u"Edit1"_s), u"0123000012314900"_s);

    const Table &k = p.context.data.closedPacks;
    QCOMPARE(k.rowCount(), 3);
    QCOMPARE(k.cell(3, 1), u"0000001"_s);
    QCOMPARE(k.cell(3, 2), u"0000777"_s);
    QCOMPARE(k.cell(0, 2), u"2"_s); // renumbered
    QCOMPARE(child<QLineEdit>(&w, u"Edit4"_s)->text(), u"600"_s);
    Table saved(u"kleistagrid"_s);
    QVERIFY(TableFile::fromBytes(saved, readFile(folders.dataPath(ClosedPacksTable::descriptor().file)),
                                 nullptr));
    QCOMPARE(saved.rowCount(), 3);
}

void TestOpenPacksTab::refusedScanChangesNothing_data()
{
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<bool>("registryInUse");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<bool>("message");
    QTest::newRow("fifteen characters") << u"012300001231004"_s << false << 1 << false;
    // Characters 12 to 14 are the ticket number, which the count is made of.
    QTest::newRow("letters as ticket number") << u"01230000123AB947"_s << false << 1 << false;
    // These rows hold the check to plain ASCII digits. A number conversion alone would let some
    // through, as QString::toInt reads "-04" as -4 and skips the blank in " 45", while
    // QChar::isDigit accepts full-width digits.
    QTest::newRow("signed ticket number") << u"01230000123-0447"_s << false << 1 << false;
    QTest::newRow("blank in the ticket number") << u"01230000123 4547"_s << false << 1 << false;
    QTest::newRow("full-width digits") << u"01230000123\uFF10\uFF14\uFF1547"_s << false << 1 << false;
    QTest::newRow("unknown game") << u"9999000012310045"_s << false << 1 << false;
    // The barcode is well formed and its game is in the catalogue, so only the registry can refuse
    // it. It is also the only row that expects a message besides the warning sound.
    QTest::newRow("pack never received") << u"0123000012310045"_s << true << 1 << true;
}

void TestOpenPacksTab::refusedScanChangesNothing()
{
    QFETCH(QString, barcode);
    QFETCH(bool, registryInUse);
    QFETCH(int, warnings);
    QFETCH(bool, message);

    TempFolders folders;
    prepareAgency(folders.dataDir(), { u"0000001"_s });
    Program p(folders);
    OpenPacksTab *tab = child<OpenPacksTab>(p.window.get(), QString());
    // An accepted scan first puts a row in the count and a file on disk, so the comparison below
    // would also catch a refusal that wipes or rewrites existing data. The registry is switched on
    // only afterwards, or this scan would be refused too.
    scan(child<QLineEdit>(tab, u"Edit1"_s), u"0123000000110045"_s); // a first, accepted scan
    QCOMPARE(p.sounds.warnings, 0);
    if (registryInUse) {
        // The registry is in use and holds no pack.
        p.context.data.settings.setValue(SettingsRow::Registry, u"1"_s);
        p.context.data.registry = u"#"_s;
    }
    // Both snapshots are taken after the registry change, so any difference found later comes from
    // the refused scan alone.
    const auto filesBefore = filesIn(folders.dataDir());
    const Table::Content before = p.context.data.openPacks.content();

    scan(child<QLineEdit>(tab, u"Edit1"_s), barcode);
    QCOMPARE(p.sounds.warnings, warnings);
    QCOMPARE(p.messenger.messages.size(), message ? 1 : 0);
    if (message)
        QCOMPARE(p.messenger.messages.first(),
                 u"ΤΟ ΣΥΓΚΕΚΡΙΜΕΝΟ ΠΑΚΕΤΟ ΔΕΝ ΤΟ ΕΧΕΤΕ ΚΑΤΑΧΩΡΗΣΕΙ ΣΤΑ ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ."_s);
    QVERIFY(child<QLineEdit>(tab, u"Edit1"_s)->text().isEmpty());
    QCOMPARE(p.context.data.openPacks.content().texts, before.texts);
    QCOMPARE(filesIn(folders.dataDir()), filesBefore);
}

void TestOpenPacksTab::clearingUndoAndRestart()
{
    TempFolders folders;
    prepareAgency(folders.dataDir());
    {
        Program p(folders);
        OpenPacksTab *tab = child<OpenPacksTab>(p.window.get(), QString());
        // Each pack is scanned at ticket 100 and counts 101 tickets at price 2, so three packs
        // give 3 × 202 = 606.
        for (const QString &pack : { u"0000001"_s, u"0000002"_s, u"0000003"_s })
            scan(child<QLineEdit>(tab, u"Edit1"_s), u"0123"_s + pack + u"10045"_s);
        QCOMPARE(child<QLineEdit>(p.window.get(), u"Edit3"_s)->text(), u"606"_s);
        child<QPushButton>(tab, u"LMDButton1"_s)->setEnabled(false); // as a shift closing leaves it

        child<QPushButton>(tab, u"Button3"_s)->click();
        // A cleared count keeps two rows, the header and one data row, so 2 means empty here and
        // not one pack.
        QCOMPARE(p.context.data.openPacks.rowCount(), 2);
        QCOMPARE(child<QLineEdit>(p.window.get(), u"Edit3"_s)->text(), u"0"_s);
        QVERIFY(child<QPushButton>(tab, u"LMDButton1"_s)->isEnabled());
        // isHidden() is used because the window is not shown in this test: isVisible() would be
        // false for any child and prove nothing.
        QVERIFY(child<QLabel>(tab, u"Label11"_s)->isHidden());
        Table backup(u"skratsgrid"_s);
        QVERIFY(
            TableFile::fromBytes(backup, readFile(folders.dataPath(OpenPacksTable::backup().file)), nullptr));
        // The backup holds the count as it was before clearing: the header and three packs. The
        // undo action below brings these rows back.
        QCOMPARE(backup.rowCount(), 4);

        child<QAction>(tab, u"N21"_s)->trigger();
        QCOMPARE(p.context.data.openPacks.rowCount(), 4);
        QCOMPARE(child<QLineEdit>(p.window.get(), u"Edit3"_s)->text(), u"606"_s);
    }
    // The undo saved nothing: a new start shows the cleared count.
    Program again(folders);
    // The inner block has ended the first Program, so this one can only know what was written to
    // the data folder.
    QCOMPARE(again.context.data.openPacks.rowCount(), 2);
    QCOMPARE(child<QLineEdit>(again.window.get(), u"Edit3"_s)->text(), u"0"_s);
}

void TestOpenPacksTab::deleteSelectedRow()
{
    TempFolders folders;
    prepareAgency(folders.dataDir());
    Program p(folders);
    MainWindow &w = *p.window;
    w.show();
    OpenPacksTab *tab = child<OpenPacksTab>(&w, QString());
    for (const QString &pack : { u"0000001"_s, u"0000002"_s, u"0000003"_s })
        scan(child<QLineEdit>(tab, u"Edit1"_s), u"0123"_s + pack + u"10045"_s);
    // Scanning selects no row, so the delete action has nothing to work on and must leave the
    // header and three packs alone.
    child<QAction>(tab, u"N2"_s)->trigger(); // nothing selected yet
    QCOMPARE(p.context.data.openPacks.rowCount(), 4);

    GridView *grid = child<GridView>(tab, u"skratsgrid"_s);
    // The model leaves out the header row, so model row 1 is table row 2, which is what
    // selectedRow() returns.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(1, 2)).center());
    QCOMPARE(tab->selectedRow(), 2);
    child<QAction>(tab, u"N2"_s)->trigger();
    const Table &t = p.context.data.openPacks;
    QCOMPARE(t.rowCount(), 3);
    QCOMPARE(t.cell(0, 1), u"1"_s);
    QCOMPARE(t.cell(0, 2), u"3"_s); // numbers stay until the next scan
    // One pack of 202 is gone: 606 - 202 = 404.
    QCOMPARE(child<QLineEdit>(&w, u"Edit3"_s)->text(), u"404"_s);
    Table saved(u"skratsgrid"_s);
    QVERIFY(
        TableFile::fromBytes(saved, readFile(folders.dataPath(OpenPacksTable::descriptor().file)), nullptr));
    QCOMPARE(saved.rowCount(), 3);
}

void TestOpenPacksTab::rightClickLeavesTheSelection()
{
    TempFolders folders;
    prepareAgency(folders.dataDir());
    Program p(folders);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    OpenPacksTab *tab = child<OpenPacksTab>(p.window.get(), QString());
    for (const QString &pack : { u"0000001"_s, u"0000002"_s, u"0000003"_s })
        scan(child<QLineEdit>(tab, u"Edit1"_s), u"0123"_s + pack + u"10045"_s);
    GridView *grid = child<GridView>(tab, u"skratsgrid"_s);
    // viewIndex() takes a table row, unlike the plain model index, so rowPoint(1) lies on the
    // first pack.
    const auto rowPoint = [grid](int row) { return grid->visualRect(grid->viewIndex(row, 2)).center(); };

    // The menu opened over row 3 deletes the row selected by the click, still highlighted.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rowPoint(1));
    rightClick(grid, rowPoint(3));
    QCOMPARE(grid->currentTableRow(), 1);
    chooseFromMenu(child<QMenu>(tab, u"PopupMenu1"_s), u"N2"_s);
    const Table &t = p.context.data.openPacks;
    QCOMPARE(t.rowCount(), 3);
    // Packs 2 and 3 remain, so the selected row 1 was deleted. Had the right click moved the
    // selection, pack 0000003 would be missing instead.
    QCOMPARE(t.cell(OpenPacksTable::Pack, 1), u"0000002"_s);
    QCOMPARE(t.cell(OpenPacksTable::Pack, 2), u"0000003"_s);
}

void TestOpenPacksTab::halfPackItemFollowsSetting()
{
    TempFolders folders;
    Program p(folders);
    OpenPacksTab *tab = child<OpenPacksTab>(p.window.get(), QString());
    for (const QString &value : { u"0"_s, u"1"_s }) {
        p.context.data.settings.setValue(SettingsRow::ClosedReturns, value);
        // Emitting aboutToShow runs the update of the menu items without opening a popup. The
        // setting changes while the program runs, so the item's state has to be worked out at each
        // opening and not once at start.
        emit child<QMenu>(tab, u"PopupMenu1"_s)->aboutToShow();
        QCOMPARE(child<QAction>(tab, u"N13"_s)->isEnabled(), value == u"1"_s);
    }
}

void TestOpenPacksTab::fullDiskKeepsTheCount()
{
    TempFolders folders;
    // A small file system of its own, 256 KiB, can be filled without touching the machine's real
    // disk. Where it cannot be mounted the test is skipped and not failed.
    Tmpfs disk(256 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.problem()));
    AppConfig config = folders.config();
    config.dataDir = disk.path();
    prepareAgency(config.dataDir);
    Program p(config);
    QLineEdit *field = p.control<QLineEdit>(u"Edit1"_s);
    scan(field, u"0123000001710045"_s);
    QVERIFY(p.messenger.errors.isEmpty());
    // These bytes are the reference for the failed save: the file must still match them exactly
    // afterwards, neither emptied nor cut short.
    const QByteArray saved = readFile(config.dataDir + OpenPacksTable::descriptor().file);
    QVERIFY(!saved.isEmpty());

    QVERIFY(disk.fillLeaving(0));
    scan(field, u"0123000001810045"_s);
    // The operator is told, in Greek, and the count on disk is the one before.
    QCOMPARE(p.messenger.errors.size(), 1);
    QVERIFY2(p.messenger.errors.first().contains(u"ελεύθερος χώρος"_s),
             qPrintable(p.messenger.errors.first()));
    // The full path and the log file's name are passed as allowed exceptions. Any other Latin word
    // in the message would appear in the list and fail the test.
    QCOMPARE(latinWords(p.messenger.errors.first(),
                        { QDir::toNativeSeparators(config.dataDir + OpenPacksTable::descriptor().file),
                          u"velkaro.log"_s }),
             QStringList());
    QCOMPARE(readFile(config.dataDir + OpenPacksTable::descriptor().file), saved);
    QVERIFY(field->text().isEmpty());

    // With room again, the next scan saves both packs.
    QVERIFY(disk.removeFiller());
    scan(field, u"0123000001810045"_s);
    // The messenger keeps its earlier error, so a size still at 1 means that this scan raised no
    // new one.
    QCOMPARE(p.messenger.errors.size(), 1);
    Table reloaded(u"skratsgrid"_s);
    QVERIFY(TableFile::fromBytes(reloaded, readFile(config.dataDir + OpenPacksTable::descriptor().file),
                                 nullptr));
    QCOMPARE(reloaded.cell(3, 2), u"0000018"_s);
}

// QTEST_MAIN supplies main() with an application object, which the widgets need. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestOpenPacksTab)
#include "tst_openpackstab.moc"
