#pragma once

#include "app/Startup.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <optional>

class AgencyNumberDialog;
class AgencyTab;
class AppContext;
class BottomBar;
class NoticeWindow;
struct NoticeUpdate;
class OverviewDialog;
class ClosedPacksTab;
class ClosingActions;
class HistoryTab;
class StatisticsTab;
class OpenPacksTab;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class SettingsTab;
class StatusPanel;

/// The main window: six tabs over the bottom bar of totals and the status bar. It is built
/// after the start-up has loaded the data folder and shows what the start-up found; every
/// operator action starts from one of its tabs.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(AppContext &context, const StartupResult &startup, QWidget *parent = nullptr);
    ~MainWindow() override;

    /// The agency-number window opens once, three seconds after the start (or once the boxes
    /// of the start are closed, when they are later), when no valid number is stored.
    void setAgencyNumberDialog(AgencyNumberDialog *dialog);
    /// The notice window that closings and reminders fill; it lives beside the main window.
    void setNoticeWindow(NoticeWindow *notice);

    /// The version shown in the status bar.
    static QString version();
    /// The caption of the window in watching mode.
    static QString watchingCaption();
    /// Builds every tab not built yet. The window builds them by itself after its first paint
    /// and whenever one is needed earlier; this is for whoever needs them all now.
    void finishBuilding();
    /// Shows the window as the program starts it: at the designed size, centred, when the
    /// screen's free area holds it with its frame; maximised otherwise.
    void showOnScreen();

public slots:
    /// Opens the agency-number window unless a valid number is stored.
    void askForAgencyNumber();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startRegistryPrompt();
    /// Before the program ends: changes typed into the settings and not saved are saved or
    /// given up as the operator answers. False when the window is to stay open.
    bool settleUnsavedSettings();
    /// A closing or a reminder fills the notice window; opening, it comes over the tables.
    void showNotice(const NoticeUpdate &update);
    /// Where the notice window may open: over the tables, under the scan field, on screen.
    QRect noticeArea() const;
    /// Runs @p step once no message box or other modal window is open, so that the windows of
    /// the start come one at a time and none opens under another.
    void whenNoBoxIsOpen(std::function<void()> step);
    /// A box of the start is still to come or open: the download at start or the registry
    /// prompt.
    bool startBoxesPending() const;
    /// `Timer1`, 4 s after start: the server's count of games beside the program's in status
    /// panel 1, then the removal of a left-over installer.
    void startCodeCount();
    /// Status panel 1 once the server answered the count: its count beside the catalogue's.
    void showCodeCounts();
    void removeLeftoverInstaller();
    void buildWindow();
    /// An empty page for a tab built later.
    QWidget *addPage(const QString &caption);
    void placeTab(QWidget *page, QWidget *tab);
    /// Builds the next tab not built yet; false when every tab is built.
    bool buildNextTab();
    void buildTabsInTurn();
    void buildStatusBar();
    /// "ΠΑΡΑΓΓΕΛΙΑ ΣΚΡΑΤΣ" was pressed: the suggestion, or the status bar says there is none.
    void suggestOrder();
    void mainTabChanged(int index);
    void focusScanFieldUnlessWatching();
    /// Another agency's data on show: every control that would count, receive, sell, close a
    /// shift or delete is switched off for the rest of the run.
    void enterWatchingMode();
    void watchedAgencyPicked(int index);
    /// A newer version waits on the vendor's server: the red notice over the tabs.
    void showUpdateNotice();
    /// The notice was clicked: the installer is downloaded, checked and started.
    void startSelfUpdate();
    void installerReady();
    /// The status bar says when the newest backup failed, until a later one works.
    void backupFinished(bool ok);
    /// "ΕΠΑΝΑΦΟΡΑ ΑΝΤΙΓΡΑΦΟΥ": the list of archives, and the restore of the one chosen.
    void showRestoreDialog();
    bool restoreBackup(const QString &path);
    /// Once the restore was shown done: what a start would tell and ask of the agency restored.
    void askAfterRestore();
    /// Opens the overview of every watched agency, or raises it when it is open.
    void showAgencyOverview();

    AppContext &m_context;
    /// What the start-up could not load, shown to the operator once the window is up.
    LoadReport m_loadReport;
    /// What the last restore could not read.
    LoadReport m_restoreReport;
    bool m_shownOnce = false;
    /// The question of unsaved settings was answered for this close.
    bool m_settingsSettled = false;
    /// The download of a catalogue widened at start runs, or its message is open; the registry
    /// prompt waits for it.
    bool m_startDownloadRunning = false;
    bool m_registryPromptPending = false;
    AgencyNumberDialog *m_agencyNumberDialog = nullptr;
    NoticeWindow *m_noticeWindow = nullptr;

    QTabWidget *m_tabs;
    OpenPacksTab *m_openPacksTab;
    ClosingActions *m_closingActions;
    // The pages of the tabs built after the first paint, and those tabs once built.
    QWidget *m_agencyPage;
    QWidget *m_closedPacksPage;
    QWidget *m_historyPage;
    QWidget *m_statisticsPage;
    QWidget *m_settingsPage;
    AgencyTab *m_agencyTab = nullptr;
    HistoryTab *m_historyTab = nullptr;
    StatisticsTab *m_statisticsTab = nullptr;
    ClosedPacksTab *m_closedPacksTab = nullptr;
    SettingsTab *m_settingsTab = nullptr;
    BottomBar *m_bottomBar;
    QLabel *m_statusPanels[3];
    /// Panel 0, which also shows why a scan or an entry was refused.
    StatusPanel *m_messagePanel;
    QPushButton *m_updateNotice;
    QProgressBar *m_updateProgress;
    QTimer *m_codeCountTimer;
    QTimer *m_scanFocusTimer;
    QTimer *m_agencyNumberTimer;
    /// Three seconds after start, and after a date change: the days since reception.
    QTimer *m_returnReminderTimer;
    QPointer<OverviewDialog> m_overview;
    /// The server's count of games as its answer gave it; none before the answer.
    std::optional<QString> m_serverCodeCount;
};
