/*
 * Checks the upkeep of the 50 numbered settings, kept in a table with the label in column 0 and
 * the value in column 1. There is no header row, so setting n lies in table row n - 1, while
 * Settings reads and writes it by n. SettingsRows::complete runs before the other helpers: it
 * brings the table to 50 rows with the right labels and fills in the defaults. The tests then set
 * single values through data.settings, which works on that same table, and look at what resetting,
 * saving or warning makes of them.
 */
#include "agency/AgencyData.h"
#include "config/Settings.h"
#include "config/SettingsRows.h"

#include <QDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestSettingsRows : public QObject
{
    Q_OBJECT

private slots:
    void firstStartCompletion();
    void completionKeepsValuesAndFixesLabels_data();
    void completionKeepsValuesAndFixesLabels();
    void historyDeletionReset_data();
    void historyDeletionReset();
    void prepareForSave_data();
    void prepareForSave();
    void watchFolderWarning_data();
    void watchFolderWarning();
};

void TestSettingsRows::firstStartCompletion()
{
    AgencyData data;
    SettingsRows::complete(data.settingsTable);
    const Settings &s = data.settings;
    QCOMPARE(data.settingsTable.rowCount(), 50);
    QCOMPARE(data.settingsTable.columnCount(), 2);
    QCOMPARE(data.settingsTable.columnWidth(0), 245);
    QCOMPARE(data.settingsTable.columnWidth(1), 245);

    QCOMPARE(data.settingsTable.cell(0, 0), u"1.Admin Κωδικός"_s);
    QCOMPARE(data.settingsTable.cell(0, 16), u"17.Βάρδια Έως 4:59 (0/1)"_s);
    QCOMPARE(data.settingsTable.cell(0, 28), u"29.Μετρητής Ν.Κ.Πακέτων"_s);
    QCOMPARE(data.settingsTable.cell(0, 30), u"31.ΠΡΑΚΤΟΡΕΙΟ 1 SYNC"_s);
    QCOMPARE(data.settingsTable.cell(0, 39), u"40.ΠΡΑΚΤΟΡΕΙΟ 10 SYNC"_s);
    QCOMPARE(data.settingsTable.cell(0, 40), u"41.ΑΡΙΘΜΟΣ ΠΡΑΚΤΟΡΕΙΟΥ 1"_s);
    QCOMPARE(data.settingsTable.cell(0, 49), u"50.ΑΡΙΘΜΟΣ ΠΡΑΚΤΟΡΕΙΟΥ 10"_s);
    // Label n must begin with its own number and a dot, so a label put in the wrong row shows
    // here.
    for (int n = 1; n <= 50; ++n)
        QVERIFY2(data.settingsTable.cell(0, n - 1).startsWith(QString::number(n) + u'.'),
                 qPrintable(QString::number(n)));

    const QMap<int, QString> expected {
        { 1, u"6284"_s }, { 7, u"1"_s },   { 8, u"300"_s }, { 9, u"150"_s }, { 10, u"100"_s },
        { 11, u"60"_s },  { 12, u"30"_s }, { 13, u"15"_s }, { 18, u"1"_s },  { 19, u"90"_s },
    };
    const QList<int> zeros { 5, 6, 14, 17, 20, 23, 24, 26, 27, 28, 29 };
    for (int n = 1; n <= 50; ++n) {
        // A row is looked up among the defaults first, then among the zeros, and is otherwise
        // expected empty: row 8 gives "300", row 5 "0" and row 2 nothing.
        const QString want = expected.value(n, zeros.contains(n) ? u"0"_s : QString());
        // The message names the row and the value found, which a plain comparison inside a loop
        // would not tell.
        QVERIFY2(s.value(n) == want, qPrintable(u"row %1: %2"_s.arg(n).arg(s.value(n))));
    }
}

// A shorter table is filled up to 50 rows, a longer one is cut to 50, and one of 50 gets new
// labels only.
void TestSettingsRows::completionKeepsValuesAndFixesLabels_data()
{
    QTest::addColumn<int>("rowsInFile");
    QTest::newRow("older file of 30 rows") << 30;
    QTest::newRow("file of 60 rows") << 60;
    QTest::newRow("exactly 50") << 50;
}

void TestSettingsRows::completionKeepsValuesAndFixesLabels()
{
    QFETCH(int, rowsInFile);
    AgencyData data;
    Table &g = data.settingsTable;
    g.setRowCount(rowsInFile);
    for (int r = 0; r < rowsInFile; ++r) {
        g.setCell(0, r, u"wrong label"_s);
        // The value carries its own row number, so "v30" read from row 30 shows that completion
        // shifted nothing.
        g.setCell(1, r, u"v%1"_s.arg(r + 1));
    }
    SettingsRows::complete(g);
    QCOMPARE(g.rowCount(), 50);
    QCOMPARE(g.cell(0, 21), u"22.Αριθμός Πρακτορείου"_s);
    QCOMPARE(data.settings.value(1), u"v1"_s); // a stored value is never replaced by its default
    QCOMPARE(data.settings.value(30), u"v30"_s);
    // In the file of 30 rows row 50 is new and has no default, so it is empty.
    QCOMPARE(data.settings.value(50), rowsInFile >= 50 ? u"v50"_s : QString());
    // Past the last row the value is empty, also when the file had a row 51 of its own.
    QCOMPARE(data.settings.value(51), QString());
}

