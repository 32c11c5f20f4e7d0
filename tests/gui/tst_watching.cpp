// Watching mode through the program's own windows: an agency that really receives, counts and
// closes a shift with its cloud copies on, and an owner's installation that watches its cloud
// folder, switches between agencies, and never writes a byte of the agency's files.

#include "ProgramFixture.h"
#include "Tmpfs.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closing/tables/ShiftTillTable.h"
#include "corrections/tables/CorrectionsTable.h"
#include "counting/tables/OpenPacksTable.h"
#include "model/SessionState.h"
#include "reports/ui/AgencyTab.h"
#include "seams/Log.h"
#include "store/TableFile.h"
#include "sync/WatchedFolder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString WatchingCaption = u"ΠΑΡΑΚΟΛΟΥΘΗΣΗ ΠΡΑΚΤΟΡΕΙΟΥ ΑΠΟΜΑΚΡΥΣΜΕΝA"_s;

void scan(QLineEdit *field, const QString &barcode)
{
    QTest::keyClicks(field, barcode);
    QTest::keyClick(field, Qt::Key_Return);
}

/// Agency A at work with its cloud copies on: three packs received, one of them opened on the
/// counter and a ticket sold, then the shift closed. Its cloud folder is what the owner watches.
void runAgency(const TempFolders &a)
{
    prepareOneGameAgency(a.dataDir(),
                         { { SettingsRow::CloudSave, u"1"_s }, { SettingsRow::CloudFolder, a.cloudDir() } },
                         true);
    Program p(a);
    auto *reception = p.control<QLineEdit>(u"Edit2"_s);
    for (const QString &pack : { u"1"_s, u"2"_s, u"3"_s })
        scan(reception, u"0123000000"_s + pack + u"00042"_s);
    scan(p.control<QLineEdit>(u"Edit1"_s), u"0123000000300142"_s);
    p.context.closing.close();
    p.context.store.waitForCloudCopies();
    QVERIFY(p.messenger.errors.isEmpty());
    QCOMPARE(p.context.data.closedPacks.cell(ClosedPacksTable::Pack, 2), u"0000002"_s);
}

/// A second agency: the first registration still due, and four packs received.
void runSecondAgency(const TempFolders &c)
{
    prepareOneGameAgency(c.dataDir(),
                         { { SettingsRow::CloudSave, u"1"_s }, { SettingsRow::CloudFolder, c.cloudDir() } },
                         false);
    Program second(c);
    auto *reception = second.control<QLineEdit>(u"Edit2"_s);
    for (const QString &pack : { u"5"_s, u"6"_s, u"7"_s, u"8"_s })
        scan(reception, u"0123000000"_s + pack + u"00042"_s);
    second.context.store.waitForCloudCopies();
}

/// An agency with its cloud copies on that chose to sell from direction @p direction (0 to 2,
/// as the operator sees them) with a click; with -1 it never chose one and its cloud folder is
/// still empty.
void runAgencySellingFrom(const TempFolders &f, int direction)
{
    if (direction < 0) {
        QVERIFY(QDir().mkpath(f.cloudDir()));
        return;
    }
    prepareOneGameAgency(f.dataDir(),
                         { { SettingsRow::CloudSave, u"1"_s }, { SettingsRow::CloudFolder, f.cloudDir() } },
                         true);
    Program p(f);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    clickTab(p.control<QTabWidget>(u"LMDPageControl1"_s), 1);
    clickRadio(p.control<QButtonGroup>(u"RADIOGROUP1Buttons"_s)->button(direction));
    p.context.store.waitForCloudCopies();
    QVERIFY(p.messenger.errors.isEmpty());
    QCOMPARE(readFile(f.cloudDir() + u"setbox.zel"_s), QByteArray::number(direction) + "\r\n");
}

/// The text of the selling direction checked on the open packs' tab.
QString checkedDirection(const Program &p)
{
    const QAbstractButton *checked = p.control<QButtonGroup>(u"RADIOGROUP1Buttons"_s)->checkedButton();
    return checked ? checked->text() : QString();
}

const QString WatchingRefusal
    = u"Σε λειτουργία παρακολούθησης οι πίνακες δείχνουν τα δεδομένα άλλου πρακτορείου: δεν "
      u"αποθηκεύεται τίποτα από αυτά. Η αλλαγή έμεινε μόνο στην οθόνη."_s;

enum class RefusedSave { HistorySaved, GameAdded, GameRemoved };

/// The owner's installation watching @p folders (with their captions).
void prepareOwner(const TempFolders &owner, const QList<std::pair<QString, QString>> &folders)
{
    QList<std::pair<int, QString>> settings { { SettingsRow::WatchingMode, u"1"_s } };
    for (int i = 0; i < folders.size(); ++i) {
        settings.append({ SettingsRow::FirstWatchedFolder + i, folders.at(i).first });
        settings.append({ SettingsRow::FirstWatchedName + i, folders.at(i).second });
    }
    prepareOneGameAgency(owner.dataDir(), settings, true);
}

} // namespace

Q_DECLARE_METATYPE(RefusedSave)

