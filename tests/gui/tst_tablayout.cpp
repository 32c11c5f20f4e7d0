/*
 * Builds the six tabs, the bottom bar and the notice window straight on one AppContext, with no
 * main window around them, and checks their object names, menus, colours, geometry and starting
 * state. The pages are made once, before the first test, and kept in a map under short keys; the
 * table-driven tests pick a page by its key and find the control in it by object name. All tests
 * share these pages, so one that hides, shows or disables a widget must put it back. Several tests
 * also rely on the state left by building: empty charts, the lock panel in view, the notice window
 * hidden. The widgets are deleted before the context they were built on.
 */
#include "ProgramFixture.h"
#include "agency/AgencyData.h"
#include "app/AppContext.h"
#include "app/ui/BottomBar.h"
#include "app/ui/NoticeWindow.h"
#include "app/ui/SettingsTab.h"
#include "charts/ui/StatisticsTab.h"
#include "closed/ui/ClosedPacksTab.h"
#include "counting/ui/OpenPacksTab.h"
#include "history/ui/HistoryTab.h"
#include "model/ui/GridView.h"
#include "model/ui/TableModel.h"
#include "reports/ui/AgencyTab.h"
#include "seams/ui/QtLinePrinter.h"

#include <QAbstractButton>
#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPieSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The client area of the main window less the tab bar, the bottom bar and the status bar.
const QSize PageSize(990, 620);

// Gives the widget's rectangle in the tab's coordinates, so that widgets with different parents
// can be compared; geometry() is relative to the direct parent. A widget at (10, 5) in a group box
// at (100, 40) of the tab comes out at (110, 45). The tab must be an ancestor of the widget, as
// mapTo() requires.
QRect rectInTab(const QWidget *widget, const QWidget *tab)
{
    return QRect(widget->mapTo(tab, QPoint(0, 0)), widget->size());
}

/// "name:text" per menu entry, "name:-" for a separator.
QStringList menuEntries(const QMenu *menu)
{
    QStringList entries;
    // The actions come in menu order and hidden ones are included, so comparing the list checks
    // the order too, and an entry that is never shown still has to be listed.
    for (const QAction *action : menu->actions())
        entries << action->objectName() + u':' + (action->isSeparator() ? u"-"_s : action->text());
    return entries;
}

// Climbs the parent chain starting at the widget itself, so a widget counts as inside itself. A
// null widget gives false, which lets callers pass the result of childAt() unchecked: a point with
// no child there simply fails.
bool isInside(const QWidget *widget, const QWidget *ancestor)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, between initTestCase and
// cleanupTestCase. That order matters where a test looks at untouched widgets, since nothing is
// rebuilt from one test to the next.
class TestTabLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    // A slot ending in _data fills the table for the slot of the same name, which then runs once
    // per row.
    void namedControls_data();
    void namedControls();
    void menus_data();
    void menus();
    void contextMenusOpen_data();
    void contextMenusOpen();
    void visibility_data();
    void visibility();
    void colours_data();
    void colours();
    void scanFieldsTakeOneBarcode_data();
    void scanFieldsTakeOneBarcode();
    void sellingDirections();
    void closingButtonsShareOnePlace();
    void lockPanel_data();
    void lockPanel();
    void lockPanelKeepsTheKeyboardOut();
    void settingsTables();
    void innerTabs_data();
    void innerTabs();
    void availabilityCharts_data();
    void availabilityCharts();
    void salesCharts();
    void bottomBarOrder();
    void noticeWindow();
    void controlsFitTheirTab_data();
    void controlsFitTheirTab();

private:
    // An unknown key gives a null pointer, and the tests use the result without checking it. A
    // data row must therefore use one of the eight keys that initTestCase puts in the map.
    QWidget *tabWidget(const QString &key) const { return m_tabs.value(key); }

    // The objects from here to the firewall go into the constructor of AppContext. They are
    // declared before the context, so they are destroyed after it.
    TempFolders m_folders;
    RecordingMessenger m_messenger;
    RecordingSounds m_sounds;
    Clock m_clock;
    QtLinePrinter m_printer;
    RecordingFirewall m_firewall;
    // Held by pointer so that it can be built in initTestCase and dropped in cleanupTestCase, once
    // the widgets are gone.
    std::unique_ptr<AppContext> m_context;
    // Points into the context and does not own; valid only as long as m_context is set.
    AgencyData *m_data = nullptr;
    // Owns the pages: cleanupTestCase deletes whatever is in this map. A page added to the fixture
    // has to be inserted here or it is never deleted.
    QMap<QString, QWidget *> m_tabs;
    // This and the typed pointers below name the same objects as the map, for tests that need one
    // particular page. They own nothing and are valid until cleanupTestCase.
    AgencyTab *m_agency = nullptr;
    OpenPacksTab *m_open = nullptr;
    ClosedPacksTab *m_closed = nullptr;
    HistoryTab *m_history = nullptr;
    StatisticsTab *m_statistics = nullptr;
    SettingsTab *m_settings = nullptr;
    BottomBar *m_bottom = nullptr;
    NoticeWindow *m_notice = nullptr;
};

// A failed check in here stops the whole run: Qt Test skips the test functions when initTestCase
// fails.
void TestTabLayout::initTestCase()
{
    // The context comes first because the tabs below are constructed from its services and tables.
    m_context = std::make_unique<AppContext>(m_folders.config(), m_messenger, m_sounds, m_clock, m_printer,
                                             m_firewall);
    m_data = &m_context->data;
    AppContext &c = *m_context;
    // The pages get no parent, so each is a window of its own. That is why they are sized, shown
    // and deleted by hand.
    m_agency = new AgencyTab(m_data->agencySnapshot, c.counting, c.session, c.messenger);
    m_open = new OpenPacksTab(c.counting, m_data->openPacks, c.session, c.messenger, c.sounds, QString());
    m_closed = new ClosedPacksTab(c.receptions, c.closedPackActions, m_data->closedPacks, c.session,
                                  c.messenger, c.sounds);
    m_history = new HistoryTab(c.historyEditing, m_data->salesHistory, m_data->receptionHistory,
                               m_data->shiftTill, m_data->corrections, c.messenger);
    m_statistics = new StatisticsTab(m_data->shiftStatistics, m_data->salesHistory, m_data->historyWork,
                                     m_data->agencySnapshot, m_data->availabilityWork, c.messenger);
    m_settings
        = new SettingsTab(c.settingsEditing, c.receptions, c.mailReports, m_data->settingsTable, *m_data,
                          c.session, c.store, c.catalogueDownload, c.messenger, c.sounds, c.firewall);
    // These keys are the values of the "tab" column in the data tables.
    m_tabs = { { u"agency"_s, m_agency },         { u"open"_s, m_open },
               { u"closed"_s, m_closed },         { u"history"_s, m_history },
               { u"statistics"_s, m_statistics }, { u"settings"_s, m_settings } };
    for (QWidget *page : std::as_const(m_tabs)) {
        // Sized before it is shown, so the first layout already works with the page area of the
        // main window. controlsFitTheirTab later checks that the page kept this size.
        page->resize(PageSize);
        page->show();
        // The geometry tests need finished layouts, so the page must really be on screen before
        // any of them runs.
        QVERIFY(QTest::qWaitForWindowExposed(page));
    }
    m_bottom = new BottomBar;
    // As high as the bar itself asks for; bottomBarOrder then checks that every field fits in that
    // height.
    m_bottom->resize(999, m_bottom->sizeHint().height());
    m_bottom->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_bottom));
    // Inserted after the loop, which would otherwise have given the bar the size of a tab page.
    m_tabs.insert(u"bottom"_s, m_bottom);
    // The notice window stays hidden until a notice is shown.
    m_notice = new NoticeWindow;
    // Also kept out of the loop, which would have shown it. Being in the map, it can be looked up
    // by key and is deleted with the rest.
    m_tabs.insert(u"notice"_s, m_notice);
}

