// Start-up: the time from starting a process to the first painted frame of its window, and the
// peak memory of the process, for the real program's start on data folders of an empty, one,
// ten and a hundred times a busy shop's agency, beside a bare Qt window with the same tabs built
// in the same tree; and the opening of the statistics tab. Every figure comes from a fresh child
// process (this program run with --child), started under QT_QPA_PLATFORM=offscreen; the parent
// measures the wall time until the child reports its first paint on standard output.
//
//   velkaro-startup-bench [--runs N] [--sizes 0,1,10,100] [--statistics-size 10]
//                                                   (--sizes "" for the statistics alone)
//   velkaro-startup-bench --prepare FOLDER FACTOR   (a data folder to profile one start on)
//   velkaro-startup-bench --data FOLDER ...         (the agencies of FOLDER/x<FACTOR>, made by
//                                                   --prepare, instead of new ones)

#include "GeneratedAgency.h"
#include "app/AppContext.h"
#include "app/Startup.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ProgramWindows.h"
#include "app/ui/SingleInstance.h"
#include "config/AppConfig.h"
#include "counting/tables/OpenPacksTable.h"
#include "seams/Firewall.h"
#include "seams/Messenger.h"
#include "seams/ui/QtLinePrinter.h"
#include "seams/ui/WaveSounds.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// ---------------------------------------------------------------------------------------------
// The child: one start, reported on standard output

/// The peak resident size of this process so far, in KiB.
long peakKiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

void report(const char *what, double value)
{
    // With a point whatever the locale: the parent reads the figure back.
    std::printf("%s %s\n", what, QByteArray::number(value, 'f', 3).constData());
    std::fflush(stdout);
}