class TestWatching : public QObject
{
    Q_OBJECT

private slots:
    void ownerSeesWhatTheAgencySaved();
    void switchFollowsTheAgencyPicked();
    void directionShownIsTheWatchedAgencys();
    void refusedSaveTellsTheRuleAlone_data();
    void refusedSaveTellsTheRuleAlone();
    void damagedFileIsNamedAndLeftAlone();
    void withoutAWatchedFolder();
    void normalModeNeverWatches();
    void readOnlyFoldersStayUntouched();
    void overviewPicksAnAgency();
    void overviewTellsTheTillAndTheCorrections_data();
    void overviewTellsTheTillAndTheCorrections();
};

void TestWatching::ownerSeesWhatTheAgencySaved()
{
    TempFolders a;
    runAgency(a);
    if (QTest::currentTestFailed())
        return;
    const QMap<QString, QByteArray> agencyData = filesIn(a.dataDir());
    const QMap<QString, QByteArray> agencyCloud = filesIn(a.cloudDir());
    AgencyData saved;
    {
        DataStore store(a.dataDir());
        // The loader keeps a reference to its cipher: the ciphers outlive it.
        const Ciphers ciphers(AppConfig::defaults().cipherKey);
        DataLoader loader(saved, store, ciphers.crypt1);
        loader.loadTablesAndTexts();
    }

    TempFolders b;
    prepareOwner(b, { { a.cloudDir(), u"ΑΘΗΝΑ"_s } });
    const QMap<QString, QByteArray> ownerBefore = filesIn(b.dataDir());
    Program p(b);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));

    QCOMPARE(p.window->windowTitle(), WatchingCaption);
    QCOMPARE(p.sounds.beeps, 1);
    QVERIFY(p.messenger.errors.isEmpty());
    // What A saved, on the owner's screen.
    const AgencyData &shown = p.context.data;
    QCOMPARE(shown.closedPacks.content().texts, saved.closedPacks.content().texts);
    QCOMPARE(shown.openPacks.cell(OpenPacksTable::Pack, 1), u"0000003"_s);
    QCOMPARE(shown.salesHistory.content().texts, saved.salesHistory.content().texts);
    QCOMPARE(shown.receptionHistory.rowCount(), saved.receptionHistory.rowCount());
    QCOMPARE(p.control<QPlainTextEdit>(u"ledit6"_s)->toPlainText(), saved.lastCount);
    QCOMPARE(p.control<QLineEdit>(u"Edit5"_s)->text(), saved.lastCount);
    // The selector, and every control that would change the agency switched off.
    QVERIFY(!p.control<QGroupBox>(u"RadioGroup2"_s)->isHidden());
    QCOMPARE(p.control<QAbstractButton>(u"RadioGroup2Item0"_s)->text(), u"ΑΘΗΝΑ"_s);
    for (const QString &name : { u"Edit1"_s, u"Edit2"_s, u"Edit15"_s, u"Button9"_s, u"Button29"_s })
        QVERIFY2(!p.control<QWidget>(name)->isEnabled(), qPrintable(name));
    for (const QString &name : { u"Button3"_s, u"LMDButton1"_s, u"button7"_s })
        QVERIFY2(p.control<QWidget>(name)->isHidden(), qPrintable(name));
    // The menus' own rules do not switch their items back on.
    for (const QString &menuName : { u"PopupMenu1"_s, u"PopupMenu2"_s, u"PopupMenu3"_s, u"PopupMenu5"_s }) {
        auto *menu = p.control<QMenu>(menuName);
        emit menu->aboutToShow();
        for (QAction *action : menu->actions()) {
            if (action->objectName() == u"A1"_s)
                QVERIFY(action->isEnabled());
            else if (action->objectName().startsWith(u'N') && action->objectName().mid(1).toInt() <= 20)
                QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
        }
    }
    // The scan field never takes the focus.
    p.window->findChild<QTabWidget *>(u"LMDPageControl1"_s)->setCurrentIndex(0);
    p.window->findChild<QTabWidget *>(u"LMDPageControl1"_s)->setCurrentIndex(1);
    QTest::qWait(400);
    QVERIFY(!p.control<QLineEdit>(u"Edit1"_s)->hasFocus());

    // The one save left in reach is refused, in Greek, and leaves every file as it was.
    p.control<QAction>(u"A1"_s)->trigger();
    QCOMPARE(p.messenger.errors, QStringList { WatchingRefusal });
    p.context.store.waitForCloudCopies();
    QCOMPARE(filesIn(a.dataDir()), agencyData);
    QCOMPARE(filesIn(a.cloudDir()), agencyCloud);
    // Nor did the owner's own data files take the watched agency's data.
    const QMap<QString, QByteArray> ownerAfter = filesIn(b.dataDir());
    for (const QString &name : WatchedFolder::fileNames())
        QVERIFY2(ownerAfter.value(name) == ownerBefore.value(name), qPrintable(name));
}

