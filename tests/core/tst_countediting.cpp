/*
 * Tests starting a new count, undoing that clearing and deleting a row of the open packs, against
 * real files in temporary folders. Agency fills the table through OpenPackScan rather than by
 * setting cells, so rows, colours and saved files are those of a real scan. The tests then compare
 * the table in memory, as bytes, with the file in the data folder and its copy in the cloud
 * folder. Copies may finish after the save returns, so waitForCloudCopies() comes before a cloud
 * path is looked at.
 */
#include "TestSupport.h"
#include "agency/AgencyData.h"
#include "agency/DataLoader.h"
#include "catalogue/tables/CatalogueTable.h"
#include "config/AppConfig.h"
#include "counting/CountEditing.h"
#include "counting/OpenPackScan.h"
#include "counting/tables/OpenPacksTable.h"
#include "model/SessionState.h"
#include "model/TextCipher.h"
#include "store/DataStore.h"
#include "store/FileError.h"
#include "store/TableFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Column indices for Table::cell(), which takes the column first and the row second; row 0 is the
// header, so data starts at row 1.
enum { Number = 0, Code = 1, Pack = 3 };

/// An agency whose open packs are filled by real scans of 1-euro packs, saved in a data
/// folder with a cloud folder.
class Agency
{
public:
    Agency()
        : ciphers(AppConfig::defaults().cipherKey)
        , store(folders.dataDir())
    {
        data.catalogue.reset(CatalogueTable::descriptor().header, 1);
        const QStringList game { u"1001"_s, u"ΧΡΥΣΟ ΤΡΙΦΥΛΛΙ"_s, u"1"_s, u"0"_s };
        for (int c = 0; c < game.size(); ++c)
            data.catalogue.setCell(c, 1, game[c]);
        QDir().mkpath(folders.cloudDir());
        store.setCloud(true, folders.cloudDir());
    }

    /// Scans pack @p pack down to ticket @p ticket ("ΤΕΛΟΣ ΠΡΟΣ 000").
    void scan(int pack, int ticket)
    {
        // Sixteen digits: game (4), pack (7), ticket (3) and a closing 00. Pack 1 at ticket 9
        // gives 1001000000100900. Counting down to 000 leaves ticket + 1 tickets, so that scan is
        // worth 10 at 1 euro.
        const QString text = u"1001"_s + u"%1"_s.arg(pack, 7, 10, QChar(u'0'))
            + u"%1"_s.arg(ticket, 3, 10, QChar(u'0')) + u"00"_s;
        // A failed comparison returns from scan() alone, and the calling test runs on. The
        // temporary SessionState keeps scans away from the session member that deleteRow() gets.
        QCOMPARE(
            OpenPackScan::scanAndSave(data, store, ciphers.crypt2, SessionState(), text, 0, false).status,
            ScanOutcome::Status::Placed);
    }

    QByteArray openBytes() const { return TableFile::toBytes(data.openPacks); }
    QString path(const QString &fileName) const { return folders.dataPath(fileName); }
    QString cloudPath(const QString &fileName) const { return folders.cloudDir() + fileName; }

    // Last digit of each pack number in row order. It tells packs apart as long as a test numbers
    // them below 10.
    QStringList packs() const
    {
        QStringList list;
        for (int r = 1; r < data.openPacks.rowCount(); ++r)
            list << data.openPacks.cell(Pack, r).right(1);
        return list;
    }

    // Declared before store: members are built in declaration order, and the store's constructor
    // needs the data folder.
    TempFolders folders;
    AgencyData data;
    Ciphers ciphers;
    DataStore store;
    SessionState session;
};

} // namespace

class TestCountEditing : public QObject
{
    Q_OBJECT

private slots:
    void newCountBacksUpAndClears();
    void singlePackKeepsOlderBackup();
    void undoIsNotSaved();
    void undoWithoutBackupOnlyRecomputes();
    void unreadableBackupKeepsTable();
    void failedBackupKeepsTable();
    void deleteRowKeepsNumbersUntilNextScan();
    void deleteGuards_data();
    void deleteGuards();
};

