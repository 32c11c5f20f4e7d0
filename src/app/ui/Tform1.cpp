/*
 * Builds the window with its six tabs, then loads the stored data and fills the tabs from it. The
 * constructor runs buildWindow before FormCreate because the loading writes into widgets of the
 * tabs. Afterwards signals and timers drive it: computed totals and the last count go to the
 * bottom bar, and a change of tab refreshes the cloud state and re-arms the removal guard. The
 * tabs and the loader work on the data held by the shared context. setForms has to supply the
 * agency-number window before Timer4 fires, or it is not opened.
 */
#include "app/ui/Tform1.h"

#include "app/AppContext.h"
#include "app/Guard.h"
#include "app/Messenger.h"
#include "app/ui/BottomBar.h"
#include "app/ui/TForm2.h"
#include "app/ui/TForm3.h"
#include "charts/ui/StatisticsTab.h"
#include "closed/ui/ClosedPacksTab.h"
#include "counting/StockComputation.h"
#include "counting/ui/OpenPacksTab.h"
#include "history/ui/HistoryTab.h"
#include "reports/ui/AgencyTab.h"
#include "store/DataLoader.h"
#include "store/Settings.h"
#include "store/SettingsRows.h"
#include "store/Upgrades.h"
#include "store/ui/SettingsTab.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The timer comes back stopped and belongs to the parent. It fires once per start, so whoever
// needs it again must start it again.
QTimer *makeTimer(QObject *parent, const QString &name, int intervalMs)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setInterval(intervalMs);
    timer->setSingleShot(true);
    return timer;
}

QPushButton *hiddenButton(QWidget *parent, const QString &name, const QString &caption = {})
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->hide();
    return button;
}

} // namespace

