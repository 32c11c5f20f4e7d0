#include "app/ui/MainWindow.h"

#include "app/AppContext.h"
#include "app/ui/AgencyNumberDialog.h"
#include "app/ui/BottomBar.h"
#include "app/ui/NoticeWindow.h"
#include "app/ui/SettingsTab.h"
#include "app/ui/StatusPanel.h"
#include "backup/Backups.h"
#include "backup/Restore.h"
#include "backup/ui/RestoreDialog.h"
#include "catalogue/CatalogueDownload.h"
#include "catalogue/CodeList.h"
#include "charts/ui/StatisticsTab.h"
#include "closed/ui/ClosedPacksTab.h"
#include "closing/ui/ClosingActions.h"
#include "config/Settings.h"
#include "config/SettingsRows.h"
#include "counting/ui/OpenPacksTab.h"
#include "history/ui/HistoryTab.h"
#include "online/UpdateCheck.h"
#include "online/Updater.h"
#include "reports/ui/AgencyTab.h"
#include "seams/BackgroundJob.h"
#include "seams/Messenger.h"
#include "seams/Sounds.h"
#include "settings/SettingsEditing.h"
#include "store/Guard.h"
#include "sync/AgencyOverview.h"
#include "sync/ui/OverviewDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

/// How often a step that waits for the open boxes looks whether they are closed.
constexpr int BoxCheckMs = 200;

/// The client area the window was drawn for; it opens at this size wherever it fits.
constexpr QSize DesignedClientSize(999, 725);
/// The smallest client area, in which every tab, the bottom bar and the status bar still show
/// whole: the designed width, which every screen of 1280 px and more holds, and a height that
/// a maximised window keeps on 1366 x 768 or on 1920 x 1080 at 150 %, task bar included.
constexpr QSize MinimumClientSize(999, 600);
/// A window manager that tells its frame only once the window is on screen gets this much.
constexpr QMargins AssumedFrame(8, 32, 8, 8);
/// Room between the scan field and the notice over the tables.
constexpr int NoticeGap = 8;

// The timer is returned stopped. Starting it again while it runs begins the interval anew, so
// several starts in a row end in a single timeout.
QTimer *makeTimer(QObject *parent, const QString &name, int intervalMs)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setInterval(intervalMs);
    timer->setSingleShot(true);
    return timer;
}

} // namespace