/// Messages go to standard error: a box would wait for a click that never comes.
class QuietMessenger : public Messenger
{
public:
    void message(const QString &text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    void error(const QString &text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    bool ask(const QString &, const QString &, const QString &, bool) override { return false; }
    Answer askOrCancel(const QString &, const QString &, const QString &, const QString &) override
    {
        return Answer::No;
    }
};

class NoFirewall : public Firewall
{
public:
    FirewallResult allowProgram(const QString &, const QString &) override { return {}; }
};

/// Calls @p then after every event that brought a paint of a widget for which @p counts is true
/// (the window's other widgets paint in the same pass), once that event has been handled whole;
/// with @p once only after the first.
class PaintWatch : public QObject
{
public:
    PaintWatch(std::function<bool(QWidget *)> counts, std::function<void()> then, bool once = false)
        : m_counts(std::move(counts))
        , m_then(std::move(then))
        , m_once(once)
    {
        qApp->installEventFilter(this);
    }

    /// A paint was seen whose @p then has not been called yet: it is being painted, or the call
    /// waits in the event queue.
    bool paintPending() const { return m_pending > 0; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && m_counts(static_cast<QWidget *>(watched))) {
            if (m_once)
                qApp->removeEventFilter(this);
            ++m_pending;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    --m_pending;
                    m_then();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<bool(QWidget *)> m_counts;
    std::function<void()> m_then;
    bool m_once;
    int m_pending = 0;
};

/// After the first paint: the peak memory then, and again once deferred work has had
/// @p settleMs, with the longest the event loop was held up meanwhile (what a key pressed then
/// would wait at most); then @p next (or the end of the run).
void afterFirstPaint(QWidget *window, int settleMs, std::function<void()> next = {})
{
    auto *painted = new PaintWatch([window](QWidget *w) { return w->window() == window; },
                                   [settleMs, next] {
                                       report("painted", 0);
                                       report("peak-at-paint", peakKiB() / 1024.0);
                                       auto *tick = new QTimer(qApp);
                                       auto *sinceTick = new QElapsedTimer;
                                       auto *longest = new double(0);
                                       tick->setInterval(5);
                                       QObject::connect(tick, &QTimer::timeout, qApp, [sinceTick, longest] {
                                           *longest
                                               = std::max(*longest, double(sinceTick->nsecsElapsed()) / 1e6);
                                           sinceTick->start();
                                       });
                                       sinceTick->start();
                                       tick->start();
                                       QTimer::singleShot(settleMs, qApp, [next, tick, sinceTick, longest] {
                                           delete tick;
                                           report("held-up", *longest);
                                           delete sinceTick;
                                           delete longest;
                                           report("peak-settled", peakKiB() / 1024.0);
                                           if (next)
                                               next();
                                           else
                                               QCoreApplication::exit(0);
                                       });
                                   },
                                   true);
    painted->setParent(qApp);
}

/// The bare window: the main window's frame and tab captions, each tab an empty table view.
int runBare(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *tabs = new QTabWidget(&window);
    for (const QString &caption : { u"ΣΚΡΑΤΣ ΠΡΑΚΤΟΡΕΙΟΥ"_s, u"ΑΝΟΙΧΤΑ ΠΑΚΕΤΑ"_s, u"ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ"_s,
                                    u"ΙΣΤΟΡΙΚΟ"_s, u"ΣΤΑΤΙΣΤΙΚΑ"_s, u"ΡΥΘΜΙΣΕΙΣ"_s })
        tabs->addTab(new QTableView, caption);
    tabs->setCurrentIndex(1);
    window.setCentralWidget(tabs);
    window.setFixedSize(999, 725);
    afterFirstPaint(&window, 2000);
    window.show();
    return QApplication::exec();
}

/// Runs @p change and then @p done with the time from the change until the last paint of
/// @p page or a widget in it. Charts paint through their graphics scenes, which may paint again
/// once their layout settles: the last paint is the one after which the event loop went 200 ms
/// without another (later repaints, such as for a window that comes up over it, are not the
/// change's). A paint or a layout that holds the loop longer than that is not quiet: the wait
/// starts again once it is done.
void timeUntilQuiet(QWidget *page, const std::function<void()> &change, std::function<void(double)> done)
{
    constexpr int quietMs = 200;
    // Shared by the watch's calls, the last of which may still wait in the event queue when the
    // page has gone quiet; it goes with the last of them.
    struct Timing
    {
        QElapsedTimer sinceChange;
        QElapsedTimer sinceWaitStarted;
        double lastPaintDone = -1;
        bool finished = false;
    };
    auto timing = std::make_shared<Timing>();
    auto *quiet = new QTimer(qApp);
    quiet->setSingleShot(true);
    quiet->setInterval(quietMs);
    const auto waitForQuiet = [timing, quiet] {
        timing->sinceWaitStarted.start();
        quiet->start();
    };
    auto *painted = new PaintWatch([page](QWidget *w) { return w == page || page->isAncestorOf(w); },
                                   [timing, waitForQuiet] {
                                       if (timing->finished)
                                           return;
                                       timing->lastPaintDone
                                           = double(timing->sinceChange.nsecsElapsed()) / 1e6;
                                       waitForQuiet();
                                   });
    painted->setParent(qApp);
    QObject::connect(quiet, &QTimer::timeout, qApp, [=, done = std::move(done)] {
        // The paint's own call, still to come, waits again; a timer that fired late had the loop
        // busy meanwhile, perhaps with a layout whose paint is next in the queue.
        if (timing->finished || painted->paintPending())
            return;
        if (timing->sinceWaitStarted.elapsed() > 2 * quietMs) {
            waitForQuiet();
            return;
        }
        timing->finished = true;
        qApp->removeEventFilter(painted);
        painted->deleteLater();
        quiet->deleteLater();
        done(timing->lastPaintDone);
    });
    timing->sinceChange.start();
    change();
}

/// The program's start as its main() does it, on @p dataDir. No vendor server and no mail relay
/// are set, so nothing leaves the machine.
int runProgram(int argc, char *argv[], const QString &dataDir, const QString &exchangeDir,
               bool openStatistics)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Velkaro"_s);
    AppConfig config = AppConfig::defaults();
    config.dataDir = dataDir;
    config.exchangeDir = exchangeDir;
    config.configFile = dataDir + u"velkaro.ini"_s;
    config.serverHost.clear();
    config.mailHost.clear();

    SingleInstance instance(config.dataDir);
    if (!instance.claim({}))
        return 1;
    QuietMessenger messenger;
    WaveSounds sounds;
    Clock clock;
    QtLinePrinter printer;
    NoFirewall firewall;
    AppContext context(config, messenger, sounds, clock, printer, firewall);

    const StartupResult startup = Startup::run(context);
    ProgramWindows windows(context, startup, messenger);
    MainWindow &window = windows.window;

    std::function<void()> next;
    if (openStatistics) {
        next = [&window] {
            auto *tabs = window.findChild<QTabWidget *>(u"LMDPageControl1"_s);
            auto *charts = window.findChild<QTabWidget *>(u"LMDPageControl3"_s);
            int index = -1;
            for (int i = 0; tabs && i < tabs->count(); ++i) {
                if (tabs->tabText(i) == u"ΣΤΑΤΙΣΤΙΚΑ"_s)
                    index = i;
            }
            if (index < 0 || !charts) {
                std::fprintf(stderr, "no statistics tab\n");
                QCoreApplication::exit(1);
                return;
            }
            QWidget *page = tabs->widget(index);
            // The tab as it first opens; its shift pie page chosen (the pie drawn); and the tab
            // opened again on that page with the shift unchanged.
            timeUntilQuiet(
                page, [tabs, index] { tabs->setCurrentIndex(index); },
                [=](double opened) {
                    report("statistics", opened);
                    timeUntilQuiet(
                        page, [charts] { charts->setCurrentIndex(1); },
                        [=](double pie) {
                            report("shift-pie", pie);
                            tabs->setCurrentIndex(0);
                            QTimer::singleShot(300, qApp, [=] {
                                timeUntilQuiet(
                                    page, [tabs, index] { tabs->setCurrentIndex(index); },
                                    [](double again) {
                                        report("statistics-on-pie", again);
                                        QCoreApplication::exit(0);
                                    });
                            });
                        });
                });
        };
    }
    afterFirstPaint(&window, 2000, next);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    const int code = QApplication::exec();
    context.backups.waitUntilDone(60'000);
    return code;
}

// ---------------------------------------------------------------------------------------------
// The parent

struct Run
{
    double paintMs = -1;
    double peakAtPaintMiB = -1;
    double peakSettledMiB = -1;
    double statisticsMs = -1;
    double shiftPieMs = -1;
    double statisticsOnPieMs = -1;
    double heldUpMs = -1;
};

/// The figures a child reports by name, one a line ("painted" carries no value: the parent
/// takes the time the line arrived).
const std::pair<QByteArrayView, double Run::*> reportedFigures[] {
    { "peak-at-paint", &Run::peakAtPaintMiB },
    { "peak-settled", &Run::peakSettledMiB },
    { "statistics", &Run::statisticsMs },
    { "shift-pie", &Run::shiftPieMs },
    { "statistics-on-pie", &Run::statisticsOnPieMs },
    { "held-up", &Run::heldUpMs },
};

/// Children that crashed, failed, did not end or wrote a figure that is no number: their figures
/// are missing from the medians.
int failedChildren = 0;

/// Starts this program as a child with @p arguments and reads its reports.
Run runChild(const QStringList &arguments)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Run run;
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QByteArray pending;
    bool unreadable = false;
    while (child.state() != QProcess::NotRunning || child.bytesAvailable() > 0) {
        if (!child.bytesAvailable() && !child.waitForReadyRead(60'000))
            break;
        const qint64 arrived = clock.nsecsElapsed();
        pending += child.readAll();
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = pending.left(end).split(' ');
            pending.remove(0, end + 1);
            const QByteArray what = words.value(0);
            if (what == "painted")
                run.paintMs = double(arrived) / 1e6;
            for (const auto &[name, figure] : reportedFigures) {
                if (what == name) {
                    bool number = false;
                    run.*figure = words.value(1).toDouble(&number);
                    if (!number) {
                        std::fprintf(stderr, "child %s wrote %s\n", qPrintable(arguments.join(u' ')),
                                     words.join(' ').constData());
                        unreadable = true;
                    }
                }
            }
        }
    }
    child.waitForFinished(60'000);
    const QString what = arguments.join(u' ');
    if (child.state() != QProcess::NotRunning)
        std::fprintf(stderr, "child %s did not end\n", qPrintable(what));
    else if (child.exitStatus() != QProcess::NormalExit)
        std::fprintf(stderr, "child %s crashed\n", qPrintable(what));
    else if (child.exitCode() != 0)
        std::fprintf(stderr, "child %s ended with %d\n", qPrintable(what), child.exitCode());
    else if (!unreadable)
        return run;
    ++failedChildren;
    return run;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// Each figure's median over @p runs.
Run medians(const std::vector<Run> &runs)
{
    Run result;
    const auto medianOf = [&runs](double Run::*figure) {
        std::vector<double> values;
        for (const Run &run : runs)
            values.push_back(run.*figure);
        return median(values);
    };
    result.paintMs = medianOf(&Run::paintMs);
    for (const auto &[name, figure] : reportedFigures)
        result.*figure = medianOf(figure);
    return result;
}

/// A data folder with the generated agency of @p factor times a busy shop (none for 0), after
/// one shift closing, so that the statistics have a shift and an agency snapshot to show.
QString prepareFolder(const QString &root, int factor, const QString &preparedRoot = {})
{
    const QString dataDir = root + u"/x%1/Velkaro/"_s.arg(factor);
    QDir().mkpath(dataDir);
    QDir().mkpath(root + u"/x%1/tamiodata/"_s.arg(factor));
    if (!preparedRoot.isEmpty()) {
        // The same agency for two builds of the program: copied from folders made by --prepare.
        const QDir prepared(preparedRoot + u"/x%1/Velkaro/"_s.arg(factor));
        for (const QString &name : prepared.entryList(QDir::Files))
            QFile::copy(prepared.filePath(name), dataDir + name);
    } else if (factor > 0) {
        Agency agency(AgencySize::times(factor));
        agency.store.setCloud(false, QString());
        // The shift sold ten tickets of every open pack: the last closing's stock had them.
        Table &lastClosing = agency.data.stockSnapshot;
        for (int r = 1; r < lastClosing.rowCount(); ++r) {
            bool number = false;
            const int tickets = lastClosing.cell(OpenPacksTable::Tickets, r).toInt(&number);
            if (number)
                lastClosing.setCell(OpenPacksTable::Tickets, r, QString::number(tickets + 10));
        }
        if (!agency.closing.close().closed)
            std::fprintf(stderr, "the shift of the generated agency did not close\n");
        const QDir generated(agency.store.dataDir());
        for (const QString &name : generated.entryList(QDir::Files))
            QFile::copy(generated.filePath(name), dataDir + name);
    }
    return dataDir;
}

QStringList programArguments(const QString &mode, const QString &root, int factor)
{
    return { u"--child"_s, mode, root + u"/x%1/Velkaro/"_s.arg(factor),
             root + u"/x%1/tamiodata/"_s.arg(factor) };
}

int runParent(const QStringList &arguments)
{
    int runs = 5;
    QList<int> sizes { 0, 1, 10, 100 };
    int statisticsSize = 10;
    QString preparedRoot;
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == u"--runs"_s) {
            runs = std::max(1, arguments[i + 1].toInt());
        } else if (arguments[i] == u"--sizes"_s) {
            sizes.clear();
            for (const QString &size : arguments[i + 1].split(u',', Qt::SkipEmptyParts))
                sizes << size.toInt();
        } else if (arguments[i] == u"--data"_s) {
            preparedRoot = arguments[i + 1];
        } else if (arguments[i] == u"--statistics-size"_s) {
            statisticsSize = arguments[i + 1].toInt();
        }
    }

    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    std::printf(
        "Start to first paint under QT_QPA_PLATFORM=offscreen, medians of %d fresh processes each.\n"
        "Held up: the longest the program's event loop was busy in the two seconds after that paint.\n",
        runs);
    std::printf("%-8s | %9s | %11s | %6s | %17s | %17s | %9s\n", "Data", "Bare (ms)", "Program (ms)", "Ratio",
                "Bare peak (MiB)", "Program peak (MiB)", "Held up");
    std::printf("%-8s | %9s | %11s | %6s | %17s | %17s | %9s\n", "", "", "", "", "at paint/settled",
                "at paint/settled", "(ms)");
    for (const int factor : sizes) {
        prepareFolder(root.path(), factor, preparedRoot);
        // The first start of a folder writes what a first start writes and takes the day's
        // backup; it warms the disk cache too. Not counted.
        runChild(programArguments(u"program"_s, root.path(), factor));
        std::vector<Run> bare;
        std::vector<Run> program;
        for (int i = 0; i < runs; ++i) {
            bare.push_back(runChild({ u"--child"_s, u"bare"_s }));
            program.push_back(runChild(programArguments(u"program"_s, root.path(), factor)));
        }
        const Run b = medians(bare);
        const Run p = medians(program);
        const QString label = factor == 0 ? u"empty"_s : u"%1x"_s.arg(factor);
        std::printf("%-8s | %9.0f | %11.0f | %6.2f | %7.0f / %7.0f | %7.0f / %7.0f | %9.0f\n",
                    qPrintable(label), b.paintMs, p.paintMs, p.paintMs / b.paintMs, b.peakAtPaintMiB,
                    b.peakSettledMiB, p.peakAtPaintMiB, p.peakSettledMiB, p.heldUpMs);
        std::fflush(stdout);
    }

    if (statisticsSize > 0) {
        if (!sizes.contains(statisticsSize)) {
            prepareFolder(root.path(), statisticsSize, preparedRoot);
            runChild(programArguments(u"program"_s, root.path(), statisticsSize));
        }
        std::vector<Run> statistics;
        for (int i = 0; i < runs; ++i)
            statistics.push_back(runChild(programArguments(u"statistics"_s, root.path(), statisticsSize)));
        const Run m = medians(statistics);
        std::printf("At %dx, from the change until its last paint is done:\n"
                    "  opening ΣΤΑΤΙΣΤΙΚΑ (on ΠΩΛΗΣΕΙΣ ΓΕΝΙΚΟ): %.1f ms\n"
                    "  choosing ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ (the pie drawn): %.1f ms\n"
                    "  opening ΣΤΑΤΙΣΤΙΚΑ again on that page: %.1f ms\n",
                    statisticsSize, m.statisticsMs, m.shiftPieMs, m.statisticsOnPieMs);
    }
    if (failedChildren > 0) {
        std::fprintf(stderr, "%d of the children failed\n", failedChildren);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0) {
        if (qstrcmp(argv[2], "bare") == 0)
            return runBare(argc, argv);
        if (argc >= 5) {
            return runProgram(argc, argv, QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                              qstrcmp(argv[2], "statistics") == 0);
        }
        return 2;
    }
    QCoreApplication app(argc, argv);
    // For profiling one start by hand: --prepare FOLDER FACTOR writes FOLDER/x<FACTOR>/Velkaro/,
    // which "--child program FOLDER/x<FACTOR>/Velkaro/ FOLDER/x<FACTOR>/tamiodata/" then starts on.
    if (argc == 4 && qstrcmp(argv[1], "--prepare") == 0) {
        prepareFolder(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
        return 0;
    }
    return runParent(QCoreApplication::arguments());
}