Tform1::Tform1(AppContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_ctx(context)
    , m_loadReport(std::make_unique<LoadReport>())
{
    buildWindow();
    FormCreate();
}

Tform1::~Tform1() = default;

void Tform1::buildWindow()
{
    setObjectName(u"Tform1"_s);
    setWindowTitle(u"Velkaro"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);

    AgencyData &agency = m_ctx.data;
    LMDPageControl1 = new QTabWidget(central);
    LMDPageControl1->setObjectName(u"LMDPageControl1"_s);
    // The tabs are created without a parent; addTab hands them to the tab widget, which then owns
    // them.
    agencyTab = new AgencyTab(agency);
    openPacksTab = new OpenPacksTab(m_ctx);
    closedPacksTab = new ClosedPacksTab(agency);
    historyTab = new HistoryTab(agency);
    statisticsTab = new StatisticsTab(agency);
    settingsTab = new SettingsTab(m_ctx);
    LMDPageControl1->addTab(agencyTab, u"ΣΚΡΑΤΣ ΠΡΑΚΤΟΡΕΙΟΥ"_s);
    LMDPageControl1->addTab(openPacksTab, u"ΑΝΟΙΧΤΑ ΠΑΚΕΤΑ"_s);
    LMDPageControl1->addTab(closedPacksTab, u"ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ"_s);
    LMDPageControl1->addTab(historyTab, u"ΙΣΤΟΡΙΚΟ"_s);
    LMDPageControl1->addTab(statisticsTab, u"ΣΤΑΤΙΣΤΙΚΑ"_s);
    LMDPageControl1->addTab(settingsTab, u"ΡΥΘΜΙΣΕΙΣ"_s);
    // Chosen before currentChanged is connected, so this first selection neither starts Timer2 nor
    // refreshes the cloud state from settings that are not loaded yet.
    LMDPageControl1->setCurrentIndex(1);
    layout->addWidget(LMDPageControl1, 1);

    GridPanel1 = new BottomBar(central);
    layout->addWidget(GridPanel1);
    setCentralWidget(central);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    StatusBar1->setSizeGripEnabled(false);
    // Zero marks the panel that takes the remaining width: it gets stretch 1 and no fixed width.
    // The first two use 900 of the window's 999 pixels, which leaves less than 100 for the
    // version.
    const int widths[3] = {350, 550, 0};
    for (int i = 0; i < 3; ++i) {
        statusPanels[i] = new QLabel(StatusBar1);
        statusPanels[i]->setObjectName(u"StatusPanel%1"_s.arg(i));
        if (i > 0)
            statusPanels[i]->setAlignment(Qt::AlignCenter);
        if (widths[i] > 0)
            statusPanels[i]->setFixedWidth(widths[i]);
        StatusBar1->addWidget(statusPanels[i], widths[i] > 0 ? 0 : 1);
    }
    setStatusBar(StatusBar1);

    // Timers of the main window; those of features not built here are started by their owners.
    Timer1 = makeTimer(this, u"Timer1"_s, 4000);
    Timer2 = makeTimer(this, u"Timer2"_s, 300);
    // This timer belongs to the settings tab; the window only keeps a second pointer to it, so the
    // tab must exist by now.
    Timer3 = settingsTab->Timer3;
    Timer4 = makeTimer(this, u"Timer4"_s, 3000);
    Timer5 = makeTimer(this, u"Timer5"_s, 3000);
    connect(Timer2, &QTimer::timeout, this, &Tform1::Timer2Timer);
    connect(Timer4, &QTimer::timeout, this, &Tform1::Timer4Timer);

    ListBox2 = new QListWidget(central);
    ListBox2->setObjectName(u"ListBox2"_s);
    ListBox2->hide();
    Button31 = hiddenButton(central, u"Button31"_s, u"Watching Mode"_s);
    button8 = hiddenButton(central, u"button8"_s);
    Button30 = hiddenButton(central, u"Button30"_s);
    Button32 = hiddenButton(central, u"Button32"_s, u"ΔΗΜΙΟΥΡΓΙΑ ΒΑΣΗΣ"_s);

    // These connections stand before FormCreate runs, so a count or total announced during the
    // loading already reaches the bottom bar.
    connect(LMDPageControl1, &QTabWidget::currentChanged, this, &Tform1::LMDPageControl1Change);
    connect(&m_ctx.data, &AgencyData::lastCountChanged, this, &Tform1::showLastCount);
    connect(openPacksTab, &OpenPacksTab::stockComputed, this, &Tform1::showTotals);

    // Fixed client area; the window can be minimised but neither resized nor maximised.
    setFixedSize(999, 725);
}

void Tform1::setForms(TForm2 *notice, TForm3 *agencyNumber)
{
    // Only the pointers are kept; the caller goes on owning both windows. A null agency-number
    // window makes Timer4Timer return without asking.
    m_notice = notice;
    m_agencyNumber = agencyNumber;
}

const LoadReport &Tform1::loadReport() const
{
    return *m_loadReport;
}

void Tform1::FormCreate()
{
    AgencyData &agency = m_ctx.data;
    Settings &settings = agency.settings;

    currentversion = QStringLiteral(VELKARO_VERSION_TEXT);
    statusPanels[2]->setText(currentversion);

    m_ctx.formats = DateFormats();
    closedPacksTab->Edit12->setText(m_ctx.clock.now().date().toString(m_ctx.formats.shortDate));

    settingsTab->Panel2->setFixedHeight(431);

    // The result is not used: the start goes on to the loading whether or not the folder could be
    // created.
    guarded([this] { m_ctx.store.createDataFolder(); });

    DataLoader loader(agency, m_ctx.store, m_ctx.ciphers.crypt1);
    loader.loadTablesAndTexts();
    // button() gives null when no button carries the stored direction; the group then keeps the
    // choice it was built with.
    if (QAbstractButton *direction = openPacksTab->RADIOGROUP1Buttons->button(agency.sellingDirection()))
        direction->setChecked(true);

    reminderPopup = true;

    loader.loadSettingsTable();
    // The rows are completed straight after the table is loaded, before the cloud refresh and the
    // switches below read from the settings.
    SettingsRows::complete(agency.grido);
    loader.loadRegistry();
    m_ctx.store.refreshCloudFromSettings(settings);

    SettingsRows::resetLongHistoryDeletion(settings);
    // One row of the grid is left out of the number shown, so 251 rows give 250.
    settingsTab->Edit14->setText(QString::number(agency.DATAGRID.rowCount() - 1));
    Button30->hide();

    // Read after resetLongHistoryDeletion, so both controls follow the setting as that call left
    // it.
    const bool historyDeletion = settings.isOn(SettingsRow::HistoryDeletion);
    historyTab->N19->setEnabled(historyDeletion);
    historyTab->N20->setEnabled(historyDeletion);

    Upgrades::rewriteHeaders(agency);

    // Calls the click handler directly, once the tables and settings are loaded. Totals that the
    // tab announces through stockComputed arrive in showTotals.
    openPacksTab->Button2Click();

    QDir().mkpath(m_ctx.config.exchangeDir);

    Upgrades::widenCatalogue(agency.DATAGRID);

    *m_loadReport = loader.report();

    // The timer can fire only once the event loop runs, which leaves the creator of the window
    // time to call setForms after the constructor.
    Timer4->start();
}

void Tform1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The scan field waits for the operator's click; nothing else should hold the focus.
    LMDPageControl1->tabBar()->setFocus(Qt::OtherFocusReason);
    // The flag keeps the report to one showing, since a window can be shown more than once. The
    // zero timer puts the message off until this event has been handled, so the box does not open
    // in the middle of showing the window.
    if (!m_reportShown && !m_loadReport->isEmpty()) {
        m_reportShown = true;
        QTimer::singleShot(0, this, [this] { m_ctx.messenger.error(m_loadReport->message()); });
    }
}