void TestTabLayout::cleanupTestCase()
{
    // The widgets go before the context, because they were constructed from parts of it and must
    // not outlive them.
    qDeleteAll(m_tabs);
    // The map still holds the deleted pointers at this point; emptying it keeps a later lookup
    // from returning one.
    m_tabs.clear();
    m_context.reset();
    m_data = nullptr;
}

// Each row asks for a control by tab, object name and class, and can also ask for the value of one
// property. A control with several properties to check has a row for each, as Edit1 has three.
void TestTabLayout::namedControls_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");

    // An empty property name, the default, means that existence and class are enough. The property
    // is part of the row's name, which keeps several rows of one control apart in the output, for
    // example "open Edit1 text" and "open Edit1 maxLength".
    auto row = [](const char *tabKey, const QString &name, const char *className, const char *property = "",
                  const QVariant &value = {}) {
        QTest::addRow("%s %s %s", tabKey, qPrintable(name), property)
            << QString::fromLatin1(tabKey) << name << QString::fromLatin1(className)
            << QString::fromLatin1(property) << value;
    };

    row("agency", u"olagrid"_s, "GridView");
    // The spaces at both ends belong to the title: the strings are compared exactly.
    row("agency", u"RadioGroup2"_s, "QGroupBox", "title", u" ΠΡΑΚΤΟΡΕΙΟ ΓΙΑ ΠΑΡΑΚΟΛΟΥΘΗΣΗ "_s);
    // A button group is a QObject but no widget, which is why namedControls searches for QObject
    // children.
    row("agency", u"RadioGroup2Buttons"_s, "QButtonGroup");
    row("agency", u"Button21"_s, "QPushButton", "text", u"ΕΚΤΥΠΩΣΗ ΑΝΑΦΟΡΑΣ"_s);

    row("open", u"Edit1"_s, "QLineEdit", "placeholderText", u"ΚΛΙΚ ΕΔΩ ΓΙΑ ΕΝΕΡΓΟΠΟΙΗΣΗ ΤΟΥ ΣΚΑΝΕΡ."_s);
    // The invitation must be placeholder text and not content. A null QString compares equal to an
    // empty one, so this row asks only that the field holds nothing.
    row("open", u"Edit1"_s, "QLineEdit", "text", QString());
    row("open", u"Edit1"_s, "QLineEdit", "maxLength", 16);
    row("open", u"skratsgrid"_s, "GridView");
    row("open", u"RADIOGROUP1"_s, "QGroupBox", "title", u" ΠΟΥΛΑΩ ΣΚΡΑΤΣ ΑΠΟ"_s);
    row("open", u"RADIOGROUP1Buttons"_s, "QButtonGroup");
    row("open", u"Label12"_s, "QLabel", "text", u"* ΠΡΟΣΟΧΗ ΤΑ ΡΕΤΑΛΙΑ ΤΑ ΣΚΑΝΑΡΟΥΜΕ ΠΑΝΤΑ ΣΤΟ ΤΕΛΟΣ."_s);
    row("open", u"Label11"_s, "QLabel", "text", u"---->"_s);
    row("open", u"Button3"_s, "QPushButton", "text", u"ΚΑΘΑΡΙΣΜΟΣ ΓΙΑ ΝΕΑ ΜΕΤΡΗΣΗ"_s);
    row("open", u"LMDButton1"_s, "QPushButton", "text", u"ΚΑΤΑΧΩΡΗΣΗ ΠΩΛΗΣΕΩΝ"_s);
    // This button is present from the start but hidden; visibility_data has the matching row.
    row("open", u"button7"_s, "QPushButton", "text", u"ΠΡΩΤΗ ΚΑΤΑΧΩΡΗΣΗ"_s);
    row("open", u"PopupMenu1"_s, "QMenu");
    row("open", u"PopupMenu6"_s, "QMenu");

    row("closed", u"Edit2"_s, "QLineEdit", "placeholderText",
        u"ΚΑΝΤΕ ΚΛΙΚ ΕΔΩ ΓΙΑ ΚΑΤΑΧΩΡΗΣΗ ΝΕΑΣ ΠΑΡΑΛΑΒΗΣ."_s);
    row("closed", u"Edit2"_s, "QLineEdit", "maxLength", 16);
    row("closed", u"kleistagrid"_s, "GridView");
    row("closed", u"Edit15"_s, "QLineEdit", "placeholderText",
        u"ΚΑΝΤΕ ΚΛΙΚ ΕΔΩ ΚΑΙ ΤΣΕΚΑΡΕΤΕ ΤΑ ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ."_s);
    row("closed", u"Edit15"_s, "QLineEdit", "maxLength", 16);
    row("closed", u"Edit12"_s, "QLineEdit");
    row("closed", u"PopupMenu2"_s, "QMenu");

    row("history", u"istorikogrid"_s, "GridView");
    row("history", u"paralavigrid"_s, "GridView");
    row("history", u"PopupMenu3"_s, "QMenu");
    row("history", u"PopupMenu5"_s, "QMenu");

    // The third page, the daily sales, is the one the statistics open on.
    row("statistics", u"LMDPageControl3"_s, "QTabWidget", "currentIndex", 2);
    row("statistics", u"PageControl1"_s, "QTabWidget", "currentIndex", 0);
    row("statistics", u"Chart1"_s, "QChartView");
    row("statistics", u"Chart2"_s, "QChartView");

    row("settings", u"DATAGRID"_s, "GridView");
    row("settings", u"Edit9"_s, "QLineEdit");
    row("settings", u"Edit10"_s, "QLineEdit");
    row("settings", u"Edit11"_s, "QLineEdit");
    row("settings", u"ComboBox1"_s, "QComboBox", "currentText", u"ΟΧΙ"_s);
    // NEOY and the first K of KΩΔΙΚΟΥ are Latin letters.
    row("settings", u"Button6"_s, "QPushButton", "text",
        QString(u"ΚΑΤΑΧΩΡΗΣΗ "_s + QLatin1String("NEOY K") + u"ΩΔΙΚΟΥ (ΧΕΙΡΟΚΙΝΗΤΑ)"_s));
    row("settings", u"Button1"_s, "QPushButton", "text", u"ΕΝΗΜΕΡΩΣΗ ΚΩΔΙΚΩΝ ΑΠΟ ΙΝΤΕΡΝΕΤ (ΑΥΤΟΜΑΤΑ)"_s);
    row("settings", u"Edit14"_s, "QLineEdit", "readOnly", true);
    row("settings", u"PopupMenu4"_s, "QMenu");
    row("settings", u"grido"_s, "GridView");
    row("settings", u"Button25"_s, "QPushButton", "text", u"ΣΩΣΙΜΟ ΔΕΔΟΜΕΝΑ"_s);
    row("settings", u"Button9"_s, "QPushButton", "text", u"ΑΡΧΙΚΟΠΟΙΗΣΗ ΔΙΑΓΡΑΦΗ ΟΛΩΝ"_s);
    row("settings", u"Button29"_s, "QPushButton", "text", u"FireWall (Run App As Admin)"_s);
    row("settings", u"Button26"_s, "QPushButton", "text", u"ΣΤΕΙΛΕ ΚΩΔΙΚΟ ΣΤΟ ΕΜΑΙΛ"_s);
    row("settings", u"Button27"_s, "QPushButton", "text", u"ΠΑΡΑΓΓΕΛΙΑ ΣΚΡΑΤΣ"_s);
    // A plain QFrame paints its window colour only with this flag set. Without it the yellow that
    // colours_data expects would be in the palette but not on the screen.
    row("settings", u"Panel2"_s, "QFrame", "autoFillBackground", true);
    // Enum values are passed as int, since the property is read back under its own enum type;
    // namedControls compares such rows as numbers.
    row("settings", u"Edit6"_s, "QLineEdit", "echoMode", int(QLineEdit::Password));
    // The comparison is exact, so both flags of AlignCenter, horizontal and vertical, must be set
    // and no other.
    row("settings", u"Edit6"_s, "QLineEdit", "alignment", int(Qt::AlignCenter));

    // Here the name belongs to the page itself and not to a child, as for TForm2 below;
    // namedControls handles that case separately.
    row("bottom", u"GridPanel1"_s, "BottomBar");
    row("bottom", u"Edit3"_s, "QLineEdit", "readOnly", true);
    row("bottom", u"Edit4"_s, "QLineEdit", "readOnly", true);
    row("bottom", u"Edit5"_s, "QLineEdit", "readOnly", true);
    // Before any count has been recorded the memo shows a zero, not an empty line.
    row("bottom", u"ledit6"_s, "QPlainTextEdit", "plainText", u"0"_s);
    row("bottom", u"ledit6"_s, "QPlainTextEdit", "readOnly", true);
    row("bottom", u"Edit7"_s, "QLineEdit", "readOnly", true);

    row("notice", u"TForm2"_s, "NoticeWindow", "windowTitle", u"ΕΝΗΜΕΡΩΣΗ"_s);
    row("notice", u"Memo1"_s, "QPlainTextEdit", "readOnly", true);
}

