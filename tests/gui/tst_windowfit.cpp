#include "ProgramFixture.h"
#include "app/ui/BottomBar.h"
#include "model/ui/GridView.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

// The screen of a test is the offscreen platform's, made as large as a row says and scaled by
// QT_SCALE_FACTOR, which Qt reads only as the application starts: each screen runs in a child
// of this test program, started with those settings, which shows the window as the program
// does and says in one line of JSON where everything ended up.

namespace {

constexpr const char *ChildVariable = "VELKARO_WINDOWFIT_CHILD";
// Every table and chart in view on its tab, with the tab that shows it.
const QList<std::pair<int, QString>> Views { { 0, u"olagrid"_s },     { 1, u"skratsgrid"_s },
                                             { 2, u"kleistagrid"_s }, { 3, u"paralavigrid"_s },
                                             { 4, u"Chart2"_s },      { 5, u"DATAGRID"_s },
                                             { 5, u"grido"_s } };

QJsonArray rectJson(const QRect &r)
{
    return { r.x(), r.y(), r.width(), r.height() };
}

QRect jsonRect(const QJsonValue &value)
{
    const QJsonArray a = value.toArray();
    return QRect(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt());
}

QRect globalRect(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

/// The part of @p widget's view that shows rows or a chart.
QWidget *viewport(QWidget *widget)
{
    if (auto *view = qobject_cast<QAbstractScrollArea *>(widget))
        return view->viewport();
    return widget;
}

/// The child: the program's window on the screen it was given. "maximised" maximises it after
/// the start, as the operator would; "closing" closes a shift that leaves a notice.
int runChild(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList actions = qEnvironmentVariable(ChildVariable).split(u',');
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), { { SettingsRow::OrderSuggestion, u"1"_s } }, true);
    Program p(folders);
    MainWindow &w = *p.window;
    w.showOnScreen();
    if (!QTest::qWaitForWindowExposed(&w))
        return 3;
    if (actions.contains(u"maximised"_s)) {
        w.showMaximized();
        QTest::qWait(50);
    }
    // A window manager puts its frame around the window once it is on screen.
    if (actions.contains(u"framed"_s))
        QTest::qWait(1000);
    QJsonObject out;
    const QScreen *screen = w.screen();
    out[u"available"_s] = rectJson(screen->availableGeometry());
    out[u"frame"_s] = rectJson(w.frameGeometry());
    out[u"client"_s] = rectJson(w.geometry());
    out[u"maximised"_s] = w.isMaximized();
    out[u"resizable"_s] = w.minimumSize() != w.maximumSize();
    out[u"bottomBar"_s] = rectJson(globalRect(p.control<BottomBar>(u"GridPanel1"_s)));
    out[u"bottomBarVisible"_s] = p.control<BottomBar>(u"GridPanel1"_s)->isVisible();
    out[u"statusBar"_s] = rectJson(globalRect(p.control<QStatusBar>(u"StatusBar1"_s)));
    out[u"statusBarVisible"_s] = p.control<QStatusBar>(u"StatusBar1"_s)->isVisible();
    out[u"version"_s] = rectJson(globalRect(p.control<QLabel>(u"StatusPanel2"_s)));

    auto *tabs = p.control<QTabWidget>(u"LMDPageControl1"_s);
    QJsonObject views;
    for (const auto &[tab, name] : Views) {
        if (tabs->currentIndex() != tab)
            clickTab(tabs, tab);
        QTest::qWait(20);
        const QWidget *shown = viewport(p.control<QWidget>(name));
        views[name] = QJsonArray { shown->width(), shown->height() };
    }
    out[u"views"_s] = views;