MainWindow::MainWindow(AppContext &context, const StartupResult &startup, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_loadReport(startup.report)
{
    buildWindow();

    AgencyData &agency = m_context.data;
    m_bottomBar->showLastCount(agency.lastCount);
    if (startup.totals)
        m_bottomBar->showTotals(*startup.totals);

    connect(&m_context.watchedView, &WatchedView::statusChanged, m_messagePanel,
            &StatusPanel::setStandingText);
    if (m_context.session.watching()) {
        // Every tab is switched off in part before the window shows.
        finishBuilding();
        enterWatchingMode();
    }

    connect(&agency, &AgencyData::lastCountChanged, m_bottomBar, &BottomBar::showLastCount);
    connect(&m_context.counting, &Counting::stockComputed, m_bottomBar, &BottomBar::showTotals);
    connect(&m_context.closing, &ShiftClosing::noticeChanged, this, &MainWindow::showNotice);
    connect(&m_context.returnReminder, &ReturnReminder::noticeChanged, this, &MainWindow::showNotice);
    // The shift report goes out after a closing (settings row 5) and ends with a beep.
    connect(&m_context.closing, &ShiftClosing::reportJobDue, &m_context.mailReports,
            &MailReports::startReport);
    connect(&m_context.mailReports, &MailReports::reportFinished, this, [this] { m_context.sounds.beep(); });
    // The closing buttons are on the tab of the count; the closing answers whether it closed.
    connect(m_openPacksTab, &OpenPacksTab::closeShiftRequested, m_closingActions,
            &ClosingActions::closeShift);
    connect(m_openPacksTab, &OpenPacksTab::firstRegistrationRequested, m_closingActions,
            &ClosingActions::registerFirstStock);
    connect(m_closingActions, &ClosingActions::shiftClosed, m_openPacksTab, &OpenPacksTab::setShiftClosed);
    connect(m_closingActions, &ClosingActions::statusMessage, m_messagePanel, &StatusPanel::setStandingText);
    connect(m_openPacksTab, &OpenPacksTab::refused, m_messagePanel, &StatusPanel::showRefusal);

    // A catalogue of an older version was widened: the vendor's list fills it. A watched
    // agency's catalogue is only shown, never fetched.
    if (startup.catalogueDownloadDue && !m_context.session.watching()) {
        if (m_context.config.serverHost.isEmpty()) {
            qInfo("The catalogue has no bag column yet; no vendor server is set to download it from");
        } else {
            finishBuilding();
            m_settingsTab->downloadCatalogue();
            m_startDownloadRunning = m_context.catalogueDownload.isRunning();
        }
    }
    m_codeCountTimer->start();
    m_agencyNumberTimer->start();
    m_returnReminderTimer->start();

    Updater &updater = m_context.updater;
    connect(&updater, &Updater::updateAnnounced, this, &MainWindow::showUpdateNotice);
    connect(&updater, &Updater::downloadProgress, this, [this](qint64 received, qint64 total) {
        m_updateProgress->setRange(0, total > 0 ? 1000 : 0);
        if (total > 0)
            m_updateProgress->setValue(int(received * 1000 / total));
    });
    connect(&updater, &Updater::installerReady, this, &MainWindow::installerReady);
    connect(&updater, &Updater::downloadFailed, this, [this](const QString &message) {
        m_updateProgress->hide();
        m_context.messenger.message(message);
    });
    if (updater.isUpdateAnnounced())
        showUpdateNotice();

    connect(&m_context.backups, &Backups::finished, this, &MainWindow::backupFinished);
}

void MainWindow::backupFinished(bool ok)
{
    StatusPanel *panel = m_messagePanel;
    if (!ok) {
        panel->setStandingText(
            u"<span style=\"color:#d01818; font-weight:bold\">%1</span>"_s.arg(Backups::failedStatus()));
        return;
    }
    // A later good archive takes the warning away.
    if (panel->standingText().contains(Backups::failedStatus()))
        panel->setStandingText(QString());
}

void MainWindow::showRestoreDialog()
{
    auto *dialog = new RestoreDialog(
        m_context.backups.folders(), m_context.messenger,
        [this](const QString &path) { return restoreBackup(path); }, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &RestoreDialog::restored, this, &MainWindow::askAfterRestore);
    dialog->show();
}

bool MainWindow::restoreBackup(const QString &path)
{
    if (!runGuarded(m_context.messenger, [&] { Restore::apply(path, m_context.store, m_context.backups); }))
        return false;
    // The files are in place: the agency is read anew, with all that a start works out from it.
    m_restoreReport = {};
    runGuarded(m_context.messenger, [&] { m_restoreReport = Startup::reload(m_context); });
    m_settingsTab->showGameCount();
    showCodeCounts();
    return true;
}

void MainWindow::askAfterRestore()
{
    if (!m_restoreReport.isEmpty())
        m_context.messenger.error(m_restoreReport.message());
    // What a start asks of an agency that lacks its number or the registry choice.
    askForAgencyNumber();
    startRegistryPrompt();
}

// Runs on the updater's signal, or straight from the constructor when the update was announced
// before the window existed.
void MainWindow::showUpdateNotice()
{
    m_updateNotice->show();
    m_updateNotice->raise();
    // Over the watching-mode caption too.
    setWindowTitle(UpdateCheck::updateCaption());
}

void MainWindow::startSelfUpdate()
{
    // One click: the notice stays off for the rest of the run, whatever comes.
    m_updateNotice->setEnabled(false);
    // A disabled button sends no clicks, so a second download cannot be started from it.
    m_updateNotice->setText(UpdateCheck::downloadingCaption());
    // Shows a busy bar until the first progress report with a known total sets a real range.
    m_updateProgress->setRange(0, 0);
    m_updateProgress->show();
    m_updateProgress->raise();
    // Goes on in installerReady or in the downloadFailed handler, both connected in the
    // constructor.
    m_context.updater.download();
}

void MainWindow::installerReady()
{
    m_updateProgress->hide();
    // Asked before the installer starts, which gives the program only a while to close.
    if (!settleUnsavedSettings())
        return;
    // The program ends only once the installer runs, so that a failed start leaves it usable.
    if (!m_context.updater.startInstaller()) {
        m_context.messenger.message(UpdateCheck::downloadFailedMessage());
        return;
    }
    m_settingsSettled = true;
    close();
}

bool MainWindow::settleUnsavedSettings()
{
    if (m_settingsTab)
        m_settingsTab->commitOpenEdit();
    SettingsEditing &editing = m_context.settingsEditing;
    if (!editing.hasUnsavedEdits())
        return true;
    switch (m_context.messenger.askOrCancel(SettingsEditing::unsavedEditsQuestion(), u"ΝΑΙ"_s, u"ΟΧΙ"_s,
                                            u"ΑΚΥΡΟ"_s)) {
    case Messenger::Answer::Yes:
        // As "ΣΩΣΙΜΟ ΔΕΔΟΜΕΝΑ" saves; a save that failed keeps the window and the changes.
        return editing.save(m_context.messenger);
    case Messenger::Answer::No:
        return true;
    case Messenger::Answer::Cancel:
        break;
    }
    return false;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_settingsSettled && !settleUnsavedSettings()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

MainWindow::~MainWindow() = default;

QString MainWindow::version()
{
    return QStringLiteral(VELKARO_VERSION_TEXT);
}

void MainWindow::buildWindow()
{
    setObjectName(u"Tform1"_s);
    setWindowTitle(u"Velkaro"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);

    AppContext &c = m_context;
    m_tabs = new QTabWidget(central);
    m_tabs->setObjectName(u"LMDPageControl1"_s);
    // Only the open packs are built now; the other tabs are built after the first paint, one
    // at a time, or at once when one is needed before that.
    m_openPacksTab = new OpenPacksTab(c.counting, c.data.openPacks, c.session, c.messenger, c.sounds,
                                      c.config.salesLimit);
    m_closingActions = new ClosingActions(c.closing, c.config, c.messenger, c.sounds, this);
    m_agencyPage = addPage(u"ΣΚΡΑΤΣ ΠΡΑΚΤΟΡΕΙΟΥ"_s);
    m_tabs->addTab(m_openPacksTab, u"ΑΝΟΙΧΤΑ ΠΑΚΕΤΑ"_s);
    m_closedPacksPage = addPage(u"ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ"_s);
    m_historyPage = addPage(u"ΙΣΤΟΡΙΚΟ"_s);
    m_statisticsPage = addPage(u"ΣΤΑΤΙΣΤΙΚΑ"_s);
    m_settingsPage = addPage(u"ΡΥΘΜΙΣΕΙΣ"_s);
    m_tabs->setCurrentIndex(1);
    m_openPacksTab->installEventFilter(this);
    layout->addWidget(m_tabs, 1);

    m_bottomBar = new BottomBar(central);
    layout->addWidget(m_bottomBar);
    setCentralWidget(central);

    buildStatusBar();

    // Hidden until the vendor's server names another version; it then spans the window over
    // the tabs.
    m_updateNotice = new QPushButton(UpdateCheck::noticeLines().join(u'\n'), central);
    m_updateNotice->setObjectName(u"button8"_s);
    m_updateNotice->setGeometry(0, 265, 999, 130);
    {
        QFont font(u"Tahoma"_s);
        font.setBold(true);
        font.setPointSize(14);
        m_updateNotice->setFont(font);
    }
    m_updateNotice->setStyleSheet(u"QPushButton { background: #d01818; color: white; border: none; }"_s);
    m_updateNotice->hide();
    m_updateProgress = new QProgressBar(central);
    m_updateProgress->setObjectName(u"updateProgress"_s);
    m_updateProgress->setGeometry(100, 405, 799, 24);
    m_updateProgress->hide();
    connect(m_updateNotice, &QPushButton::clicked, this, &MainWindow::startSelfUpdate);

    // Timers of the main window.
    m_codeCountTimer = makeTimer(this, u"Timer1"_s, 4000);
    connect(m_codeCountTimer, &QTimer::timeout, this, &MainWindow::startCodeCount);
    m_scanFocusTimer = makeTimer(this, u"Timer2"_s, 300);
    m_agencyNumberTimer = makeTimer(this, u"Timer4"_s, 3000);
    m_returnReminderTimer = makeTimer(this, u"Timer5"_s, 3000);
    connect(m_returnReminderTimer, &QTimer::timeout, &m_context.returnReminder, &ReturnReminder::run);
    connect(m_scanFocusTimer, &QTimer::timeout, this, &MainWindow::focusScanFieldUnlessWatching);
    connect(m_agencyNumberTimer, &QTimer::timeout, this, &MainWindow::askForAgencyNumber);
    connect(m_tabs, &QTabWidget::currentChanged, this, &MainWindow::mainTabChanged);

    // The tabs' layouts give the room to the tables, the charts and the settings; the bottom
    // bar and the status bar keep their height.
    setMinimumSize(MinimumClientSize);
    resize(DesignedClientSize);
}

void MainWindow::showOnScreen()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        show();
        return;
    }
    // The frame is known once the window exists; some window managers tell it only later.
    create();
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull())
        frame = AssumedFrame;
    const QRect available = screen->availableGeometry();
    QRect framed(QPoint(0, 0), DesignedClientSize.grownBy(frame));
    if (!available.contains(framed.translated(available.topLeft()))) {
        showMaximized();
        return;
    }
    framed.moveCenter(available.center());
    // Placed by its client area: a frame that is not known yet is then put around it, not
    // over its top edge, and stays on the screen.
    setGeometry(QRect(framed.topLeft() + QPoint(frame.left(), frame.top()), DesignedClientSize));
    show();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The update notice spans the window over the tabs, as wide as the window is.
    const int width = centralWidget()->width();
    m_updateNotice->setGeometry(0, 265, width, 130);
    m_updateProgress->setGeometry(100, 405, std::max(width - 200, 100), 24);
}

