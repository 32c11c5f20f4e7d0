/*
 * Drives the closed-packs tab through the program's own window, with typed barcodes, mouse clicks
 * and context menus, and checks what becomes of the tables, the totals, the messages, the sounds
 * and the files. A test first writes an agency into temporary folders and then builds the Program
 * on them, so whatever the program has to find at its start must be on disk by then. Nothing is
 * shared between tests, as each has its own folders and Program. Message and sound records add up
 * within a test, so later checks count on top of earlier ones unless the list is cleared. Table
 * row 0 is the header, and packs start at row 1.
 */
#include "ProgramFixture.h"
#include "agency/AgencyData.h"
#include "catalogue/tables/CatalogueTable.h"
#include "closed/ClosedPackActions.h"
#include "closed/Receptions.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closed/ui/ClosedPacksTab.h"
#include "config/SettingsRows.h"
#include "model/TextCipher.h"
#include "model/ui/GridView.h"
#include "model/ui/TableModel.h"
#include "packs/PackRegistry.h"
#include "settings/SettingsFile.h"
#include "store/DataStore.h"
#include "till/ExchangeFiles.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

/// A catalogue of one game and the settings an agency has after its first start; row 15 as
/// given ("" asks for the registry build at the start).
void prepareAgency(const QString &dataDir, const QString &registryRow = u"0"_s)
{
    prepareOneGameAgency(dataDir, { { SettingsRow::Registry, registryRow } }, false);
}

/// Types a barcode as a scanner does: sixteen key presses and Enter.
void scan(QLineEdit *field, const QString &barcode)
{
    typeText(field, barcode);
    // The Return goes straight to the widget, not through the window system, so a test can scan
    // into a field of a window it never shows, as refusedReceptions does.
    QTest::keyClick(field, Qt::Key_Return);
}

// The fields tell their state by this colour: red for the reception field at rest, green for a
// field with the focus, teal for the check field once the focus has left it.
QColor background(const QLineEdit *field)
{
    return field->palette().color(QPalette::Base);
}

} // namespace

class TestClosedPacksTab : public QObject
{
    Q_OBJECT

private slots:
    void receptionThroughTheScanner();
    void refusedReceptions_data();
    void refusedReceptions();
    void receptionFieldLooks();
    void checkField();
    void exchangeFileThatCannotBeWritten();
    void registryPromptAndBuild();
    void noPromptWithTheRegistryDecided();
    void watchingModeReceivesNothing();
    void menuActionsOnTheMarkedRow();
    void rowGuardWithTheMouse_data();
    void rowGuardWithTheMouse();
    void packOpenedByAScanTakesTheMark();
    void menuOffersWhatTheSettingsAllow();
    void reminderThreeSecondsAfterStart();
    void dateChangeThroughTheCalendar_data();
    void dateChangeThroughTheCalendar();
};

// The barcode 0123000000700042 splits into game 0123, pack 0000007 and five more digits, 00042, of
// which the first three are the ticket number. The two scans differ in the pack alone, so both are
// received, as rows 1 and 2.
void TestClosedPacksTab::receptionThroughTheScanner()
{
    TempFolders folders;
    prepareAgency(folders.dataDir());
    Program p(folders);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    auto *field = p.control<QLineEdit>(u"Edit2"_s);
    field->setFocus();
    // Focus is granted once the window is active, which takes a turn of the event loop, so it is
    // waited for and not read at once. The green background checked below depends on it.
    QTRY_VERIFY(field->hasFocus());

    scan(field, u"0123000000700042"_s);
    scan(field, u"0123000000800042"_s);
    const Table &closed = p.context.data.closedPacks;
    QCOMPARE(closed.rowCount(), 3);
    QCOMPARE(closed.cell(ClosedPacksTable::Pack, 2), u"0000008"_s);
    QCOMPARE(closed.cell(ClosedPacksTable::Description, 2), u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s);
    // A pack of this game is worth 300, so two receptions make 600.
    QCOMPARE(p.control<QLineEdit>(u"Edit4"_s)->text(), u"600"_s);
    QCOMPARE(p.control<QLineEdit>(u"Edit5"_s)->text(), u"600"_s);
    QCOMPARE(p.control<QPlainTextEdit>(u"ledit6"_s)->toPlainText(), u"600"_s);
    QCOMPARE(p.control<QLineEdit>(u"Edit7"_s)->text(), u"0"_s);
    // Ready for the next pack: empty, green and still focused.
    QVERIFY(field->text().isEmpty());
    QVERIFY(field->hasFocus());
    QCOMPARE(background(field), QColor(0, 160, 0));
    QCOMPARE(p.sounds.warnings, 0);
    QVERIFY(p.messenger.errors.isEmpty());
    QVERIFY(QFileInfo::exists(folders.exchangeDir() + ExchangeFiles::StockTotalFile));
}