void TestSettingsRows::historyDeletionReset_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("after");
    QTest::newRow("on") << u"1"_s << u"1"_s;
    QTest::newRow("off") << u"0"_s << u"0"_s;
    QTest::newRow("two characters") << u"11"_s << u"0"_s;
    QTest::newRow("word") << u"ναι"_s << u"0"_s;
    // An empty value stays empty and is not turned into "0"; the longer texts above are.
    QTest::newRow("empty") << QString() << QString();
}

void TestSettingsRows::historyDeletionReset()
{
    QFETCH(QString, stored);
    QFETCH(QString, after);
    AgencyData data;
    SettingsRows::complete(data.settingsTable);
    data.settings.setValue(SettingsRow::HistoryDeletion, stored);
    SettingsRows::resetLongHistoryDeletion(data.settings);
    QCOMPARE(data.settings.value(SettingsRow::HistoryDeletion), after);
}

void TestSettingsRows::prepareForSave_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("nameBefore"); // row + 10 for watched folders
    QTest::addColumn<QString>("expectedValue");
    QTest::addColumn<QString>("expectedName");

    // A missing separator is added in the form of the platform, so the expected texts are built
    // with it. A folder already ending in either kind of slash is left as it is.
    const QString sep = QDir::separator();
    // The watched folders are rows 31 to 40 and their names rows 41 to 50. A folder without a name
    // gets its place in the list: row 31 gives "1" and row 40 gives "10".
    QTest::newRow("watched folder without separator")
        << 31 << u"/srv/cloud/agency1"_s << QString() << u"/srv/cloud/agency1"_s + sep << u"1"_s;
    QTest::newRow("watched folder ending in slash")
        << 33 << u"/srv/cloud/"_s << QString() << u"/srv/cloud/"_s << u"3"_s;
    QTest::newRow("watched folder ending in backslash")
        << 40 << u"D:\\Cloud\\"_s << QString() << u"D:\\Cloud\\"_s << u"10"_s;
    QTest::newRow("named agency keeps its name")
        << 32 << u"/srv/b/"_s << u"Κέντρο"_s << u"/srv/b/"_s << u"Κέντρο"_s;
    QTest::newRow("empty folder gets no name") << 35 << QString() << QString() << QString() << QString();
    // The cloud folder gets its separator but has no name row, so the expected name isn't read for
    // it.
    QTest::newRow("cloud folder") << 25 << u"/srv/cloud"_s << QString() << u"/srv/cloud"_s + sep << QString();
    QTest::newRow("cloud folder ending in slash")
        << 25 << u"/srv/cloud/"_s << QString() << u"/srv/cloud/"_s << QString();
}

void TestSettingsRows::prepareForSave()
{
    QFETCH(int, row);
    QFETCH(QString, value);
    QFETCH(QString, nameBefore);
    QFETCH(QString, expectedValue);
    QFETCH(QString, expectedName);
    AgencyData data;
    SettingsRows::complete(data.settingsTable);
    data.settings.setValue(row, value);
    // Below 31 there is no name to set: 25 + 10 would be row 35, itself a watched folder.
    if (row >= 31)
        data.settings.setValue(row + 10, nameBefore);
    SettingsRows::prepareForSave(data.settings);
    QCOMPARE(data.settings.value(row), expectedValue);
    if (row >= 31)
        QCOMPARE(data.settings.value(row + 10), expectedName);
    // Saving twice changes nothing more.
    SettingsRows::prepareForSave(data.settings);
    // A second separator added by the second run would show here.
    QCOMPARE(data.settings.value(row), expectedValue);
}

void TestSettingsRows::watchFolderWarning_data()
{
    QTest::addColumn<QString>("watching");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("warn");
    QTest::newRow("watching without folder") << u"1"_s << QString() << true;
    QTest::newRow("watching with folder") << u"1"_s << u"/srv/a/"_s << false;
    QTest::newRow("not watching") << u"0"_s << QString() << false;
}

void TestSettingsRows::watchFolderWarning()
{
    QFETCH(QString, watching);
    QFETCH(QString, folder);
    QFETCH(bool, warn);
    AgencyData data;
    SettingsRows::complete(data.settingsTable);
    data.settings.setValue(SettingsRow::WatchingMode, watching);
    data.settings.setValue(SettingsRow::FirstWatchedFolder, folder);
    // The other watched folders are still empty after complete, so one folder is enough to avoid
    // the warning.
    QCOMPARE(SettingsRows::watchFolderMissing(data.settings), warn);
}

QTEST_GUILESS_MAIN(TestSettingsRows)
#include "tst_settingsrows.moc"