QRect MainWindow::noticeArea() const
{
    // Under the scan field, over the tables, inside the window and the screen.
    const QWidget *page = m_tabs->currentWidget();
    const auto *scanField = m_openPacksTab->findChild<QWidget *>(u"Edit1"_s);
    const int scanBottom = scanField->mapTo(m_openPacksTab, QPoint(0, scanField->height())).y();
    const QPoint pageTop = page->mapToGlobal(QPoint(0, 0));
    QRect area(pageTop.x(), pageTop.y() + scanBottom + NoticeGap, page->width(),
               frameGeometry().bottom() - (pageTop.y() + scanBottom + NoticeGap));
    if (const QScreen *screen = this->screen())
        area &= screen->availableGeometry();
    return area;
}

void MainWindow::showNotice(const NoticeUpdate &update)
{
    if (!m_noticeWindow)
        return;
    const bool opening = update.show && !m_noticeWindow->isVisible();
    if (opening)
        m_noticeWindow->placeWithin(noticeArea());
    m_noticeWindow->apply(update);
}

// The page is made without a parent; addTab gives it to the tab widget. Its layout has no margins,
// so that the tab placed in it later fills the whole page.
QWidget *MainWindow::addPage(const QString &caption)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs->addTab(page, caption);
    return page;
}

