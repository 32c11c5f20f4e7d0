// The window as the operator meets it: a scan typed as soon as it appears, the tabs the first
// paint does not show built after it, and the shift pie, which is drawn once per shift.

#include "ProgramFixture.h"
#include "charts/tables/ChartTables.h"
#include "closed/tables/ClosedPacksTable.h"
#include "counting/tables/OpenPacksTable.h"
#include "model/ui/GridView.h"
#include "store/DataStore.h"

#include <QChartView>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

/// Types @p text and Enter into @p field through the event queue, as a scanner's keys come
/// from the window system, behind whatever the program has queued itself.
void postScan(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        const auto key = Qt::Key(c.unicode());
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
        QCoreApplication::postEvent(field,
                                    new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
    }
    QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
}

/// Types a barcode as a scanner does: sixteen key presses and Enter.
void scan(QLineEdit *field, const QString &barcode)
{
    QTest::keyClicks(field, barcode);
    QTest::keyClick(field, Qt::Key_Return);
}

/// The index of the main tab captioned @p caption.
int tabIndex(const Program &p, const QString &caption)
{
    const auto *tabs = p.control<QTabWidget>(u"LMDPageControl1"_s);
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == caption)
            return i;
    }
    qFatal("no tab %s", qPrintable(caption));
}

/// A control of each tab the first paint does not show.
const QStringList laterTabControls { u"Button21"_s, u"kleistagrid"_s, u"LMDPageControl2"_s,
                                     u"LMDPageControl3"_s, u"Edit6"_s };

QPieSeries *shiftPie(const Program &p)
{
    return qobject_cast<QPieSeries *>(p.control<QChartView>(u"Chart1"_s)->chart()->series().value(0));
}

QStringList sliceLabels(const QPieSeries *pie)
{
    QStringList labels;
    for (const QPieSlice *slice : pie->slices())
        labels << slice->label();
    return labels;
}

void setShift(Table &statistics, const QList<std::pair<QString, int>> &packs)
{
    QList<QStringList> rows;
    for (const auto &[description, tickets] : packs) {
        QStringList row(statistics.columnCount());
        row[ShiftStatisticsTable::Description] = description;
        row[ShiftStatisticsTable::Tickets] = QString::number(tickets);
        rows << row;
    }
    statistics.replaceDataRows(rows);
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void scanRightAfterTheWindowAppears();
    void otherTabsFollowTheFirstPaint();
    void tabChosenBeforeItIsBuilt_data();
    void tabChosenBeforeItIsBuilt();
    void shiftPieFollowsTheShift();
};

void TestStartup::scanRightAfterTheWindowAppears()
{
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    // The keys come while the other tabs are still being built, one a pass.
    Program p(folders, Program::Tabs::AsAtStart);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    auto *field = p.control<QLineEdit>(u"Edit1"_s);
    field->setFocus();
    postScan(field, u"0123000000109942"_s);
    QTRY_COMPARE(p.context.data.openPacks.cell(OpenPacksTable::Code, 1), u"0123"_s);
    QCOMPARE(p.context.data.openPacks.cell(OpenPacksTable::Description, 1), u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s);
    QVERIFY(p.messenger.errors.isEmpty());
}

void TestStartup::otherTabsFollowTheFirstPaint()
{
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    {
        Table closed(u"kleistagrid"_s);
        closed.reset(ClosedPacksTable::descriptor().header, 2);
        const QStringList packs { u"0000001"_s, u"0000123"_s };
        for (int r = 1; r <= packs.size(); ++r) {
            closed.setCell(0, r, QString::number(r));
            closed.setCell(1, r, u"0123"_s);
            closed.setCell(3, r, packs[r - 1]);
            closed.setCell(6, r, u"01/03/2026"_s);
        }
        Changeset changes;
        changes.addTable(ClosedPacksTable::descriptor(), closed);
        DataStore(folders.dataDir()).commit(changes);
    }
    Program p(folders, Program::Tabs::AsAtStart);
    for (const QString &name : laterTabControls)
        QVERIFY2(!p.window->findChild<QObject *>(name), qPrintable(name));
    // The scan works before the window is even shown: it opens a closed pack.
    scan(p.control<QLineEdit>(u"Edit1"_s), u"0123000012314900"_s);
    QCOMPARE(p.context.data.closedPacks.rowCount(), 2);

    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    for (const QString &name : laterTabControls)
        QTRY_VERIFY2(p.window->findChild<QObject *>(name), qPrintable(name));
    // Built after the scan, the closed packs show the table as it is now.
    auto *tabs = p.control<QTabWidget>(u"LMDPageControl1"_s);
    clickTab(tabs, tabIndex(p, u"ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ"_s));
    const auto *closedView = p.control<GridView>(u"kleistagrid"_s);
    QVERIFY(closedView->isVisible());
    QCOMPARE(closedView->model()->rowCount(), 1);
    QCOMPARE(closedView->model()->index(0, ClosedPacksTable::Pack).data().toString(), u"0000001"_s);
    QVERIFY(p.messenger.errors.isEmpty());
}

