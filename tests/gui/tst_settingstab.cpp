/*
 * Drives the settings tab inside the real main window and checks three places after each step: the
 * tables in memory, the files on disk and the messages recorded by the fixture. A test first
 * writes into temporary folders whatever the start has to load, then builds the program on them,
 * then works the widgets, found by their object names. That order matters, because files written
 * after the program is built would not be part of its start. Helpers at the top do what an
 * operator does with the grid: unlock, type a value, double-click a row. Waiting checks are used
 * where the result arrives through the event loop, a timer or a background copy.
 */
#include "ProgramFixture.h"
#include "agency/ResetAll.h"
#include "app/ui/SettingsTab.h"
#include "app/ui/StatusPanel.h"
#include "catalogue/tables/CatalogueTable.h"
#include "charts/tables/ChartTables.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closed/tables/ReceptionHistoryTable.h"
#include "closed/tables/RegistryFile.h"
#include "config/Settings.h"
#include "config/SettingsRows.h"
#include "config/SettingsTable.h"
#include "corrections/tables/CorrectionsTable.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPacksTable.h"
#include "counting/tables/StockSnapshotTables.h"
#include "history/tables/SalesHistoryTable.h"
#include "mail/tables/MailLogFile.h"
#include "model/ui/GridView.h"
#include "model/ui/SecretCellDelegate.h"
#include "model/ui/TableModel.h"
#include "seams/ui/BoxMessenger.h"
#include "settings/SettingsFile.h"
#include "store/DataStore.h"
#include "store/TableFile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// Reads the settings back from the file into a table of its own, so the program's copy in memory
// cannot hide a bad save. The cells come back as stored, still enciphered. A failed read only logs
// a warning, so the caller has to compare the content, beginning with its row count.
Table::Content storedSettings(const TempFolders &folders)
{
    Table t(u"grido"_s);
    if (!TableFile::fromBytes(t, readFile(folders.dataPath(SettingsTable::descriptor().file)), nullptr))
        qWarning("no settings file");
    return t.content();
}

/// Opens the settings tab and types the admin code, as the operator does.
GridView *unlockSettings(Program &p)
{
    // Some tests hide the lock panel instead; this helper takes the full way through tab, code and
    // Enter, so the lock's own effects, such as enabling the grid, take place too.
    p.window->show();
    // Null reports a window that never came up. QVERIFY returns without a value and so cannot
    // stand in a function that returns a pointer; the callers check the result with it instead.
    if (!QTest::qWaitForWindowExposed(p.window.get()))
        return nullptr;
    clickTab(p.control<QTabWidget>(u"LMDPageControl1"_s), 5);
    auto *code = p.control<QLineEdit>(u"Edit6"_s);
    // The default admin code. It opens the tab only while the prepared settings leave that code in
    // place.
    QTest::keyClicks(code, u"6284"_s);
    QTest::keyClick(code, Qt::Key_Return);
    return p.control<GridView>(u"grido"_s);
}

/// A double click on the value of settings row @p number and @p text typed over it; Enter when
/// @p enter, otherwise the editor stays open.
void typeSetting(GridView *grid, int number, const QString &text, bool enter = true)
{
    // Settings are numbered from 1 and the model's rows from 0, so setting 8 is model row 7.
    // Column 0 holds the label and column 1 the value.
    const QModelIndex cell = grid->model()->index(number - 1, 1);
    grid->scrollTo(cell);
    const QPoint centre = grid->visualRect(cell).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
    // The view deletes the editor once the value is taken in. The guarded pointer then turns null,
    // which the wait at the end relies on; a plain pointer would dangle there.
    QPointer<QLineEdit> editor = grid->viewport()->findChild<QLineEdit *>();
    // A failure here leaves only this helper: the test is marked as failed, but its next lines
    // still run.
    QVERIFY(editor && editor->isVisible());
    // Selecting and deleting first matters for an empty text: typing nothing would otherwise leave
    // the old value in the cell.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    typeText(editor, text);
    // Leaves the text in the open editor, not yet handed to the model. The closing test uses this
    // for a value the operator is still typing.
    if (!enter)
        return;
    QTest::keyClick(editor, Qt::Key_Return);
    // The view takes the value in on its next turn of the event loop.
    QTRY_VERIFY(!editor || !editor->isVisible());
}

/// The colour behind the text of the value of settings row @p number, as painted.
QColor valueBackground(GridView *grid, int number)
{
    // A row scrolled out of view has its rectangle outside the viewport, and the grabbed picture
    // would not contain it, hence the scroll before measuring.
    const QModelIndex cell = grid->model()->index(number - 1, 1);
    grid->scrollTo(cell);
    const QRect r = grid->visualRect(cell);
    // Samples three pixels inside the right edge at half height rather than the centre, where a
    // glyph could be hit instead of the background.
    return grid->viewport()->grab().toImage().pixelColor(r.right() - 3, r.center().y());
}