// The layout makes the page the parent and so the owner of the tab. The explicit show() matters
// because the page may already be on screen when its tab arrives.
void MainWindow::placeTab(QWidget *page, QWidget *tab)
{
    page->layout()->addWidget(tab);
    tab->show();
}

// A filter sees an event before its target does, so at this point the paint is still to come. The
// filter removes itself, which makes this happen once, and passes the event on so that the tab is
// painted as usual.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_openPacksTab && event->type() == QEvent::Paint) {
        // Once this paint is done and on screen.
        m_openPacksTab->removeEventFilter(this);
        QTimer::singleShot(0, this, &MainWindow::buildTabsInTurn);
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::buildNextTab()
{
    AppContext &c = m_context;
    AgencyData &agency = c.data;
    if (!m_closedPacksTab) {
        m_closedPacksTab = new ClosedPacksTab(c.receptions, c.closedPackActions, agency.closedPacks,
                                              c.session, c.messenger, c.sounds);
        m_closedPacksTab->setScanningEnabled(!c.session.watching());
        // A changed reception date counts its days again, without the notice.
        connect(m_closedPacksTab, &ClosedPacksTab::dateChangeRequested, &c.returnReminder,
                &ReturnReminder::silence);
        connect(m_closedPacksTab, &ClosedPacksTab::receptionDateChanged, this, [this] {
            m_context.returnReminder.silence();
            m_returnReminderTimer->start();
        });
        connect(m_closedPacksTab, &ClosedPacksTab::refused, m_messagePanel, &StatusPanel::showRefusal);
        placeTab(m_closedPacksPage, m_closedPacksTab);
    } else if (!m_agencyTab) {
        m_agencyTab = new AgencyTab(agency.agencySnapshot, c.counting, c.session, c.messenger);
        QStringList captions;
        for (const WatchedFolder::Agency &watched : c.watchedView.agencies())
            captions << watched.caption;
        m_agencyTab->setWatchedAgencies(captions, c.session.watching());
        connect(m_agencyTab, &AgencyTab::watchedAgencyPicked, this, &MainWindow::watchedAgencyPicked);
        connect(m_agencyTab, &AgencyTab::overviewRequested, this, &MainWindow::showAgencyOverview);
        placeTab(m_agencyPage, m_agencyTab);
    } else if (!m_historyTab) {
        m_historyTab = new HistoryTab(c.historyEditing, agency.salesHistory, agency.receptionHistory,
                                      agency.shiftTill, agency.corrections, c.messenger);
        // The reception history shown there belongs to the receptions, whose rule clears it.
        m_historyTab->setSoldPacksDeletion([&c] { return c.closedPackActions.clearingAllowed(); });
        connect(m_historyTab, &HistoryTab::soldPacksDeletionRequested, this,
                [&c] { runGuarded(c.messenger, [&c] { c.closedPackActions.clearFinishedReceptions(); }); });
        placeTab(m_historyPage, m_historyTab);
    } else if (!m_statisticsTab) {
        m_statisticsTab = new StatisticsTab(agency.shiftStatistics, agency.salesHistory, agency.historyWork,
                                            agency.agencySnapshot, agency.availabilityWork, c.messenger);
        placeTab(m_statisticsPage, m_statisticsTab);
    } else if (!m_settingsTab) {
        m_settingsTab
            = new SettingsTab(c.settingsEditing, c.receptions, c.mailReports, agency.settingsTable, agency,
                              c.session, c.store, c.catalogueDownload, c.messenger, c.sounds, c.firewall);
        m_settingsTab->showGameCount();
        connect(m_settingsTab, &SettingsTab::orderSuggestionRequested, this, &MainWindow::suggestOrder);
        connect(m_settingsTab, &SettingsTab::refused, m_messagePanel, &StatusPanel::showRefusal);
        connect(m_settingsTab, &SettingsTab::restoreRequested, this, &MainWindow::showRestoreDialog);
        connect(m_settingsTab, &SettingsTab::catalogueDownloadEnded, this, [this] {
            if (!m_startDownloadRunning)
                return;
            m_startDownloadRunning = false;
            if (m_shownOnce)
                startRegistryPrompt();
        });
        placeTab(m_settingsPage, m_settingsTab);
    } else {
        return false;
    }
    return true;
}

