/*
 * Starts the complete program on temporary folders and checks its main window, the agency number
 * window, and what start-up does with the files it finds. Tests prepare the disk first, through
 * the store or by writing raw bytes, and then construct the program, because recovery of an
 * interrupted save and loading both happen during the start. Results are read from widgets, from
 * the data in memory and from the files left behind. Where persistence matters, a second program
 * is started on the same folders. Focus checks need an active window, and timer-driven effects are
 * polled rather than assumed.
 */
#include "ProgramFixture.h"
#include "TableCaptions.h"
#include "app/AppContext.h"
#include "closed/tables/ClosedPacksTable.h"
#include "config/Settings.h"
#include "config/SettingsTable.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPacksTable.h"
#include "model/ui/GridView.h"
#include "seams/Log.h"
#include "settings/SettingsFile.h"
#include "store/CommitJournal.h"
#include "store/DataStore.h"
#include "store/TableFile.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Writes a settings file without starting the program, so it must be called before the program is
// constructed. The values are enciphered with the default configuration's key, which the started
// program has to share to read them back.
void saveAgencyNumber(const TempFolders &folders, const QString &number, const QString &watching = u"0"_s)
{
    AgencyData data;
    DataStore store(folders.dataDir());
    Ciphers ciphers(AppConfig::defaults().cipherKey);
    data.settings.setValue(SettingsRow::AgencyNumber, number);
    data.settings.setValue(SettingsRow::WatchingMode, watching);
    SettingsFile::save(data, store, ciphers.crypt1);
}

} // namespace

// A slot whose name ends in _data fills the table for the slot without that ending, which Qt Test
// then runs once per row. Folders and program are local to the test function, so rows do not
// influence each other.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void firstStartShowsDesignedWindow();
    void agencyNumberWindowAppearsOnceAfterThreeSeconds();
    void agencyNumberWindowDependsOnStoredNumber_data();
    void agencyNumberWindowDependsOnStoredNumber();
    void agencyNumberInput_data();
    void agencyNumberInput();
    void agencyNumberEnterMovesToButton();
    void agencyNumberWindowCannotBeClosedByHand();
    void savedAgencyNumberIsEncipheredAndKeepsWindowAway();
    void agencyNumberSaveFailureKeepsWindowOpen();
    void unreadableFileIsReportedAndOthersLoad();
    void scanTabFocusesScanFieldUnlessWatching_data();
    void scanTabFocusesScanFieldUnlessWatching();
    void tabChangeRefreshesCloudSettings();
    void loadedStateIsShown();
    void interruptedSaveIsCompletedBeforeLoading_data();
    void interruptedSaveIsCompletedBeforeLoading();
};