    if (actions.contains(u"closing"_s)) {
        clickTab(tabs, 1);
        auto *scanField = p.control<QLineEdit>(u"Edit1"_s);
        QTest::keyClicks(scanField, u"0123000000109942"_s);
        QTest::keyClick(scanField, Qt::Key_Return);
        p.control<QPushButton>(u"LMDButton1"_s)->click();
        if (!QTest::qWaitForWindowExposed(&p.notice))
            return 4;
        out[u"notice"_s] = rectJson(p.notice.frameGeometry());
        out[u"scanField"_s] = rectJson(globalRect(scanField));
        out[u"openPacks"_s] = rectJson(globalRect(viewport(p.control<QWidget>(u"skratsgrid"_s))));
    }
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace

class TestWindowFit : public QObject
{
    Q_OBJECT

private slots:
    void opensToFitTheScreen_data();
    void opensToFitTheScreen();
    void tablesTakeTheRoom();
    void noticeOpensOverTheTables_data();
    void noticeOpensOverTheTables();
    void smallestWindowKeepsEveryControlWhole();
    void framedByAWindowManager_data();
    void framedByAWindowManager();

private:
    /// What the child saw on a screen of @p size device pixels at @p scale.
    QJsonObject runOnScreen(QSize size, double scale, const QString &actions = u"shown"_s);
    /// What the child saw with @p env, told to do @p actions.
    QJsonObject runChild(QProcessEnvironment env, const QString &actions, const QString &folder = QString());

    QTemporaryDir m_configs;
};

QJsonObject TestWindowFit::runOnScreen(QSize size, double scale, const QString &actions)
{
    const QString name = u"screen-%1x%2.json"_s.arg(size.width()).arg(size.height());
    const QString config = m_configs.filePath(name);
    const QJsonObject screen { { u"name"_s, u"screen"_s },
                               { u"x"_s, 0 },
                               { u"y"_s, 0 },
                               { u"width"_s, size.width() },
                               { u"height"_s, size.height() },
                               { u"logicalDpi"_s, 96 },
                               { u"logicalBaseDpi"_s, 96 },
                               { u"dpr"_s, 1 } };
    if (!writeFile(config, QJsonDocument(QJsonObject { { u"screens"_s, QJsonArray { screen } } }).toJson()))
        return {};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Named from the child's working folder: Qt splits the platform's options at colons, and a
    // Windows path has one after its drive letter.
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen:configfile="_s + name);
    env.insert(u"QT_SCALE_FACTOR"_s, QString::number(scale));
    return runChild(env, actions, m_configs.path());
}

QJsonObject TestWindowFit::runChild(QProcessEnvironment env, const QString &actions, const QString &folder)
{
    QProcess child;
    if (!folder.isEmpty())
        child.setWorkingDirectory(folder);
    env.insert(QString::fromLatin1(ChildVariable), actions);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
    }
    const QByteArray err = child.readAllStandardError();
    if (child.exitCode() != 0)
        qWarning("child ended with %d: %s", child.exitCode(), err.constData());
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    return QJsonDocument::fromJson(lines.last()).object();
}

void TestWindowFit::opensToFitTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("maximised");

    QTest::newRow("1366 x 768") << QSize(1366, 768) << 1.0 << false;
    // The same laptop with its 40 px task bar taken off.
    QTest::newRow("1366 x 728") << QSize(1366, 728) << 1.0 << true;
    QTest::newRow("1920 x 1080 at 150 %") << QSize(1920, 1080) << 1.5 << true;
    QTest::newRow("1920 x 1080 at 125 %") << QSize(1920, 1080) << 1.25 << false;
    QTest::newRow("1280 x 720") << QSize(1280, 720) << 1.0 << true;
    QTest::newRow("2560 x 1440") << QSize(2560, 1440) << 1.0 << false;
    QTest::newRow("2560 x 1440 at 200 %") << QSize(2560, 1440) << 2.0 << true;
}

