#pragma once

#include "TestSupport.h"
#include "agency/AgencyData.h"
#include "app/AppContext.h"
#include "app/QtGreek.h"
#include "app/Startup.h"
#include "app/ui/AgencyNumberDialog.h"
#include "app/ui/MainWindow.h"
#include "app/ui/NoticeWindow.h"
#include "catalogue/tables/CatalogueTable.h"
#include "config/Settings.h"
#include "config/SettingsRows.h"
#include "config/SettingsTable.h"
#include "history/tables/SalesHistoryTable.h"
#include "model/TextCipher.h"
#include "seams/Firewall.h"
#include "seams/ui/QtLinePrinter.h"
#include "settings/SettingsFile.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "store/TableFile.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QByteArray>
#include <QContextMenuEvent>
#include <QMenu>
#include <QObject>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

/// The control named @p name under @p root. A missing control ends the test run with its name,
/// since every caller would otherwise go on with a null pointer.
template<typename T> T *child(const QObject *root, const QString &name)
{
    T *found = root->findChild<T *>(name);
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return found;
}

/// A right-click at @p position of @p view's viewport as the window system delivers it: the
/// button goes down and up there, then the viewport is asked for its context menu there.
inline void rightClick(QAbstractItemView *view, const QPoint &position)
{
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, position);
    QContextMenuEvent request(QContextMenuEvent::Mouse, position, view->viewport()->mapToGlobal(position));
    QCoreApplication::sendEvent(view->viewport(), &request);
}

/// Clicks the item @p name of the open menu @p menu.
inline void chooseFromMenu(QMenu *menu, const QString &name)
{
    QVERIFY2(menu->isVisible(), qPrintable(menu->objectName()));
    QAction *item = child<QAction>(menu, name);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    QVERIFY(!menu->isVisible());
}

/// Types @p text key by key. keyClicks knows only ASCII keys: the other characters (Greek
/// letters, full-width digits) come as the text of a key without a code of its own, as an input
/// method sends them.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

/// Chooses page @p index of @p tabs with a click on its tab, as the operator does.
inline void clickTab(QTabWidget *tabs, int index)
{
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCOMPARE(tabs->currentIndex(), index);
}

/// Clicks the round indicator of @p radio, as the operator does: a radio button stretched over
/// its cell takes no click in the empty part beside its text.
inline void clickRadio(QAbstractButton *radio)
{
    QStyleOptionButton option;
    option.initFrom(radio);
    const QRect indicator = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
    QTest::mouseClick(radio, Qt::LeftButton, {}, indicator.center());
}

/// Stands in for the Windows firewall, which cannot run here: it keeps every request and
/// answers with @c answer.
class RecordingFirewall : public Firewall
{
public:
    FirewallResult allowProgram(const QString &programPath, const QString &name) override
    {
        requests.append({ programPath, name });
        return answer;
    }

    QList<std::pair<QString, QString>> requests;
    FirewallResult answer;
};

/// An agency on disk as after its first start: a catalogue of one 2-euro game "0123", the
/// agency number 123456, no registry (row 15 "0"), then @p settings; with a first history row
/// when @p firstRegistrationDone.
inline void prepareOneGameAgency(const QString &dataDir, const QList<std::pair<int, QString>> &settings,
                                 bool firstRegistrationDone)
{
    AgencyData data;
    DataStore store(dataDir);
    data.catalogue.reset(CatalogueTable::descriptor().header, 1);
    const QStringList game { QStringLiteral("0123"), QStringLiteral("ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"), QStringLiteral("2"),
                             QStringLiteral("0") };
    for (int c = 0; c < game.size(); ++c)
        data.catalogue.setCell(c, 1, game[c]);
    Changeset changes;
    changes.addTable(CatalogueTable::descriptor(), data.catalogue);
    if (firstRegistrationDone) {
        data.salesHistory.setCell(SalesHistoryTable::Number, 1, QStringLiteral("1"));
        data.salesHistory.setCell(SalesHistoryTable::Total, 1, QStringLiteral("0"));
        changes.addTable(SalesHistoryTable::descriptor(), data.salesHistory);
    }
    store.commit(changes);
    SettingsRows::complete(data.settingsTable);
    data.settings.setValue(SettingsRow::AgencyNumber, QStringLiteral("123456"));
    data.settings.setValue(SettingsRow::Registry, QStringLiteral("0"));
    for (const auto &[row, value] : settings)
        data.settings.setValue(row, value);
    SettingsFile::save(data, store, Ciphers(AppConfig::defaults().cipherKey).crypt1);
}

/// The value of settings row @p number as "gridoset.zel" holds it, deciphered.
inline QString storedSetting(const TempFolders &folders, int number)
{
    Table stored(QStringLiteral("grido"));
    if (!TableFile::fromBytes(stored, readFile(folders.dataPath(SettingsTable::descriptor().file)), nullptr))
        return QStringLiteral("<no file>");
    if (stored.rowCount() < number)
        return QStringLiteral("<no row>");
    return Ciphers(AppConfig::defaults().cipherKey)
        .crypt1.decrypt(stored.cell(SettingsTable::Value, number - 1))
        .value_or(QStringLiteral("<not deciphered>"));
}

/// One running program on a temporary data folder, with recorders for messages, sounds and the
/// firewall, wired as the program entry wires it.
struct Program
{
    /// Every tab built, as a moment after the start; or only what the first paint shows.
    enum class Tabs { AllBuilt, AsAtStart };

    explicit Program(const TempFolders &folders, Tabs tabs = Tabs::AllBuilt)
        : Program(folders.config(), tabs)
    { }

    explicit Program(const AppConfig &config, Tabs tabs = Tabs::AllBuilt)
        : clock(QDateTime(QDate(2026, 3, 7), QTime(10, 30)))
        , printer(printDir.filePath(QStringLiteral("summary.pdf")))
        , context(config, messenger, sounds, clock, printer, firewall)
        , startup(Startup::run(context))
        , window(std::make_unique<MainWindow>(context, startup))
        , agencyNumber(std::make_unique<AgencyNumberDialog>(messenger, [this](const QString &number) {
            context.data.settings.setValue(SettingsRow::AgencyNumber, number);
            return context.settingsEditing.save(context.messenger);
        }))
    {
        window->setAgencyNumberDialog(agencyNumber.get());
        window->setNoticeWindow(&notice);
        if (tabs == Tabs::AllBuilt)
            window->finishBuilding();
    }

    /// The control @p name of the main window.
    template<typename T> T *control(const QString &name) const { return child<T>(window.get(), name); }

    /// Qt's own texts in Greek, as the program entry installs them before any window.
    bool qtInGreek = QtGreek::install();
    RecordingMessenger messenger;
    RecordingSounds sounds;
    RecordingFirewall firewall;
    FixedClock clock;
    /// Printed summaries go to summary.pdf in a folder of their own.
    QTemporaryDir printDir;
    QtLinePrinter printer;
    AppContext context;
    StartupResult startup;
    std::unique_ptr<MainWindow> window;
    NoticeWindow notice;
    std::unique_ptr<AgencyNumberDialog> agencyNumber;
};