// The text is scanned after pack 0000001 has been received, and the last two columns give the
// warning sounds and messages expected. Row 15 changes the answer for a repeated pack: with "0"
// the repeat is refused in silence, with "1" the registry finds it and there is a sound and a
// message.
void TestClosedPacksTab::refusedReceptions_data()
{
    QTest::addColumn<QString>("registryRow");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("15 characters") << u"1"_s << u"012300000070004"_s << 1 << QStringList();
    QTest::newRow("unknown game") << u"1"_s << u"9999000000700042"_s << 1 << QStringList();
    // Sixteen characters, so the length passes: 0123, 0000007, then AB9 where the three digits of
    // the ticket number belong.
    QTest::newRow("letters as ticket number") << u"0"_s << u"01230000007AB942"_s << 1 << QStringList();
    // These characters are 0, 4 and 5 in Arabic-Indic digits. QChar::isDigit accepts them, so a
    // check built on it would let this barcode through; the ticket number has to be in ASCII
    // digits.
    QTest::newRow("Arabic-Indic ticket number")
        << u"1"_s << u"01230000007\u0660\u0664\u066542"_s << 1 << QStringList();
    QTest::newRow("already a closed pack") << u"0"_s << u"0123000000100042"_s << 0 << QStringList();
    const QString inRegistry = u"ΤΟ ΣΥΓΚΕΚΡΙΜΕΝΟ ΠΑΚΕΤΟ ΤΟ ΕΧΕΤΕ ΞΑΝΑΠΕΡΑΣΕΙ ΣΤΗΝ ΒΑΣΗ ΣΤΟ ΠΑΡΕΛΘΟΝ."_s;
    QTest::newRow("in the registry") << u"1"_s << u"0123000000200042"_s << 1 << QStringList { inRegistry };
    // This pack is found both among the closed packs and in the registry, and the registry's
    // message and sound are what the operator gets, not the silent refusal of the row with "0"
    // above.
    QTest::newRow("closed and in the registry")
        << u"1"_s << u"0123000000100042"_s << 1 << QStringList { inRegistry };
}

void TestClosedPacksTab::refusedReceptions()
{
    QFETCH(QString, registryRow);
    QFETCH(QString, text);
    QFETCH(int, warnings);
    QFETCH(QStringList, messages);
    TempFolders folders;
    prepareAgency(folders.dataDir(), registryRow);
    Program p(folders);
    auto *field = p.control<QLineEdit>(u"Edit2"_s);
    scan(field, u"0123000000100042"_s); // received: closed (and in the registry when in use)
    // The pack 0000002 was received once and has gone since.
    p.context.data.registry += PackRegistry::entry(p.context.ciphers.crypt2, u"0123"_s, u"0000002"_s);
    // Taken after the first reception and the registry entry, so the comparison at the end covers
    // the refused scan alone. The sounds and messages are compared in full, which also proves that
    // the first scan raised none.
    const Table::Content before = p.context.data.closedPacks.content();

    scan(field, text);
    QCOMPARE(p.sounds.warnings, warnings);
    QCOMPARE(p.messenger.messages, messages);
    QVERIFY(field->text().isEmpty());
    QCOMPARE(p.context.data.closedPacks.content(), before);
}