void TestWindowFit::opensToFitTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(double, scale);
    QFETCH(bool, maximised);

    const QJsonObject seen = runOnScreen(screen, scale);
    QVERIFY(!seen.isEmpty());
    const QRect available = jsonRect(seen[u"available"_s]);
    const QRect frame = jsonRect(seen[u"frame"_s]);
    const QRect client = jsonRect(seen[u"client"_s]);
    QCOMPARE(available.size(), (QSizeF(screen) / scale).toSize());
    QVERIFY2(
        available.contains(frame),
        qPrintable(u"%1,%2 %3x%4"_s.arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    QCOMPARE(seen[u"maximised"_s].toBool(), maximised);
    QVERIFY(seen[u"resizable"_s].toBool());
    if (maximised) {
        QVERIFY(client.width() >= 999 && client.height() >= 600);
    } else {
        QCOMPARE(client.size(), QSize(999, 725));
        // Centred: as much room on either side.
        QVERIFY(std::abs((frame.left() - available.left()) - (available.right() - frame.right())) <= 1);
        QVERIFY(std::abs((frame.top() - available.top()) - (available.bottom() - frame.bottom())) <= 1);
    }
    // The totals and the status bar, the version at its right end included, are whole on screen.
    for (const QString &bar : { u"bottomBar"_s, u"statusBar"_s, u"version"_s }) {
        const QRect r = jsonRect(seen[bar]);
        QVERIFY2(!r.isEmpty() && client.contains(r) && available.contains(r), qPrintable(bar));
    }
    QVERIFY(seen[u"bottomBarVisible"_s].toBool());
    QVERIFY(seen[u"statusBarVisible"_s].toBool());
}

void TestWindowFit::tablesTakeTheRoom()
{
    const QJsonObject designed = runOnScreen(QSize(1920, 1080), 1.0);
    const QJsonObject large = runOnScreen(QSize(2560, 1440), 1.0, u"maximised"_s);
    const QJsonObject small = runOnScreen(QSize(1920, 1080), 1.5);
    QVERIFY(!designed.isEmpty() && !large.isEmpty() && !small.isEmpty());
    QVERIFY(large[u"maximised"_s].toBool());
    for (const auto &[tab, name] : Views) {
        const QJsonArray d = designed[u"views"_s][name].toArray();
        const QJsonArray l = large[u"views"_s][name].toArray();
        const QJsonArray s = small[u"views"_s][name].toArray();
        const QString what = u"%1: %2x%3 designed, %4x%5 large, %6x%7 small"_s.arg(name)
                                 .arg(d[0].toInt())
                                 .arg(d[1].toInt())
                                 .arg(l[0].toInt())
                                 .arg(l[1].toInt())
                                 .arg(s[0].toInt())
                                 .arg(s[1].toInt());
        // Every table is taller on the large screen; all but the settings also wider.
        QVERIFY2(l[1].toInt() > d[1].toInt() + 300, qPrintable(what));
        if (name != u"grido"_s)
            QVERIFY2(l[0].toInt() > d[0].toInt() + 800, qPrintable(what));
        // On the small screen each keeps room for rows.
        QVERIFY2(s[0].toInt() > 200 && s[1].toInt() > 150, qPrintable(what));
    }
}

void TestWindowFit::noticeOpensOverTheTables_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("scale");

    QTest::newRow("1366 x 768") << QSize(1366, 768) << 1.0;
    QTest::newRow("1920 x 1080 at 150 %") << QSize(1920, 1080) << 1.5;
    QTest::newRow("1280 x 720") << QSize(1280, 720) << 1.0;
    QTest::newRow("2560 x 1440") << QSize(2560, 1440) << 1.0;
}