// Finds the control, checks its class, makes sure the name is unique in the page, and last
// compares the property if the row has one.
void TestTabLayout::namedControls()
{
    QFETCH(QString, tab);
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, property);
    QFETCH(QVariant, value);

    QWidget *page = tabWidget(tab);
    // findChild() looks only at descendants, so the page's own name has to be tried first.
    QObject *control = page->objectName() == name ? page : page->findChild<QObject *>(name);
    QVERIFY2(control, qPrintable(u"no control named "_s + name));
    // inherits() also accepts a subclass, so a control may be replaced by a more special one
    // without changing its row.
    QVERIFY2(control->inherits(className.toLatin1().constData()),
             qPrintable(name + u" is a "_s + QString::fromLatin1(control->metaObject()->className())));
    // The name must occur exactly once, counting the page itself. With a duplicate, findChild()
    // would return one of the two and the other tests could be looking at the wrong control.
    QCOMPARE(page->findChildren<QObject *>(name).size() + (page->objectName() == name ? 1 : 0), 1);
    if (property.isEmpty())
        return;
    const QVariant actual = control->property(property.toLatin1().constData());
    // Reading a property that does not exist gives an invalid QVariant. Checking this first makes
    // a misspelt property name fail with a clear message.
    QVERIFY2(actual.isValid(), qPrintable(u"no property "_s + property));
    // An enum or flag property does not come back as an int variant, so comparing the variants
    // directly could fail on the type alone. With an int expected, both sides are turned into
    // numbers: QLineEdit::Password is compared as 2.
    if (value.typeId() == QMetaType::Int)
        QCOMPARE(actual.toInt(), value.toInt());
    else
        QCOMPARE(actual, value);
}

// The entries are written in the form menuEntries() produces and in menu order. Separators are
// listed by name too, so one that is moved, added or lost fails the test.
void TestTabLayout::menus_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("open packs") << u"open"_s << u"PopupMenu1"_s
                                << QStringList { u"N2:ΔΙΑΓΡΑΦΗ ΕΠΙΛΕΓΜΕΝΟ"_s, u"N12:-"_s,
                                                 u"N13:ΠΑΡΑΛΑΒΗ ΜΙΣΟ ΠΑΚΕΤΟ"_s, u"N5:-"_s,
                                                 u"N3:ΕΞΟΔΟΣ ΑΠΟ ΜΕΝΟΥ"_s };
    QTest::newRow("clearing button") << u"open"_s << u"PopupMenu6"_s
                                     << QStringList { u"N21:ΑΝΑΙΡΕΣΗ ΚΑΘΑΡΙΣΜΟΣ"_s, u"N22:ΕΞΟΔΟΣ"_s };
    // N11 is listed although it is never shown, because the list is taken from all actions of the
    // menu, visible or not.
    QTest::newRow("closed packs") << u"closed"_s << u"PopupMenu2"_s
                                  << QStringList { u"N4:ΑΛΛΑΓΗ ΗΜΕΡΟΜΗΝΙΑΣ"_s,
                                                   u"N11:ΠΑΡΑΛΑΒΗ ΜΙΣΟ ΠΑΚΕΤΟ"_s,
                                                   u"N8:-"_s,
                                                   u"N7:ΠΩΛΗΣΗ ΟΛΟΚΛΗΡΟ ΠΑΚΕΤΟ"_s,
                                                   u"N14:ΕΠΙΣΤΡΟΦΗ ΠΑΚΕΤΟ ΟΠΑΠ"_s,
                                                   u"N16:-"_s,
                                                   u"N15:ΠΑΚΕΤΟ ΣΤΟΝ ΑΥΤΟΜΑΤΟ ΠΩΛΗΤΗ"_s,
                                                   u"N1:-"_s,
                                                   u"N10:ΣΩΣΙΜΟ ΔΕΔΟΜΕΝΩΝ"_s,
                                                   u"kleistagridExport:ΕΞΑΓΩΓΗ"_s,
                                                   u"N6:-"_s,
                                                   u"N9:ΕΞΟΔΟΣ"_s };
    // The save item opens with a Latin capital A.
    QTest::newRow("sales history") << u"history"_s << u"PopupMenu3"_s
                                   << QStringList { u"A1:"_s + QLatin1Char('A') + u"ΠΟΘΗΚΕΥΣΗ"_s, u"N18:-"_s,
                                                    u"N19:ΔΙΑΓΡΑΦΗ ΙΣΤΟΡΙΚΟΥ"_s,
                                                    u"istorikogridExportSeparator:-"_s,
                                                    u"istorikogridExport:ΕΞΑΓΩΓΗ"_s };
    // The export entry and its separator carry the name of the grid they belong to, and follow the
    // menu's own entries.
    QTest::newRow("reception history")
        << u"history"_s << u"PopupMenu5"_s
        << QStringList { u"N20:ΔΙΑΓΡΑΦΗ ΠΟΥΛΗΜΕΝΑ ΠΑΚΕΤΑ"_s, u"paralavigridExportSeparator:-"_s,
                         u"paralavigridExport:ΕΞΑΓΩΓΗ"_s };
    QTest::newRow("agency snapshot") << u"agency"_s << u"olagridMenu"_s
                                     << QStringList { u"olagridExport:ΕΞΑΓΩΓΗ"_s };
    QTest::newRow("statistics export button")
        << u"statistics"_s << u"exportMenu"_s
        << QStringList { u"chartExport:ΓΡΑΦΗΜΑ ΣΕ PDF Ή PNG"_s,
                         u"statistikagridExport:ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ ΣΕ CSV Ή EXCEL"_s };
    QTest::newRow("catalogue") << u"settings"_s << u"PopupMenu4"_s << QStringList { u"N17:ΔΙΑΓΡΑΦΗ"_s };
}