// The row counts from 0 without the header, while the catalogue table keeps its header in row 0:
// model row 1 is table row 2. Nothing scrolls here, so the row must already be visible.
void doubleClickCell(GridView *grid, int modelRow)
{
    const QRect cell = grid->visualRect(grid->model()->index(modelRow, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

// Qt Test runs each private slot as a test, once for every row its "_data" partner adds. Each test
// has its own folders and program, so no state passes between them. The folders are declared
// before the program and therefore outlive it, since locals are destroyed in reverse order.
class TestSettingsTab : public QObject
{
    Q_OBJECT

private slots:
    void adminLock_data();
    void adminLock();
    void savedSettingsDecipherWithOpenssl();
    void cloudCopyUsesSettingsBeforeTheSave_data();
    void cloudCopyUsesSettingsBeforeTheSave();
    void saveWarnsAboutMissingWatchFolder();
    void mailPasswordIsMasked();
    void resetButtonDisarmsAfterThreeSeconds();
    void resetDialogAnsweredNo();
    void resetDeletesExactlyTheEightFiles();
    void manualAdditionThroughTheKeyboard();
    void refusedAdditionChangesNothing();
    void guardedDoubleClickRemoval();
    void closingWithUnsavedChangesAsks_data();
    void closingWithUnsavedChangesAsks();
    void misreadValuesAreMarked_data();
    void misreadValuesAreMarked();
};

// The code must match exactly: with a trailing space it is refused, not trimmed, and Enter on an
// empty field does not open the tab either.
void TestSettingsTab::adminLock_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("unlocked");
    QTest::newRow("default code") << u"6284"_s << true;
    QTest::newRow("wrong code") << u"1234"_s << false;
    QTest::newRow("code with a space") << u"6284 "_s << false;
    QTest::newRow("nothing") << QString() << false;
}

void TestSettingsTab::adminLock()
{
    QFETCH(QString, typed);
    QFETCH(bool, unlocked);
    TempFolders folders;
    Program p(folders);
    MainWindow &w = *p.window;
    w.show();
    child<QTabWidget>(&w, u"LMDPageControl1"_s)->setCurrentIndex(5);
    SettingsTab *tab = child<SettingsTab>(&w, QString());
    // The state before any code: the panel covers the tab, the grid is disabled and the field
    // hides what is typed. Without this check the refused rows could pass on a lock that never
    // closed.
    QVERIFY(child<QFrame>(tab, u"Panel2"_s)->isVisible());
    QVERIFY(!child<GridView>(tab, u"grido"_s)->isEnabled());
    QCOMPARE(child<QLineEdit>(tab, u"Edit6"_s)->echoMode(), QLineEdit::Password);

    child<QLineEdit>(tab, u"Edit6"_s)->setFocus();
    QTest::keyClicks(child<QLineEdit>(tab, u"Edit6"_s), typed);
    QTest::keyClick(child<QLineEdit>(tab, u"Edit6"_s), Qt::Key_Return);
    // One set of checks serves both outcomes: the right code hides the panel and enables the grid
    // and the save button, a wrong one leaves all three as they were.
    QCOMPARE(child<QFrame>(tab, u"Panel2"_s)->isVisible(), !unlocked);
    QCOMPARE(child<GridView>(tab, u"grido"_s)->isEnabled(), unlocked);
    QCOMPARE(child<QPushButton>(tab, u"Button25"_s)->isEnabled(), unlocked);
    if (!unlocked) {
        // A refused code is wiped from the field, so the next attempt starts from nothing.
        QVERIFY(child<QLineEdit>(tab, u"Edit6"_s)->text().isEmpty());
        return;
    }
    // Once open it stays open for the run, whatever happens to the field or the tabs.
    child<QTabWidget>(&w, u"LMDPageControl1"_s)->setCurrentIndex(1);
    child<QTabWidget>(&w, u"LMDPageControl1"_s)->setCurrentIndex(5);
    QVERIFY(!child<QFrame>(tab, u"Panel2"_s)->isVisible());
}

// Uses openssl as an independent reader, so a matching mistake in the program's own enciphering
// and deciphering cannot go unnoticed.
void TestSettingsTab::savedSettingsDecipherWithOpenssl()
{
    if (QStandardPaths::findExecutable(u"openssl"_s).isEmpty())
        QSKIP("openssl is not installed");
    TempFolders folders;
    Program p(folders);
    Settings &s = p.context.data.settings;
    // Greek letters in the address take the check beyond ASCII, where a wrong text encoding before
    // the cipher would show.
    s.setValue(SettingsRow::MailUser, u"πρακτορείο@example.com"_s);
    s.setValue(SettingsRow::AgencyNumber, u"654321"_s);
    QVERIFY(p.context.settingsEditing.save(p.messenger));

    const Table::Content stored = storedSettings(folders);
    // Checked before the loop, which indexes 50 stored rows directly.
    QCOMPARE(stored.rows, 50);
    // The comparison is with the table in memory after the save, over 50 rows of 2 columns, so
    // labels are checked as well as values.
    const Table &shown = p.context.data.settingsTable;
    for (int r = 0; r < 50; ++r) {
        for (int c = 0; c < 2; ++c)
            QCOMPARE(opensslDecrypt(stored.texts[r].text(c)), shown.cell(c, r));
    }
    // On screen the table stays plain.
    QCOMPARE(s.value(SettingsRow::AgencyNumber), u"654321"_s);
}

// The settings file itself is copied by the cloud rules in force before the save; the new rules
// apply only afterwards. For "moved", the store still points at A while the file is written, so
// the copy lands in A and B gets none, although B is the folder from then on. For "switched on"
// there is no copy at all.
void TestSettingsTab::cloudCopyUsesSettingsBeforeTheSave_data()
{
    QTest::addColumn<QString>("before"); // "" off, else folder key
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("copiedTo");
    QTest::newRow("switched on") << QString() << u"A"_s << QStringList();
    QTest::newRow("moved") << u"A"_s << u"B"_s << QStringList { u"A"_s };
    QTest::newRow("switched off") << u"A"_s << QString() << QStringList { u"A"_s };
    QTest::newRow("kept") << u"A"_s << u"A"_s << QStringList { u"A"_s };
}

void TestSettingsTab::cloudCopyUsesSettingsBeforeTheSave()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QStringList, copiedTo);
    TempFolders folders;
    const auto folderOf = [&](const QString &key) -> QString { return folders.cloudDir() + key + u'/'; };
    Program p(folders);
    Settings &s = p.context.data.settings;
    // Changes only the two settings rows. The store keeps its old flag and folder until the rows
    // are applied to it.
    const auto apply = [&](const QString &key) {
        s.setValue(SettingsRow::CloudSave, key.isEmpty() ? u"0"_s : u"1"_s);
        s.setValue(SettingsRow::CloudFolder, key.isEmpty() ? QString() : folderOf(key));
    };
    apply(before);
    // Puts the first values into force, as if the program had been running with them. The second
    // set is deliberately not applied here, because the save has to do that itself, after writing
    // the file.
    SettingsRows::applyCloud(s, p.context.store);
    apply(after);
    QVERIFY(p.context.settingsEditing.save(p.messenger));
    // Copies are made in the background, so looking for the files without this wait could miss one
    // still on its way.
    p.context.store.waitForCloudCopies();

    // Both folders are checked in each case, so a copy in the wrong one fails as surely as a
    // missing one.
    for (const QString &key : { u"A"_s, u"B"_s })
        QCOMPARE(QFileInfo::exists(folderOf(key) + SettingsTable::descriptor().file), copiedTo.contains(key));
    // The new values hold from now on.
    QCOMPARE(p.context.store.cloudFlag(), !after.isEmpty());
    if (!after.isEmpty()) {
        // Cleaned paths compare equal with or without the trailing separator.
        QCOMPARE(QDir::cleanPath(p.context.store.cloudFolder()), QDir::cleanPath(folderOf(after)));
        // The test never creates this folder itself.
        QVERIFY(QFileInfo(folderOf(after)).isDir());
    }
}