void Tform1::showLastCount(const QString &text)
{
    GridPanel1->ledit6->setPlainText(text);
}

void Tform1::showTotals(const StockTotals &totals)
{
    GridPanel1->Edit3->setText(totals.openTotal);
    GridPanel1->Edit4->setText(totals.closedTotal);
    GridPanel1->Edit5->setText(totals.stockTotal);
    GridPanel1->Edit7->setText(totals.shiftSales);
}

void Tform1::LMDPageControl1Change(int index)
{
    // Index 1 is the open-packs tab. The focus is set 300 ms later, when the tab widget has
    // finished its own change; another start meanwhile begins the wait anew.
    if (index == 1)
        Timer2->start();
    m_ctx.store.refreshCloudOnTabChange(m_ctx.data.settings);
    settingsTab->rearmRemovalGuard();
}

void Tform1::Timer2Timer()
{
    Timer2->stop();
    // In watching mode the scan field is not given the focus.
    if (!m_ctx.data.settings.isOn(SettingsRow::WatchingMode))
        openPacksTab->Edit1->setFocus(Qt::OtherFocusReason);
}

void Tform1::Timer4Timer()
{
    Timer4->stop();
    // Accepts numbers of six digits without a leading zero: a stored 123456 ends here, while 12345
    // brings up the window.
    if (m_ctx.data.settings.number(SettingsRow::AgencyNumber) > 99999 || !m_agencyNumber)
        return;
    // The size must be settled before the move, as the centring uses it. With this window's client
    // area at (100, 100) and 999 by 725, its centre is (599, 462); a dialog of 514 by 166 has its
    // own centre at (256, 82) and goes to (343, 380).
    m_agencyNumber->adjustSize();
    m_agencyNumber->move(geometry().center() - m_agencyNumber->rect().center());
    m_agencyNumber->show();
    m_agencyNumber->raise();
    m_agencyNumber->activateWindow();
}

bool Tform1::Button25Click()
{
    return settingsTab->Button25Click();
}

// Lends runGuarded this window's messenger, so a caller passes only the work to do. The result
// comes back unchanged.
bool Tform1::guarded(const std::function<void()> &handler)
{
    return runGuarded(m_ctx.messenger, handler);
}