void TestMainWindow::firstStartShowsDesignedWindow()
{
    TempFolders folders;
    // Both folders are removed again so that the start itself has to create them, as checked
    // below.
    QDir(folders.dataDir()).removeRecursively();
    QDir(folders.exchangeDir()).removeRecursively();
    Program p(folders);
    MainWindow &w = *p.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QVERIFY(QFileInfo(folders.dataDir()).isDir());
    QVERIFY(QFileInfo(folders.exchangeDir()).isDir());
    QCOMPARE(w.windowTitle(), u"Velkaro"_s);
    QCOMPARE(w.size(), QSize(999, 725));
    // It can be made larger, maximised, and smaller down to where every tab still fits.
    QCOMPARE(w.minimumSize(), QSize(999, 600));
    // The limits only have to exceed a 2560 by 1440 screen; the exact maximum does not matter.
    QVERIFY(w.maximumSize().width() > 2560 && w.maximumSize().height() > 1440);
    QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);

    const QStringList captions { u"ΣΚΡΑΤΣ ΠΡΑΚΤΟΡΕΙΟΥ"_s, u"ΑΝΟΙΧΤΑ ΠΑΚΕΤΑ"_s, u"ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ"_s,
                                 u"ΙΣΤΟΡΙΚΟ"_s,           u"ΣΤΑΤΙΣΤΙΚΑ"_s,     u"ΡΥΘΜΙΣΕΙΣ"_s };
    // Compared before the loop, so that an extra tab is noticed too and not just a wrong caption.
    QCOMPARE(p.control<QTabWidget>(u"LMDPageControl1"_s)->count(), captions.size());
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(p.control<QTabWidget>(u"LMDPageControl1"_s)->tabText(i), captions[i]);
    // Index 1 is the second caption, the open packs: that tab is in front after a start.
    QCOMPARE(p.control<QTabWidget>(u"LMDPageControl1"_s)->currentIndex(), 1);

    // Every visible table shows its header and one empty row.
    const QList<QPair<QString, QStringList>> grids {
        { u"skratsgrid"_s, TableCaptions::openPacks },
        { u"kleistagrid"_s, TableCaptions::closedPacks },
        { u"istorikogrid"_s, TableCaptions::salesHistory },
        { u"paralavigrid"_s, TableCaptions::receptionHistory },
        { u"olagrid"_s, TableCaptions::openPacks },
    };
    for (const auto &[name, header] : grids) {
        auto *grid = w.findChild<GridView *>(name);
        // Stops on a missing grid before the pointer is used, and names the grid in the failure.
        QVERIFY2(grid, qPrintable(name));
        // The header comes from headerData() and is not counted as a row, so the single row here
        // is the empty one.
        QCOMPARE(grid->model()->rowCount(), 1);
        QStringList shown;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            shown << grid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(shown, header);
    }
    // The catalogue gains its fourth column at the first start.
    QCOMPARE(p.context.data.catalogue.rowTexts(0), TableCaptions::catalogue);

    QCOMPARE(p.control<QPlainTextEdit>(u"ledit6"_s)->toPlainText(), u"0"_s);
    QCOMPARE(p.control<QLabel>(u"StatusPanel2"_s)->text(), u"v.1.5.5"_s);
    QCOMPARE(MainWindow::version(), u"v.1.5.5"_s);
    QVERIFY(p.control<QLabel>(u"StatusPanel0"_s)->text().isEmpty());
    QCOMPARE(p.control<QFrame>(u"Panel2"_s)->height(), 431);
    QVERIFY(p.messenger.errors.isEmpty());
    // Nothing is written by merely starting.
    QCOMPARE(QDir(folders.dataDir()).entryList(QDir::Files), QStringList());
}

void TestMainWindow::agencyNumberWindowAppearsOnceAfterThreeSeconds()
{
    TempFolders folders;
    Program p(folders);
    p.window->show();
    QVERIFY(p.control<QTimer>(u"Timer4"_s)->isActive());
    QCOMPARE(p.control<QTimer>(u"Timer4"_s)->interval(), 3000);
    QVERIFY(!p.agencyNumber->isVisible());
    // The timer fires after 3000 ms; the 5000 ms limit leaves two seconds for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(p.agencyNumber->isVisible(), 5000);
    // The timer has stopped, so the window is not brought up again every three seconds.
    QVERIFY(!p.control<QTimer>(u"Timer4"_s)->isActive());
    // Not modal: the main window stays usable.
    QVERIFY(!p.agencyNumber->isModal());
    QCOMPARE(p.agencyNumber->windowTitle(), u"Velkaro"_s);
    QCOMPARE(p.agencyNumber->size(), QSize(514, 166));
}

void TestMainWindow::agencyNumberWindowDependsOnStoredNumber_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("shown");
    QTest::newRow("six digits") << u"123456"_s << false;
    QTest::newRow("five digits") << u"12345"_s << true;
    QTest::newRow("letters") << u"abc"_s << true;
    QTest::newRow("empty") << QString() << true;
    // Six characters long, but worth 99999 as a number, one less than the accepted 100000 below.
    // Length alone therefore does not make a stored number valid.
    QTest::newRow("leading zero") << u"099999"_s << true;
    QTest::newRow("100000") << u"100000"_s << false;
}