void TestSettingsTab::saveWarnsAboutMissingWatchFolder()
{
    TempFolders folders;
    Program p(folders);
    Settings &s = p.context.data.settings;
    s.setValue(SettingsRow::WatchingMode, u"1"_s);
    // The offset counts from 0, so 2 is the third watched folder; the name filled in for it on
    // saving is accordingly "3".
    s.setValue(SettingsRow::FirstWatchedFolder + 2, u"/srv/agency3"_s);
    QVERIFY(p.context.settingsEditing.save(p.messenger));
    // The warning is the only message, and the save still reports success: an incomplete watch
    // setup informs the operator without blocking the other settings.
    QCOMPARE(
        p.messenger.messages,
        QStringList { u"Πρέπει να συμπληρώσετε το φάκελο του cloud που θα κάνω load στην ρύθμιση νο.31"_s });
    // Saved all the same, with the folder's separator and name.
    QVERIFY(QFileInfo::exists(folders.dataPath(SettingsTable::descriptor().file)));
    QCOMPARE(s.value(SettingsRow::FirstWatchedFolder + 2), u"/srv/agency3"_s + QDir::separator());
    QCOMPARE(s.value(SettingsRow::FirstWatchedName + 2), u"3"_s);
}

// The password is masked both when painted and when edited, while the model keeps the real text.
void TestSettingsTab::mailPasswordIsMasked()
{
    TempFolders folders;
    Program p(folders);
    p.context.data.settings.setValue(SettingsRow::MailPassword, u"secret-pass"_s);
    p.context.data.settings.setValue(SettingsRow::MailUser, u"agency@example.com"_s);
    SettingsTab *tab = child<SettingsTab>(p.window.get(), QString());
    child<QFrame>(tab, u"Panel2"_s)->hide();
    p.window->show();
    child<QTabWidget>(p.window.get(), u"LMDPageControl1"_s)->setCurrentIndex(5);
    GridView *grid = child<GridView>(tab, u"grido"_s);
    auto *delegate = qobject_cast<SecretCellDelegate *>(grid->itemDelegate());
    QVERIFY(delegate);
    const QModelIndex secret = grid->model()->index(SettingsRow::MailPassword - 1, 1);
    const QModelIndex user = grid->model()->index(SettingsRow::MailUser - 1, 1);
    // "secret-pass" has 11 characters, so 11 black circles (U+25CF) are expected. The mail user
    // beside it and the password's own label must stay readable, which shows that the mask covers
    // one cell and not the column or the row.
    QCOMPARE(delegate->shownText(secret), QString(11, QChar(0x25CF)));
    QCOMPARE(delegate->shownText(user), u"agency@example.com"_s);
    QCOMPARE(delegate->shownText(secret.siblingAtColumn(0)), u"3.Gmail Password"_s);

    grid->setCurrentIndex(secret);
    grid->edit(secret);
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    // The editor hides the characters but holds the real password. If it were filled with the
    // circles, closing it unchanged would store them as the password.
    QCOMPARE(editor->echoMode(), QLineEdit::Password);
    QCOMPARE(editor->text(), u"secret-pass"_s);
}

// The first click only arms the button and starts a three-second timer; when that runs out, the
// caption and the need for two clicks return.
void TestSettingsTab::resetButtonDisarmsAfterThreeSeconds()
{
    TempFolders folders;
    Program p(folders);
    SettingsTab *tab = child<SettingsTab>(p.window.get(), QString());
    // The reset button sits under the admin lock.
    child<QFrame>(tab, u"Panel2"_s)->hide();
    QCOMPARE(child<QPushButton>(tab, u"Button9"_s)->text(), u"ΑΡΧΙΚΟΠΟΙΗΣΗ ΔΙΑΓΡΑΦΗ ΟΛΩΝ"_s);
    child<QPushButton>(tab, u"Button9"_s)->click();
    QCOMPARE(child<QPushButton>(tab, u"Button9"_s)->text(), u"ΚΑΝΤΕ ΚΛΙΚ ΑΝ ΕΙΣΤΕ ΣΙΓΟΥΡΟΣ ΞΑΝΑ"_s);
    QVERIFY(child<QTimer>(tab, u"Timer3"_s)->isActive());
    QCOMPARE(child<QTimer>(tab, u"Timer3"_s)->interval(), 3000);
    // Five seconds leave two to spare over the timer's three on a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(child<QPushButton>(tab, u"Button9"_s)->text(), u"ΑΡΧΙΚΟΠΟΙΗΣΗ ΔΙΑΓΡΑΦΗ ΟΛΩΝ"_s,
                              5000);
    // The second click after the timeout only arms the button again.
    child<QPushButton>(tab, u"Button9"_s)->click();
    QVERIFY(p.messenger.questions.isEmpty());
    QVERIFY(child<QTimer>(tab, u"Timer3"_s)->isActive());
}

