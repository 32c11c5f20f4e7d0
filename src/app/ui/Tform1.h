#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

class AppContext;
class AgencyTab;
class BottomBar;
class ClosedPacksTab;
class HistoryTab;
class OpenPacksTab;
class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class SettingsTab;
class StatisticsTab;
class TForm2;
class TForm3;
struct LoadReport;
struct StockTotals;

/// The main window: six tabs over the bottom bar of totals and the status bar. Creating it
/// loads the agency's data folder (FormCreate); every operator action starts from one of its
/// controls and is handled by the tab that owns the control.
class Tform1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit Tform1(AppContext &context, QWidget *parent = nullptr);
    ~Tform1() override;

    /// The notice and agency-number windows are created after the main window.
    void setForms(TForm2 *notice, TForm3 *agencyNumber);

    // Window state of the whole run.
    QString currentversion;
    bool ThereisUpdate = false;
    bool reminderPopup = false;

    // Controls.
    QTabWidget *LMDPageControl1;
    AgencyTab *agencyTab;
    OpenPacksTab *openPacksTab;
    ClosedPacksTab *closedPacksTab;
    HistoryTab *historyTab;
    StatisticsTab *statisticsTab;
    SettingsTab *settingsTab;
    BottomBar *GridPanel1;
    QStatusBar *StatusBar1;
    QLabel *statusPanels[3];
    QTimer *Timer1;
    QTimer *Timer2;
    QTimer *Timer3;
    QTimer *Timer4;
    QTimer *Timer5;
    // Hidden work controls of later features.
    QListWidget *ListBox2;
    QPushButton *Button31;
    QPushButton *button8;
    QPushButton *Button30;
    QPushButton *Button32;

    /// The start-up sequence; run by the constructor before the window is first shown.
    void FormCreate();
    void LMDPageControl1Change(int index);
    void Timer2Timer();
    void Timer4Timer();
    /// The settings save: enciphered "gridoset.zel" with its cloud copy, then the cloud refresh.
    bool Button25Click();

    /// Runs a handler; a file that cannot be written or read ends it with the error box.
    bool guarded(const std::function<void()> &handler);

    /// What the start-up could not load (shown to the operator once the window is up).
    const LoadReport &loadReport() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildWindow();
    void showLastCount(const QString &text);
    void showTotals(const StockTotals &totals);

    AppContext &m_ctx;
    TForm2 *m_notice = nullptr;
    TForm3 *m_agencyNumber = nullptr;
    std::unique_ptr<LoadReport> m_loadReport;
    bool m_reportShown = false;
};