void MainWindow::buildTabsInTurn()
{
    // One tab an event-loop pass: a key of the scanner that came meanwhile waits for one only.
    if (buildNextTab())
        QTimer::singleShot(0, this, &MainWindow::buildTabsInTurn);
}

// Builds whatever is still missing before it returns, holding the GUI thread meanwhile. Once the
// tabs are complete a call costs next to nothing, so it can stand before any use of them.
void MainWindow::finishBuilding()
{
    while (buildNextTab()) { }
}

void MainWindow::buildStatusBar()
{
    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName(u"StatusBar1"_s);
    statusBar->setSizeGripEnabled(false);
    const int widths[3] = { 350, 550, 0 };
    m_messagePanel = new StatusPanel(statusBar);
    for (int i = 0; i < 3; ++i) {
        m_statusPanels[i] = i == 0 ? m_messagePanel : new QLabel(statusBar);
        m_statusPanels[i]->setObjectName(u"StatusPanel%1"_s.arg(i));
        if (i > 0)
            m_statusPanels[i]->setAlignment(Qt::AlignCenter);
        if (widths[i] > 0)
            m_statusPanels[i]->setFixedWidth(widths[i]);
        statusBar->addWidget(m_statusPanels[i], widths[i] > 0 ? 0 : 1);
    }
    m_statusPanels[2]->setText(version());
    setStatusBar(statusBar);
}

