#include "ProgramFixture.h"

#include "app/ui/BottomBar.h"
#include "counting/ui/OpenPacksTab.h"
#include "store/DataStore.h"
#include "store/SettingsFile.h"
#include "store/TableFile.h"
#include "store/TableNames.h"
#include "store/ui/GridView.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

/// A catalogue of two games and, when asked, closed packs, written as the program keeps them.
void prepareAgency(const TempFolders &folders, const QStringList &closedPacks = {})
{
    AgencyData data;
    DataStore store(folders.dataDir());
    data.DATAGRID.reset(Tables::catalogueHeader(), 0);
    const QList<QStringList> games {{u"0123"_s, u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, u"2"_s, u"0"_s},
                                    {u"0456"_s, u"ΣΑΚΟΥΛΑ ΤΥΧΗΣ"_s, u"1"_s, u"1"_s}};
    for (const QStringList &g : games) {
        data.DATAGRID.appendRow();
        for (int c = 0; c < 4; ++c)
            data.DATAGRID.setCell(c, data.DATAGRID.rowCount() - 1, g[c]);
    }
    store.saveTable(data.DATAGRID, Tables::catalogueFile);
    if (!closedPacks.isEmpty()) {
        data.kleistagrid.setRowCount(1);
        for (int i = 0; i < closedPacks.size(); ++i) {
            data.kleistagrid.appendRow();
            const int r = data.kleistagrid.rowCount() - 1;
            data.kleistagrid.setCell(0, r, QString::number(i + 1));
            data.kleistagrid.setCell(1, r, u"0123"_s);
            data.kleistagrid.setCell(3, r, closedPacks[i]);
            data.kleistagrid.setCell(6, r, u"01/03/2026"_s);
        }
        store.saveTable(data.kleistagrid, Tables::kleistaFile);
    }
    AgencyData settingsOnly;
    settingsOnly.settings.setValue(SettingsRow::AgencyNumber, u"123456"_s);
    Ciphers ciphers(AppConfig::defaults().cipherKey);
    SettingsFile::save(settingsOnly, store, ciphers.crypt1);
}

/// Types a barcode as a scanner does: sixteen key presses and Enter.
void scan(QLineEdit *field, const QString &barcode)
{
    QTest::keyClicks(field, barcode);
    QTest::keyClick(field, Qt::Key_Return);
}

QMap<QString, QByteArray> filesOf(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        files.insert(name, readFile(folder + name));
    return files;
}

} // namespace

class TestOpenPacksTab : public QObject
{
    Q_OBJECT

private slots:
    void scannerFillsTableAndBottomBar_data();
    void scannerFillsTableAndBottomBar();
    void scanOfClosedPackTakesItOut();
    void refusedScanChangesNothing_data();
    void refusedScanChangesNothing();
    void clearingUndoAndRestart();
    void deleteSelectedRow();
    void halfPackItemFollowsSetting();
};

void TestOpenPacksTab::scannerFillsTableAndBottomBar_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("tickets");
    QTest::addColumn<QString>("money");
    QTest::newRow("end to 000") << 0 << QString() << u"100"_s << u"101"_s << u"202"_s;
    QTest::newRow("000 to end") << 1 << u"100"_s << QString() << u"50"_s << u"100"_s;
    QTest::newRow("loose tickets") << 2 << u"100"_s << u"R"_s << u"1"_s << u"2"_s;
}