void TestCountEditing::newCountBacksUpAndClears()
{
    Agency agency;
    agency.scan(1, 9);
    agency.scan(2, 19);
    agency.scan(3, 29);
    const QByteArray before = agency.openBytes();

    const CountEditing::NewCountOutcome outcome = CountEditing::newCount(agency.data, agency.store, false);
    QVERIFY(outcome.backupWritten);
    QCOMPARE(readFile(agency.path(OpenPacksTable::backup().file)), before);
    // Waiting first gives the absence meaning, because a copy still under way would otherwise look
    // like no copy. The backup belongs to the data folder alone.
    agency.store.waitForCloudCopies();
    QVERIFY(!QFileInfo::exists(agency.cloudPath(OpenPacksTable::backup().file)));

    const Table &open = agency.data.openPacks;
    QCOMPARE(open.rowCount(), 2);
    // One blank row stays under the header, so a cleared table has two rows.
    QCOMPARE(open.rowTexts(1), QStringList(open.columnCount(), QString()));
    QCOMPARE(open.rowTexts(0), OpenPacksTable::descriptor().header);
    QCOMPARE(readFile(agency.path(OpenPacksTable::descriptor().file)), agency.openBytes());
    agency.store.waitForCloudCopies();
    QCOMPARE(readFile(agency.cloudPath(OpenPacksTable::descriptor().file)), agency.openBytes());
    QCOMPARE(outcome.stock.openTotal, u"0"_s);
    QCOMPARE(outcome.stock.shiftSales, u"0"_s);
}

// A count with a single pack is cleared without a backup, so the backup of the earlier, larger
// count survives and undo goes back to that one.
void TestCountEditing::singlePackKeepsOlderBackup()
{
    Agency agency;
    agency.scan(1, 9);
    agency.scan(2, 19);
    agency.scan(3, 29);
    const QByteArray older = agency.openBytes();
    CountEditing::newCount(agency.data, agency.store, false);

    agency.scan(4, 99);
    QVERIFY(!CountEditing::newCount(agency.data, agency.store, false).backupWritten);
    QCOMPARE(readFile(agency.path(OpenPacksTable::backup().file)), older);

    const CountEditing::UndoOutcome undo = CountEditing::undoClearing(agency.data, agency.store, false);
    QVERIFY(undo.restored);
    QCOMPARE(agency.packs(), (QStringList { u"1"_s, u"2"_s, u"3"_s }));
    // 10 + 20 + 30 from tickets 9, 19 and 29. Had pack 4 at ticket 99 come back, its 100 would
    // show here.
    QCOMPARE(undo.stock.openTotal, u"60"_s);
}

// Undo changes the table in memory and leaves the cleared file as it is, so a restart before the
// next save loses the restored rows.
void TestCountEditing::undoIsNotSaved()
{
    Agency agency;
    agency.scan(1, 9);
    agency.scan(2, 19);
    agency.scan(3, 29);
    // Set after the last scan had saved the table: the width can reach the backup only if
    // newCount() writes it from memory.
    agency.data.openPacks.setColumnWidth(2, 321);
    const QByteArray counted = agency.openBytes();
    CountEditing::newCount(agency.data, agency.store, false);
    const QByteArray cleared = readFile(agency.path(OpenPacksTable::descriptor().file));

    const CountEditing::UndoOutcome undo = CountEditing::undoClearing(agency.data, agency.store, false);
    QVERIFY(undo.restored);
    // Rows, widths and the cell colours of the scans come back.
    QCOMPARE(agency.openBytes(), counted);
    QCOMPARE(undo.stock.openTotal, u"60"_s);
    QCOMPARE(readFile(agency.path(OpenPacksTable::descriptor().file)), cleared);

    // Started again without any other change, the program shows the cleared table.
    AgencyData reloaded;
    DataLoader loader(reloaded, agency.store, agency.ciphers.crypt1);
    loader.loadTablesAndTexts();
    QVERIFY(loader.report().isEmpty());
    QCOMPARE(reloaded.openPacks.rowCount(), 2);
    QVERIFY(!reloaded.openPacks.isPresent(1));
}

// Without a backup file undo keeps the rows but still recomputes them: the stale text in column 7
// gives way to the value it had before.
void TestCountEditing::undoWithoutBackupOnlyRecomputes()
{
    Agency agency;
    agency.scan(1, 9);
    const QByteArray before = agency.openBytes();
    agency.data.openPacks.setCell(7, 1, u"stale"_s);

    const CountEditing::UndoOutcome undo = CountEditing::undoClearing(agency.data, agency.store, false);
    QVERIFY(!undo.restored);
    QCOMPARE(undo.stock.openTotal, u"10"_s);
    QCOMPARE(agency.openBytes(), before);
}