void TestMainWindow::agencyNumberWindowDependsOnStoredNumber()
{
    QFETCH(QString, stored);
    QFETCH(bool, shown);
    TempFolders folders;
    // The empty case writes no settings file at all, so it also covers the very first start.
    if (!stored.isEmpty())
        saveAgencyNumber(folders, stored);
    Program p(folders);
    // Asked for directly, which saves the three seconds of waiting in each row.
    p.window->askForAgencyNumber();
    QCOMPARE(p.agencyNumber->isVisible(), shown);
    // Asking also stops the pending timer; otherwise the question would come a second time.
    QVERIFY(!p.control<QTimer>(u"Timer4"_s)->isActive());
}

void TestMainWindow::agencyNumberInput_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("accepted"); // what the field holds after typing
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("message");

    QTest::newRow("six digits") << u"654321"_s << u"654321"_s << true << false;
    QTest::newRow("five digits") << u"65432"_s << u"65432"_s << false << true;
    // The letters are dropped one by one as they are typed: 12a34b56 leaves 123456, which is six
    // digits and is saved.
    QTest::newRow("letters refused") << u"12a34b56"_s << u"123456"_s << true << false;
    QTest::newRow("seventh digit refused") << u"6543219"_s << u"654321"_s << true << false;
    // Six digits that start with zero are neither saved nor answered with a message; the window
    // simply stays open.
    QTest::newRow("leading zero") << u"012345"_s << u"012345"_s << false << false;
    QTest::newRow("nothing") << QString() << QString() << false << true;
}

void TestMainWindow::agencyNumberInput()
{
    QFETCH(QString, typed);
    QFETCH(QString, accepted);
    QFETCH(bool, saved);
    QFETCH(bool, message);

    TempFolders folders;
    Program p(folders);
    AgencyNumberDialog &f = *p.agencyNumber;
    p.window->askForAgencyNumber();
    QVERIFY(f.isVisible());
    // Typed key by key, because setText() would bypass a validator and the refused characters
    // would get in.
    QTest::keyClicks(child<QLineEdit>(&f, u"Edit1"_s), typed);
    QCOMPARE(child<QLineEdit>(&f, u"Edit1"_s)->text(), accepted);
    QTest::mouseClick(child<QPushButton>(&f, u"Button1"_s), Qt::LeftButton);

    // Starting writes no files, so the existence of the settings file proves that the button
    // saved.
    const QString gridoset = folders.dataPath(SettingsTable::descriptor().file);
    QCOMPARE(QFileInfo::exists(gridoset), saved);
    QCOMPARE(f.isVisible(), !saved);
    QCOMPARE(p.messenger.messages.size(), message ? 1 : 0);
    // Only the cases with a message check that the field was emptied; the leading zero case makes
    // no claim about it.
    if (message) {
        QCOMPARE(p.messenger.messages.first(), u"ΠΑΡΑΚΑΛΩ Ο ΚΩΔΙΚΟΣ ΠΡΑΚΤΟΡΕΙΟΥ ΝΑ ΕΙΝΑΙ ΕΞΑΦΗΦΙΟΣ."_s);
        QVERIFY(child<QLineEdit>(&f, u"Edit1"_s)->text().isEmpty());
    }
    // A refused number must not reach the settings in memory either, or a later save of other
    // settings would store it.
    QCOMPARE(p.context.data.settings.value(SettingsRow::AgencyNumber), saved ? accepted : QString());
}

void TestMainWindow::agencyNumberEnterMovesToButton()
{
    TempFolders folders;
    Program p(folders);
    AgencyNumberDialog &f = *p.agencyNumber;
    p.window->askForAgencyNumber();
    // Focus is given only within an active window, so the focus checks below would fail without
    // this.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    child<QLineEdit>(&f, u"Edit1"_s)->setFocus();
    QTest::keyClicks(child<QLineEdit>(&f, u"Edit1"_s), u"654321"_s);
    QTest::keyClick(child<QLineEdit>(&f, u"Edit1"_s), Qt::Key_Return);
    // Enter only moves on; the number is not saved yet.
    QTRY_VERIFY(child<QPushButton>(&f, u"Button1"_s)->hasFocus());
    QVERIFY(f.isVisible());
    QVERIFY(!QFileInfo::exists(folders.dataPath(SettingsTable::descriptor().file)));
    // A further Enter presses the focused button.
    QTest::keyClick(child<QPushButton>(&f, u"Button1"_s), Qt::Key_Return);
    QVERIFY(QFileInfo::exists(folders.dataPath(SettingsTable::descriptor().file)));
    QVERIFY(!f.isVisible());
    // A second program on the same folder reads the number from disk, so the check does not rest
    // on the first one's memory.
    Program again(folders);
    QCOMPARE(again.context.data.settings.value(SettingsRow::AgencyNumber), u"654321"_s);
}