void TestClosedPacksTab::receptionFieldLooks()
{
    TempFolders folders;
    prepareAgency(folders.dataDir());
    Program p(folders);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    auto *reception = p.control<QLineEdit>(u"Edit2"_s);
    auto *check = p.control<QLineEdit>(u"Edit15"_s);
    QCOMPARE(background(reception), QColor(Qt::red));
    QCOMPARE(reception->placeholderText(), u"ΚΑΝΤΕ ΚΛΙΚ ΕΔΩ ΓΙΑ ΚΑΤΑΧΩΡΗΣΗ ΝΕΑΣ ΠΑΡΑΛΑΒΗΣ."_s);
    QCOMPARE(check->placeholderText(), u"ΚΑΝΤΕ ΚΛΙΚ ΕΔΩ ΚΑΙ ΤΣΕΚΑΡΕΤΕ ΤΑ ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ."_s);

    reception->setFocus();
    QTRY_VERIFY(reception->hasFocus());
    QCOMPARE(background(reception), QColor(0, 160, 0));
    // A barcode left half typed must not survive the loss of focus, or the next scan would be
    // appended to these four digits.
    QTest::keyClicks(reception, u"0123"_s);
    check->setFocus();
    QTRY_VERIFY(check->hasFocus());
    QVERIFY(reception->text().isEmpty());
    QCOMPARE(background(reception), QColor(Qt::red));
    QCOMPARE(background(check), QColor(0, 160, 0));

    // The check field does not go back to its starting look: after its first use it rests in teal
    // and with a slightly different prompt from the one compared at the top of this test.
    reception->setFocus();
    QTRY_VERIFY(reception->hasFocus());
    QCOMPARE(background(check), QColor(0, 128, 128));
    QCOMPARE(check->placeholderText(), u"ΚΑΝΤΕ ΚΛΙΚ ΕΔΩ ΓΙΑ ΝΑ ΤΣΕΚΑΡΕΤΕ ΤΑ ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ."_s);
}

// The check field colours the row of a pack that is really there, leaving the other rows alone.
// The warning count runs on through the test: 1 after the short text, 2 after the mistyped one,
// and still 2 after the good scan.
void TestClosedPacksTab::checkField()
{
    TempFolders folders;
    prepareAgency(folders.dataDir());
    Program p(folders);
    auto *reception = p.control<QLineEdit>(u"Edit2"_s);
    scan(reception, u"0123000000100042"_s);
    scan(reception, u"0123000000200042"_s);
    auto *check = p.control<QLineEdit>(u"Edit15"_s);
    const Table &closed = p.context.data.closedPacks;

    // A short text is not kept for the next scan to be typed after.
    scan(check, u"012300000020004"_s);
    QVERIFY(check->text().isEmpty());
    QCOMPARE(p.sounds.warnings, 1);
    QCOMPARE(closed.rowColour(2), Table::WindowColour);

    // Nor a mistyped one, whose pack may be mistyped too.
    scan(check, u"01230000002 1299"_s);
    QVERIFY(check->text().isEmpty());
    QCOMPARE(p.sounds.warnings, 2);
    QCOMPARE(closed.rowColour(2), Table::WindowColour);

    // The pack was received with 00042 at the end and is checked with 00099. The match is by game
    // and pack, so the differing ticket digits do not matter.
    scan(check, u"0123000000200099"_s);
    QVERIFY(check->text().isEmpty());
    QCOMPARE(closed.rowColour(2), u"#ff8040"_s);
    QCOMPARE(closed.rowColour(1), Table::WindowColour);
    QCOMPARE(p.sounds.warnings, 2);
}

void TestClosedPacksTab::exchangeFileThatCannotBeWritten()
{
    TempFolders folders;
    prepareAgency(folders.dataDir());
    // A folder where the till's stock total belongs: the file cannot replace it.
    QVERIFY(QDir().mkpath(folders.exchangeDir() + ExchangeFiles::StockTotalFile));
    Program p(folders);
    scan(p.control<QLineEdit>(u"Edit2"_s), u"0123000000700042"_s);

    QCOMPARE(p.messenger.errors.size(), 1);
    QVERIFY(p.messenger.errors.first().contains(ExchangeFiles::StockTotalFile));
    // The operator reads Greek, so the message may hold no Latin words beyond the folder, the
    // file's name and the log's name, which are passed as the allowed ones.
    QCOMPARE(latinWords(p.messenger.errors.first(),
                        { QDir::toNativeSeparators(folders.exchangeDir()), ExchangeFiles::StockTotalFile,
                          u"velkaro.log"_s }),
             QStringList());
    // The reception itself is saved.
    QCOMPARE(p.context.data.closedPacks.cell(ClosedPacksTable::Pack, 1), u"0000007"_s);
    // The pack's own data is stored although the till's file failed: a failure in the exchange
    // folder must not undo or prevent the reception.
    QVERIFY(QFileInfo::exists(folders.dataPath(ClosedPacksTable::descriptor().file)));
}