void MainWindow::suggestOrder()
{
    if (!m_context.closing.suggestOrder())
        m_messagePanel->showRefusal(ShiftClosing::nothingToOrderText());
}

void MainWindow::setNoticeWindow(NoticeWindow *notice)
{
    m_noticeWindow = notice;
}

// Has to be called before the agency-number timer fires: the question is put once per run, and
// without a dialog it is skipped.
void MainWindow::setAgencyNumberDialog(AgencyNumberDialog *dialog)
{
    m_agencyNumberDialog = dialog;
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The scan field waits for the operator's click; nothing else should hold the focus.
    m_tabs->tabBar()->setFocus(Qt::OtherFocusReason);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (!m_loadReport.isEmpty())
        QTimer::singleShot(0, this, [this] { m_context.messenger.error(m_loadReport.message()); });
    // After the download at start, as its message comes first.
    if (!m_startDownloadRunning)
        startRegistryPrompt();
}

void MainWindow::startRegistryPrompt()
{
    // Decided on a job of its own so that it never holds up the window; what it shows is shown
    // here, on the GUI thread.
    const bool due = m_context.receptions.registryPromptDue();
    m_registryPromptPending = due;
    runInBackground(
        this, [due] { return due; },
        [this](bool stillDue) {
            if (!stillDue) {
                m_registryPromptPending = false;
                return;
            }
            whenNoBoxIsOpen([this] {
                finishBuilding();
                m_settingsTab->showRegistryBuild();
                m_context.messenger.message(Receptions::registryPromptMessage());
                m_registryPromptPending = false;
            });
        });
}

void MainWindow::whenNoBoxIsOpen(std::function<void()> step)
{
    if (!QApplication::activeModalWidget()) {
        step();
        return;
    }
    // A box runs its own event loop until the operator closes it; looked at again a moment later.
    QTimer::singleShot(BoxCheckMs, this,
                       [this, step = std::move(step)]() mutable { whenNoBoxIsOpen(std::move(step)); });
}

bool MainWindow::startBoxesPending() const
{
    return m_startDownloadRunning || m_registryPromptPending;
}

void MainWindow::mainTabChanged(int index)
{
    finishBuilding();
    if (index == m_tabs->indexOf(m_openPacksTab)) {
        m_scanFocusTimer->start();
        m_openPacksTab->updateClosingArrow();
    }
    if (index == m_tabs->indexOf(m_historyPage))
        m_historyTab->showNewest();
    if (index == m_tabs->indexOf(m_statisticsPage))
        m_statisticsTab->refreshOnOpening();
    m_historyTab->showInEntryOrder();
    SettingsRows::applyCloudOnTabChange(m_context.data.settings, m_context.store);
    m_settingsTab->rearmRemovalGuard();
}

void MainWindow::focusScanFieldUnlessWatching()
{
    m_scanFocusTimer->stop();
    if (!m_context.session.watching())
        m_openPacksTab->focusScanField();
}

QString MainWindow::watchingCaption()
{
    // The last letter is a Latin capital A, as the owners know the caption.
    return u"ΠΑΡΑΚΟΛΟΥΘΗΣΗ ΠΡΑΚΤΟΡΕΙΟΥ ΑΠΟΜΑΚΡΥΣΜΕΝA"_s;
}

void MainWindow::enterWatchingMode()
{
    setWindowTitle(watchingCaption());
    for (const QString &name : { u"Edit1"_s, u"Edit2"_s, u"Edit15"_s, u"Button9"_s, u"Button29"_s }) {
        if (auto *control = findChild<QWidget *>(name))
            control->setEnabled(false);
    }
    for (const QString &name : { u"Button3"_s, u"LMDButton1"_s, u"button7"_s }) {
        if (auto *control = findChild<QWidget *>(name))
            control->hide();
    }
    // The pop-up items N1 to N20 stay off whatever rule a menu applies as it opens; the
    // history's "AΠΟΘΗΚΕΥΣΗ" stays on.
    QList<QAction *> switchedOff;
    for (QAction *action : findChildren<QAction *>()) {
        const QString name = action->objectName();
        bool number = false;
        const int n = name.startsWith(u'N') ? name.mid(1).toInt(&number) : 0;
        if (number && n >= 1 && n <= 20)
            switchedOff << action;
    }
    const auto switchOff = [switchedOff] {
        for (QAction *action : switchedOff)
            action->setEnabled(false);
    };
    switchOff();
    for (QMenu *menu : findChildren<QMenu *>())
        connect(menu, &QMenu::aboutToShow, this, switchOff);
    m_messagePanel->setStandingText(m_context.watchedView.status());
    m_context.watchedView.follow();
    // The first agency was loaded as the start-up picked it.
    m_context.sounds.beep();
}