// A refusal in the dialog is not the same as the timeout: the button remains armed. Two clicks
// bring the first question, and a single further click brings the second.
void TestSettingsTab::resetDialogAnsweredNo()
{
    TempFolders folders;
    Program p(folders);
    SettingsTab *tab = child<SettingsTab>(p.window.get(), QString());
    // The reset button sits under the admin lock.
    child<QFrame>(tab, u"Panel2"_s)->hide();
    p.messenger.nextAnswer = false;
    child<QPushButton>(tab, u"Button9"_s)->click();
    child<QPushButton>(tab, u"Button9"_s)->click();
    QCOMPARE(p.messenger.questions, QStringList { u"ΕΙΣΤΕ ΣΙΓΟΥΡΟΣ ΠΩΣ ΘΕΛΕΤΕ ΝΑ ΚΑΝΕΤΕ ΑΡΧΙΚΟΠΟΙΗΣΗ?"_s });
    // "ΟΧΙ": the button stays armed without its timer, so the next click asks at once.
    QCOMPARE(child<QPushButton>(tab, u"Button9"_s)->text(), u"ΚΑΝΤΕ ΚΛΙΚ ΑΝ ΕΙΣΤΕ ΣΙΓΟΥΡΟΣ ΞΑΝΑ"_s);
    QVERIFY(!child<QTimer>(tab, u"Timer3"_s)->isActive());
    child<QPushButton>(tab, u"Button9"_s)->click();
    QCOMPARE(p.messenger.questions.size(), 2);
}

void TestSettingsTab::resetDeletesExactlyTheEightFiles()
{
    TempFolders folders;
    // Files the reset must leave alone. The backup of the open packs is among them, though the
    // open packs themselves are deleted.
    const QStringList kept { CatalogueTable::descriptor().file,   SettingsTable::descriptor().file,
                             CountFiles::sellingDirection().file, MailLogFile::descriptor().file,
                             RegistryFile::descriptor().file,     OpenPacksTable::backup().file };
    {
        // Real files of each kind, so that the start loads every one of them.
        AgencyData data;
        // The inner block ends the life of this store before the program opens the same folder.
        DataStore store(folders.dataDir());
        Ciphers ciphers(AppConfig::defaults().cipherKey);
        // Nine files from eight tables: the open packs are written twice, once under their own
        // name and once as the backup, because the reset treats those two files differently.
        const QList<QPair<Table *, QString>> tables {
            { &data.openPacks, OpenPacksTable::descriptor().file },
            { &data.closedPacks, ClosedPacksTable::descriptor().file },
            { &data.salesHistory, SalesHistoryTable::descriptor().file },
            { &data.receptionHistory, ReceptionHistoryTable::descriptor().file },
            { &data.shiftStatistics, ShiftStatisticsTable::descriptor().file },
            { &data.stockSnapshot, StockSnapshotTables::stock().file },
            { &data.agencySnapshot, StockSnapshotTables::agency().file },
            { &data.catalogue, CatalogueTable::descriptor().file },
            { &data.openPacks, OpenPacksTable::backup().file }
        };
        Changeset changes;
        for (const auto &[table, name] : tables)
            changes.addTable(name, *table, DataStore::Cloud::Copy);
        store.commit(changes);
        // A registry in use, as its file says: no build prompt at the start.
        data.settings.setValue(SettingsRow::Registry, u"1"_s);
        SettingsFile::save(data, store, ciphers.crypt1);
        Changeset lines;
        // The last count is written enciphered, the other line files as plain text.
        lines.addLines(CountFiles::lastCount(), { ciphers.crypt1.encrypt(u"1500"_s) });
        lines.addLines(CountFiles::sellingDirection(), { u"1"_s });
        lines.addLines(MailLogFile::descriptor(), { u"ΠΑΡΑΛΑΒΗ"_s });
        lines.addLines(RegistryFile::descriptor(), { u"#"_s });
        store.commit(lines);
    }
    QDir().mkpath(folders.cloudDir());
    // Plants a cloud copy of each of the 14 files, 8 to be deleted and 6 to be kept. QFile::copy
    // fails on a missing source, so this also proves that the block above really wrote them all;
    // otherwise "deleted" could be true of a file that never existed.
    for (const QString &name : ResetAll::files() + kept)
        QVERIFY(QFile::copy(folders.dataPath(name), folders.cloudDir() + name));
    Program p(folders);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    // The prepared files were loaded without an error, so what follows starts from an agency with
    // real data.
    QVERIFY(p.messenger.errors.isEmpty());
    p.messenger.nextAnswer = true;
    SettingsTab *tab = child<SettingsTab>(p.window.get(), QString());
    // The reset button sits under the admin lock.
    child<QFrame>(tab, u"Panel2"_s)->hide();
    // The first click arms the button, the second asks the question, which is answered with yes.
    child<QPushButton>(tab, u"Button9"_s)->click();
    child<QPushButton>(tab, u"Button9"_s)->click();

    QCOMPARE(p.messenger.messages,
             QStringList { u"ΤΟ ΔΕΔΟΜΕΝΑ ΔΙΑΓΡΑΦΗΚΑΝ ΜΕ ΕΠΙΤΥΧΙΑ.ΤΟ ΠΡΟΓΡΑΜΜΑ ΘΑ ΚΛΕΙΣΕΙ."_s });
    // Deletion stops at the data folder: the cloud copies of the same eight files survive.
    for (const QString &name : ResetAll::files()) {
        QVERIFY2(!QFileInfo::exists(folders.dataPath(name)), qPrintable(name));
        QVERIFY(QFileInfo::exists(folders.cloudDir() + name));
    }
    // Pins the size of the list, which the loops above take from the program itself; a ninth file
    // added there would otherwise be accepted unseen.
    QCOMPARE(ResetAll::files().size(), 8);
    for (const QString &name : kept)
        QVERIFY2(QFileInfo::exists(folders.dataPath(name)), qPrintable(name));
    // Compares the whole folder and not just the known names, so a file left over or newly created
    // by the reset is found too.
    QStringList left = QDir(folders.dataDir()).entryList(QDir::Files);
    // The record of corrections stays, and says what was done.
    QStringList expected = kept + QStringList { u"allages.zel"_s };
    const std::unique_ptr<Table> record = storedTable(folders.dataPath(u"allages.zel"_s));
    // The newest entry is the last row of the record.
    QCOMPARE(record->cell(4, record->rowCount() - 1), u"ΜΗΔΕΝΙΣΜΟΣ ΟΛΩΝ"_s);
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
    // The window closes on a later turn of the event loop, not within the click.
    QTRY_VERIFY(!p.window->isVisible());
}

