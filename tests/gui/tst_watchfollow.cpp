// The owner's view follows the agency while both programs run: a new action of the agency
// reaches the owner's screen on its own, without a beep and without moving the owner's tab or
// scroll position; files still arriving leave the last whole state on screen.

#include "ProgramFixture.h"
#include "closed/tables/ClosedPacksTable.h"
#include "model/ui/GridView.h"
#include "store/CloudManifest.h"
#include "store/TableFile.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

void receive(Program &agency, int pack)
{
    auto *reception = agency.control<QLineEdit>(u"Edit2"_s);
    QTest::keyClicks(reception, u"0123%1"_s.arg(pack, 7, 10, QChar(u'0')) + u"00042"_s);
    QTest::keyClick(reception, Qt::Key_Return);
}

} // namespace

class TestWatchFollow : public QObject
{
    Q_OBJECT

private slots:
    void viewFollowsTheAgency();
};

void TestWatchFollow::viewFollowsTheAgency()
{
    TempFolders a;
    prepareOneGameAgency(a.dataDir(),
                         { { SettingsRow::CloudSave, u"1"_s }, { SettingsRow::CloudFolder, a.cloudDir() } },
                         true);
    Program agency(a);
    for (int pack = 1; pack <= 40; ++pack)
        receive(agency, pack);
    agency.context.store.waitForCloudCopies();

    TempFolders b;
    prepareOneGameAgency(b.dataDir(),
                         { { SettingsRow::WatchingMode, u"1"_s },
                           { SettingsRow::FirstWatchedFolder, a.cloudDir() },
                           { SettingsRow::FirstWatchedName, u"ΑΘΗΝΑ"_s } },
                         true);
    Program owner(b);
    owner.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner.window.get()));
    QCOMPARE(owner.context.data.closedPacks.cell(ClosedPacksTable::Pack, 40), u"0000040"_s);
    // The owner looks at the closed packs, scrolled down a little.
    auto *tabs = owner.control<QTabWidget>(u"LMDPageControl1"_s);
    tabs->setCurrentIndex(2);
    auto *closedView = owner.control<GridView>(u"kleistagrid"_s);
    closedView->verticalScrollBar()->setValue(5);
    const int beeps = owner.sounds.beeps;

    // The agency receives a pack: its copies reach the watched folder, the view follows.
    receive(agency, 41);
    agency.context.store.waitForCloudCopies();
    QTRY_COMPARE_WITH_TIMEOUT(owner.context.data.closedPacks.cell(ClosedPacksTable::Pack, 41), u"0000041"_s,
                              10'000);
    QCOMPARE(owner.control<QLineEdit>(u"Edit4"_s)->text(), u"12300"_s);
    QCOMPARE(owner.sounds.beeps, beeps);
    QCOMPARE(tabs->currentIndex(), 2);
    QCOMPARE(closedView->verticalScrollBar()->value(), 5);
    QVERIFY(owner.messenger.errors.isEmpty());

    // The agency sells from the other end now: the owner's screen shows the direction it chose.
    auto *ownerDirections = owner.control<QButtonGroup>(u"RADIOGROUP1Buttons"_s);
    QCOMPARE(ownerDirections->checkedButton()->text(), u"ΤΕΛΟΣ ΠΡΟΣ 000"_s);
    agency.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(agency.window.get()));
    clickTab(agency.control<QTabWidget>(u"LMDPageControl1"_s), 1);
    clickRadio(agency.control<QButtonGroup>(u"RADIOGROUP1Buttons"_s)->button(1));
    agency.context.store.waitForCloudCopies();
    QTRY_COMPARE_WITH_TIMEOUT(ownerDirections->checkedButton()->text(), u"000 ΠΡΟΣ ΤΕΛΟΣ"_s, 10'000);
    QCOMPARE(tabs->currentIndex(), 2);
    QCOMPARE(owner.sounds.beeps, beeps);
    QVERIFY(owner.messenger.errors.isEmpty());

    // A file of the next action arrives before the manifest: the last whole state stays.
    QSignalSpy refreshed(&owner.context.watchedView, &WatchedView::refreshed);
    Table fewer(u"kleistagrid"_s);
    fewer.setContent(owner.context.data.closedPacks.content());
    fewer.setRowCount(3);
    QVERIFY(writeFile(a.cloudDir() + u"kleista.zel"_s, TableFile::toBytes(fewer)));
    QVERIFY(refreshed.wait(10'000));
    QCOMPARE(owner.context.data.closedPacks.cell(ClosedPacksTable::Pack, 41), u"0000041"_s);
    QCOMPARE(owner.control<QLabel>(u"StatusPanel0"_s)->text(),
             u"ΣΥΓΧΡΟΝΙΣΜΟΣ ΣΕ ΕΞΕΛΙΞΗ: ΤΟ ΠΡΑΚΤΟΡΕΙΟ ΑΘΗΝΑ ΦΑΙΝΕΤΑΙ ΟΠΩΣ ΗΤΑΝ ΠΡΙΝ."_s);
    QCOMPARE(owner.sounds.beeps, beeps);
}

QTEST_MAIN(TestWatchFollow)
#include "tst_watchfollow.moc"