// Reached from the selector of the agency tab and from the overview; outside watching mode a pick
// has no effect.
void MainWindow::watchedAgencyPicked(int index)
{
    if (!m_context.session.watching())
        return;
    m_context.sounds.beep();
    m_context.watchedView.show(index);
}

void MainWindow::showAgencyOverview()
{
    if (!m_context.session.watching())
        return;
    if (m_overview) {
        m_overview->raise();
        m_overview->activateWindow();
        return;
    }
    // The terms are fixed when the overview opens: its idea of now and today does not move on
    // while it stays open.
    AgencyOverview::Terms terms;
    terms.now = m_context.clock.now();
    terms.staleHours = m_context.config.staleHours;
    terms.today = m_context.session.today();
    // The watched agencies' settings are never read: the reminder days are the owner's.
    terms.reminderDays = ReturnReminder::reminderDays(m_context.data.settings);
    // The formatter captures the session and not the window. The session belongs to the context,
    // which main destroys after the windows.
    const SessionState *session = &m_context.session;
    m_overview = new OverviewDialog(
        m_context.watchedView.agencies(), m_context.ciphers.crypt1, terms,
        [session](const QDateTime &time) -> QString {
            const QDateTime local = time.toLocalTime();
            return session->dateText(local.date()) + u' ' + session->timeText(local.time());
        },
        this);
    m_overview->setAttribute(Qt::WA_DeleteOnClose);
    // A pick from the overview is a pick in the selector.
    connect(m_overview, &OverviewDialog::agencyChosen, this, [this](int index) {
        // The agency tab exists here, since its own overviewRequested signal opened the overview.
        m_agencyTab->selectWatchedAgency(index);
        watchedAgencyPicked(index);
    });
    m_overview->show();
}

void MainWindow::askForAgencyNumber()
{
    m_agencyNumberTimer->stop();
    if (m_context.data.settings.number(SettingsRow::AgencyNumber) > 99999 || !m_agencyNumberDialog)
        return;
    // Not while a box of the start is still to come or any box is open: the box would cover it
    // and keep the keys from it.
    if (startBoxesPending() || QApplication::activeModalWidget()) {
        QTimer::singleShot(BoxCheckMs, this, &MainWindow::askForAgencyNumber);
        return;
    }
    if (m_agencyNumberDialog->isVisible())
        return;
    m_agencyNumberDialog->adjustSize();
    m_agencyNumberDialog->move(geometry().center() - m_agencyNumberDialog->rect().center());
    m_agencyNumberDialog->show();
    m_agencyNumberDialog->raise();
    m_agencyNumberDialog->activateWindow();
}

void MainWindow::startCodeCount()
{
    m_codeCountTimer->stop();
    const AppConfig &config = m_context.config;
    HttpJob *job = m_context.http.get(CatalogueDownload::countRequest(
        HttpClient::url(config.serverHost, config.serverPort, QString::fromLatin1(CodeList::CountPath))));
    connect(job, &HttpJob::finished, this, [this](const HttpReply &reply) {
        // Whatever came, or nothing: the server's count beside the program's.
        m_serverCodeCount = CatalogueDownload::serverCount(reply);
        showCodeCounts();
        removeLeftoverInstaller();
    });
}

void MainWindow::showCodeCounts()
{
    if (m_serverCodeCount)
        m_statusPanels[1]->setText(
            CodeList::countStatus(*m_serverCodeCount, m_context.data.catalogue.rowCount() - 1));
}

void MainWindow::removeLeftoverInstaller()
{
    // Left by the self-update of an earlier run; never the one this run fetches or starts.
    const QString installer = m_context.updater.installerPath();
    if (QFile::exists(installer) && !m_context.updater.isBusyWith(installer) && !QFile::remove(installer))
        qWarning("Cannot remove the left-over installer %ls",
                 qUtf16Printable(QDir::toNativeSeparators(installer)));
}