void TestClosedPacksTab::registryPromptAndBuild()
{
    TempFolders folders;
    // An empty row 15 means that the use of the registry is still undecided. That is what brings
    // up the prompt and, with it, the build button; "0" and "1" are both decisions.
    prepareAgency(folders.dataDir(), QString());
    Program p(folders);
    auto *build = p.control<QPushButton>(u"Button32"_s);
    QVERIFY(build->isHidden());
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    // Three lines, each break a line feed then a carriage return.
    QTRY_COMPARE(
        p.messenger.messages,
        QStringList { u"ΜΕΤΑ ΑΠΟ ΕΠΙΤΥΧΗΜΕΝΗ ΚΑΤΑΜΕΤΡΗΣΗ ΣΚΡΑΤΣ\n\rΜΕΤΑΒΕΙΤΕ ΣΤΗΝ ΚΑΡΤΕΛΑ <ΡΥΘΜΙΣΕΙΣ>\n\r"
                      u"ΚΑΙ ΠΑΤΗΣΤΕ ΤΟ ΚΟΥΜΠΙ ΔΗΜΙΟΥΡΓΙΑ ΒΑΣΗΣ."_s });
    // isHidden asks about the button's own state, so the answer does not depend on whether the
    // page it sits on is the one in front.
    QVERIFY(!build->isHidden());

    // Nothing counted yet: the build is refused and the button stays.
    build->click();
    QCOMPARE(
        p.messenger.messages.last(),
        u"ΠΡΕΠΕΙ ΝΑ ΕΧΕΤΕ ΚΑΤΑΧΩΡΗΣΕΙ ΟΛΑ ΤΑ ΣΚΡΑΤΣ ΣΤΑ ΚΛΕΙΣΤΑ ΚΑΙ ΣΤΑ ΑΝΟΙΧΤΑ ΓΙΑ ΝΑ ΕΚΤΕΛΕΣΕΤΕ ΑΥΤΗΝ ΤΗΝ "
        u"ΔΙΑΔΙΚΑΣΙΑ."_s);
    QCOMPARE(p.context.data.settings.value(SettingsRow::Registry), QString());
    QVERIFY(!build->isHidden());

    // One filled cell in the open packs is enough for the agency to count as having entered its
    // stock, so the same click that was refused above now goes through.
    p.context.data.openPacks.setCell(0, 1, u"1"_s);
    build->click();
    QVERIFY(build->isHidden());
    QCOMPARE(p.context.data.settings.value(SettingsRow::Registry), u"1"_s);
    // The registry is one string that starts with "#" and has entries appended to it. Nothing here
    // gives a complete pack, so the mark stands alone. The two messages are the prompt and the
    // refusal; the successful build shows none.
    QCOMPARE(p.context.data.registry, u"#"_s);
    QCOMPARE(p.messenger.messages.size(), 2);
}

void TestClosedPacksTab::noPromptWithTheRegistryDecided()
{
    TempFolders folders;
    prepareAgency(folders.dataDir(), u"0"_s);
    Program p(folders);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    // The absence of a message cannot be polled for, so the prompt is given time to appear before
    // the list is checked. Without the wait the test could pass before a prompt was due.
    QTest::qWait(200);
    QVERIFY(p.messenger.messages.isEmpty());
    QVERIFY(p.control<QPushButton>(u"Button32"_s)->isHidden());
}

void TestClosedPacksTab::watchingModeReceivesNothing()
{
    TempFolders folders;
    prepareAgency(folders.dataDir());
    {
        // The agency watches others: its own tab shows their data, not a place to scan into.
        AgencyData data;
        // The settings saved here take the place of those from prepareAgency. The inner block ends
        // the life of the store and the data before the program opens the same folder.
        DataStore store(folders.dataDir());
        SettingsRows::complete(data.settingsTable);
        data.settings.setValue(SettingsRow::AgencyNumber, u"123456"_s);
        data.settings.setValue(SettingsRow::Registry, u"0"_s);
        data.settings.setValue(SettingsRow::WatchingMode, u"1"_s);
        SettingsFile::save(data, store, Ciphers(AppConfig::defaults().cipherKey).crypt1);
    }
    Program p(folders);
    QVERIFY(!p.control<QLineEdit>(u"Edit2"_s)->isEnabled());
    QVERIFY(!p.control<QLineEdit>(u"Edit15"_s)->isEnabled());
}

namespace {

/// The point of the closed-packs table where @p row (a table row) is drawn.
QPoint rowPoint(GridView *view, int row)
{
    // The model leaves out the header, so table row 3 is model row 2. The point is in the
    // viewport's coordinates, which is why clicks go to view->viewport() and not to the view; for
    // a row scrolled out of sight it falls outside the viewport.
    return view->visualRect(view->tableModel()->index(row - 1, 1)).center();
}

/// Marks @p marked with a click and opens the menu over @p pointer with a right-click, as the
/// operator does.
void markAndOpenMenu(GridView *view, int marked, int pointer)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowPoint(view, marked));
    rightClick(view, rowPoint(view, pointer));
}