void TestStartup::tabChosenBeforeItIsBuilt_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("control");
    const QStringList captions { u"ΣΚΡΑΤΣ ΠΡΑΚΤΟΡΕΙΟΥ"_s, u"ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ"_s, u"ΙΣΤΟΡΙΚΟ"_s, u"ΣΤΑΤΙΣΤΙΚΑ"_s,
                                 u"ΡΥΘΜΙΣΕΙΣ"_s };
    for (int i = 0; i < captions.size(); ++i)
        QTest::newRow(qPrintable(laterTabControls[i])) << captions[i] << laterTabControls[i];
}

void TestStartup::tabChosenBeforeItIsBuilt()
{
    QFETCH(QString, caption);
    QFETCH(QString, control);
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    Program p(folders, Program::Tabs::AsAtStart);
    p.window->show();
    // Clicked before the first paint: the tab is there, whole, at once.
    QVERIFY(!p.window->findChild<QObject *>(control));
    clickTab(p.control<QTabWidget>(u"LMDPageControl1"_s), tabIndex(p, caption));
    QVERIFY(p.control<QWidget>(control)->isVisible());
}

void TestStartup::shiftPieFollowsTheShift()
{
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    Program p(folders);
    Table &statistics = p.context.data.shiftStatistics;
    setShift(statistics, { { u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, 12 }, { u"ΑΣΣΟΣ"_s, 0 }, { u"ΤΡΙΦΥΛΛΙ"_s, 3 } });
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    auto *tabs = p.control<QTabWidget>(u"LMDPageControl1"_s);
    int statisticsTab = -1;
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == u"ΣΤΑΤΙΣΤΙΚΑ"_s)
            statisticsTab = i;
    }
    clickTab(tabs, statisticsTab);
    // The tab opens on the daily line; the pie is drawn when its page is chosen.
    auto *charts = p.control<QTabWidget>(u"LMDPageControl3"_s);
    QCOMPARE(charts->tabText(charts->currentIndex()), u"ΠΩΛΗΣΕΙΣ ΓΕΝΙΚΟ"_s);
    QCOMPARE(shiftPie(p)->count(), 0);
    clickTab(charts, 1);
    QCOMPARE(sliceLabels(shiftPie(p)), (QStringList { u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ 12"_s, u"ΤΡΙΦΥΛΛΙ 3"_s }));

    // Opened again on the pie's page with the shift unchanged: the same pie.
    clickTab(tabs, 1);
    clickTab(tabs, statisticsTab);
    QCOMPARE(sliceLabels(shiftPie(p)), (QStringList { u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ 12"_s, u"ΤΡΙΦΥΛΛΙ 3"_s }));

    // A closing's new shift is on the pie at the next opening.
    clickTab(tabs, 1);
    setShift(statistics, { { u"ΑΣΣΟΣ"_s, 7 } });
    clickTab(tabs, statisticsTab);
    QCOMPARE(sliceLabels(shiftPie(p)), QStringList { u"ΑΣΣΟΣ 7"_s });
    QCOMPARE(shiftPie(p)->sum(), 7.0);

    // A change while another page of the tab is in view is on the pie when its page is chosen.
    clickTab(charts, 2);
    statistics.setCell(ShiftStatisticsTable::Tickets, 1, u"9"_s);
    clickTab(charts, 1);
    QCOMPARE(sliceLabels(shiftPie(p)), QStringList { u"ΑΣΣΟΣ 9"_s });
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