void TestSettingsTab::manualAdditionThroughTheKeyboard()
{
    TempFolders folders;
    Program p(folders);
    Settings &s = p.context.data.settings;
    // Cloud saving is switched on and applied to the store, so the added game must reach both
    // folders.
    s.setValue(SettingsRow::CloudSave, u"1"_s);
    s.setValue(SettingsRow::CloudFolder, folders.cloudDir());
    SettingsRows::applyCloud(s, p.context.store);
    MainWindow &w = *p.window;
    w.show();
    // Waits for an active window and not merely a visible one, because the test follows the
    // keyboard focus and a field in an inactive window does not report having it.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    child<QTabWidget>(&w, u"LMDPageControl1"_s)->setCurrentIndex(5);
    SettingsTab *tab = child<SettingsTab>(&w, QString());
    // The field shows games while the table counts rows: 9 games and the header make the 10 rows
    // checked below.
    QCOMPARE(child<QLineEdit>(tab, u"Edit14"_s)->text(), u"9"_s);

    child<QLineEdit>(tab, u"Edit9"_s)->setFocus();
    QTest::keyClicks(child<QLineEdit>(tab, u"Edit9"_s), u"0123"_s);
    QTest::keyClick(child<QLineEdit>(tab, u"Edit9"_s), Qt::Key_Return);
    QTRY_VERIFY(child<QLineEdit>(tab, u"Edit10"_s)->hasFocus());
    // QTest::keyClicks sends characters as Latin-1, which has no Greek letters, so the name goes
    // through the other helper.
    typeText(child<QLineEdit>(tab, u"Edit10"_s), u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s);
    QTest::keyClick(child<QLineEdit>(tab, u"Edit10"_s), Qt::Key_Return);
    QTRY_VERIFY(child<QLineEdit>(tab, u"Edit11"_s)->hasFocus());
    QTest::keyClicks(child<QLineEdit>(tab, u"Edit11"_s), u"2"_s);
    child<QComboBox>(tab, u"ComboBox1"_s)->setCurrentIndex(1);
    // Choosing from the list is a detour; Enter has to be pressed in the price field to go on to
    // the button.
    child<QLineEdit>(tab, u"Edit11"_s)->setFocus();
    QTest::keyClick(child<QLineEdit>(tab, u"Edit11"_s), Qt::Key_Return);
    QTRY_VERIFY(child<QPushButton>(tab, u"Button6"_s)->hasFocus());
    // Enter only moved the focus so far.
    QCOMPARE(p.context.data.catalogue.rowCount(), 10);
    QTest::keyClick(child<QPushButton>(tab, u"Button6"_s), Qt::Key_Return);

    const Table &c = p.context.data.catalogue;
    QCOMPARE(c.rowCount(), 11);
    // The new game stands directly under the header. Its last cell, "1", comes from the second
    // entry of the list.
    QCOMPARE(c.rowTexts(1), (QStringList { u"0123"_s, u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, u"2"_s, u"1"_s }));
    QCOMPARE(child<QLineEdit>(tab, u"Edit14"_s)->text(), u"10"_s);
    QVERIFY(child<QLineEdit>(tab, u"Edit9"_s)->text().isEmpty()
            && child<QLineEdit>(tab, u"Edit10"_s)->text().isEmpty()
            && child<QLineEdit>(tab, u"Edit11"_s)->text().isEmpty());
    QCOMPARE(child<QComboBox>(tab, u"ComboBox1"_s)->currentText(), u"ΝΑΙ"_s);
    QCOMPARE(p.sounds.beeps, 1);
    // The focus returns to the code field, ready for the next game to be typed.
    QTRY_VERIFY(child<QLineEdit>(tab, u"Edit9"_s)->hasFocus());
    p.context.store.waitForCloudCopies();
    // The addition saves at once, without the save button, and the cloud copy must hold the same
    // row as the file.
    for (const QString &path : QStringList { folders.dataPath(CatalogueTable::descriptor().file),
                                             folders.cloudDir() + CatalogueTable::descriptor().file }) {
        Table saved(u"DATAGRID"_s);
        QVERIFY(TableFile::fromBytes(saved, readFile(path), nullptr));
        QCOMPARE(saved.rowTexts(1), c.rowTexts(1));
    }

    // The same code again is refused silently.
    child<QLineEdit>(tab, u"Edit9"_s)->setText(u"0123"_s);
    // Name and price differ from the first game, so it is the repeated code alone that causes the
    // refusal.
    child<QLineEdit>(tab, u"Edit10"_s)->setText(u"ΑΛΛΗ"_s);
    child<QLineEdit>(tab, u"Edit11"_s)->setText(u"5"_s);
    child<QPushButton>(tab, u"Button6"_s)->click();
    QCOMPARE(c.rowCount(), 11);
    // The fields are cleared only after a successful addition; after a refusal the text stays for
    // correction.
    QCOMPARE(child<QLineEdit>(tab, u"Edit9"_s)->text(), u"0123"_s);
}