void TestWatching::switchFollowsTheAgencyPicked()
{
    TempFolders a;
    runAgency(a);
    if (QTest::currentTestFailed())
        return;
    TempFolders c;
    runSecondAgency(c);

    TempFolders b;
    prepareOwner(b, { { a.cloudDir(), u"ΑΘΗΝΑ"_s }, { QString(), QString() }, { c.cloudDir(), u"ΠΑΤΡΑ"_s } });
    Program p(b);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    const QString firstTotal = p.control<QLineEdit>(u"Edit5"_s)->text();
    // Rows 31 and 33 set, 32 empty: two items, the second one the folder of row 33.
    QCOMPARE(p.control<QButtonGroup>(u"RadioGroup2Buttons"_s)->buttons().size(), 2);
    QTest::mouseClick(p.control<QAbstractButton>(u"RadioGroup2Item1"_s), Qt::LeftButton);
    QCOMPARE(p.sounds.beeps, 2);
    QCOMPARE(p.context.data.closedPacks.cell(ClosedPacksTable::Pack, 4), u"0000008"_s);
    QCOMPARE(p.context.data.openPacks.cell(OpenPacksTable::Pack, 1), QString());
    // The bottom bar is the second agency's: four closed packs.
    QCOMPARE(p.control<QLineEdit>(u"Edit4"_s)->text(), u"1200"_s);
    QCOMPARE(p.control<QLineEdit>(u"Edit5"_s)->text(), u"1200"_s);
    QCOMPARE(p.control<QPlainTextEdit>(u"ledit6"_s)->toPlainText(), u"1200"_s);
    QVERIFY(firstTotal != u"1200"_s);

    QTest::mouseClick(p.control<QAbstractButton>(u"RadioGroup2Item0"_s), Qt::LeftButton);
    QCOMPARE(p.sounds.beeps, 3);
    QCOMPARE(p.control<QLineEdit>(u"Edit5"_s)->text(), firstTotal);
    QVERIFY(p.messenger.errors.isEmpty());
}

void TestWatching::directionShownIsTheWatchedAgencys()
{
    // Three agencies and the owner's own installation, each selling from another direction.
    TempFolders looseTickets;
    runAgencySellingFrom(looseTickets, 2);
    TempFolders endToZero;
    runAgencySellingFrom(endToZero, 0);
    TempFolders neverChosen;
    runAgencySellingFrom(neverChosen, -1);
    if (QTest::currentTestFailed())
        return;
    TempFolders b;
    prepareOwner(b,
                 { { looseTickets.cloudDir(), u"ΑΘΗΝΑ"_s },
                   { endToZero.cloudDir(), u"ΠΑΤΡΑ"_s },
                   { neverChosen.cloudDir(), u"ΛΑΡΙΣΑ"_s } });
    QVERIFY(writeFile(b.dataPath(u"setbox.zel"_s), "1\r\n"));
    const QMap<QString, QByteArray> ownerBefore = filesIn(b.dataDir());
    {
        Program p(b);
        p.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
        auto *tabs = p.control<QTabWidget>(u"LMDPageControl1"_s);
        // At start: the first agency's direction.
        clickTab(tabs, 1);
        QCOMPARE(checkedDirection(p), u"ΡΕΤΑΛΙΑ"_s);
        // Each agency picked in the selector brings its own; one that never chose shows the
        // direction its program starts with.
        const QList<std::pair<int, QString>> picks {
            { 1, u"ΤΕΛΟΣ ΠΡΟΣ 000"_s }, { 0, u"ΡΕΤΑΛΙΑ"_s }, { 2, u"ΤΕΛΟΣ ΠΡΟΣ 000"_s }, { 0, u"ΡΕΤΑΛΙΑ"_s }
        };
        for (const auto &[item, direction] : picks) {
            clickTab(tabs, 0);
            clickRadio(p.control<QAbstractButton>(u"RadioGroup2Item%1"_s.arg(item)));
            clickTab(tabs, 1);
            QVERIFY2(checkedDirection(p) == direction,
                     qPrintable(u"agency %1: "_s.arg(item) + checkedDirection(p)));
        }
        QVERIFY(p.messenger.errors.isEmpty());
        // A direction picked on the screen meanwhile is refused as every save of watching mode.
        clickRadio(p.control<QButtonGroup>(u"RADIOGROUP1Buttons"_s)->button(1));
        QCOMPARE(p.messenger.errors, QStringList { WatchingRefusal });
        p.context.store.waitForCloudCopies();
    }
    // The owner's own direction never left its file, and is the one of its next normal start.
    const QMap<QString, QByteArray> ownerAfter = filesIn(b.dataDir());
    QCOMPARE(ownerAfter.value(u"setbox.zel"_s), QByteArray("1\r\n"));
    for (const QString &name : WatchedFolder::fileNames())
        QVERIFY2(ownerAfter.value(name) == ownerBefore.value(name), qPrintable(name));
    prepareOneGameAgency(b.dataDir(), { { SettingsRow::WatchingMode, u"0"_s } }, true);
    Program own(b);
    QCOMPARE(checkedDirection(own), u"000 ΠΡΟΣ ΤΕΛΟΣ"_s);
}

void TestWatching::refusedSaveTellsTheRuleAlone_data()
{
    QTest::addColumn<RefusedSave>("action");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("history saved") << RefusedSave::HistorySaved << u"istoriko.zel"_s;
    QTest::newRow("game added") << RefusedSave::GameAdded << u"skratscode.zel"_s;
    QTest::newRow("game removed") << RefusedSave::GameRemoved << u"skratscode.zel"_s;
}