const QString PointerMessage = u"ΠΑΡΑΚΑΛΩ ΝΑ ΒΡΙΣΚΕΤΕ ΤΟ ΠΟΝΤΙΚΙ ΠΑΝΩ ΑΠΟ ΤΟ ΜΑΡΚΑΡΙΣΜΈΝΟ ΚΕΛΙ."_s;

/// The program shown on the closed-packs tab, with one closed pack for each of @p packs
/// ("1" is the pack 0000001).
GridView *showClosedPacks(Program &p, const QStringList &packs)
{
    // QVERIFY returns without a value and cannot be used in a function that returns one, so a
    // failed wait comes back as nullptr and the caller has to check it before using the view. Pack
    // names must be one digit long: ten digits, one and five make the sixteen of a barcode.
    p.window->show();
    if (!QTest::qWaitForWindowExposed(p.window.get()))
        return nullptr;
    p.window->findChild<QTabWidget *>(u"LMDPageControl1"_s)->setCurrentIndex(2);
    auto *reception = p.control<QLineEdit>(u"Edit2"_s);
    reception->setFocus();
    if (!QTest::qWaitFor([&] { return reception->hasFocus(); }))
        return nullptr;
    for (const QString &pack : packs)
        scan(reception, u"0123000000"_s + pack + u"00042"_s);
    return p.control<GridView>(u"kleistagrid"_s);
}

} // namespace