void TestMainWindow::agencyNumberWindowCannotBeClosedByHand()
{
    TempFolders folders;
    Program p(folders);
    p.window->askForAgencyNumber();
    QVERIFY(!(p.agencyNumber->windowFlags() & Qt::WindowCloseButtonHint));
    // close() returns false when the window refuses the close event. Hiding the title bar button
    // is not enough, since the system can ask a window to close in other ways.
    QVERIFY(!p.agencyNumber->close());
    QVERIFY(p.agencyNumber->isVisible());
    // Escape rejects a QDialog by default, so it has to be refused separately from close().
    QTest::keyClick(child<QLineEdit>(p.agencyNumber.get(), u"Edit1"_s), Qt::Key_Escape);
    QVERIFY(p.agencyNumber->isVisible());
}

void TestMainWindow::savedAgencyNumberIsEncipheredAndKeepsWindowAway()
{
    TempFolders folders;
    {
        // This program is destroyed at the end of the block, so the one started further down has
        // only the file to go by.
        Program p(folders);
        p.window->askForAgencyNumber();
        QTest::keyClicks(child<QLineEdit>(p.agencyNumber.get(), u"Edit1"_s), u"654321"_s);
        QTest::mouseClick(child<QPushButton>(p.agencyNumber.get(), u"Button1"_s), Qt::LeftButton);
    }
    Table stored(u"grido"_s);
    // Parsed without any cipher, so the cells hold exactly what is on disk.
    QVERIFY(
        TableFile::fromBytes(stored, readFile(folders.dataPath(SettingsTable::descriptor().file)), nullptr));
    // Settings rows are numbered from 1 and table rows from 0, hence the minus one; the value is
    // in column 1.
    const QString cell = stored.cell(1, SettingsRow::AgencyNumber - 1);
    QVERIFY(!cell.contains(u"654321"_s));
    Ciphers ciphers(AppConfig::defaults().cipherKey);
    // A failed decryption yields no value and becomes an empty string here, which fails the
    // comparison instead of crashing the test.
    QCOMPARE(ciphers.crypt1.decrypt(cell).value_or(QString()), u"654321"_s);

    Program next(folders);
    next.window->askForAgencyNumber();
    QVERIFY(!next.agencyNumber->isVisible());
}

void TestMainWindow::agencyNumberSaveFailureKeepsWindowOpen()
{
    TempFolders folders;
    Program p(folders);
    // The settings file's place is taken by a folder: the save cannot write it.
    QVERIFY(QDir().mkpath(folders.dataPath(SettingsTable::descriptor().file)));
    p.window->askForAgencyNumber();
    QTest::keyClicks(child<QLineEdit>(p.agencyNumber.get(), u"Edit1"_s), u"654321"_s);
    QTest::mouseClick(child<QPushButton>(p.agencyNumber.get(), u"Button1"_s), Qt::LeftButton);
    QCOMPARE(p.messenger.errors.size(), 1);
    QVERIFY(p.messenger.errors.first().contains(SettingsTable::descriptor().file));
    // The window stays so that the operator can try again; closing it would suggest that the
    // number was stored.
    QVERIFY(p.agencyNumber->isVisible());
}