void TestWatching::refusedSaveTellsTheRuleAlone()
{
    QFETCH(RefusedSave, action);
    QFETCH(QString, fileName);
    // An agency whose copies have not come yet: the owner's own catalogue stays on screen.
    TempFolders a;
    QVERIFY(QDir().mkpath(a.cloudDir()));
    TempFolders b;
    prepareOwner(b, { { a.cloudDir(), u"ΑΘΗΝΑ"_s } });
    const QMap<QString, QByteArray> ownerBefore = filesIn(b.dataDir());
    // Warnings go to the owner's log as in the running program.
    Log::takeQtMessages(b.dataDir());
    const auto restoreMessages = qScopeGuard([] { qInstallMessageHandler(nullptr); });
    Program p(b);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    auto *tabs = p.control<QTabWidget>(u"LMDPageControl1"_s);

    switch (action) {
    case RefusedSave::HistorySaved: {
        clickTab(tabs, 3);
        clickTab(p.control<QTabWidget>(u"LMDPageControl2"_s), 0);
        auto *history = p.control<QAbstractItemView>(u"istorikogrid"_s);
        rightClick(history, history->visualRect(history->model()->index(1, 1)).center());
        chooseFromMenu(p.control<QMenu>(u"PopupMenu3"_s), u"A1"_s);
        break;
    }
    case RefusedSave::GameAdded:
        clickTab(tabs, 5);
        QTest::keyClicks(p.control<QLineEdit>(u"Edit9"_s), u"0456"_s);
        // QTest types Latin-1 only: the Greek description is put in as a keyboard layout would.
        p.control<QLineEdit>(u"Edit10"_s)->insert(u"ΝΕΟ ΠΑΙΧΝΙΔΙ"_s);
        QTest::keyClicks(p.control<QLineEdit>(u"Edit11"_s), u"5"_s);
        QTest::mouseClick(p.control<QPushButton>(u"Button6"_s), Qt::LeftButton);
        break;
    case RefusedSave::GameRemoved: {
        clickTab(tabs, 5);
        // The guarded removal: a run of double-clicks on the first game.
        auto *catalogue = p.control<QAbstractItemView>(u"DATAGRID"_s);
        const QPoint firstGame = catalogue->visualRect(catalogue->model()->index(0, 0)).center();
        for (int i = 0; i < 12; ++i) {
            QTest::mouseClick(catalogue->viewport(), Qt::LeftButton, {}, firstGame);
            QTest::mouseDClick(catalogue->viewport(), Qt::LeftButton, {}, firstGame);
        }
        break;
    }
    }

    // The rule, and nothing that reads as a file that cannot be written.
    QCOMPARE(p.messenger.errors, QStringList { WatchingRefusal });
    QCOMPARE(p.messenger.messages, QStringList());
    const QString log = QString::fromUtf8(readFile(b.dataPath(u"velkaro.log"_s)));
    QVERIFY2(!log.contains(fileName) && !log.contains(u"δεν μπορεί να γραφτεί"_s), qPrintable(log));
    p.context.store.waitForCloudCopies();
    QCOMPARE(filesIn(b.dataDir()).value(fileName), ownerBefore.value(fileName));
}

void TestWatching::damagedFileIsNamedAndLeftAlone()
{
    TempFolders a;
    runAgency(a);
    if (QTest::currentTestFailed())
        return;
    QByteArray closed = readFile(a.cloudDir() + u"kleista.zel"_s);
    closed.chop(closed.size() / 2); // as a synchronisation leaves a file it is still writing
    QVERIFY(writeFile(a.cloudDir() + u"kleista.zel"_s, closed));
    QFile::remove(a.cloudDir() + u"manifest.zel"_s);
    const QMap<QString, QByteArray> cloud = filesIn(a.cloudDir());

    TempFolders b;
    prepareOwner(b, { { a.cloudDir(), u"ΑΘΗΝΑ"_s } });
    Program p(b);
    QVERIFY(!p.context.data.closedPacks.isPresent(1));
    QCOMPARE(p.context.data.openPacks.cell(OpenPacksTable::Pack, 1), u"0000003"_s);
    QCOMPARE(p.control<QLabel>(u"StatusPanel0"_s)->text(),
             u"ΤΟ ΑΡΧΕΙΟ kleista.zel ΤΟΥ ΠΡΑΚΤΟΡΕΙΟΥ ΑΘΗΝΑ ΔΕΝ ΔΙΑΒΑΣΤΗΚΕ."_s);
    QVERIFY(p.messenger.errors.isEmpty());
    QCOMPARE(filesIn(a.cloudDir()), cloud);
}

void TestWatching::withoutAWatchedFolder()
{
    TempFolders b;
    prepareOwner(b, {});
    Program p(b);
    QCOMPARE(p.window->windowTitle(), WatchingCaption);
    QCOMPARE(p.control<QButtonGroup>(u"RadioGroup2Buttons"_s)->buttons().size(), 0);
    QCOMPARE(p.control<QLabel>(u"StatusPanel0"_s)->text(),
             u"ΠΑΡΑΚΟΛΟΥΘΗΣΗ: ΔΕΝ ΕΧΕΙ ΟΡΙΣΤΕΙ ΦΑΚΕΛΟΣ ΠΡΑΚΤΟΡΕΙΟΥ (ΡΥΘΜΙΣΕΙΣ 31 ΕΩΣ 40)."_s);
    QVERIFY(!p.context.data.closedPacks.isPresent(1));
}