// Follows the sale of a whole pack past its two guards. The marked row must also be the row the
// menu was opened over, and then the operator must answer yes. Three packs give four table rows,
// and the count falls to three once, after the confirmed sale.
void TestClosedPacksTab::menuActionsOnTheMarkedRow()
{
    TempFolders folders;
    prepareAgency(folders.dataDir());
    Program p(folders);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    p.window->findChild<QTabWidget *>(u"LMDPageControl1"_s)->setCurrentIndex(2);
    auto *reception = p.control<QLineEdit>(u"Edit2"_s);
    reception->setFocus();
    QTRY_VERIFY(reception->hasFocus());
    for (const QString &pack : { u"1"_s, u"2"_s, u"3"_s })
        scan(reception, u"0123000000"_s + pack + u"00042"_s);
    auto *view = p.control<GridView>(u"kleistagrid"_s);
    auto *menu = p.window->findChild<QMenu *>(u"PopupMenu2"_s);
    auto *sellWhole = p.window->findChild<QAction *>(u"N7"_s);
    const Table &closed = p.context.data.closedPacks;

    // The menu opened over another row than the marked one: a beep and a word, nothing else.
    markAndOpenMenu(view, 1, 2);
    chooseFromMenu(menu, u"N7"_s);
    QCOMPARE(p.sounds.beeps, 1);
    QCOMPARE(p.messenger.messages, QStringList { PointerMessage });
    QCOMPARE(closed.rowCount(), 4);

    // Over the marked row: asked first, naming the pack; ΟΧΙ keeps it.
    p.messenger.messages.clear();
    markAndOpenMenu(view, 2, 2);
    p.messenger.nextAnswer = false;
    chooseFromMenu(menu, u"N7"_s);
    QCOMPARE(p.messenger.questions.size(), 1);
    QVERIFY(p.messenger.questions.first().contains(u"0123 0000002 ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s));
    QCOMPARE(closed.rowCount(), 4);

    p.messenger.nextAnswer = true;
    // Triggered without opening the menu again: the mark and the row of the last opening are both
    // still 2, so the guard passes and the second question is asked.
    sellWhole->trigger();
    QCOMPARE(closed.rowCount(), 3);
    QCOMPARE(closed.cell(ClosedPacksTable::Pack, 2), u"0000003"_s);
    // Three packs at 300 made 900; the one sold takes off 300.
    QCOMPARE(p.control<QPlainTextEdit>(u"ledit6"_s)->toPlainText(), u"600"_s);
    QCOMPARE(p.control<QLineEdit>(u"Edit4"_s)->text(), u"600"_s);
    // The mark went with the pack: a right-click alone on the row that moved up does not
    // mark it.
    rightClick(view, rowPoint(view, 2));
    chooseFromMenu(menu, u"N7"_s);
    // The list was cleared before the menu was opened over row 2, so this single message belongs
    // to the last attempt. The questions stay at the two asked before it.
    QCOMPARE(p.messenger.messages, QStringList { PointerMessage });
    QCOMPARE(p.messenger.questions.size(), 2);
    QCOMPARE(closed.rowCount(), 3);
    QVERIFY(p.messenger.errors.isEmpty());
}

void TestClosedPacksTab::rowGuardWithTheMouse_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("tabbedIn"); // the table took the focus from the Tab key first
    QTest::addColumn<int>("clicked"); // the row left-clicked then (0: none)
    QTest::addColumn<int>("keysDown"); // then moved down this many rows with the keyboard
    QTest::addColumn<int>("pointer"); // the row right-clicked to open the menu
    QTest::addColumn<QString>("askedFor"); // the pack the action asks about; empty: refused
    QTest::newRow("sell whole, marked 3, menu over 5") << u"N7"_s << false << 3 << 0 << 5 << QString();
    QTest::newRow("return, marked 3, menu over 5") << u"N14"_s << false << 3 << 0 << 5 << QString();
    QTest::newRow("vending machine, marked 3, menu over 5") << u"N15"_s << false << 3 << 0 << 5 << QString();
    QTest::newRow("date change, marked 3, menu over 5") << u"N4"_s << false << 3 << 0 << 5 << QString();
    QTest::newRow("nothing marked, menu over 5") << u"N7"_s << false << 0 << 0 << 5 << QString();
    QTest::newRow("marked 3, menu over 3") << u"N7"_s << false << 3 << 0 << 3 << u"0000003"_s;
    // The mark follows the keyboard: a click on row 1 and two presses of Down put it on row 3, so
    // the menu over row 3 asks about pack 0000003, while the next case, with the menu over row 1,
    // is refused.
    QTest::newRow("clicked 1, keys to 3, menu over 3") << u"N7"_s << false << 1 << 2 << 3 << u"0000003"_s;
    QTest::newRow("clicked 1, keys to 3, menu over 1") << u"N14"_s << false << 1 << 2 << 1 << QString();
    QTest::newRow("nothing marked, menu over 1") << u"N7"_s << false << 0 << 0 << 1 << QString();
    // Focus from the Tab key makes row 1 the current row without the operator having chosen it. It
    // must not count as a mark, or the menu over row 1 would act on a pack nobody picked.
    QTest::newRow("tabbed in, menu over 1") << u"N7"_s << true << 0 << 0 << 1 << QString();
    QTest::newRow("tabbed in, clicked 1, menu over 1") << u"N7"_s << true << 1 << 0 << 1 << u"0000001"_s;
}

void TestClosedPacksTab::rowGuardWithTheMouse()
{
    QFETCH(QString, item);
    QFETCH(bool, tabbedIn);
    QFETCH(int, clicked);
    QFETCH(int, keysDown);
    QFETCH(int, pointer);
    QFETCH(QString, askedFor);
    TempFolders folders;
    // Return and vending machine are disabled in the menu unless these settings are on, and a
    // disabled action does nothing. The refusals of N14 and N15 would then not come from the row
    // guard.
    prepareOneGameAgency(folders.dataDir(),
                         { { SettingsRow::ClosedReturns, u"1"_s }, { SettingsRow::VendingMachine, u"1"_s } },
                         false);
    Program p(folders);
    GridView *view = showClosedPacks(p, { u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s });
    QVERIFY(view);
    // All five rows must be in sight, or a click meant for row 5 would miss it.
    QVERIFY(view->viewport()->rect().contains(rowPoint(view, 5)));
    const Table::Content before = p.context.data.closedPacks.content();

    QPoint click = clicked > 0 ? rowPoint(view, clicked) : QPoint();
    if (tabbedIn) {
        // The focus puts the current cell on the first cell; a click there selects it all the same.
        view->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(view->hasFocus());
        QCOMPARE(view->currentTableRow(), 1);
        // The click is aimed at the very cell that is current already, so the view has no change
        // of current cell to report. The mark has to come from the click itself.
        if (clicked == 1)
            click = view->visualRect(view->currentIndex()).center();
    }
    if (clicked > 0)
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, click);
    for (int i = 0; i < keysDown; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    rightClick(view, rowPoint(view, pointer));
    p.messenger.nextAnswer = false;
    // A calendar opened on a refused date change is closed again, and counted.
    int calendars = 0;
    // Queued before the menu action, because a modal calendar would hold up this function until it
    // is closed; the timer fires inside the calendar's event loop. With the view as context, the
    // timer ends with the view.
    QTimer::singleShot(0, view, [&calendars] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            ++calendars;
            dialog->reject();
        }
    });
    chooseFromMenu(p.window->findChild<QMenu *>(u"PopupMenu2"_s), item);

    if (askedFor.isEmpty()) {
        QCOMPARE(p.sounds.beeps, 1);
        QCOMPARE(p.messenger.messages, QStringList { PointerMessage });
        QVERIFY(p.messenger.questions.isEmpty());
        QCOMPARE(calendars, 0);
    } else {
        QCOMPARE(p.sounds.beeps, 0);
        QVERIFY(p.messenger.messages.isEmpty());
        QCOMPARE(p.messenger.questions.size(), 1);
        QVERIFY2(p.messenger.questions.first().contains(u"0123 "_s + askedFor + u" ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s),
                 qPrintable(p.messenger.questions.first()));
    }
    // The answer is set to no beforehand, so the table stays as it was in the accepted cases as
    // well as in the refused ones.
    QCOMPARE(p.context.data.closedPacks.content(), before);
    QVERIFY(p.messenger.errors.isEmpty());
    // The mark stays highlighted where the operator put it.
    if (clicked > 0)
        QCOMPARE(view->currentTableRow(), clicked + keysDown);
}

