// The window as the operator meets it: a scan typed as soon as it appears, and the shift pie,
// which is drawn once per shift.

#include "ProgramFixture.h"

#include "charts/tables/ChartTables.h"
#include "counting/tables/OpenPacksTable.h"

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
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
    }
    QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
}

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
    void shiftPieFollowsTheShift();
};

void TestStartup::scanRightAfterTheWindowAppears()
{
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    Program p(folders);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    auto *field = p.control<QLineEdit>(u"Edit1"_s);
    field->setFocus();
    postScan(field, u"0123000000109942"_s);
    QTRY_COMPARE(p.context.data.openPacks.cell(OpenPacksTable::Code, 1), u"0123"_s);
    QCOMPARE(p.context.data.openPacks.cell(OpenPacksTable::Description, 1), u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s);
    QVERIFY(p.messenger.errors.isEmpty());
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