// A negative code is refused without a message or a sound. The ten rows come from the program's
// start and not from a file, so the absence of a catalogue file afterwards shows that nothing was
// saved.
void TestSettingsTab::refusedAdditionChangesNothing()
{
    TempFolders folders;
    Program p(folders);
    SettingsTab *tab = child<SettingsTab>(p.window.get(), QString());
    child<QLineEdit>(tab, u"Edit9"_s)->setText(u"-7"_s);
    child<QLineEdit>(tab, u"Edit10"_s)->setText(u"ΛΑΧΕΙΟ"_s);
    child<QLineEdit>(tab, u"Edit11"_s)->setText(u"2"_s);
    child<QPushButton>(tab, u"Button6"_s)->click();
    QCOMPARE(p.context.data.catalogue.rowCount(), 10);
    QVERIFY(!QFileInfo::exists(folders.dataPath(CatalogueTable::descriptor().file)));
    QVERIFY(p.messenger.messages.isEmpty() && p.messenger.errors.isEmpty());
    QCOMPARE(p.sounds.beeps + p.sounds.warnings, 0);
    QCOMPARE(child<QLineEdit>(tab, u"Edit9"_s)->text(), u"-7"_s);
    QCOMPARE(child<QLineEdit>(tab, u"Edit14"_s)->text(), u"9"_s);
}

// Removing a game takes patience by design: the first removal needs twelve double clicks, and each
// one checked after it needs six more.
void TestSettingsTab::guardedDoubleClickRemoval()
{
    TempFolders folders;
    {
        AgencyData data;
        DataStore store(folders.dataDir());
        data.catalogue.reset(CatalogueTable::descriptor().header, 0);
        for (const QString &code : { u"0001"_s, u"0002"_s, u"0003"_s }) {
            data.catalogue.appendRow();
            // The header takes row 0, so the last row is the one just added. Three codes make four
            // rows.
            data.catalogue.setCell(0, data.catalogue.rowCount() - 1, code);
        }
        Changeset changes;
        changes.addTable(CatalogueTable::descriptor(), data.catalogue);
        store.commit(changes);
    }
    Program p(folders);
    MainWindow &w = *p.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    child<QTabWidget>(&w, u"LMDPageControl1"_s)->setCurrentIndex(5);
    GridView *grid = child<GridView>(&w, u"DATAGRID"_s);
    const Table &c = p.context.data.catalogue;

    // Eleven double clicks change nothing and make no sound. Each call also sends a single click,
    // which does not count towards the removal.
    for (int i = 0; i < 11; ++i)
        doubleClickCell(grid, 1);
    QCOMPARE(c.rowCount(), 4);
    QCOMPARE(p.sounds.warnings, 0);
    doubleClickCell(grid, 1); // the twelfth removes the selected row, "0002"
    QCOMPARE(c.rowCount(), 3);
    QCOMPARE(c.cell(0, 1), u"0001"_s);
    QCOMPARE(c.cell(0, 2), u"0003"_s);
    QCOMPARE(p.sounds.warnings, 1);
    Table saved(u"DATAGRID"_s);
    QVERIFY(
        TableFile::fromBytes(saved, readFile(folders.dataPath(CatalogueTable::descriptor().file)), nullptr));
    QCOMPARE(saved.rowCount(), 3);
    // The game that went is in the record of corrections, saved with the catalogue.
    const auto storedRecord = [&folders] { return storedTable(folders.dataPath(u"allages.zel"_s)); };
    {
        const std::unique_ptr<Table> record = storedRecord();
        // The header and one entry. The entry keeps the whole removed row under "before"; its
        // other three cells are empty because only codes were set above. "After" is empty, as
        // nothing replaces the row.
        QCOMPARE(record->rowCount(), 2);
        QCOMPARE(record->cell(CorrectionsTable::Action, 1), u"ΔΙΑΓΡΑΦΗ ΑΠΟ ΤΟΝ ΚΑΤΑΛΟΓΟ"_s);
        QCOMPARE(record->cell(CorrectionsTable::TableName, 1), u"ΚΑΤΑΛΟΓΟΣ ΠΑΙΧΝΙΔΙΩΝ"_s);
        QCOMPARE(CorrectionsTable::rowsOf(record->cell(CorrectionsTable::Before, 1)),
                 (QList<QStringList> { { u"0002"_s, QString(), QString(), QString() } }));
        QCOMPARE(record->cell(CorrectionsTable::After, 1), QString());
    }
    // The count of games shown stays until the next start.
    QCOMPARE(child<QLineEdit>(&w, u"Edit14"_s)->text(), u"3"_s);
    // Then every sixth.
    for (int i = 0; i < 5; ++i)
        doubleClickCell(grid, 0);
    QCOMPARE(c.rowCount(), 3);
    doubleClickCell(grid, 0);
    QCOMPARE(c.rowCount(), 2);
    QCOMPARE(c.cell(0, 1), u"0003"_s);
    const std::unique_ptr<Table> record = storedRecord();
    // The header and two entries: the second removal is added after the first and does not replace
    // it.
    QCOMPARE(record->rowCount(), 3);
    QCOMPARE(CorrectionsTable::rowsOf(record->cell(CorrectionsTable::Before, 2)),
             (QList<QStringList> { { u"0001"_s, QString(), QString(), QString() } }));
}