void TestClosedPacksTab::packOpenedByAScanTakesTheMark()
{
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, false);
    Program p(folders);
    GridView *view = showClosedPacks(p, { u"1"_s, u"2"_s, u"3"_s, u"4"_s });
    QVERIFY(view);
    auto *tabs = p.window->findChild<QTabWidget *>(u"LMDPageControl1"_s);
    // Pack 3 marked; then pack 1 opened on the counter: pack 4 moves up into row 3.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowPoint(view, 3));
    tabs->setCurrentIndex(0);
    auto *scanField = p.control<QLineEdit>(u"Edit1"_s);
    scanField->setFocus();
    QTRY_VERIFY(scanField->hasFocus());
    // Game 0123, pack 0000001, ticket 045. Opening the pack takes it out of the closed ones, so
    // packs 2, 3 and 4 now fill rows 1 to 3. A mark remembered as row number 3 would point at pack
    // 4, which the operator never chose.
    scan(scanField, u"0123000000104500"_s);
    QCOMPARE(p.context.data.closedPacks.cell(ClosedPacksTable::Pack, 3), u"0000004"_s);
    tabs->setCurrentIndex(2);

    rightClick(view, rowPoint(view, 3));
    p.messenger.nextAnswer = false;
    chooseFromMenu(p.window->findChild<QMenu *>(u"PopupMenu2"_s), u"N7"_s);
    QCOMPARE(p.messenger.messages, QStringList { PointerMessage });
    QVERIFY(p.messenger.questions.isEmpty());
    QVERIFY(p.messenger.errors.isEmpty());
}

void TestClosedPacksTab::menuOffersWhatTheSettingsAllow()
{
    TempFolders folders;
    prepareAgency(folders.dataDir());
    Program p(folders);
    scan(p.control<QLineEdit>(u"Edit2"_s), u"0123000000100042"_s);
    auto *view = p.control<GridView>(u"kleistagrid"_s);
    auto *returnItem = p.window->findChild<QAction *>(u"N14"_s);
    auto *vendingItem = p.window->findChild<QAction *>(u"N15"_s);
    // The signal is emitted directly, so no mouse or visible window is needed. The menu is filled
    // in at this moment and does not block, which lets the test read its items and then close it.
    emit view->customContextMenuRequested(rowPoint(view, 1));
    QVERIFY(!returnItem->isEnabled());
    QVERIFY(!vendingItem->isEnabled());
    p.window->findChild<QMenu *>(u"PopupMenu2"_s)->close();

    // Settings changed while running take effect at the next opening.
    p.context.data.settings.setValue(SettingsRow::ClosedReturns, u"1"_s);
    p.context.data.settings.setValue(SettingsRow::VendingMachine, u"1"_s);
    emit view->customContextMenuRequested(rowPoint(view, 1));
    QVERIFY(returnItem->isEnabled());
    QVERIFY(vendingItem->isEnabled());
    QVERIFY(!p.window->findChild<QAction *>(u"N11"_s)->isVisible());
    p.window->findChild<QMenu *>(u"PopupMenu2"_s)->close();
}