void TestWatching::normalModeNeverWatches()
{
    TempFolders a;
    runAgency(a);
    if (QTest::currentTestFailed())
        return;
    TempFolders b;
    prepareOneGameAgency(
        b.dataDir(),
        { { SettingsRow::FirstWatchedFolder, a.cloudDir() }, { SettingsRow::FirstWatchedName, u"ΑΘΗΝΑ"_s } },
        true);
    Program p(b);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    QCOMPARE(p.window->windowTitle(), u"Velkaro"_s);
    QVERIFY(p.control<QGroupBox>(u"RadioGroup2"_s)->isHidden());
    QVERIFY(p.control<QLineEdit>(u"Edit1"_s)->isEnabled());
    // A pick on the hidden selector does nothing: the agency's own (empty) tables stay.
    p.control<QAbstractButton>(u"RadioGroup2Item0"_s)->click();
    QCOMPARE(p.sounds.beeps, 0);
    QVERIFY(!p.context.data.closedPacks.isPresent(1));
}

void TestWatching::readOnlyFoldersStayUntouched()
{
    Tmpfs disk(4 * 1024 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.problem()));
    TempFolders a;
    runAgency(a);
    if (QTest::currentTestFailed())
        return;
    // Two watched agencies on a read-only disk: A's cloud copies, and an older copy of them
    // without a manifest whose closed packs were caught half-written.
    const QString athens = disk.path() + u"athens/"_s;
    const QString patras = disk.path() + u"patras/"_s;
    const QMap<QString, QByteArray> cloud = filesIn(a.cloudDir());
    for (auto it = cloud.cbegin(); it != cloud.cend(); ++it) {
        QVERIFY(writeFile(athens + it.key(), it.value()));
        if (it.key() != u"manifest.zel"_s)
            QVERIFY(writeFile(patras + it.key(),
                              it.key() == u"kleista.zel"_s ? it.value().left(it.value().size() / 2)
                                                           : it.value()));
    }
    QVERIFY(disk.remountReadOnly());
    // Every name under the disk, hidden ones too, with the bytes of each file.
    const auto everything = [&disk] {
        QMap<QString, QByteArray> found;
        QDirIterator it(disk.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            found.insert(path, it.fileInfo().isFile() ? readFile(path) : QByteArray("folder"));
        }
        return found;
    };
    const QMap<QString, QByteArray> before = everything();

    TempFolders b;
    prepareOwner(b, { { athens, u"ΑΘΗΝΑ"_s }, { patras, u"ΠΑΤΡΑ"_s } });
    Program p(b);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    QCOMPARE(p.context.data.closedPacks.cell(ClosedPacksTable::Pack, 2), u"0000002"_s);
    auto *tabs = p.control<QTabWidget>(u"LMDPageControl1"_s);

    // Every action left enabled, on each agency in turn.
    for (const int agency : { 1, 0 }) {
        tabs->setCurrentIndex(0);
        p.control<QAbstractButton>(u"RadioGroup2Item%1"_s.arg(agency))->click();
        // The second agency's closed packs are shown as missing, the first one's as saved.
        QCOMPARE(p.context.data.closedPacks.cell(ClosedPacksTable::Pack, 2),
                 agency == 0 ? u"0000002"_s : QString());
        p.control<QAction>(u"A1"_s)->trigger();
        tabs->setCurrentIndex(1);
        for (QAbstractButton *direction : p.control<QButtonGroup>(u"RADIOGROUP1Buttons"_s)->buttons())
            direction->click();
        tabs->setCurrentIndex(5);
        p.control<QLineEdit>(u"Edit9"_s)->setText(u"0456"_s);
        p.control<QLineEdit>(u"Edit10"_s)->setText(u"ΝΕΟ ΠΑΙΧΝΙΔΙ"_s);
        p.control<QLineEdit>(u"Edit11"_s)->setText(u"5"_s);
        QTest::mouseClick(p.control<QPushButton>(u"Button6"_s), Qt::LeftButton);
        // The catalogue's guarded removal: a run of double-clicks on its first game.
        auto *catalogue = p.control<QAbstractItemView>(u"DATAGRID"_s);
        const QPoint firstGame = catalogue->visualRect(catalogue->model()->index(0, 0)).center();
        for (int i = 0; i < 12; ++i) {
            QTest::mouseClick(catalogue->viewport(), Qt::LeftButton, {}, firstGame);
            QTest::mouseDClick(catalogue->viewport(), Qt::LeftButton, {}, firstGame);
        }
        QTest::mouseClick(p.control<QPushButton>(u"Button27"_s), Qt::LeftButton);
    }
    // The view's own checks of the folders run meanwhile.
    QTest::qWait(500);
    p.context.store.waitForCloudCopies();

    // Only the refusals of watching mode, none of them a failed write, and not a byte changed.
    const QString noDownload
        = u"Σε λειτουργία παρακολούθησης δεν γίνεται ενημέρωση κωδικών: οι πίνακες δείχνουν "
          u"τα δεδομένα άλλου πρακτορείου."_s;
    QVERIFY(p.messenger.errors.contains(WatchingRefusal));
    for (const QString &error : std::as_const(p.messenger.errors))
        QVERIFY2(error == WatchingRefusal || error == noDownload, qPrintable(error));
    QCOMPARE(everything(), before);
}