// "before" names what happens to the setting before closing. "answer" is the button to press, or
// Escape; empty means that no question may come up. "stored" is what the file must hold after the
// attempt to close, which tells a real save from one only in memory.
void TestSettingsTab::closingWithUnsavedChangesAsks_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("stored");

    // The reminder days, 90 in the file, typed as 45; the answer is a button of the box or Escape.
    QTest::newRow("ΝΑΙ saves") << u"typed"_s << u"ΝΑΙ"_s << true << u"45"_s;
    QTest::newRow("ΟΧΙ closes without") << u"typed"_s << u"ΟΧΙ"_s << true << u"90"_s;
    QTest::newRow("ΑΚΥΡΟ keeps the window") << u"typed"_s << u"ΑΚΥΡΟ"_s << false << u"90"_s;
    QTest::newRow("Escape keeps the window") << u"typed"_s << u"Escape"_s << false << u"90"_s;
    // The value is still in the open editor when the window closes. It has to be taken into the
    // settings first, or the change would be lost without a question.
    QTest::newRow("still in the cell, ΝΑΙ") << u"typing"_s << u"ΝΑΙ"_s << true << u"45"_s;
    QTest::newRow("saved by the button") << u"saved"_s << QString() << true << u"45"_s;
    // A reception saves the settings along with its own tables, so nothing is left to ask about.
    QTest::newRow("saved with a reception") << u"received"_s << QString() << true << u"45"_s;
    // Typing the value already there is no change, and no question follows.
    QTest::newRow("typed as it was") << u"same"_s << QString() << true << u"90"_s;
    QTest::newRow("nothing typed") << u"nothing"_s << QString() << true << u"90"_s;
}

void TestSettingsTab::closingWithUnsavedChangesAsks()
{
    QFETCH(QString, before);
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    QFETCH(QString, stored);

    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    Program p(folders);
    BoxMessenger boxes;
    // Shows questions as real message boxes, so their words, buttons and Escape can be tested,
    // while the fixture goes on recording them.
    p.messenger.shown = &boxes;
    GridView *grid = unlockSettings(p);
    QVERIFY(grid);
    if (before == u"typed" || before == u"saved" || before == u"received")
        typeSetting(grid, SettingsRow::ReminderDays, u"45"_s);
    else if (before == u"typing")
        typeSetting(grid, SettingsRow::ReminderDays, u"45"_s, false);
    else if (before == u"same")
        typeSetting(grid, SettingsRow::ReminderDays, u"90"_s);
    if (before == u"saved")
        p.control<QPushButton>(u"Button25"_s)->click();
    if (before == u"received") {
        clickTab(p.control<QTabWidget>(u"LMDPageControl1"_s), 2);
        auto *field = p.control<QLineEdit>(u"Edit2"_s);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, u"0123000000700042"_s);
        QTest::keyClick(field, Qt::Key_Return);
        // The first four digits of the scanned code are the game, and the pack lands under the
        // header. This confirms that the reception went through before its save is relied on.
        QCOMPARE(p.context.data.closedPacks.cell(1, 1), u"0123"_s);
    }

    // The box as it comes up: its words, its three buttons, then the answer.
    QString text;
    QStringList buttons;
    // The modal box blocks close() in an event loop of its own, so no line after that call could
    // answer it. The timer keeps firing inside that loop and looks for the box every 20 ms.
    QTimer answering;
    answering.setInterval(20);
    connect(&answering, &QTimer::timeout, &answering, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before answering, so a further tick cannot handle the same box twice.
        answering.stop();
        text = box->text();
        for (QAbstractButton *b : box->buttons())
            buttons << b->text();
        // A box nobody expected is dismissed as well: the test then fails on the recorded question
        // instead of hanging.
        if (answer == u"Escape" || answer.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton *b : box->buttons())
            if (b->text() == answer)
                b->click();
    });
    answering.start();
    // False means that the window refused to close, as it does after cancelling.
    const bool closed = p.window->close();
    answering.stop();

    QCOMPARE(closed, closes);
    QCOMPARE(p.window->isVisible(), !closes);
    if (answer.isEmpty()) {
        QVERIFY2(p.messenger.questions.isEmpty(), qPrintable(text));
    } else {
        QCOMPARE(p.messenger.questions.size(), 1);
        QCOMPARE(text, u"ΟΙ ΑΛΛΑΓΕΣ ΣΤΙΣ ΡΥΘΜΙΣΕΙΣ ΔΕΝ ΕΧΟΥΝ ΣΩΘΕΙ. ΝΑ ΣΩΘΟΥΝ ΠΡΙΝ ΚΛΕΙΣΕΙ ΤΟ ΠΡΟΓΡΑΜΜΑ?"_s);
        // The order of buttons in a message box depends on the platform's style, so the captions
        // are compared sorted.
        buttons.sort();
        QCOMPARE(buttons, (QStringList { u"ΑΚΥΡΟ"_s, u"ΝΑΙ"_s, u"ΟΧΙ"_s }));
    }
    QCOMPARE(storedSetting(folders, SettingsRow::ReminderDays), stored);
    QVERIFY(p.messenger.errors.isEmpty());
    if (!closes) {
        // The changes are still there, and the next close asks again.
        QCOMPARE(p.context.data.settings.value(SettingsRow::ReminderDays), u"45"_s);
        // Takes the real box away again; the scripted answer is enough to close without saving.
        p.messenger.shown = nullptr;
        p.messenger.nextChoice = Messenger::Answer::No;
        QVERIFY(p.window->close());
        QCOMPARE(p.messenger.questions.size(), 2);
    }
}