void TestMainWindow::unreadableFileIsReportedAndOthersLoad()
{
    TempFolders folders;
    {
        AgencyData data;
        DataStore store(folders.dataDir());
        // Cells are addressed by column, then row. Row 1 is the first pack, as row 0 holds the
        // captions.
        data.openPacks.setCell(0, 1, u"1"_s);
        data.openPacks.setCell(1, 1, u"0123"_s);
        data.closedPacks.setCell(0, 1, u"1"_s);
        Changeset changes;
        changes.addTable(OpenPacksTable::descriptor(), data.openPacks);
        changes.addTable(ClosedPacksTable::descriptor(), data.closedPacks);
        store.commit(changes);
    }
    const QByteArray whole = readFile(folders.dataPath(ClosedPacksTable::descriptor().file));
    // Cutting the file in half leaves it present but incomplete, which must be treated differently
    // from a missing file.
    QVERIFY(writeFile(folders.dataPath(ClosedPacksTable::descriptor().file), whole.left(whole.size() / 2)));

    Program p(folders);
    p.window->show();
    // Polled, so the test does not depend on the report being made before show() returns.
    QTRY_COMPARE(p.messenger.errors.size(), 1);
    const QString message = p.messenger.errors.first();
    const QString keptAs
        = QDir::toNativeSeparators(folders.dataPath(ClosedPacksTable::descriptor().file) + u".unreadable"_s);
    QVERIFY2(message.contains(ClosedPacksTable::descriptor().file), qPrintable(message));
    QVERIFY2(message.contains(keptAs), qPrintable(message));
    // Apart from the two file names and the log's name, the message must contain no Latin words:
    // the operator reads Greek.
    QCOMPARE(latinWords(message, { ClosedPacksTable::descriptor().file, keptAs, u"velkaro.log"_s }),
             QStringList());
    const QString log = QString::fromUtf8(readFile(folders.dataPath(u"velkaro.log"_s)));
    QVERIFY2(log.contains(QDir::toNativeSeparators(folders.dataPath(ClosedPacksTable::descriptor().file))),
             qPrintable(log));
    // The open packs were stored in the same commit, yet one damaged file does not keep the other
    // from loading.
    QCOMPARE(p.context.data.openPacks.cell(1, 1), u"0123"_s);
    QVERIFY(!p.context.data.closedPacks.isPresent(1));
    QVERIFY(QFileInfo::exists(folders.dataPath(ClosedPacksTable::descriptor().file) + u".unreadable"_s));
}

void TestMainWindow::scanTabFocusesScanFieldUnlessWatching_data()
{
    QTest::addColumn<QString>("watching"); // row 28 when the program starts
    QTest::addColumn<QString>("changedTo"); // row 28 saved during the run
    QTest::addColumn<bool>("focused");
    QTest::newRow("counting") << u"0"_s << u"0"_s << true;
    QTest::newRow("watching mode") << u"1"_s << u"1"_s << false;
    // The mode is the run's: a change takes effect at the next start.
    QTest::newRow("watching chosen while counting") << u"0"_s << u"1"_s << true;
}

void TestMainWindow::scanTabFocusesScanFieldUnlessWatching()
{
    QFETCH(QString, watching);
    QFETCH(QString, changedTo);
    QFETCH(bool, focused);
    TempFolders folders;
    saveAgencyNumber(folders, u"123456"_s, watching);
    Program p(folders);
    MainWindow &w = *p.window;
    w.show();
    // Needed for hasFocus() to mean anything; an inactive window has no focused field.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QLineEdit *scan = p.control<QLineEdit>(u"Edit1"_s);
    QVERIFY(!scan->hasFocus());

    // Changed in memory after the start. The third row expects the focus all the same, so the mode
    // must come from the value read at start.
    p.context.data.settings.setValue(SettingsRow::WatchingMode, changedTo);
    // The scan tab is already in front, and setting the same index again emits no change signal.
    // Going to another tab first makes the return a real change.
    p.control<QTabWidget>(u"LMDPageControl1"_s)->setCurrentIndex(2);
    QVERIFY(!p.control<QTimer>(u"Timer2"_s)->isActive());
    p.control<QTabWidget>(u"LMDPageControl1"_s)->setCurrentIndex(1);
    QVERIFY(p.control<QTimer>(u"Timer2"_s)->isActive());
    QCOMPARE(p.control<QTimer>(u"Timer2"_s)->interval(), 300);
    // The focus is moved when the timer fires. Checking earlier would let the watching row pass
    // merely because nothing had happened yet.
    QTRY_VERIFY(!p.control<QTimer>(u"Timer2"_s)->isActive());
    QCOMPARE(scan->hasFocus(), focused);

    // Green and empty while it holds the focus, red with its invitation otherwise.
    const QColor idle = Qt::red;
    if (focused) {
        QVERIFY(scan->palette().color(QPalette::Base) != idle);
        QVERIFY(scan->text().isEmpty());
        // Takes the focus away again, so that the idle look below can be checked for the focused
        // rows as well.
        p.control<QTabWidget>(u"LMDPageControl1"_s)->tabBar()->setFocus();
        QTRY_VERIFY(!scan->hasFocus());
    }
    QCOMPARE(scan->palette().color(QPalette::Base), idle);
    QCOMPARE(scan->placeholderText(), u"ΚΛΙΚ ΕΔΩ ΓΙΑ ΕΝΕΡΓΟΠΟΙΗΣΗ ΤΟΥ ΣΚΑΝΕΡ."_s);
    QVERIFY(scan->text().isEmpty());
}