void TestCountEditing::unreadableBackupKeepsTable()
{
    Agency agency;
    agency.scan(1, 9);
    agency.scan(2, 19);
    const QByteArray before = agency.openBytes();
    // A backup cut off in the middle of its rows.
    Table other(u"other"_s);
    other.reset(OpenPacksTable::descriptor().header, 40);
    const QByteArray damaged = TableFile::toBytes(other).left(200);
    QVERIFY(writeFile(agency.path(OpenPacksTable::backup().file), damaged));

    bool thrown = false;
    // Caught by hand because the exception's path is checked too; the flag shows that something
    // was thrown at all.
    try {
        CountEditing::undoClearing(agency.data, agency.store, false);
    } catch (const FileError &e) {
        thrown = true;
        QVERIFY(e.path().endsWith(OpenPacksTable::backup().file));
    }
    QVERIFY(thrown);
    // Undo may replace the open table only once the backup has been read without error. The
    // damaged backup also keeps its name and contents.
    QCOMPARE(agency.openBytes(), before);
    QCOMPARE(readFile(agency.path(OpenPacksTable::backup().file)), damaged);
}

// The backup is written before anything is cleared, so a failure there leaves both the table and
// its saved file unchanged. Two packs are enough for newCount() to attempt the backup.
void TestCountEditing::failedBackupKeepsTable()
{
    Agency agency;
    agency.scan(1, 9);
    agency.scan(2, 19);
    const QByteArray before = agency.openBytes();
    const QByteArray saved = readFile(agency.path(OpenPacksTable::descriptor().file));
    // A folder in the way of the backup file: it cannot be written.
    QVERIFY(QDir().mkpath(agency.path(OpenPacksTable::backup().file)));

    QVERIFY_THROWS_EXCEPTION(FileError, CountEditing::newCount(agency.data, agency.store, false));
    QCOMPARE(agency.openBytes(), before);
    QCOMPARE(readFile(agency.path(OpenPacksTable::descriptor().file)), saved);
}

// Deleting saves at once but leaves a gap in the Number column (1, 3); the next scan renumbers the
// rows 1, 2, 3.
void TestCountEditing::deleteRowKeepsNumbersUntilNextScan()
{
    Agency agency;
    agency.scan(1, 9);
    agency.scan(2, 19);
    agency.scan(3, 29);

    const std::optional<StockTotals> stock
        = CountEditing::deleteRow(agency.data, agency.store, agency.session, 2, false);
    QVERIFY(stock);
    QCOMPARE(stock->openTotal, u"40"_s);
    const Table &open = agency.data.openPacks;
    QCOMPARE(agency.packs(), (QStringList { u"1"_s, u"3"_s }));
    QCOMPARE(open.cell(Number, 1), u"1"_s);
    QCOMPARE(open.cell(Number, 2), u"3"_s);
    QCOMPARE(readFile(agency.path(OpenPacksTable::descriptor().file)), agency.openBytes());
    agency.store.waitForCloudCopies();
    QCOMPARE(readFile(agency.cloudPath(OpenPacksTable::descriptor().file)), agency.openBytes());

    agency.scan(4, 0);
    QCOMPARE(open.cell(Number, 2), u"2"_s);
    QCOMPARE(open.cell(Number, 3), u"3"_s);

    // The selection keeps its index: deleting again removes the row that moved up.
    QVERIFY(CountEditing::deleteRow(agency.data, agency.store, agency.session, 2, false));
    QCOMPARE(agency.packs(), (QStringList { u"1"_s, u"4"_s }));
}

// Row 0 is the header, so index 0 doubles as no selection. Three packs fill rows 1 to 3, which
// puts 4 just past the end; two packs and an appended blank row make row 3 the empty one. A sole
// data row is refused even though it holds a pack.
void TestCountEditing::deleteGuards_data()
{
    QTest::addColumn<int>("packs");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("emptyLastRow");

    QTest::newRow("nothing selected yet") << 3 << 0 << false;
    QTest::newRow("negative") << 3 << -1 << false;
    QTest::newRow("beyond the table") << 3 << 4 << false;
    QTest::newRow("empty row") << 2 << 3 << true;
    QTest::newRow("only data row") << 1 << 1 << false;
    QTest::newRow("cleared table") << 0 << 1 << false;
}

void TestCountEditing::deleteGuards()
{
    QFETCH(int, packs);
    QFETCH(int, selected);
    QFETCH(bool, emptyLastRow);

    Agency agency;
    for (int i = 1; i <= packs; ++i)
        agency.scan(i, 9);
    if (emptyLastRow)
        agency.data.openPacks.appendRow();
    // With the file gone, a save by a refused deletion would create it again, so its absence at
    // the end shows that nothing was written.
    QFile::remove(agency.path(OpenPacksTable::descriptor().file));
    const QByteArray before = agency.openBytes();

    QVERIFY(!CountEditing::deleteRow(agency.data, agency.store, agency.session, selected, false));
    QCOMPARE(agency.openBytes(), before);
    QVERIFY(!QFileInfo::exists(agency.path(OpenPacksTable::descriptor().file)));
}

QTEST_GUILESS_MAIN(TestCountEditing)
#include "tst_countediting.moc"