void TestClosedPacksTab::reminderThreeSecondsAfterStart()
{
    TempFolders folders;
    prepareAgency(folders.dataDir());
    {
        // A pack received 95 days before the start of the program.
        AgencyData data;
        DataStore store(folders.dataDir());
        // The received date works out as 02/12/2025, 95 days before 7 March 2026, the day the
        // program takes as today. The last cell, the days held, is stored as 1 on purpose: the
        // check for 95 below proves that the start recalculates it.
        const QStringList row { u"1"_s,
                                u"0123"_s,
                                u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s,
                                u"0000001"_s,
                                u"2"_s,
                                u"300"_s,
                                QDate(2026, 3, 7).addDays(-95).toString(u"dd/MM/yyyy"_s),
                                u"1"_s };
        for (int c = 0; c < row.size(); ++c)
            data.closedPacks.setCell(c, 1, row[c]);
        Changeset changes;
        changes.addTable(ClosedPacksTable::descriptor(), data.closedPacks);
        store.commit(changes);
    }
    Program p(folders);
    p.window->show();
    QVERIFY(!p.notice.isVisible());
    // The limit of six seconds leaves a slow machine room beyond the three seconds after which the
    // notice is due.
    QTRY_VERIFY_WITH_TIMEOUT(p.notice.isVisible(), 6000);
    QCOMPARE(p.notice.windowTitle(), u"ΕΝΗΜΕΡΩΣΗ ΕΠΙΣΤΡΟΦΗΣ ΠΑΚΕΤΩΝ"_s);
    QCOMPARE(p.context.data.closedPacks.cell(ClosedPacksTable::Days, 1), u"95"_s);

    // "ΣΩΣΙΜΟ ΔΕΔΟΜΕΝΩΝ" saves the reception history.
    p.window->findChild<QAction *>(u"N10"_s)->trigger();
    QVERIFY(QFileInfo::exists(folders.dataPath(u"paralavi.zel"_s)));
}

void TestClosedPacksTab::dateChangeThroughTheCalendar_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void TestClosedPacksTab::dateChangeThroughTheCalendar()
{
    QFETCH(bool, confirm);
    TempFolders folders;
    prepareAgency(folders.dataDir());
    Program p(folders);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    scan(p.control<QLineEdit>(u"Edit2"_s), u"0123000000100042"_s);
    const QString scanned = p.context.data.closedPacks.cell(ClosedPacksTable::Received, 1);
    // Read after the reception has been saved, so that a cancelled change can be shown to leave
    // the file the same byte for byte.
    const QByteArray file = readFile(folders.dataPath(ClosedPacksTable::descriptor().file));
    auto *view = p.control<GridView>(u"kleistagrid"_s);
    markAndOpenMenu(view, 1, 1);

    QDate opened;
    // Has to be queued before the action is triggered, since trigger() returns only when the modal
    // calendar closes. The lambda runs while it is open, notes the date it opened on, picks
    // another and closes it either way.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto *calendar = child<QCalendarWidget>(dialog, u"calendar"_s);
        opened = calendar->selectedDate();
        calendar->setSelectedDate(QDate(2025, 3, 5));
        confirm ? dialog->accept() : dialog->reject();
    });
    p.window->findChild<QAction *>(u"N4"_s)->trigger();

    // The calendar opened on the pack's reception date.
    QCOMPARE(opened, QDate::fromString(scanned, u"dd/MM/yyyy"_s));
    if (confirm) {
        // Day and month are single digits so that the format shows: a confirmed change writes
        // 5/3/2025, not 05/03/2025, and switches the session's short date from dd/MM/yyyy to
        // d/M/yyyy. Cancelling leaves both the cell and the format alone.
        QCOMPARE(p.context.data.closedPacks.cell(ClosedPacksTable::Received, 1), u"5/3/2025"_s);
        QCOMPARE(p.context.session.dateFormats().shortDate, u"d/M/yyyy"_s);
    } else {
        QCOMPARE(p.context.data.closedPacks.cell(ClosedPacksTable::Received, 1), scanned);
        QCOMPARE(readFile(folders.dataPath(ClosedPacksTable::descriptor().file)), file);
        QCOMPARE(p.context.session.dateFormats().shortDate, u"dd/MM/yyyy"_s);
    }
}

QTEST_MAIN(TestClosedPacksTab)
#include "tst_closedpackstab.moc"