void TestTabLayout::menus()
{
    QFETCH(QString, tab);
    QFETCH(QString, menu);
    QFETCH(QStringList, entries);

    const auto *popup = tabWidget(tab)->findChild<QMenu *>(menu);
    QVERIFY(popup);
    QCOMPARE(menuEntries(popup), entries);
    // Only "ΠΑΡΑΛΑΒΗ ΜΙΣΟ ΠΑΚΕΤΟ" of the closed packs is never shown; the handlers come later.
    for (const QAction *action : popup->actions()) {
        // One comparison covers both cases: for N11 the right side is false, so it must be hidden;
        // for every other action it is true, so it must be visible. This is the action's own flag
        // and does not depend on the menu being open.
        QCOMPARE(action->isVisible(), action->objectName() != u"N11"_s);
        QVERIFY2(!action->isCheckable(), qPrintable(action->objectName()));
    }
}

// Pairs each widget with the menu it opens. The widget and the menu must be in the same tab, as
// both are looked up there.
void TestTabLayout::contextMenusOpen_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("menu");

    QTest::newRow("skratsgrid") << u"open"_s << u"skratsgrid"_s << u"PopupMenu1"_s;
    QTest::newRow("Button3") << u"open"_s << u"Button3"_s << u"PopupMenu6"_s;
    QTest::newRow("kleistagrid") << u"closed"_s << u"kleistagrid"_s << u"PopupMenu2"_s;
    QTest::newRow("istorikogrid") << u"history"_s << u"istorikogrid"_s << u"PopupMenu3"_s;
    QTest::newRow("paralavigrid") << u"history"_s << u"paralavigrid"_s << u"PopupMenu5"_s;
    QTest::newRow("DATAGRID") << u"settings"_s << u"DATAGRID"_s << u"PopupMenu4"_s;
}

// Sends the signal itself in place of a right click, which tests the connection from widget to
// menu without depending on mouse events.
void TestTabLayout::contextMenusOpen()
{
    QFETCH(QString, tab);
    QFETCH(QString, widget);
    QFETCH(QString, menu);

    auto *owner = tabWidget(tab)->findChild<QWidget *>(widget);
    auto *popup = tabWidget(tab)->findChild<QMenu *>(menu);
    QVERIFY(owner && popup);
    // Only with this policy does Qt turn a right click into the signal emitted below. Without the
    // check, the test could pass for a widget whose menu the operator cannot open.
    QCOMPARE(owner->contextMenuPolicy(), Qt::CustomContextMenu);
    QVERIFY(!popup->isVisible());
    // The handler has to return with the menu open. One that ran the menu with exec() would hold
    // the test at this line until the menu was closed.
    emit owner->customContextMenuRequested(QPoint(5, 5));
    QTRY_VERIFY(popup->isVisible());
    // An open popup takes the mouse and keyboard for itself, so it must be gone before the next
    // row.
    popup->hide();
}

// Whether each control is shown on a freshly built tab. LMDButton1 and button7 have opposite
// values because they occupy the same place.
void TestTabLayout::visibility_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shown");

    QTest::newRow("RadioGroup2") << u"agency"_s << u"RadioGroup2"_s << false;
    QTest::newRow("olagrid") << u"agency"_s << u"olagrid"_s << true;
    QTest::newRow("Button21") << u"agency"_s << u"Button21"_s << true;
    QTest::newRow("Edit1") << u"open"_s << u"Edit1"_s << true;
    QTest::newRow("LMDButton1") << u"open"_s << u"LMDButton1"_s << true;
    QTest::newRow("button7") << u"open"_s << u"button7"_s << false;
    QTest::newRow("Label11") << u"open"_s << u"Label11"_s << true;
    QTest::newRow("Edit2") << u"closed"_s << u"Edit2"_s << true;
    QTest::newRow("Edit15") << u"closed"_s << u"Edit15"_s << true;
    QTest::newRow("Edit12") << u"closed"_s << u"Edit12"_s << false;
    QTest::newRow("Panel2") << u"settings"_s << u"Panel2"_s << true;
    QTest::newRow("Edit6") << u"settings"_s << u"Edit6"_s << true;
}

void TestTabLayout::visibility()
{
    QFETCH(QString, tab);
    QFETCH(QString, name);
    QFETCH(bool, shown);

    QWidget *page = tabWidget(tab);
    const auto *control = page->findChild<QWidget *>(name);
    QVERIFY(control);
    // isVisibleTo() asks whether the control would be seen if the page were, so only the control
    // and the parents between it and the page count, not the state of the page's window.
    QCOMPARE(control->isVisibleTo(page), shown);
}

// The role tells where the colour must be set: Base is the background of the text fields, Window
// that of the panel and the group box. It travels as an int and is cast back in the test.
void TestTabLayout::colours_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("Edit1 red") << u"open"_s << u"Edit1"_s << int(QPalette::Base) << QColor(Qt::red);
    QTest::newRow("Edit2 red") << u"closed"_s << u"Edit2"_s << int(QPalette::Base) << QColor(Qt::red);
    QTest::newRow("Edit15 teal") << u"closed"_s << u"Edit15"_s << int(QPalette::Base) << QColor(0, 128, 128);
    QTest::newRow("Edit7 yellow") << u"bottom"_s << u"Edit7"_s << int(QPalette::Base) << QColor(Qt::yellow);
    QTest::newRow("Panel2 yellow") << u"settings"_s << u"Panel2"_s << int(QPalette::Window)
                                   << QColor(Qt::yellow);
    QTest::newRow("RadioGroup2 yellow")
        << u"agency"_s << u"RadioGroup2"_s << int(QPalette::Window) << QColor(Qt::yellow);
    QTest::newRow("Memo1 money green")
        << u"notice"_s << u"Memo1"_s << int(QPalette::Base) << QColor(0xc0, 0xdc, 0xc0);
}

void TestTabLayout::colours()
{
    QFETCH(QString, tab);
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QColor, colour);

    const auto *control = tabWidget(tab)->findChild<QWidget *>(name);
    QVERIFY(control);
    // QWidget::palette() answers for the widget's present state, and with several windows open at
    // most one is active. The colour must therefore hold in the inactive group too, not just in
    // the active one.
    QCOMPARE(control->palette().color(QPalette::ColorRole(role)), colour);
}

void TestTabLayout::scanFieldsTakeOneBarcode_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("name");

    QTest::newRow("Edit1") << u"open"_s << u"Edit1"_s;
    QTest::newRow("Edit2") << u"closed"_s << u"Edit2"_s;
    QTest::newRow("Edit15") << u"closed"_s << u"Edit15"_s;
}