void TestMainWindow::tabChangeRefreshesCloudSettings()
{
    TempFolders folders;
    Program p(folders);
    Settings &s = p.context.data.settings;
    s.setValue(SettingsRow::CloudSave, u"1"_s);
    s.setValue(SettingsRow::CloudFolder, folders.cloudDir());
    // Changing the settings alone does not reach the store; it takes up the cloud settings at the
    // tab change that follows.
    QVERIFY(!p.context.store.cloudFlag());
    p.control<QTabWidget>(u"LMDPageControl1"_s)->setCurrentIndex(5);
    QVERIFY(p.context.store.cloudFlag());
    QVERIFY(QFileInfo(folders.cloudDir()).isDir());
}

void TestMainWindow::loadedStateIsShown()
{
    TempFolders folders;
    {
        DataStore store(folders.dataDir());
        Ciphers ciphers(AppConfig::defaults().cipherKey);
        Changeset changes;
        // The last count is stored enciphered, the selling direction below as plain text, so the
        // two lines are prepared differently.
        changes.addLines(CountFiles::lastCount(), { ciphers.crypt1.encrypt(u"1250"_s) });
        changes.addLines(CountFiles::sellingDirection(), { u"2"_s });
        store.commit(changes);
        AgencyData data;
        data.settings.setValue(SettingsRow::HistoryDeletion, u"1"_s);
        SettingsFile::save(data, store, ciphers.crypt1);
    }
    Program p(folders);
    QCOMPARE(p.control<QPlainTextEdit>(u"ledit6"_s)->toPlainText(), u"1250"_s);
    // The button's id equals the stored direction, 2, not its position in the group.
    QCOMPARE(p.control<QButtonGroup>(u"RADIOGROUP1Buttons"_s)->checkedId(), 2);
    QVERIFY(p.control<QAction>(u"N19"_s)->isEnabled());
    QVERIFY(p.control<QAction>(u"N20"_s)->isEnabled());
    QCOMPARE(p.context.data.settingsTable.rowCount(), 50);
}

void TestMainWindow::interruptedSaveIsCompletedBeforeLoading_data()
{
    QTest::addColumn<bool>("temporaryIntact");

    QTest::newRow("completed") << true;
    // The temporary is not what the journal recorded: nothing is touched, and the operator is told.
    QTest::newRow("set aside") << false;
}