void TestOpenPacksTab::scannerFillsTableAndBottomBar()
{
    QFETCH(int, direction);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, tickets);
    QFETCH(QString, money);

    TempFolders folders;
    prepareAgency(folders);
    Program p(folders);
    Settings &s = p.context.data.settings;
    s.setValue(SettingsRow::CloudSave, u"1"_s);
    s.setValue(SettingsRow::CloudFolder, folders.cloudDir());
    p.context.store.refreshCloudFromSettings(s);
    Tform1 &w = *p.form1;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    OpenPacksTab *tab = w.openPacksTab;
    QCOMPARE(w.GridPanel1->Edit3->text(), u"0"_s);
    QCOMPARE(w.GridPanel1->Edit7->text(), u"0"_s);

    QTest::mouseClick(qobject_cast<QRadioButton *>(tab->RADIOGROUP1Buttons->button(direction)), Qt::LeftButton);
    QCOMPARE(readFile(folders.dataPath(Tables::sellingDirectionFile)), QByteArray::number(direction) + "\r\n");
    QCOMPARE(readFile(folders.cloudDir() + Tables::sellingDirectionFile), QByteArray::number(direction) + "\r\n");
    QTRY_VERIFY(tab->Edit1->hasFocus());

    scan(tab->Edit1, u"0123000012310045"_s);
    const Table &t = p.context.data.skratsgrid;
    QCOMPARE(t.rowTexts(1), (QStringList {u"1"_s, u"0123"_s, u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, u"0000123"_s, u"2"_s, from, to, tickets, money}));
    QVERIFY(tab->Edit1->text().isEmpty());
    QVERIFY(tab->Edit1->hasFocus());
    QCOMPARE(w.GridPanel1->Edit3->text(), money);
    QCOMPARE(w.GridPanel1->Edit5->text(), money);
    QCOMPARE(w.GridPanel1->Edit7->text(), u"-"_s + money);
    QCOMPARE(p.sounds.warnings, 0);

    // The count is on disk after every scan, but its cloud copy waits for the next clearing.
    Table saved(u"skratsgrid"_s);
    QVERIFY(TableFile::fromBytes(saved, readFile(folders.dataPath(Tables::trexonFile)), nullptr));
    QCOMPARE(saved.rowTexts(1), t.rowTexts(1));
    QVERIFY(!QFileInfo::exists(folders.cloudDir() + Tables::trexonFile));
}

void TestOpenPacksTab::scanOfClosedPackTakesItOut()
{
    TempFolders folders;
    prepareAgency(folders, {u"0000001"_s, u"0000123"_s, u"0000777"_s});
    Program p(folders);
    Tform1 &w = *p.form1;
    QCOMPARE(w.GridPanel1->Edit4->text(), u"900"_s);
    OpenPacksTab *tab = w.openPacksTab;
    scan(tab->Edit1, u"0123000012314900"_s);

    const Table &k = p.context.data.kleistagrid;
    QCOMPARE(k.rowCount(), 3);
    QCOMPARE(k.cell(3, 1), u"0000001"_s);
    QCOMPARE(k.cell(3, 2), u"0000777"_s);
    QCOMPARE(k.cell(0, 2), u"2"_s); // renumbered
    QCOMPARE(w.GridPanel1->Edit4->text(), u"600"_s);
    Table saved(u"kleistagrid"_s);
    QVERIFY(TableFile::fromBytes(saved, readFile(folders.dataPath(Tables::kleistaFile)), nullptr));
    QCOMPARE(saved.rowCount(), 3);
}

void TestOpenPacksTab::refusedScanChangesNothing_data()
{
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<bool>("registryInUse");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<bool>("message");
    QTest::newRow("fifteen characters") << u"012300001231004"_s << false << 1 << false;
    QTest::newRow("unknown game") << u"9999000012310045"_s << false << 1 << false;
    QTest::newRow("pack never received") << u"0123000012310045"_s << true << 1 << true;
}

void TestOpenPacksTab::refusedScanChangesNothing()
{
    QFETCH(QString, barcode);
    QFETCH(bool, registryInUse);
    QFETCH(int, warnings);
    QFETCH(bool, message);

    TempFolders folders;
    prepareAgency(folders, {u"0000001"_s});
    Program p(folders);
    OpenPacksTab *tab = p.form1->openPacksTab;
    scan(tab->Edit1, u"0123000000110045"_s); // a first, accepted scan
    QCOMPARE(p.sounds.warnings, 0);
    if (registryInUse) {
        // The registry is in use and holds no pack.
        p.context.data.settings.setValue(SettingsRow::Registry, u"1"_s);
        p.context.data.olamemo = u"#"_s;
    }
    const auto filesBefore = filesOf(folders.dataDir());
    const Table::Content before = p.context.data.skratsgrid.content();

    scan(tab->Edit1, barcode);
    QCOMPARE(p.sounds.warnings, warnings);
    QCOMPARE(p.messenger.messages.size(), message ? 1 : 0);
    if (message)
        QCOMPARE(p.messenger.messages.first(), u"ΤΟ ΣΥΓΚΕΚΡΙΜΕΝΟ ΠΑΚΕΤΟ ΔΕΝ ΤΟ ΕΧΕΤΕ ΚΑΤΑΧΩΡΗΣΕΙ ΣΤΑ ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ."_s);
    QVERIFY(tab->Edit1->text().isEmpty());
    QCOMPARE(p.context.data.skratsgrid.content().texts, before.texts);
    QCOMPARE(filesOf(folders.dataDir()), filesBefore);
}