// Checks that a scan field stops at the length of one barcode and that its invitation is still
// there once the field is empty again.
void TestTabLayout::scanFieldsTakeOneBarcode()
{
    QFETCH(QString, tab);
    QFETCH(QString, name);

    auto *field = tabWidget(tab)->findChild<QLineEdit *>(name);
    QVERIFY(field);
    const QString invitation = field->placeholderText();
    // The invitation is longer than the 16 characters the field accepts, so it can only be shown
    // whole as placeholder text; set as the text it would be cut.
    QVERIFY(invitation.size() > 16);
    // Masked with the horizontal flag, since the vertical part of the alignment does not matter
    // here.
    QCOMPARE(field->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    QVERIFY(field->font().bold());

    // Twenty digits are typed and the first sixteen stay; the final 6789 is dropped.
    QTest::keyClicks(field, u"01234567890123456789"_s);
    QCOMPARE(field->text(), u"0123456789012345"_s);
    // The field is shared with the other tests and has to be left empty.
    field->clear();
    // The invitation is not touched by typing and clearing.
    QCOMPARE(field->placeholderText(), invitation);
}

// Each radio button must have the id that matches its place in the caption list, 0 to 2, and the
// three must stand in one row in that order.
void TestTabLayout::sellingDirections()
{
    const QButtonGroup *group = child<QButtonGroup>(m_open, u"RADIOGROUP1Buttons"_s);
    const QStringList captions { u"ΤΕΛΟΣ ΠΡΟΣ 000"_s, u"000 ΠΡΟΣ ΤΕΛΟΣ"_s, u"ΡΕΤΑΛΙΑ"_s };
    QCOMPARE(group->buttons().size(), captions.size());
    QVERIFY(group->exclusive());
    // Negative means no button has been measured yet; the first one sets the height that the
    // others must match.
    int top = -1;
    // Despite its name this holds the right edge of the button before, so the check on the left
    // edge also rules out overlapping.
    int previousLeft = -1;
    for (int id = 0; id < captions.size(); ++id) {
        // button() returns null for an id that was not assigned, so gaps in the numbering fail at
        // the next line.
        const QAbstractButton *radio = group->button(id);
        QVERIFY2(radio, qPrintable(QString::number(id)));
        QVERIFY(radio->inherits("QRadioButton"));
        QCOMPARE(radio->text(), captions[id]);
        QVERIFY(isInside(radio, child<QGroupBox>(m_open, u"RADIOGROUP1"_s)));
        // One row, left to right in id order.
        const QRect r = rectInTab(radio, m_open);
        if (top < 0)
            top = r.top();
        QCOMPARE(r.top(), top);
        QVERIFY(r.left() > previousLeft);
        previousLeft = r.right();
    }
    // The first direction is selected on a new tab, so the group is never without a choice.
    QCOMPARE(group->checkedId(), 0);
}

// LMDButton1 and button7 lie on top of each other and only one is meant to be seen. Checks their
// common place, the arrow beside them, which one takes a click, and that hiding them leaves the
// rest of the row where it was.
void TestTabLayout::closingButtonsShareOnePlace()
{
    QCOMPARE(child<QPushButton>(m_open, u"button7"_s)->geometry(),
             child<QPushButton>(m_open, u"LMDButton1"_s)->geometry());
    QVERIFY(child<QPushButton>(m_open, u"LMDButton1"_s)->width()
            >= child<QPushButton>(m_open, u"LMDButton1"_s)->sizeHint().width());

    // The closing button sits at the bottom right, with the arrow pointing at it from the left.
    const QRect closing = rectInTab(child<QPushButton>(m_open, u"LMDButton1"_s), m_open);
    const QRect arrow = rectInTab(child<QLabel>(m_open, u"Label11"_s), m_open);
    const QRect grid = rectInTab(child<GridView>(m_open, u"skratsgrid"_s), m_open);
    QVERIFY(closing.top() > grid.bottom());
    // Less than 30 pixels from the right edge: on a page 990 wide, the button's right side must be
    // beyond 960.
    QVERIFY(closing.right() > m_open->width() - 30);
    QVERIFY(arrow.right() < closing.left());
    // The vertical spans of arrow and button must overlap. An arrow from 590 to 605 beside a
    // button from 585 to 610 passes; one that ends at 585 does not.
    QVERIFY(arrow.bottom() > closing.top() && arrow.top() < closing.bottom());
    QVERIFY(rectInTab(child<QPushButton>(m_open, u"Button3"_s), m_open).right() < arrow.left());

    // While the first registration is due, its button is the one the operator can press.
    child<QPushButton>(m_open, u"button7"_s)->show();
    const QPoint centre = closing.center();
    // childAt() returns the child in front at that point. Both buttons are visible now, so this
    // proves that button7 lies over LMDButton1.
    QCOMPARE(m_open->childAt(centre), child<QPushButton>(m_open, u"button7"_s));
    child<QPushButton>(m_open, u"button7"_s)->hide();
    // childAt() skips hidden children, so the point now reaches the button underneath.
    QCOMPARE(m_open->childAt(centre), child<QPushButton>(m_open, u"LMDButton1"_s));
    // Hiding the arrow or the closing buttons does not move the others.
    const QRect clearing = child<QPushButton>(m_open, u"Button3"_s)->geometry();
    child<QLabel>(m_open, u"Label11"_s)->hide();
    child<QPushButton>(m_open, u"LMDButton1"_s)->hide();
    // Hiding a widget only queues the new layout. Delivering the request here makes the layout run
    // before the comparison, which would otherwise look at the old positions and prove nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(child<QPushButton>(m_open, u"Button3"_s)->geometry(), clearing);
    QCOMPARE(child<QPushButton>(m_open, u"LMDButton1"_s)->geometry(),
             child<QPushButton>(m_open, u"button7"_s)->geometry());
    // The later tests use the same tab and expect the arrow and the closing button in view.
    child<QLabel>(m_open, u"Label11"_s)->show();
    child<QPushButton>(m_open, u"LMDButton1"_s)->show();
}

// The four covered controls must lie entirely under the lock panel; the others must not touch it
// at all. The covered ones are the same four whose enabled state lockPanelKeepsTheKeyboardOut
// follows.
void TestTabLayout::lockPanel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("covered");

    QTest::newRow("grido") << u"grido"_s << true;
    QTest::newRow("Button25") << u"Button25"_s << true;
    QTest::newRow("Button9") << u"Button9"_s << true;
    QTest::newRow("Button29") << u"Button29"_s << true;
    QTest::newRow("DATAGRID") << u"DATAGRID"_s << false;
    QTest::newRow("Edit9") << u"Edit9"_s << false;
    QTest::newRow("Edit10") << u"Edit10"_s << false;
    QTest::newRow("Edit11") << u"Edit11"_s << false;
    QTest::newRow("ComboBox1") << u"ComboBox1"_s << false;
    QTest::newRow("Button6") << u"Button6"_s << false;
    QTest::newRow("Button1") << u"Button1"_s << false;
    QTest::newRow("Edit14") << u"Edit14"_s << false;
    QTest::newRow("Button26") << u"Button26"_s << false;
    QTest::newRow("Button27") << u"Button27"_s << false;
}