void TestMainWindow::interruptedSaveIsCompletedBeforeLoading()
{
    QFETCH(bool, temporaryIntact);
    TempFolders folders;
    AgencyData before;
    before.closedPacks.setCell(0, 1, u"1"_s);
    before.closedPacks.setCell(1, 1, u"0123"_s);
    before.closedPacks.setCell(3, 1, u"0000017"_s);
    {
        // The starting point is an ordinary, completed commit: one closed pack and no open ones.
        DataStore store(folders.dataDir());
        Changeset changes;
        changes.addTable(ClosedPacksTable::descriptor(), before.closedPacks);
        changes.addTable(OpenPacksTable::descriptor(), before.openPacks);
        store.commit(changes);
    }
    // A scan that opened the pack was cut off after its journal, with one of its two files
    // renamed into place and the other still waiting beside its target.
    AgencyData after;
    // The same pack, 0000017, now in the open table. The closed table of this state is left empty,
    // so the pack has moved and is not duplicated.
    after.openPacks.setCell(0, 1, u"1"_s);
    after.openPacks.setCell(1, 1, u"0123"_s);
    after.openPacks.setCell(3, 1, u"0000017"_s);
    // Ties the pieces together: it is part of the temporary's name, is recorded in the journal and
    // reappears in the name of a journal set aside.
    const QString token = u"a1b2c3"_s;
    QVERIFY(writeFile(folders.dataPath(ClosedPacksTable::descriptor().file),
                      TableFile::toBytes(after.closedPacks)));
    // Dropping a single byte is enough to make the temporary differ from its journal entry.
    QVERIFY(writeFile(folders.dataPath(OpenPacksTable::descriptor().file) + u'.' + token + u".new"_s,
                      TableFile::toBytes(after.openPacks).chopped(temporaryIntact ? 0 : 1)));
    // Both entries are built from the full intended contents, including the file already in place.
    // That lets recovery tell a finished rename from a pending one and recognise the shortened
    // temporary.
    const CommitJournal::Entry journal {
        token,
        { CommitJournal::fileOf(DataStore::Folder::Data, ClosedPacksTable::descriptor().file,
                                TableFile::toBytes(after.closedPacks)),
          CommitJournal::fileOf(DataStore::Folder::Data, OpenPacksTable::descriptor().file,
                                TableFile::toBytes(after.openPacks)) },
    };
    QVERIFY(writeFile(folders.dataPath(CommitJournal::FileName), CommitJournal::toBytes(journal)));

    // Recovery has to run before the tables are loaded, otherwise the pack would be missing from
    // both of them in memory.
    Program p(folders);
    if (!temporaryIntact) {
        // The files as they are: the closed packs already hold the pack's departure, the count
        // is the old one; the journal and the temporary are kept for whoever looks into it.
        QCOMPARE(p.messenger.errors,
                 QStringList {
                     u"Η τελευταία αποθήκευση διακόπηκε και δεν μπορεί να ολοκληρωθεί με ασφάλεια, γιατί "
                     u"τα αρχεία της δεν βρέθηκαν όπως γράφτηκαν. Τα αρχεία δεδομένων έμειναν όπως ήταν. "
                     u"Ελέγξτε την τελευταία ενέργεια (μέτρηση, παραλαβή ή κλείσιμο βάρδιας) πριν "
                     u"συνεχίσετε· οι λεπτομέρειες γράφτηκαν στο αρχείο καταγραφής velkaro.log."_s });
        QVERIFY(!p.context.data.openPacks.isPresent(1));
        QVERIFY(QFileInfo::exists(folders.dataPath(u"commit.journal.a1b2c3.aside"_s)));
        // The temporary is kept because it is the only remaining trace of the pack's arrival among
        // the open ones.
        QVERIFY(QFileInfo::exists(folders.dataPath(OpenPacksTable::descriptor().file) + u'.' + token
                                  + u".new"_s));
        QVERIFY(readFile(folders.dataPath(Log::fileName())).contains("set aside"));
        // The checks below describe a completed save and do not apply to this row.
        return;
    }
    QCOMPARE(p.context.data.openPacks.cell(3, 1), u"0000017"_s);
    QVERIFY(!p.context.data.closedPacks.isPresent(1));
    // A journal left behind would make the next start attempt the recovery again.
    QCOMPARE(QDir(folders.dataDir()).entryList({ u"*.new"_s, CommitJournal::FileName }, QDir::Files),
             QStringList());
    QVERIFY(p.messenger.errors.isEmpty());
    QVERIFY(readFile(folders.dataPath(Log::fileName())).contains("Completed an interrupted save"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
