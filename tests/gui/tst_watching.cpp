// Watching mode through the program's own windows: an agency that really receives, counts and
// closes a shift with its cloud copies on, and an owner's installation that watches its cloud
// folder, switches between agencies, and never writes a byte of the agency's files.

#include "ProgramFixture.h"

#include "closed/tables/ClosedPacksTable.h"
#include "counting/tables/OpenPacksTable.h"
#include "reports/ui/AgencyTab.h"
#include "store/TableFile.h"
#include "sync/WatchedFolder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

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
    prepareOneGameAgency(a.dataDir(), { { SettingsRow::CloudSave, u"1"_s }, { SettingsRow::CloudFolder, a.cloudDir() } },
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

class TestWatching : public QObject
{
    Q_OBJECT

private slots:
    void ownerSeesWhatTheAgencySaved();
    void switchFollowsTheAgencyPicked();
    void damagedFileIsNamedAndLeftAlone();
    void withoutAWatchedFolder();
    void normalModeNeverWatches();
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
        DataLoader loader(saved, store, Ciphers(AppConfig::defaults().cipherKey).crypt1);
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
    QCOMPARE(p.messenger.errors.size(), 1);
    QVERIFY2(p.messenger.errors.first().contains(u"Σε λειτουργία παρακολούθησης οι πίνακες δείχνουν τα δεδομένα "
                                                 u"άλλου πρακτορείου: δεν αποθηκεύεται τίποτα από αυτά."_s),
             qPrintable(p.messenger.errors.first()));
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
    // A second agency: the first registration of four closed packs and nothing else.
    TempFolders c;
    prepareOneGameAgency(c.dataDir(), { { SettingsRow::CloudSave, u"1"_s }, { SettingsRow::CloudFolder, c.cloudDir() } },
                         false);
    {
        Program second(c);
        auto *reception = second.control<QLineEdit>(u"Edit2"_s);
        for (const QString &pack : { u"5"_s, u"6"_s, u"7"_s, u"8"_s })
            scan(reception, u"0123000000"_s + pack + u"00042"_s);
        second.context.store.waitForCloudCopies();
    }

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
    prepareOneGameAgency(b.dataDir(), { { SettingsRow::FirstWatchedFolder, a.cloudDir() },
                                        { SettingsRow::FirstWatchedName, u"ΑΘΗΝΑ"_s } },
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

QTEST_MAIN(TestWatching)
#include "tst_watching.moc"