void TestTabLayout::lockPanel()
{
    QFETCH(QString, name);
    QFETCH(bool, covered);

    const QFrame *panel = child<QFrame>(m_settings, u"Panel2"_s);
    const QRect lock = rectInTab(panel, m_settings);
    const auto *control = m_settings->findChild<QWidget *>(name);
    QVERIFY(control);
    // Being covered is not being hidden: a control behind the panel still counts as visible, so
    // stacking has to be tested separately below.
    QVERIFY(control->isVisibleTo(m_settings));
    const QRect r = rectInTab(control, m_settings);
    if (covered) {
        QVERIFY2(lock.contains(r), qPrintable(name));
        // The panel is in front: a click in the middle of the control reaches the panel.
        QVERIFY(isInside(m_settings->childAt(r.center()), child<QFrame>(m_settings, u"Panel2"_s)));
    } else {
        // Not even a partial overlap is allowed, which is stricter than the opposite of the case
        // above.
        QVERIFY2(!lock.intersects(r), qPrintable(name));
        // childAt() goes down to the innermost child, which in a grid is its viewport and not the
        // grid, so the result is tested for being inside the control.
        QVERIFY(isInside(m_settings->childAt(r.center()), control));
    }
}

// Lying under the panel stops only the mouse; Tab could still move the focus to a covered control.
// The panel must therefore also disable what it covers while it is shown, and enable it again when
// hidden.
void TestTabLayout::lockPanelKeepsTheKeyboardOut()
{
    QCOMPARE(child<QFrame>(m_settings, u"Panel2"_s)->height(), 431);
    const QList<QWidget *> locked { child<GridView>(m_settings, u"grido"_s),
                                    child<QPushButton>(m_settings, u"Button25"_s),
                                    child<QPushButton>(m_settings, u"Button9"_s),
                                    child<QPushButton>(m_settings, u"Button29"_s) };
    // Edit6 lies on the panel itself but belongs here: it must stay enabled while the panel is
    // shown, or nothing could be typed in it.
    const QList<QWidget *> outside {
        child<GridView>(m_settings, u"DATAGRID"_s),    child<QLineEdit>(m_settings, u"Edit9"_s),
        child<QPushButton>(m_settings, u"Button6"_s),  child<QPushButton>(m_settings, u"Button1"_s),
        child<QPushButton>(m_settings, u"Button26"_s), child<QPushButton>(m_settings, u"Button27"_s),
        child<QLineEdit>(m_settings, u"Edit6"_s)
    };
    // Collects the states in a list, so that a failed comparison names the index of the widget
    // that differs.
    auto enabled = [](const QList<QWidget *> &widgets) {
        QList<bool> states;
        for (const QWidget *w : widgets)
            states << w->isEnabled();
        return states;
    };
    const QList<bool> allOn(locked.size(), true);
    const QList<bool> allOff(locked.size(), false);
    // The panel is in view on a new tab, so the lock must already hold without any show or hide.
    QCOMPARE(enabled(locked), allOff);
    QCOMPARE(enabled(outside), QList<bool>(outside.size(), true));

    // Hiding and showing the panel is all it takes; the test calls nothing else to release or
    // restore the lock.
    child<QFrame>(m_settings, u"Panel2"_s)->hide();
    QCOMPARE(enabled(locked), allOn);
    child<QFrame>(m_settings, u"Panel2"_s)->show();
    QCOMPARE(enabled(locked), allOff);

    // A button switched off on its own stays off when the panel goes.
    child<QPushButton>(m_settings, u"Button9"_s)->setEnabled(false);
    // Button9 was switched off by itself while the panel was already blocking it. Hiding the panel
    // must lift only the panel's own block, so simply enabling all four controls here would be
    // wrong.
    child<QFrame>(m_settings, u"Panel2"_s)->hide();
    QVERIFY(!child<QPushButton>(m_settings, u"Button9"_s)->isEnabled());
    QVERIFY(child<QPushButton>(m_settings, u"Button25"_s)->isEnabled());
    // Removes the button's own block before the panel returns, so that the tab is left as it was
    // found, locked by the panel alone.
    child<QPushButton>(m_settings, u"Button9"_s)->setEnabled(true);
    child<QFrame>(m_settings, u"Panel2"_s)->show();
    QCOMPARE(enabled(locked), allOff);
}