void TestWindowFit::noticeOpensOverTheTables()
{
    QFETCH(QSize, screen);
    QFETCH(double, scale);

    const QJsonObject seen = runOnScreen(screen, scale, u"closing"_s);
    QVERIFY(seen.contains(u"notice"_s));
    const QRect available = jsonRect(seen[u"available"_s]);
    const QRect notice = jsonRect(seen[u"notice"_s]);
    const QRect window = jsonRect(seen[u"frame"_s]);
    const QRect scanField = jsonRect(seen[u"scanField"_s]);
    const QRect openPacks = jsonRect(seen[u"openPacks"_s]);
    const QString where
        = u"notice %1,%2 %3x%4"_s.arg(notice.x()).arg(notice.y()).arg(notice.width()).arg(notice.height());
    QVERIFY2(available.contains(notice), qPrintable(where));
    QVERIFY2(window.contains(notice), qPrintable(where));
    QVERIFY2(!notice.intersects(scanField), qPrintable(where));
    QVERIFY2(notice.top() > scanField.bottom() && notice.top() < openPacks.center().y(), qPrintable(where));
    // Centred over the tables, and as large as it is made where there is room.
    QVERIFY2(std::abs(notice.center().x() - openPacks.center().x()) <= 4, qPrintable(where));
    QVERIFY2(notice.width() >= 820 && notice.height() >= 400, qPrintable(where));
}

void TestWindowFit::smallestWindowKeepsEveryControlWhole()
{
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    Program p(folders);
    MainWindow &w = *p.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.size(), QSize(999, 725));
    // Unlocked, so that the settings table and its buttons are measured too.
    QTest::keyClicks(p.control<QLineEdit>(u"Edit6"_s), u"6284"_s);
    QTest::keyClick(p.control<QLineEdit>(u"Edit6"_s), Qt::Key_Return);

    const auto whole = [](QWidget *control) {
        return control->width() >= control->minimumSizeHint().width()
            && control->height() >= control->minimumSizeHint().height();
    };
    const auto named = [](const QWidget *control) {
        return control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                + u' ' + control->property("text").toString()
                                               : control->objectName();
    };
    // The controls the operator reads or uses, on one page: what is cut, or lies over another.
    const auto faultsOf = [&](QWidget *page) {
        QStringList faults;
        QList<QWidget *> controls;
        for (QWidget *control : page->findChildren<QWidget *>()) {
            if (!control->isVisible() || control->isWindow())
                continue;
            if (qobject_cast<QLabel *>(control) || qobject_cast<QAbstractButton *>(control)
                || qobject_cast<QLineEdit *>(control) || qobject_cast<QComboBox *>(control)
                || qobject_cast<QAbstractScrollArea *>(control) || qobject_cast<QChartView *>(control))
                controls << control;
        }
        for (QWidget *control : std::as_const(controls)) {
            const QRect r(control->mapTo(page, QPoint(0, 0)), control->size());
            if (!page->rect().contains(r))
                faults << named(control) + u" leaves its page"_s;
            if ((qobject_cast<QLabel *>(control) || qobject_cast<QAbstractButton *>(control))
                && !whole(control))
                faults << named(control) + u" is cut"_s;
            for (QWidget *other : std::as_const(controls)) {
                if (other == control || control->isAncestorOf(other) || other->isAncestorOf(control))
                    continue;
                // A scroll area's own parts (its viewport and bars) are not separate controls.
                if (qobject_cast<QAbstractScrollArea *>(control->parentWidget())
                    || qobject_cast<QAbstractScrollArea *>(other->parentWidget()))
                    continue;
                if (r.intersects(QRect(other->mapTo(page, QPoint(0, 0)), other->size())))
                    faults << named(control) + u" lies over "_s + named(other);
            }
        }
        return faults;
    };
    auto *tabs = p.control<QTabWidget>(u"LMDPageControl1"_s);
    QWidget *bottomBar = p.control<BottomBar>(u"GridPanel1"_s);
    QWidget *statusBar = p.control<QStatusBar>(u"StatusBar1"_s);
    // Every tab and each page of its inner tabs, the totals and the status bar.
    const auto faultsOfWindow = [&] {
        QStringList faults;
        for (int tab = 0; tab < tabs->count(); ++tab) {
            clickTab(tabs, tab);
            faults += faultsOf(tabs->currentWidget());
            for (QTabWidget *inner : tabs->currentWidget()->findChildren<QTabWidget *>()) {
                for (int i = 0; i < inner->count(); ++i) {
                    if (!inner->isVisible())
                        continue;
                    inner->setCurrentIndex(i);
                    faults += faultsOf(inner->currentWidget());
                }
            }
        }
        faults += faultsOf(bottomBar);
        faults += faultsOf(statusBar);
        return faults;
    };
    // What fonts wider than the design already cut at the designed size is not asked of the
    // smallest one; on this system that is nothing.
    const QStringList designed = faultsOfWindow();

    w.resize(w.minimumSize());
    QTRY_COMPARE(w.size(), QSize(999, 600));
    const QStringList smallest = faultsOfWindow();
    for (const QString &fault : smallest)
        QVERIFY2(designed.contains(fault), qPrintable(fault));
    // The totals and the status bar whole under the tabs.
    QVERIFY(bottomBar->isVisible() && statusBar->isVisible());
    QVERIFY(w.rect().contains(QRect(bottomBar->mapTo(&w, QPoint(0, 0)), bottomBar->size())));
    QVERIFY(w.rect().contains(QRect(statusBar->mapTo(&w, QPoint(0, 0)), statusBar->size())));
    QVERIFY(bottomBar->mapTo(&w, QPoint(0, 0)).y() >= tabs->mapTo(&w, QPoint(0, tabs->height())).y());
}