// The two reasons are what the status bar says after typing the value and after loading it from
// the file. They differ in one row, the emptied switch with a default: typed, it is marked, but a
// start fills in the default and leaves nothing to mark.
void TestSettingsTab::misreadValuesAreMarked_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("typedReason");
    QTest::addColumn<QString>("loadedReason");

    const auto onOff = [](int n) { return u"ΣΤΗ ΡΥΘΜΙΣΗ %1 ΔΕΚΤΕΣ ΤΙΜΕΣ 0 Ή 1"_s.arg(n); };
    const auto count = [](int n) { return u"ΣΤΗ ΡΥΘΜΙΣΗ %1 ΔΕΚΤΟΙ ΜΟΝΟ ΑΚΕΡΑΙΟΙ ΑΡΙΘΜΟΙ"_s.arg(n); };
    QTest::newRow("switch in words") << 14 << u"ΕΝΕΝΗΝΤΑ"_s << onOff(14) << onOff(14);
    QTest::newRow("switch on") << 14 << u"1"_s << QString() << QString();
    QTest::newRow("switch off") << 28 << u"0"_s << QString() << QString();
    // As with the admin code, spaces are not trimmed: "1 " is not "1".
    QTest::newRow("switch with a space") << 5 << u"1 "_s << onOff(5) << onOff(5);
    QTest::newRow("switch ΝΑΙ") << 24 << u"ΝΑΙ"_s << onOff(24) << onOff(24);
    QTest::newRow("switch 2") << 18 << u"2"_s << onOff(18) << onOff(18);
    QTest::newRow("switch without default, empty") << 21 << QString() << QString() << QString();
    // Emptied, it reads as off until the next start writes its default "1" into it.
    QTest::newRow("switch with default, empty") << 7 << QString() << onOff(7) << QString();
    QTest::newRow("count") << 8 << u"250"_s << QString() << QString();
    // All digits, yet refused: 23 digits exceed even a 64-bit integer, so being a number is not
    // enough.
    QTest::newRow("count of 23 digits") << 8 << u"12345678901234567890123"_s << count(8) << count(8);
    QTest::newRow("count in words") << 13 << u"ΔΕΚΑ"_s << count(13) << count(13);
    QTest::newRow("count with decimals") << 11 << u"2,5"_s << count(11) << count(11);
    // 3000000000 is above 2147483647, the largest 32-bit signed value.
    QTest::newRow("days beyond what is read") << 19 << u"3000000000"_s << count(19) << count(19);
    QTest::newRow("agency number in letters") << 22 << u"ΑΒΓΔΕΖ"_s << count(22) << count(22);
    // Rows of free text take any value, even the word refused for a switch above.
    QTest::newRow("text row") << 2 << u"ΕΝΕΝΗΝΤΑ"_s << QString() << QString();
}

void TestSettingsTab::misreadValuesAreMarked()
{
    QFETCH(int, number);
    QFETCH(QString, value);
    QFETCH(QString, typedReason);
    QFETCH(QString, loadedReason);

    const QColor red(Qt::red);
    {
        // Typed in: the cell turns red and the status bar says why; the save keeps the value.
        TempFolders folders;
        prepareOneGameAgency(folders.dataDir(), {}, true);
        Program p(folders);
        GridView *grid = unlockSettings(p);
        QVERIFY(grid);
        auto *status = p.control<QLabel>(u"StatusPanel0"_s);
        QVERIFY(status->text().isEmpty());
        typeSetting(grid, number, value);
        QCOMPARE(p.context.data.settings.value(number), value);
        QCOMPARE(status->text(), typedReason);
        // Moves the selection to the first row, which no case here tests, so that its highlight
        // does not cover the colour being sampled.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // Compares two truths: the cell is red exactly when a reason is expected, so a valid value
        // wrongly marked fails too.
        QCOMPARE(valueBackground(grid, number) == red, !typedReason.isEmpty());
        p.control<QPushButton>(u"Button25"_s)->click();
        // Marking does not correct or reject: the file receives the value exactly as typed.
        QCOMPARE(storedSetting(folders, number), value);
    }
    {
        // Loaded from the file: red as the tab opens, the reason once unlocked and on a click.
        TempFolders folders;
        prepareOneGameAgency(folders.dataDir(), { { number, value } }, true);
        Program p(folders);
        GridView *grid = unlockSettings(p);
        QVERIFY(grid);
        auto *status = p.control<QLabel>(u"StatusPanel0"_s);
        QCOMPARE(status->text(), loadedReason);
        QCOMPARE(valueBackground(grid, number) == red, !loadedReason.isEmpty());
        // Another row's value is never marked for this one.
        QVERIFY(valueBackground(grid, SettingsRow::AdminCode) != red);
        // A duration of zero lets the message shown on unlocking expire at once. The normal
        // duration is restored before the click, or the reason it brings up could vanish before it
        // is compared.
        p.control<StatusPanel>(u"StatusPanel0"_s)->setRefusalDuration(0);
        QTRY_VERIFY(status->text().isEmpty());
        p.control<StatusPanel>(u"StatusPanel0"_s)->setRefusalDuration(StatusPanel::RefusalMs);
        const QModelIndex cell = grid->model()->index(number - 1, 1);
        grid->scrollTo(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        QCOMPARE(status->text(), loadedReason);
    }
}

// The class with Q_OBJECT is defined in a source file and not in a header, so its generated code
// has to be included at the end, after the definition.
QTEST_MAIN(TestSettingsTab)
#include "tst_settingstab.moc"