// Checks which cells of the two tables can be edited, the choices of the combo box, and the place
// of the captions around the entry fields.
void TestTabLayout::settingsTables()
{
    const TableModel *settings = child<GridView>(m_settings, u"grido"_s)->tableModel();
    QVERIFY(!settings->hasHeaderRow());
    // In the settings table the first column is read-only and the second takes the values.
    QVERIFY(!(settings->flags(settings->index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(settings->flags(settings->index(0, 1)) & Qt::ItemIsEditable);

    const TableModel *catalogue = child<GridView>(m_settings, u"DATAGRID"_s)->tableModel();
    QVERIFY(catalogue->hasHeaderRow());
    for (int c = 0; c < catalogue->columnCount(); ++c)
        QVERIFY(!(catalogue->flags(catalogue->index(0, c)) & Qt::ItemIsEditable));
    // The catalogue is closed to editing twice: no cell has the editable flag, and the view starts
    // no editor.
    QCOMPARE(child<GridView>(m_settings, u"DATAGRID"_s)->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(child<GridView>(m_settings, u"DATAGRID"_s)->font().bold());

    QCOMPARE(child<QComboBox>(m_settings, u"ComboBox1"_s)->count(), 2);
    QCOMPARE(child<QComboBox>(m_settings, u"ComboBox1"_s)->itemText(0), u"ΟΧΙ"_s);
    QCOMPARE(child<QComboBox>(m_settings, u"ComboBox1"_s)->itemText(1), u"ΝΑΙ"_s);

    // Each entry field sits under its caption.
    const QList<QPair<QWidget *, QString>> entries {
        { child<QLineEdit>(m_settings, u"Edit9"_s), u"ΚΩΔΙΚΟΣ"_s },
        { child<QLineEdit>(m_settings, u"Edit10"_s), u"ΠΕΡΙΓΡΑΦΗ"_s },
        { child<QLineEdit>(m_settings, u"Edit11"_s), u"ΑΞΙΑ"_s },
        { child<QComboBox>(m_settings, u"ComboBox1"_s), u"ΣΑΚΟΥΛΑ"_s }
    };
    const QList<QLabel *> labels = m_settings->findChildren<QLabel *>();
    for (const auto &entry : entries) {
        const QWidget *field = entry.first;
        const QString &caption = entry.second;
        const QRect f = rectInTab(field, m_settings);
        // A label is the caption of a field if it has the text, ends less than 12 pixels above the
        // field, and starts no more than 2 pixels left of it and before its right edge. For a
        // field at x 100, y 50 and 80 wide, a label ending at y 45 and starting at x 98 to 178
        // passes.
        const auto found = std::find_if(labels.cbegin(), labels.cend(), [&](const QLabel *label) {
            const QRect l = rectInTab(label, m_settings);
            return label->text() == caption && l.bottom() < f.top() && f.top() - l.bottom() < 12
                && l.left() >= f.left() - 2 && l.left() < f.right();
        });
        QVERIFY2(found != labels.cend(), qPrintable(caption));
    }
    const QStringList texts = [&] {
        QStringList t;
        for (const QLabel *label : labels)
            t << label->text();
        return t;
    }();
    for (const QString &text : { u"ΣΥΝΟΛΟ ΚΩΔΙΚΩΝ ΣΚΡΑΤΣ"_s, u"0=ΟΧΙ ΚΑΙ 1=ΝΑΙ"_s, u"PassWord"_s,
                                 u"ΚΩΔΙΚΟΣ 6284 ΓΙΑ ΠΡΩΤΗ ΧΡΗΣΗ"_s })
        QVERIFY2(texts.contains(text), qPrintable(text));
    // The result is used below without comparing it to the end, which works because the loop above
    // has already failed the test if this text is missing. The same goes for the hint further
    // down.
    const auto red = std::find_if(labels.cbegin(), labels.cend(), [](const QLabel *label) {
        return label->text() == u"ΣΥΝΟΛΟ ΚΩΔΙΚΩΝ ΣΚΡΑΤΣ"_s;
    });
    // The label for the number of codes stands out in red, set through its palette.
    QCOMPARE((*red)->palette().color(QPalette::WindowText), QColor(Qt::red));

    // The password hint is under the field, both on the panel.
    const QRect password = rectInTab(child<QLineEdit>(m_settings, u"Edit6"_s), m_settings);
    QVERIFY(rectInTab(child<QFrame>(m_settings, u"Panel2"_s), m_settings).contains(password));
    const auto hint = std::find_if(labels.cbegin(), labels.cend(), [](const QLabel *label) {
        return label->text() == u"ΚΩΔΙΚΟΣ 6284 ΓΙΑ ΠΡΩΤΗ ΧΡΗΣΗ"_s;
    });
    QVERIFY(isInside(*hint, child<QFrame>(m_settings, u"Panel2"_s)));
    // Both rectangles are in the tab's coordinates, so the two can be compared whatever their
    // parents are.
    QVERIFY(rectInTab(*hint, m_settings).top() > password.bottom());
}

// Captions and contents run in parallel: entry i of each belongs to page i. The last column is the
// page the control opens on.
void TestTabLayout::innerTabs_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("contents");
    QTest::addColumn<int>("current");

    QTest::newRow("history") << u"history"_s << u"LMDPageControl2"_s
                             << QStringList { u"ΙΣΤΟΡΙΚΟ ΠΩΛΗΣΕΩΝ"_s, u"ΙΣΤΟΡΙΚΟ ΠΑΡΑΛΑΒΗΣ"_s,
                                              u"ΤΑΜΕΙΟ ΚΑΙ ΔΙΑΦΟΡΕΣ"_s, u"ΑΛΛΑΓΕΣ"_s }
                             << QStringList { u"istorikogrid"_s, u"paralavigrid"_s, u"tameiogrid"_s,
                                              u"allagesgrid"_s }
                             << 1;
    // The first page holds another tab control, PageControl1, which the next row checks in the
    // same way.
    QTest::newRow("statistics") << u"statistics"_s << u"LMDPageControl3"_s
                                << QStringList { u"ΔΙΑΘΕΣΙΜΟΤΗΤΑ"_s, u"ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ"_s,
                                                 u"ΠΩΛΗΣΕΙΣ ΓΕΝΙΚΟ"_s }
                                << QStringList { u"PageControl1"_s, u"Chart1"_s, u"Chart2"_s } << 2;
    QTest::newRow("availability") << u"statistics"_s << u"PageControl1"_s
                                  << QStringList { u"1 ΕΥΡΩ"_s, u"2 ΕΥΡΩ"_s,  u"3 ΕΥΡΩ"_s,
                                                   u"5 ΕΥΡΩ"_s, u"10 ΕΥΡΩ"_s, u"20 ΕΥΡΩ"_s }
                                  << QStringList { u"Chart3"_s, u"Chart4"_s, u"Chart5"_s,
                                                   u"Chart6"_s, u"Chart7"_s, u"Chart8"_s }
                                  << 0;
}

void TestTabLayout::innerTabs()
{
    QFETCH(QString, tab);
    QFETCH(QString, control);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, contents);
    QFETCH(int, current);

    const auto *tabs = tabWidget(tab)->findChild<QTabWidget *>(control);
    QVERIFY(tabs);
    // Comparing the number of pages first keeps the indexes into the caption list in range.
    QCOMPARE(tabs->count(), captions.size());
    for (int i = 0; i < tabs->count(); ++i) {
        QCOMPARE(tabs->tabText(i), captions[i]);
        const auto *content = tabWidget(tab)->findChild<QWidget *>(contents[i]);
        QVERIFY2(content, qPrintable(contents[i]));
        // The named content may be the page itself or lie deeper in it; isInside() accepts both.
        QVERIFY2(isInside(content, tabs->widget(i)), qPrintable(contents[i]));
    }
    // No test here changes the page of an inner tab, so this is still the one chosen when the tab
    // was built.
    QCOMPARE(tabs->currentIndex(), current);
}

// The series numbers do not follow the charts: the first chart has BarSeries6 and the next five
// have 1 to 5. The rows are named by euro value, so index 3 is the 5-euro chart.
void TestTabLayout::availabilityCharts_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("chart");
    QTest::addColumn<QString>("series");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("1") << 0 << u"Chart3"_s << u"BarSeries6"_s << QColor(128, 255, 128);
    QTest::newRow("2") << 1 << u"Chart4"_s << u"BarSeries1"_s << QColor(0, 128, 255);
    QTest::newRow("3") << 2 << u"Chart5"_s << u"BarSeries2"_s << QColor(128, 255, 0);
    QTest::newRow("5") << 3 << u"Chart6"_s << u"BarSeries3"_s << QColor(255, 0, 255);
    QTest::newRow("10") << 4 << u"Chart7"_s << u"BarSeries4"_s << QColor(255, 255, 0);
    QTest::newRow("20") << 5 << u"Chart8"_s << u"BarSeries5"_s << QColor(255, 128, 0);
}

void TestTabLayout::availabilityCharts()
{
    QFETCH(int, index);
    QFETCH(QString, chart);
    QFETCH(QString, series);
    QFETCH(QColor, colour);

    const auto *valueTabs = child<QTabWidget>(m_statistics, u"PageControl1"_s);
    QCOMPARE(valueTabs->tabPosition(), QTabWidget::South);
    QChartView *view = child<QChartView>(m_statistics, chart);
    QCOMPARE(view->objectName(), chart);
    // The chart view is itself the page, with no container around it.
    QCOMPARE(valueTabs->widget(index), view);
    QVERIFY(!view->chart()->series().isEmpty());
    auto *bars = qobject_cast<QBarSeries *>(view->chart()->series().first());
    QVERIFY(bars);
    QCOMPARE(bars->objectName(), series);
    // Compares the whole list, so a second series on the chart would fail as well.
    QCOMPARE(view->chart()->series(), QList<QAbstractSeries *> { bars });
    QVERIFY(!view->chart()->legend()->isVisible());
    QVERIFY(view->chart()->title().isEmpty());
    QCOMPARE(bars->count(), 1);
    // The one bar set exists and has its colour before there is any value to draw, so an empty
    // chart shows no bars.
    QCOMPARE(bars->barSets().first()->count(), 0);
    QCOMPARE(bars->barSets().first()->color(), colour);
}

// The pie and the line must each have exactly one series, of the right type and still empty,
// because no test here fills the tables behind them.
void TestTabLayout::salesCharts()
{
    const QChart *pie = child<QChartView>(m_statistics, u"Chart1"_s)->chart();
    QCOMPARE(pie->series().size(), 1);
    const auto *shiftSales = qobject_cast<QPieSeries *>(pie->series().first());
    QVERIFY(shiftSales);
    QCOMPARE(shiftSales->objectName(), u"Series1"_s);
    QCOMPARE(shiftSales->count(), 0);
    QCOMPARE(pie->backgroundBrush().color(), QColor(0xc0, 0xdc, 0xc0));

    const QChart *line = child<QChartView>(m_statistics, u"Chart2"_s)->chart();
    QCOMPARE(line->series().size(), 1);
    const auto *dailySales = qobject_cast<QLineSeries *>(line->series().first());
    QVERIFY(dailySales);
    QCOMPARE(dailySales->objectName(), u"Series2"_s);
    // The statistics open on this chart, so it is empty for lack of sales rows and not because its
    // page was never chosen.
    QCOMPARE(dailySales->count(), 0);
    QVERIFY(dailySales->pointLabelsVisible());

    for (const QChart *chart : { pie, line }) {
        QVERIFY(chart->titleFont().bold());
        QCOMPARE(chart->titleFont().pointSize(), 16);
    }
}

void TestTabLayout::bottomBarOrder()
{
    // Captions and fields alternate from left to right.
    const QStringList expected { u"ΑΝΟΙΧΤΑ"_s, u"Edit3"_s,     u"ΚΛΕΙΣΤΑ"_s, u"Edit4"_s,    u"ΣΥΝΟΛΟ"_s,
                                 u"Edit5"_s,   u"Τ.ΜΕΤΡΗΣΗ"_s, u"ledit6"_s,  u"ΠΩΛΗΣΕΙΣ"_s, u"Edit7"_s };
    QList<QWidget *> widgets;
    // Direct children only: the inner widgets of the memo, such as its viewport, would otherwise
    // be counted as fields. Hidden children are left out as well.
    for (QWidget *w : m_bottom->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(m_bottom))
            widgets << w;
    // findChildren() returns the widgets in child order, which says nothing about where they
    // stand, so they are sorted by position first.
    std::sort(widgets.begin(), widgets.end(),
              [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
    QStringList seen;
    for (const QWidget *w : std::as_const(widgets)) {
        const auto *label = qobject_cast<const QLabel *>(w);
        // Captions are known by their text and fields by their object name, which puts both in one
        // list to compare.
        seen << (label ? label->text() : w->objectName());
    }
    QCOMPARE(seen, expected);
    for (const QWidget *w : std::as_const(widgets)) {
        // bottom() is the last row of pixels inside the widget, so in a bar 40 high the largest
        // value allowed is 39. The two lists have the same order, so the index of the widget finds
        // its name for the message.
        QVERIFY2(w->geometry().bottom() < m_bottom->height(), qPrintable(seen.at(widgets.indexOf(w))));
        QVERIFY(w->width() >= w->minimumSizeHint().width());
    }
    // The sales field is set in larger type than the counts beside it.
    QVERIFY(child<QLineEdit>(m_bottom, u"Edit7"_s)->font().pointSizeF()
            > child<QLineEdit>(m_bottom, u"Edit3"_s)->font().pointSizeF());
    // One line of the last-count memo shows entirely.
    QCOMPARE(child<QPlainTextEdit>(m_bottom, u"ledit6"_s)->document()->blockCount(), 1);
    QVERIFY(child<QPlainTextEdit>(m_bottom, u"ledit6"_s)->height()
            >= QFontMetrics(child<QPlainTextEdit>(m_bottom, u"ledit6"_s)->font()).height());
}

// Follows the notice window from hidden to shown and back. It must not have been shown by an
// earlier test, as the first checks expect it untouched.
void TestTabLayout::noticeWindow()
{
    QVERIFY(m_notice->isWindow());
    QVERIFY(m_notice->isHidden());
    // A notice must not block the rest of the program while it is open.
    QCOMPARE(m_notice->windowModality(), Qt::NonModal);
    QCOMPARE(child<QPlainTextEdit>(m_notice, u"Memo1"_s)->font().family(), u"Tahoma"_s);
    // The size has to be set in pixels: for a font set in points, pixelSize() returns -1.
    QCOMPARE(child<QPlainTextEdit>(m_notice, u"Memo1"_s)->font().pixelSize(), 21);

    // showNotice() both sets the text and brings up the window; the test does not call show()
    // itself.
    m_notice->showNotice(u"ΠΡΩΤΗ ΓΡΑΜΜΗ\nΔΕΥΤΕΡΗ"_s);
    QVERIFY(QTest::qWaitForWindowExposed(m_notice));
    QCOMPARE(child<QPlainTextEdit>(m_notice, u"Memo1"_s)->toPlainText(), u"ΠΡΩΤΗ ΓΡΑΜΜΗ\nΔΕΥΤΕΡΗ"_s);
    // The memo fills the window.
    QCOMPARE(child<QPlainTextEdit>(m_notice, u"Memo1"_s)->geometry(), m_notice->rect());
    // The last writer wins.
    m_notice->showNotice(u"ΑΛΛΟ"_s);
    // The new text replaces the old one and is not added below it.
    QCOMPARE(child<QPlainTextEdit>(m_notice, u"Memo1"_s)->toPlainText(), u"ΑΛΛΟ"_s);
    QVERIFY(m_notice->isVisible());
    // Only the window is put back; the memo keeps the last text.
    m_notice->hide();
}

void TestTabLayout::controlsFitTheirTab_data()
{
    QTest::addColumn<QString>("tab");
    // Just the six tabs: the bottom bar and the notice window have sizes of their own and would
    // fail the check against PageSize.
    for (const char *key : { "agency", "open", "closed", "history", "statistics", "settings" })
        QTest::newRow(key) << QString::fromLatin1(key);
}

void TestTabLayout::controlsFitTheirTab()
{
    QFETCH(QString, tab);
    QWidget *page = tabWidget(tab);
    // A layout that needs more room than it is given can force its window to grow. The tab would
    // then seem to hold everything, though not at the size it gets in the program.
    QCOMPARE(page->size(), PageSize);
    const QRect bounds = page->rect();
    // Takes in all descendants, including the inner parts of Qt's own controls; the conditions
    // below leave only what the operator sees as a control.
    for (QWidget *control : page->findChildren<QWidget *>()) {
        if (control->objectName().isEmpty() && !qobject_cast<QLabel *>(control)
            && !qobject_cast<QAbstractButton *>(control))
            continue;
        // Menus and other popups are children of the page but windows of their own, so their
        // position says nothing about the tab.
        if (!control->isVisibleTo(page) || control->isWindow())
            continue;
        // Controls on inner tabs that are not shown have no final geometry yet.
        if (!control->isVisible())
            continue;
        // Unnamed labels and buttons are reported by class and text, for example "QLabel ΑΞΙΑ".
        const QString what = control->objectName().isEmpty()
            ? QString::fromLatin1(control->metaObject()->className()) + u' '
                + control->property("text").toString()
            : control->objectName();
        QVERIFY2(bounds.contains(rectInTab(control, page)), qPrintable(what + u" leaves the tab"_s));
        // Texts of buttons and labels are not cut.
        if (qobject_cast<QLabel *>(control) || qobject_cast<QAbstractButton *>(control)) {
            // Width and height are checked separately, because a text can fit in one direction and
            // still be cut in the other.
            QVERIFY2(control->width() >= control->minimumSizeHint().width(), qPrintable(what + u" is cut"_s));
            QVERIFY2(control->height() >= control->minimumSizeHint().height(),
                     qPrintable(what + u" is cut"_s));
        }
    }
}

// Supplies main() with the application object that widgets need. The generated moc file is
// included after it because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestTabLayout)
#include "tst_tablayout.moc"