void TestWindowFit::framedByAWindowManager_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("scale");

    QTest::newRow("1366 x 768") << QSize(1366, 768) << 1.0;
    QTest::newRow("1920 x 1080 at 150 %") << QSize(1920, 1080) << 1.5;
}

void TestWindowFit::framedByAWindowManager()
{
    QFETCH(QSize, screen);
    QFETCH(double, scale);
    // The frame of a real window manager, told only once the window is on screen: an X server
    // in memory with openbox on it.
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    const QString openbox = QStandardPaths::findExecutable(u"openbox"_s);
    if (xvfb.isEmpty() || openbox.isEmpty())
        QSKIP("Xvfb or openbox is not installed");
    // The server takes a free display itself and names it (-displayfd): lock files that a
    // killed server left behind do not hold it up.
    QProcess server;
    QString display;
    server.start(xvfb,
                 { u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s,
                   u"%1x%2x24"_s.arg(screen.width()).arg(screen.height()), u"-nolisten"_s, u"tcp"_s });
    if (server.waitForStarted()
        && QTest::qWaitFor([&] { return server.canReadLine() || server.state() == QProcess::NotRunning; },
                           10'000)
        && server.canReadLine()) {
        bool number = false;
        const int n = server.readLine().trimmed().toInt(&number);
        if (number)
            display = u":%1"_s.arg(n);
    }
    QVERIFY2(!display.isEmpty(), "no X server could be started");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, display);
    QProcess manager;
    manager.setProcessEnvironment(env);
    manager.start(openbox, {});
    QVERIFY(manager.waitForStarted());
    QTest::qWait(1000);

    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"QT_SCALE_FACTOR"_s, QString::number(scale));
    const QJsonObject seen = runChild(env, u"framed"_s);
    manager.kill();
    manager.waitForFinished();
    server.kill();
    server.waitForFinished();

    QVERIFY(!seen.isEmpty());
    const QRect available = jsonRect(seen[u"available"_s]);
    const QRect frame = jsonRect(seen[u"frame"_s]);
    const QRect client = jsonRect(seen[u"client"_s]);
    const QString where
        = u"frame %1,%2 %3x%4"_s.arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    // The title bar above the client area, all of it on the screen.
    QVERIFY2(frame.top() < client.top(), qPrintable(where));
    QVERIFY2(available.contains(frame), qPrintable(where));
    for (const QString &bar : { u"bottomBar"_s, u"statusBar"_s, u"version"_s })
        QVERIFY2(available.contains(jsonRect(seen[bar])), qPrintable(bar));
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(ChildVariable))
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TestWindowFit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowfit.moc"