namespace {

/// Every file of @p folder last written at @p written.
void setCopyTimes(const QString &folder, const QDateTime &written)
{
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
}

/// The texts of column @p column of @p view, top to bottom as shown.
QStringList shownColumn(const QTableView *view, int column)
{
    QStringList texts;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        texts << view->model()->index(r, column).data().toString();
    return texts;
}

void clickHeader(QTableView *view, int column)
{
    QHeaderView *header = view->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

void TestWatching::overviewPicksAnAgency()
{
    TempFolders a;
    runAgency(a);
    if (QTest::currentTestFailed())
        return;
    TempFolders c;
    runSecondAgency(c);
    // A third agency whose copies stopped coming weeks ago: A's state of then.
    TempFolders stale;
    QVERIFY(QDir().mkpath(stale.cloudDir()));
    for (const QString &name : QDir(a.cloudDir()).entryList(QDir::Files))
        QVERIFY(QFile::copy(a.cloudDir() + name, stale.cloudDir() + name));
    // The owner's clock reads 7/3/2026 10:30.
    setCopyTimes(a.cloudDir(), QDateTime(QDate(2026, 3, 7), QTime(10, 0)));
    setCopyTimes(c.cloudDir(), QDateTime(QDate(2026, 3, 7), QTime(9, 0)));
    setCopyTimes(stale.cloudDir(), QDateTime(QDate(2026, 2, 9), QTime(10, 0)));
    if (QTest::currentTestFailed())
        return;

    TempFolders b;
    prepareOwner(
        b, { { a.cloudDir(), u"ΑΘΗΝΑ"_s }, { c.cloudDir(), u"ΠΑΤΡΑ"_s }, { stale.cloudDir(), u"ΛΑΡΙΣΑ"_s } });
    Program p(b);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    p.control<QTabWidget>(u"LMDPageControl1"_s)->setCurrentIndex(0);
    auto *button = p.control<QPushButton>(u"overviewButton"_s);
    QCOMPARE(button->text(), u"ΣΥΝΟΨΗ ΠΡΑΚΤΟΡΕΙΩΝ"_s);
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);

    QPointer<QDialog> overview = p.control<QDialog>(u"overviewDialog"_s);
    QCOMPARE(overview->windowTitle(), u"ΣΥΝΟΨΗ ΠΡΑΚΤΟΡΕΙΩΝ"_s);
    auto *table = child<QTableView>(overview, u"overviewTable"_s);
    QTRY_COMPARE(table->model()->rowCount(), 3);
    QTRY_VERIFY(!child<QLabel>(overview, u"overviewState"_s)->isVisible());
    const QAbstractItemModel *shown = table->model();
    QStringList captions;
    for (int column = 0; column < shown->columnCount(); ++column)
        captions << shown->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(captions,
             (QStringList { u"ΠΡΑΚΤΟΡΕΙΟ"_s, u"ΤΕΛΕΥΤΑΙΟ ΑΝΤΙΓΡΑΦΟ"_s, u"Τ.ΜΕΤΡΗΣΗ"_s, u"ΑΞΙΑ ΚΛΕΙΣΤΩΝ"_s,
                            u"ΠΩΛΗΣΕΙΣ ΤΕΛ. ΒΑΡΔΙΑΣ"_s, u"ΗΜΕΡΟΜΗΝΙΑ ΒΑΡΔΙΑΣ"_s, u"ΓΙΑ ΕΠΙΣΤΡΟΦΗ"_s,
                            u"ΔΙΑΦΟΡΑ ΤΕΛ. ΒΑΡΔΙΑΣ"_s, u"ΔΙΑΦΟΡΑ 7 ΗΜΕΡΩΝ"_s, u"ΑΛΛΑΓΕΣ ΜΕΤΑ ΤΗ ΒΑΡΔΙΑ"_s,
                            u"ΚΑΤΑΣΤΑΣΗ"_s }));
    // In the order of the settings until a column is picked.
    QCOMPARE(shownColumn(table, 0), (QStringList { u"ΑΘΗΝΑ"_s, u"ΠΑΤΡΑ"_s, u"ΛΑΡΙΣΑ"_s }));
    // In the system's long time form: a Greek system writes the 12-hour one, and so does an
    // English Windows (its "h:mm:ss tt").
    const bool twelveHours
        = QLocale::system().timeFormat(QLocale::LongFormat).contains(u"AP"_s, Qt::CaseInsensitive);
    const QStringList copyTimes = QLocale::system().language() == QLocale::Greek
        ? QStringList { u"7/3/2026 10:00:00 π.μ."_s, u"7/3/2026 9:00:00 π.μ."_s, u"9/2/2026 10:00:00 π.μ."_s }
        : twelveHours
        ? QStringList { u"7/3/2026 10:00:00 AM"_s, u"7/3/2026 9:00:00 AM"_s, u"9/2/2026 10:00:00 AM"_s }
        : QStringList { u"7/3/2026 10:00:00"_s, u"7/3/2026 09:00:00"_s, u"9/2/2026 10:00:00"_s };
    QCOMPARE(shownColumn(table, 1), copyTimes);
    // A: three packs received, one opened; the second agency: four closed packs.
    QCOMPARE(shownColumn(table, 3), (QStringList { u"600"_s, u"1200"_s, u"600"_s }));
    QCOMPARE(shownColumn(table, 6), (QStringList { u"0"_s, u"0"_s, u"0"_s }));
    QCOMPARE(shownColumn(table, 10), (QStringList { u"ΕΝΤΑΞΕΙ"_s, u"ΕΝΤΑΞΕΙ"_s, u"ΠΑΛΙΑ ΣΤΟΙΧΕΙΑ"_s }));
    for (int column = 0; column < shown->columnCount(); ++column) {
        QCOMPARE(shown->index(2, column).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(255, 128, 128));
        QVERIFY(!shown->index(0, column).data(Qt::BackgroundRole).isValid());
    }

    // Money sorts by its value, not as text ("1200" before "600").
    clickHeader(table, 3);
    QCOMPARE(table->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(shownColumn(table, 3), (QStringList { u"600"_s, u"600"_s, u"1200"_s }));
    clickHeader(table, 3);
    QCOMPARE(shownColumn(table, 0).first(), u"ΠΑΤΡΑ"_s);
    // The copies' times sort as times, not as text ("7/3/2026" before "9/2/2026").
    clickHeader(table, 1);
    QCOMPARE(table->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(shownColumn(table, 0), (QStringList { u"ΛΑΡΙΣΑ"_s, u"ΠΑΤΡΑ"_s, u"ΑΘΗΝΑ"_s }));
    clickHeader(table, 1);
    QCOMPARE(shownColumn(table, 0), (QStringList { u"ΑΘΗΝΑ"_s, u"ΠΑΤΡΑ"_s, u"ΛΑΡΙΣΑ"_s }));

    // A double-click on the second agency's row picks it in the selector.
    QCOMPARE(p.sounds.beeps, 1);
    const QModelIndex second = shown->index(1, 0);
    QCOMPARE(second.data().toString(), u"ΠΑΤΡΑ"_s);
    const QPoint at = table->visualRect(second).center();
    // The first press of a double-click comes as a click, as the window system delivers it.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!overview);
    QCOMPARE(p.sounds.beeps, 2);
    QVERIFY(p.control<QAbstractButton>(u"RadioGroup2Item1"_s)->isChecked());
    QVERIFY(!p.control<QAbstractButton>(u"RadioGroup2Item0"_s)->isChecked());
    QCOMPARE(p.context.data.closedPacks.cell(ClosedPacksTable::Pack, 4), u"0000008"_s);
    QCOMPARE(p.context.data.openPacks.cell(OpenPacksTable::Pack, 1), QString());
    QCOMPARE(p.control<QLineEdit>(u"Edit5"_s)->text(), u"1200"_s);
    QVERIFY(p.messenger.errors.isEmpty());
}

namespace {

/// A watched agency's shifts beside the till, as its closings write them: Μαρία short by 50 on
/// 27/2 (outside the week), Γιώργος over by 2,5 on 5/3, and Μαρία's shift of 7/3 at 9:00, short
/// by 15 unless @p lastTill is empty (the figure not given).
QByteArray shiftsFile(const QString &lastTill)
{
    Table shifts(ShiftTillTable::descriptor().name);
    ShiftTillTable::descriptor().design(shifts);
    const auto closing = [](QDate day, const QString &name, const QString &counted, const QString &till) {
        ShiftTillTable::Closing c;
        c.date = day.toString(u"d/M/yyyy"_s);
        c.time = u"09:00:00"_s;
        c.operatorName = name;
        c.counted = counted;
        if (!till.isEmpty())
            c.till = Money::parseEitherSeparator(till);
        c.at = QDateTime(day, QTime(9, 0));
        return c;
    };
    ShiftTillTable::append(shifts, closing(QDate(2026, 2, 27), u"ΜΑΡΙΑ"_s, u"400"_s, u"350"_s));
    ShiftTillTable::append(shifts, closing(QDate(2026, 3, 5), u"ΓΙΩΡΓΟΣ"_s, u"200"_s, u"202.5"_s));
    ShiftTillTable::append(shifts, closing(QDate(2026, 3, 7), u"ΜΑΡΙΑ"_s, u"120"_s, lastTill));
    return TableFile::toBytes(shifts);
}

/// A record of three corrections: one on 6/3, two on 7/3 after the shift of 9:00.
QByteArray correctionsFile()
{
    Table record(CorrectionsTable::descriptor().name);
    CorrectionsTable::descriptor().design(record);
    for (const QDateTime &at :
         { QDateTime(QDate(2026, 3, 6), QTime(18, 0)), QDateTime(QDate(2026, 3, 7), QTime(9, 30)),
           QDateTime(QDate(2026, 3, 7), QTime(10, 5)) }) {
        CorrectionsTable::append(record,
                                 { at,
                                   u"ΜΑΡΙΑ"_s,
                                   u"ΔΙΟΡΘΩΣΗ ΙΣΤΟΡΙΚΟΥ ΠΩΛΗΣΕΩΝ"_s,
                                   u"istorikogrid"_s,
                                   { { u"1"_s, u"100"_s } },
                                   { { u"1"_s, u"90"_s } } },
                                 DateFormats());
    }
    return TableFile::toBytes(record);
}

} // namespace

void TestWatching::overviewTellsTheTillAndTheCorrections_data()
{
    QTest::addColumn<QString>("shifts"); // "good", "not given", "missing", "damaged", "other shape"
    QTest::addColumn<QString>("record"); // "good", "missing", "damaged", "other shape"
    QTest::addColumn<QStringList>("shown"); // the last shift's difference, the week's, the corrections
    QTest::addColumn<bool>("shortLast");
    QTest::addColumn<QString>("status");

    QTest::newRow("all there") << u"good"_s << u"good"_s << QStringList { u"-15"_s, u"-12,5"_s, u"2"_s }
                               << true << u"ΕΝΤΑΞΕΙ"_s;
    QTest::newRow("till's figure not given at the last shift")
        << u"not given"_s << u"good"_s << QStringList { u"ΔΕΝ ΔΟΘΗΚΕ"_s, u"+2,5"_s, u"2"_s } << false
        << u"ΕΝΤΑΞΕΙ"_s;
    // A program from before the record: no correction yet.
    QTest::newRow("no record") << u"good"_s << u"missing"_s << QStringList { u"-15"_s, u"-12,5"_s, u"0"_s }
                               << true << u"ΕΝΤΑΞΕΙ"_s;
    // No closing known: every correction counts.
    QTest::newRow("no shifts") << u"missing"_s << u"good"_s << QStringList { QString(), QString(), u"3"_s }
                               << false << u"ΕΝΤΑΞΕΙ"_s;
    QTest::newRow("damaged shifts") << u"damaged"_s << u"good"_s
                                    << QStringList { QString(), QString(), QString() } << false
                                    << u"ΤΟ ΑΡΧΕΙΟ tameio.zel ΔΕΝ ΔΙΑΒΑΣΤΗΚΕ"_s;
    QTest::newRow("shifts of another shape")
        << u"other shape"_s << u"good"_s << QStringList { QString(), QString(), QString() } << false
        << u"ΤΟ ΑΡΧΕΙΟ tameio.zel ΔΕΝ ΔΙΑΒΑΣΤΗΚΕ"_s;
    QTest::newRow("damaged record") << u"good"_s << u"damaged"_s
                                    << QStringList { u"-15"_s, u"-12,5"_s, QString() } << true
                                    << u"ΤΟ ΑΡΧΕΙΟ allages.zel ΔΕΝ ΔΙΑΒΑΣΤΗΚΕ"_s;
    QTest::newRow("record of another shape")
        << u"good"_s << u"other shape"_s << QStringList { u"-15"_s, u"-12,5"_s, QString() } << true
        << u"ΤΟ ΑΡΧΕΙΟ allages.zel ΔΕΝ ΔΙΑΒΑΣΤΗΚΕ"_s;
}

void TestWatching::overviewTellsTheTillAndTheCorrections()
{
    QFETCH(QString, shifts);
    QFETCH(QString, record);
    QFETCH(QStringList, shown);
    QFETCH(bool, shortLast);
    QFETCH(QString, status);

    TempFolders agency;
    const QString folder = agency.cloudDir();
    QVERIFY(QDir().mkpath(folder));
    Table narrow(u"x"_s);
    narrow.reset({ u"Α.Α"_s, u"ΗΜΕΡΟΜΗΝΙΑ"_s }, 1);
    narrow.setCell(0, 1, u"1"_s);
    const auto write = [&](const QString &name, const QString &kind, const QByteArray &good) {
        if (kind == u"missing")
            return;
        QByteArray bytes = kind == u"other shape" ? TableFile::toBytes(narrow) : good;
        if (kind == u"damaged")
            bytes.chop(bytes.size() / 2);
        QVERIFY(writeFile(folder + name, bytes));
    };
    write(u"tameio.zel"_s, shifts, shiftsFile(shifts == u"not given" ? QString() : u"105"_s));
    write(u"allages.zel"_s, record, correctionsFile());
    setCopyTimes(folder, QDateTime(QDate(2026, 3, 7), QTime(10, 10)));
    if (QTest::currentTestFailed())
        return;
    const QMap<QString, QByteArray> before = filesIn(folder);

    TempFolders owner;
    prepareOwner(owner, { { folder, u"ΑΘΗΝΑ"_s } });
    Program p(owner);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    p.control<QTabWidget>(u"LMDPageControl1"_s)->setCurrentIndex(0);
    QTest::mouseClick(p.control<QPushButton>(u"overviewButton"_s), Qt::LeftButton);
    auto *overview = p.control<QDialog>(u"overviewDialog"_s);
    auto *table = child<QTableView>(overview, u"overviewTable"_s);
    QTRY_COMPARE(table->model()->rowCount(), 1);
    QTRY_VERIFY(!child<QLabel>(overview, u"overviewState"_s)->isVisible());

    const QAbstractItemModel *model = table->model();
    QStringList texts;
    for (int column = 7; column <= 9; ++column)
        texts << model->index(0, column).data().toString();
    // Amounts with the system's decimal separator.
    for (QString &text : shown)
        text.replace(u',', QLocale::system().decimalPoint());
    QCOMPARE(texts, shown);
    QCOMPARE(model->index(0, 10).data().toString(), status);
    // Short in red; over, not given or unknown in the table's own colour.
    const auto red = [model](int column) {
        const QVariant colour = model->index(0, column).data(Qt::ForegroundRole);
        return colour.isValid() && colour.value<QBrush>().color().red() > 150
            && colour.value<QBrush>().color().green() < 60;
    };
    QCOMPARE(red(7), shortLast);
    QCOMPARE(red(8), shown.at(1).startsWith(u'-'));
    QCOMPARE(filesIn(folder), before);
    overview->reject();
}

QTEST_MAIN(TestWatching)
#include "tst_watching.moc"