void TestOpenPacksTab::clearingUndoAndRestart()
{
    TempFolders folders;
    prepareAgency(folders);
    {
        Program p(folders);
        OpenPacksTab *tab = p.form1->openPacksTab;
        for (const QString &pack : {u"0000001"_s, u"0000002"_s, u"0000003"_s})
            scan(tab->Edit1, u"0123"_s + pack + u"10045"_s);
        QCOMPARE(p.form1->GridPanel1->Edit3->text(), u"606"_s);
        tab->LMDButton1->setEnabled(false); // as a shift closing leaves it

        tab->Button3Click();
        QCOMPARE(p.context.data.skratsgrid.rowCount(), 2);
        QCOMPARE(p.form1->GridPanel1->Edit3->text(), u"0"_s);
        QVERIFY(tab->LMDButton1->isEnabled());
        QVERIFY(tab->Label11->isHidden());
        Table backup(u"skratsgrid"_s);
        QVERIFY(TableFile::fromBytes(backup, readFile(folders.dataPath(Tables::trexonBackupFile)), nullptr));
        QCOMPARE(backup.rowCount(), 4);

        tab->N21Click();
        QCOMPARE(p.context.data.skratsgrid.rowCount(), 4);
        QCOMPARE(p.form1->GridPanel1->Edit3->text(), u"606"_s);
    }
    // The undo saved nothing: a new start shows the cleared count.
    Program again(folders);
    QCOMPARE(again.context.data.skratsgrid.rowCount(), 2);
    QCOMPARE(again.form1->GridPanel1->Edit3->text(), u"0"_s);
}

void TestOpenPacksTab::deleteSelectedRow()
{
    TempFolders folders;
    prepareAgency(folders);
    Program p(folders);
    Tform1 &w = *p.form1;
    w.show();
    OpenPacksTab *tab = w.openPacksTab;
    for (const QString &pack : {u"0000001"_s, u"0000002"_s, u"0000003"_s})
        scan(tab->Edit1, u"0123"_s + pack + u"10045"_s);
    tab->N2Click(); // nothing selected yet
    QCOMPARE(p.context.data.skratsgrid.rowCount(), 4);

    GridView *grid = tab->skratsgrid;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 2)).center());
    QCOMPARE(tab->selectedRow(), 2);
    tab->N2Click();
    const Table &t = p.context.data.skratsgrid;
    QCOMPARE(t.rowCount(), 3);
    QCOMPARE(t.cell(0, 1), u"1"_s);
    QCOMPARE(t.cell(0, 2), u"3"_s); // numbers stay until the next scan
    QCOMPARE(w.GridPanel1->Edit3->text(), u"404"_s);
    Table saved(u"skratsgrid"_s);
    QVERIFY(TableFile::fromBytes(saved, readFile(folders.dataPath(Tables::trexonFile)), nullptr));
    QCOMPARE(saved.rowCount(), 3);
}

void TestOpenPacksTab::halfPackItemFollowsSetting()
{
    TempFolders folders;
    Program p(folders);
    OpenPacksTab *tab = p.form1->openPacksTab;
    for (const QString &value : {u"0"_s, u"1"_s}) {
        p.context.data.settings.setValue(SettingsRow::ClosedReturns, value);
        emit tab->PopupMenu1->aboutToShow();
        QCOMPARE(tab->N13->isEnabled(), value == u"1"_s);
    }
}

QTEST_MAIN(TestOpenPacksTab)
#include "tst_openpackstab.moc"
