/*
 * Receives closed packs by barcode and checks what each scan does to the tables in memory, the
 * files of the data folder, the totals, the settings, the mail log and the till's exchange folder.
 * Most tests build their own agency in temporary folders, scan into its receptions service and
 * then compare memory with what the files hold. The services work on the agency's one set of data,
 * so an earlier scan decides the outcome of a later one: a pack may be refused as closed, as open
 * or by the registry. Refused scans and failed saves are compared with a state noted beforehand.
 * Building the registry and marking packs on the shelf go through the same service.
 */
#include "TestSupport.h"
#include "Tmpfs.h"
#include "agency/AgencyData.h"
#include "agency/DataLoader.h"
#include "catalogue/tables/CatalogueTable.h"
#include "closed/Receptions.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closed/tables/ReceptionHistoryTable.h"
#include "closed/tables/RegistryFile.h"
#include "config/Settings.h"
#include "config/SettingsRows.h"
#include "config/SettingsTable.h"
#include "counting/Counting.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPacksTable.h"
#include "mail/tables/MailLogFile.h"
#include "model/SessionState.h"
#include "model/TextCipher.h"
#include "packs/PackRegistry.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "store/FileError.h"
#include "till/ExchangeFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Status = ReceptionOutcome::Status;

// Builds a scan of the accepted length from a four-character game code, a seven-digit pack number
// and a three-character ticket: 4 + 7 + 3 + 2 = 16. The ending is fixed, so two calls with the
// same arguments name the same pack and ticket. Tests of a wrong length write their text out by
// hand.
QString barcode(const QString &code, const QString &pack, const QString &ticket = u"000"_s)
{
    return code + pack + ticket + u"42"_s;
}

/// Every file of a folder by name, with its bytes.
/// An agency of two games, with its data folder, exchange folder and the services of a run.
/// The clock stands at 5 March 2025, 09:07:03.
class Agency
{
public:
    // A given data folder replaces only the data folder; the exchange folder stays in the
    // temporary ones. With such a folder, look for the saved files there and not under
    // folders.dataDir(). The constructor itself leaves no file in either folder, which the tests
    // that expect empty folders rely on.
    explicit Agency(const QString &dataDir = {})
        : ciphers(AppConfig::defaults().cipherKey)
        , store(dataDir.isEmpty() ? folders.dataDir() : dataDir, folders.exchangeDir())
        , clock(QDateTime(QDate(2025, 3, 5), QTime(9, 7, 3)))
        , counting(data, store, ciphers.crypt2, session)
        , exchange(store, ciphers.crypt1)
        , receptions(data, store, ciphers.crypt1, ciphers.crypt2, session, clock, counting, exchange)
    {
        // The exchange folder must exist before the first scan, because a reception does not
        // create it: with the folder missing it leaves the till's files out and reports no error.
        QDir().mkpath(folders.exchangeDir());
        SettingsRows::complete(data.settingsTable);
        data.catalogue.reset(CatalogueTable::descriptor().header, 0);
        addGame(u"1001"_s, u"ΧΡΥΣΟ ΤΡΙΦΥΛΛΙ"_s, u"1"_s);
        addGame(u"2002"_s, u"ΜΕΓΑΛΟ ΤΖΑΚΠΟΤ"_s, u"5"_s);
        // The session is not given the clock, so its day is set from the clock here; otherwise the
        // dates written by a reception would not follow the fixed 5 March.
        session.setToday(clock.now().date());
    }

    void addGame(const QString &code, const QString &description, const QString &value)
    {
        // The new row is the last one, rowCount() - 1, since row 0 is the header. The code is
        // stored as given, blanks included, which one test uses on purpose.
        data.catalogue.appendRow();
        const int row = data.catalogue.rowCount() - 1;
        data.catalogue.setCell(CatalogueTable::Code, row, code);
        data.catalogue.setCell(CatalogueTable::Description, row, description);
        data.catalogue.setCell(CatalogueTable::Value, row, value);
        data.catalogue.setCell(CatalogueTable::Bag, row, u"0"_s);
    }

    /// A closed pack as an earlier reception left it.
    void addClosedPack(const QString &code, const QString &pack)
    {
        Table &closed = data.closedPacks;
        // A fresh table has two rows, the header and one empty row. The first call therefore fills
        // row 1 and the next ones append: two calls give rows 1 and 2, numbered by their index.
        // Totals, history and registry are left alone, so a test that needs matching totals has to
        // set them itself.
        if (closed.isPresent(closed.rowCount() - 1))
            closed.appendRow();
        const int row = closed.rowCount() - 1;
        closed.setCell(ClosedPacksTable::Number, row, QString::number(row));
        closed.setCell(ClosedPacksTable::Code, row, code);
        closed.setCell(ClosedPacksTable::Pack, row, pack);
        closed.setCell(ClosedPacksTable::PackMoney, row, u"300"_s);
    }

    // Turns the registry on and gives it its text. The default, a lone "#", is a registry with no
    // entries yet.
    void useRegistry(const QString &registry = u"#"_s)
    {
        data.settings.setValue(SettingsRow::Registry, u"1"_s);
        data.registry = registry;
    }

    QString dataPath(const QString &name) const { return store.dataPath(name); }

    /// A table file of the data folder as it would load at the next start.
    std::unique_ptr<Table> stored(const TableDescriptor &descriptor) const
    {
        // Reads the file anew instead of looking at the table in memory, so a change that was
        // never saved shows up as a difference.
        return storedTable(store.dataPath(descriptor.file), descriptor.name);
    }
    QString storedText(const QString &fileName) const
    {
        return QString::fromUtf8(readFile(dataPath(fileName)));
    }
    QString storedSetting(int row) const
    {
        const std::unique_ptr<Table> settings = stored(SettingsTable::descriptor());
        // The setting's row number is one higher than its row in the stored table, hence the row -
        // 1. Values are enciphered in the file but plain in memory; one that cannot be deciphered
        // comes back as "?", which matches no expected value.
        return ciphers.crypt1.decrypt(settings->cell(SettingsTable::Value, row - 1)).value_or(u"?"_s);
    }
    QString exchangeFile(const QString &name) const
    {
        return QString::fromLatin1(readFile(folders.exchangeDir() + name));
    }

    // The order of these members matters: they are constructed from top to bottom whatever the
    // order of the constructor's list. The store needs the folders, and the three services at the
    // end are handed the data, ciphers, store, session and clock, so they must stay below them.
    TempFolders folders;
    AgencyData data;
    Ciphers ciphers;
    DataStore store;
    SessionState session;
    FixedClock clock;
    Counting counting;
    ExchangeFiles exchange;
    Receptions receptions;
};

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once for
// each row.
class TestReceptions : public QObject
{
    Q_OBJECT

private slots:
    void ledgerExample();
    void firstReceptionFillsTheEmptyRow();
    void refusedScansChangeNothing_data();
    void refusedScansChangeNothing();
    void twentyFourthPackScrolls();
    void receptionCounterInSettings_data();
    void receptionCounterInSettings();
    void datesAfterTheFirstReception();
    void catalogueCodeWithBlanksStillGivesTheValue();
    void registryGrowsAndRefusesAgain();
    void withoutTheRegistryAGonePackComesBack();
    void registryMatchesWholeEntriesOnly();
    void receivedThenOpenedPack_data();
    void receivedThenOpenedPack();
    void exchangeFiles();
    void exchangeCounterThatCannotBeRead_data();
    void exchangeCounterThatCannotBeRead();
    void exchangeFolderRemovedWhileRunning();
    void failedSaveLeavesEverythingAsBefore();
    void registryBuild();
    void registryBuildRefusedWithNothingCounted();
    void doneMarkerOnlyAfterABuild();
    void shelfCheck();
};

void TestReceptions::ledgerExample()
{
    Agency a;
    a.addClosedPack(u"1001"_s, u"0000001"_s);
    a.addClosedPack(u"1001"_s, u"0000002"_s);
    a.data.setLastCount(u"2000"_s);
    // The totals are set by hand to agree with the two packs above: 2 x 300 = 600 closed, and 700
    // open + 600 closed = 1300 in stock.
    a.counting.updateTotals({ u"700"_s, u"600"_s, u"1300"_s, u"700"_s, false });

    const ReceptionOutcome outcome = a.receptions.receive(barcode(u"2002"_s, u"0012345"_s));
    QCOMPARE(outcome.status, Status::Received);
    QCOMPARE(outcome.row, 3);
    QVERIFY(!outcome.exchangeError);
    // One pack adds its 300 to three figures: closed 600 to 900, stock 1300 to 1600, last count
    // 2000 to 2300. The open total and the shift's sales stay at 700, since receiving a pack sells
    // nothing.
    const StockTotals &totals = a.counting.totals();
    QCOMPARE(totals.openTotal, u"700"_s);
    QCOMPARE(totals.closedTotal, u"900"_s);
    QCOMPARE(totals.stockTotal, u"1600"_s);
    QCOMPARE(totals.shiftSales, u"700"_s);
    QCOMPARE(a.data.lastCount, u"2300"_s);

    // The closed pack and its reception, in memory and in their files.
    const QStringList closedRow { u"3"_s, u"2002"_s, u"ΜΕΓΑΛΟ ΤΖΑΚΠΟΤ"_s, u"0012345"_s,
                                  u"5"_s, u"300"_s,  u"05/03/2025"_s,     u"1"_s };
    QCOMPARE(a.data.closedPacks.rowTexts(3), closedRow);
    QCOMPARE(a.stored(ClosedPacksTable::descriptor())->rowTexts(3), closedRow);
    // The time is formatted by the session after the reception, so the expected text follows
    // whatever time format the session then uses.
    const QString time = a.session.timeText(QTime(9, 7, 3));
    const QStringList historyRow { u"1"_s,       u"05/03/2025"_s, time,     u"2002"_s, u"ΜΕΓΑΛΟ ΤΖΑΚΠΟΤ"_s,
                                   u"0012345"_s, u"5"_s,          QString() };
    // The history numbers its own rows: this is its row 1 although the pack is row 3 of the closed
    // packs, because the two earlier packs were added without a history entry.
    QCOMPARE(a.data.receptionHistory.rowTexts(1), historyRow);
    QCOMPARE(a.stored(ReceptionHistoryTable::descriptor())->rowTexts(1), historyRow);

    // The last-count total enciphered; the counter in the settings; the mail block.
    const QStringList lastCount = DataStore::bytesToLines(readFile(a.dataPath(CountFiles::lastCount().file)));
    // The file must hold exactly one line. It is deciphered before comparing, as the same number
    // need not give the same enciphered text twice.
    QCOMPARE(lastCount.size(), 1);
    QCOMPARE(a.ciphers.crypt1.decrypt(lastCount.first()), u"2300"_s);
    QCOMPARE(a.storedSetting(SettingsRow::ClosedPackCounter), u"1"_s);
    const QStringList mail { u"ΠΡΟΣΘΗΚΗ ΝΕΟΥ ΠΑΚΕΤΟΥ"_s,
                             u"ΗΜΕΡΟΜΗΝΙΑ:05/03/2025"_s,
                             u"ΩΡΑ:"_s + time,
                             u"ΚΩΔΙΚΟΣ ΠΑΚΕΤΟΥ:0012345"_s,
                             u"ΠΕΡΙΓΡΑΦΗ:ΜΕΓΑΛΟ ΤΖΑΚΠΟΤ"_s,
                             u"ΑΞΙΑ:5"_s,
                             QString(36, u'-') };
    QCOMPARE(a.data.mailLog.lines(), mail);
    QCOMPARE(DataStore::bytesToLines(readFile(a.dataPath(MailLogFile::descriptor().file))), mail);
    // Without the registry in use it is saved as it was: empty.
    QVERIFY(QFileInfo::exists(a.dataPath(RegistryFile::descriptor().file)));
    QCOMPARE(readFile(a.dataPath(RegistryFile::descriptor().file)), QByteArray());
}

void TestReceptions::firstReceptionFillsTheEmptyRow()
{
    Agency a;
    // Header and empty row make two. The first pack fills the empty row, so the count stays at 2,
    // and only the second pack brings it to 3.
    QCOMPARE(a.data.closedPacks.rowCount(), 2);
    QCOMPARE(a.receptions.receive(barcode(u"1001"_s, u"0000007"_s)).status, Status::Received);
    QCOMPARE(a.data.closedPacks.rowCount(), 2);
    QCOMPARE(a.data.closedPacks.cell(ClosedPacksTable::Number, 1), u"1"_s);
    QCOMPARE(a.data.receptionHistory.rowCount(), 2);
    QCOMPARE(a.counting.totals().closedTotal, u"300"_s);
    QCOMPARE(a.counting.totals().stockTotal, u"300"_s);
    QCOMPARE(a.data.lastCount, u"300"_s);

    QCOMPARE(a.receptions.receive(barcode(u"1001"_s, u"0000008"_s)).status, Status::Received);
    QCOMPARE(a.data.closedPacks.rowCount(), 3);
    QCOMPARE(a.data.receptionHistory.rowTexts(2).first(), u"2"_s);
    QCOMPARE(a.counting.totals().closedTotal, u"600"_s);
}

void TestReceptions::refusedScansChangeNothing_data()
{
    // The status travels as an int, which test columns take without the enum being registered as a
    // metatype.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("registry");
    QTest::addColumn<int>("status");

    // 4 + 7 + 4 = 15 characters here and 4 + 7 + 6 = 17 in the next row, one on each side of the
    // accepted 16.
    QTest::newRow("15 characters") << u"100100000070004"_s << false << int(Status::WrongLength);
    QTest::newRow("17 characters") << u"10010000007000422"_s << false << int(Status::WrongLength);
    QTest::newRow("ticket number with letters")
        << barcode(u"1001"_s, u"0000007"_s, u"AB9"_s) << false << int(Status::TicketNotNumber);
    // The three full-width digits take one QChar each, so the text still has 16 and passes the
    // length check. QChar::isDigit() counts them as digits, so a check of the ticket built on it
    // would let them through.
    QTest::newRow("ticket number with full-width digits")
        << barcode(u"1001"_s, u"0000007"_s, u"\uFF10\uFF14\uFF15"_s) << true << int(Status::TicketNotNumber);
    QTest::newRow("game not in the catalogue")
        << barcode(u"9999"_s, u"0000007"_s) << false << int(Status::UnknownGame);
    QTest::newRow("a closed pack") << barcode(u"1001"_s, u"0000001"_s) << false << int(Status::AlreadyClosed);
    QTest::newRow("an open pack") << barcode(u"2002"_s, u"0000009"_s) << false << int(Status::AlreadyOpen);
    // This pack is neither closed nor open in the test's tables, so the registry alone can refuse
    // it.
    QTest::newRow("in the registry") << barcode(u"1001"_s, u"0000005"_s) << true << int(Status::InRegistry);
    // The registry answers first: a pack it holds is refused with its message even on the shelf.
    QTest::newRow("closed and in the registry")
        << barcode(u"1001"_s, u"0000001"_s) << true << int(Status::InRegistry);
}

void TestReceptions::refusedScansChangeNothing()
{
    QFETCH(QString, text);
    QFETCH(bool, registry);
    QFETCH(int, status);

    Agency a;
    a.addClosedPack(u"1001"_s, u"0000001"_s);
    // Pack 0000009 of game 2002 is put straight into the open packs, for the row that expects
    // AlreadyOpen. No scan is made for it, so the folders stay empty.
    a.data.openPacks.setCell(OpenPacksTable::Number, 1, u"1"_s);
    a.data.openPacks.setCell(OpenPacksTable::Code, 1, u"2002"_s);
    a.data.openPacks.setCell(OpenPacksTable::Pack, 1, u"0000009"_s);
    if (registry) {
        a.useRegistry(u"#"_s + PackRegistry::entry(a.ciphers.crypt2, u"1001"_s, u"0000005"_s)
                      + PackRegistry::entry(a.ciphers.crypt2, u"1001"_s, u"0000001"_s));
    }
    // Taken after the tables are filled and before the scan, so that the only thing that could
    // make a difference is the refused scan.
    const Table::Content closed = a.data.closedPacks.content();
    const Table::Content history = a.data.receptionHistory.content();
    const QString registryBefore = a.data.registry;
    const QString counterBefore = a.data.settings.value(SettingsRow::ClosedPackCounter);

    QCOMPARE(int(a.receptions.receive(text).status), status);
    QCOMPARE(a.data.closedPacks.content(), closed);
    QCOMPARE(a.data.receptionHistory.content(), history);
    QCOMPARE(a.data.registry, registryBefore);
    QCOMPARE(a.data.lastCount, u"0"_s);
    QVERIFY(a.data.mailLog.lines().isEmpty());
    QCOMPARE(a.data.settings.value(SettingsRow::ClosedPackCounter), counterBefore);
    // Nothing was saved before the scan, so an empty folder shows that the refusal came before any
    // write, and that no temporary was left either.
    QVERIFY(filesIn(a.folders.dataDir()).isEmpty());
    QVERIFY(filesIn(a.folders.exchangeDir()).isEmpty());
}

void TestReceptions::twentyFourthPackScrolls()
{
    Agency a;
    // Five zeros and a two-digit number give the seven digits of a pack, 0000001 to 0000023.
    // Checking each status stops the test at the first pack refused, before the row counts below
    // could mislead.
    for (int i = 1; i <= 23; ++i)
        QCOMPARE(a.receptions.receive(barcode(u"1001"_s, u"00000%1"_s.arg(i, 2, 10, QChar(u'0')))).status,
                 Status::Received);
    QCOMPARE(a.data.closedPacks.rowCount(), 24);

    a.receptions.receive(barcode(u"1001"_s, u"0000024"_s));
    // Header and 24 packs make 25 rows, with row 1 at the top. The next pack moves the top to row
    // 2, so the newest row stays in view.
    QCOMPARE(a.data.closedPacks.rowCount(), 25);
    QCOMPARE(a.data.closedPacks.topRow(), 1);
    a.receptions.receive(barcode(u"1001"_s, u"0000025"_s));
    QCOMPARE(a.data.closedPacks.topRow(), 2);
}

void TestReceptions::receptionCounterInSettings_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // A counter that is empty or not a number counts as 0, so the reception leaves 1; a readable
    // 41 becomes 42.
    QTest::newRow("empty") << QString() << u"1"_s;
    QTest::newRow("not a number") << u"πέντε"_s << u"1"_s;
    QTest::newRow("a number") << u"41"_s << u"42"_s;
}

void TestReceptions::receptionCounterInSettings()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    Agency a;
    a.data.settings.setValue(SettingsRow::ClosedPackCounter, before);
    a.receptions.receive(barcode(u"1001"_s, u"0000007"_s));
    QCOMPARE(a.data.settings.value(SettingsRow::ClosedPackCounter), after);
    // The same number is looked for twice: plain in memory above, and here in the file, where it
    // has to be deciphered first.
    QCOMPARE(a.storedSetting(SettingsRow::ClosedPackCounter), after);
    // The table on screen stays plain.
    QCOMPARE(a.data.settings.value(SettingsRow::Registry), QString());
}

void TestReceptions::datesAfterTheFirstReception()
{
    Agency a;
    // The session starts with one-digit days and months. The first reception switches it to two
    // digits, and does so before the mail block is written, since the mail's date already reads
    // 05/03/2025.
    QCOMPARE(a.session.dateFormats().shortDate, u"d/M/yyyy"_s);
    QCOMPARE(a.session.todayText(), u"5/3/2025"_s);

    a.receptions.receive(barcode(u"1001"_s, u"0000007"_s));
    QCOMPARE(a.session.dateFormats().shortDate, u"dd/MM/yyyy"_s);
    QCOMPARE(a.session.todayText(), u"05/03/2025"_s);
    QCOMPARE(a.data.mailLog.lines().at(1), u"ΗΜΕΡΟΜΗΝΙΑ:05/03/2025"_s);

    // The closed pack's date has two-digit day and month whatever the program's format.
    DateFormats formats = a.session.dateFormats();
    // The session goes back to the short format, so the second pack is received from the same
    // starting point as the first.
    formats.shortDate = u"d/M/yyyy"_s;
    a.session.setDateFormats(formats);
    a.receptions.receive(barcode(u"1001"_s, u"0000008"_s));
    QCOMPARE(a.data.closedPacks.cell(ClosedPacksTable::Received, 2), u"05/03/2025"_s);
}

void TestReceptions::catalogueCodeWithBlanksStillGivesTheValue()
{
    Agency a;
    // The barcode carries 3003 without blanks. Both the search for the game and the lookup of its
    // description and value have to ignore the blanks in the catalogue; otherwise the scan would
    // end as UnknownGame or the row would lack its value.
    a.addGame(u" 3003 "_s, u"ΛΑΜΠΡΟ ΑΣΤΕΡΙ"_s, u"2"_s);
    QCOMPARE(a.receptions.receive(barcode(u"3003"_s, u"0000001"_s)).status, Status::Received);
    QCOMPARE(a.data.closedPacks.cell(ClosedPacksTable::Description, 1), u"ΛΑΜΠΡΟ ΑΣΤΕΡΙ"_s);
    QCOMPARE(a.data.closedPacks.cell(ClosedPacksTable::Value, 1), u"2"_s);
    QCOMPARE(a.data.receptionHistory.cell(ReceptionHistoryTable::Value, 1), u"2"_s);
}

void TestReceptions::registryGrowsAndRefusesAgain()
{
    Agency a;
    // An entry is made from the game code and the pack number run together: 1001 and 0000001 give
    // 10010000001. The ticket has no part in it.
    const QString first = opensslRegistryEntry(u"10010000001"_s);
    a.useRegistry(u"#"_s + first);

    QCOMPARE(a.receptions.receive(barcode(u"1001"_s, u"0000002"_s)).status, Status::Received);
    const QString second = opensslRegistryEntry(u"10010000002"_s);
    // The new entry goes to the end, directly after the last one, and the file holds exactly the
    // text in memory.
    QCOMPARE(a.data.registry, u"#"_s + first + second);
    QCOMPARE(readFile(a.dataPath(RegistryFile::descriptor().file)), (u"#"_s + first + second).toLatin1());

    // Gone from the shelf (sold, returned), still refused.
    a.data.closedPacks.reset(ClosedPacksTable::descriptor().header);
    // With the closed packs emptied, only the registry can still know the pack. The refusal must
    // not add the entry a second time.
    QCOMPARE(a.receptions.receive(barcode(u"1001"_s, u"0000002"_s)).status, Status::InRegistry);
    QCOMPARE(a.data.registry, u"#"_s + first + second);
}

void TestReceptions::withoutTheRegistryAGonePackComesBack()
{
    Agency a;
    // A "0" in the setting means the registry is not in use, just as the empty value of a new
    // agency does.
    a.data.settings.setValue(SettingsRow::Registry, u"0"_s);
    QCOMPARE(a.receptions.receive(barcode(u"1001"_s, u"0000002"_s)).status, Status::Received);
    a.data.closedPacks.reset(ClosedPacksTable::descriptor().header);
    QCOMPARE(a.receptions.receive(barcode(u"1001"_s, u"0000002"_s)).status, Status::Received);
    // Neither searched nor extended.
    QCOMPARE(a.data.registry, QString());
}

void TestReceptions::registryMatchesWholeEntriesOnly()
{
    const Ciphers ciphers(AppConfig::defaults().cipherKey);
    const QString a = PackRegistry::entry(ciphers.crypt2, u"1001"_s, u"0000001"_s);
    const QString b = PackRegistry::entry(ciphers.crypt2, u"1001"_s, u"0000002"_s);
    const QString registry = u"#"_s + a + b;
    QVERIFY(PackRegistry::containsEntry(registry, a));
    QVERIFY(PackRegistry::containsEntry(registry, b));
    // Text that runs across the boundary of two entries is no entry.
    QVERIFY(registry.contains(a.mid(16) + b.left(16)));
    // The text does occur in the registry, as the line above makes sure, but it starts in the
    // middle of an entry. A plain substring search would accept it, so the search has to compare
    // at entry starts only. The next line tries the same with a shift of one character.
    QVERIFY(!PackRegistry::containsEntry(registry, a.mid(16) + b.left(16)));
    QVERIFY(!PackRegistry::containsEntry(registry, a.mid(1) + b.left(1)));
    // An empty text is found at every position of a string, so it must be refused explicitly or by
    // length.
    QVERIFY(!PackRegistry::containsEntry(registry, QString()));
    QVERIFY(!PackRegistry::contains(registry, ciphers.crypt2, u"1001"_s, u"0000003"_s));

    // Entries alike in their first characters are told apart by the rest; a registry without
    // its "#" and one cut short are read the same way.
    const QString first = u"ABCD"_s + QString(28, u'0');
    const QString second = u"ABCD"_s + QString(28, u'1');
    // Each entry made here has 4 + 28 = 32 characters. The second is found where it is whole,
    // which is what endsWith() tells, and not where only 20 of its characters are left.
    for (const QString &stored :
         QStringList { u"#"_s + first + second, first + second, u"#"_s + first + second.left(20) }) {
        QVERIFY(PackRegistry::containsEntry(stored, first));
        QCOMPARE(PackRegistry::containsEntry(stored, second), stored.endsWith(second));
        QVERIFY(!PackRegistry::containsEntry(stored, u"ABCD"_s + QString(28, u'2')));
        // A text shorter than an entry counts as found when an entry begins with it. Telling two
        // packs apart therefore depends on asking with the full entry.
        QVERIFY(PackRegistry::containsEntry(stored, u"AB"_s));
        QVERIFY(!PackRegistry::containsEntry(stored, u"ABCE"_s));
    }
}

void TestReceptions::receivedThenOpenedPack_data()
{
    QTest::addColumn<bool>("registry");
    QTest::newRow("without the registry") << false;
    QTest::newRow("with the registry") << true;
}

void TestReceptions::receivedThenOpenedPack()
{
    QFETCH(bool, registry);
    Agency a;
    if (registry)
        a.useRegistry();
    QCOMPARE(a.receptions.receive(barcode(u"2002"_s, u"0000009"_s)).status, Status::Received);
    QCOMPARE(a.counting.totals().closedTotal, u"300"_s);

    // Scanned open (value 5: 60 tickets, the first one sold): it leaves the closed packs.
    const ScanOutcome scan = a.counting.scan(barcode(u"2002"_s, u"0000009"_s, u"001"_s));
    // Placing the pack among the open ones empties its row in the closed packs and takes its 300
    // off the closed total, in the same scan.
    QCOMPARE(scan.status, ScanOutcome::Status::Placed);
    QVERIFY(!a.data.closedPacks.isPresent(1));
    QCOMPARE(a.counting.totals().closedTotal, u"0"_s);
    QVERIFY(a.counting.totals().openTotal != u"0"_s);

    // Received again: silently without the registry, with its message with it.
    QCOMPARE(a.receptions.receive(barcode(u"2002"_s, u"0000009"_s)).status,
             registry ? Status::InRegistry : Status::AlreadyOpen);
}

void TestReceptions::exchangeFiles()
{
    Agency a;
    a.receptions.receive(barcode(u"1001"_s, u"0000001"_s));
    const QString counter = a.exchangeFile(ExchangeFiles::ReceptionCounterFile);
    // The counter's file ends with a line break, which has to be trimmed before deciphering; the
    // stock total's file has none and is deciphered as it stands.
    QVERIFY(counter.endsWith(u"\r\n"_s));
    QCOMPARE(opensslDecrypt(counter.trimmed()), u"1"_s);
    const QString total = a.exchangeFile(ExchangeFiles::StockTotalFile);
    QVERIFY(!total.contains(u'\n'));
    QCOMPARE(opensslDecrypt(total), u"300"_s);

    a.receptions.receive(barcode(u"1001"_s, u"0000002"_s));
    // The counter goes on from the number in the till's file, 1 to 2, while the total is written
    // anew from the stock, 300 to 600.
    QCOMPARE(opensslDecrypt(a.exchangeFile(ExchangeFiles::ReceptionCounterFile).trimmed()), u"2"_s);
    const QString secondTotal = a.exchangeFile(ExchangeFiles::StockTotalFile);
    QCOMPARE(opensslDecrypt(secondTotal), a.counting.totals().stockTotal);

    // The same total twice gives two texts that read the same.
    Changeset changes;
    a.exchange.addStockTotal(changes, u"600"_s);
    // commit() returns the errors of the exchange files instead of throwing them, so an empty list
    // is what shows that the total was written.
    QVERIFY(a.store.commit(changes).isEmpty());
    const QString again = a.exchangeFile(ExchangeFiles::StockTotalFile);
    QVERIFY(again != secondTotal);
    QCOMPARE(opensslDecrypt(again), u"600"_s);
    // Receptions leave the marker alone; it comes only from buildRegistryAndMarkDone().
    QVERIFY(!a.exchange.doneMarkerExists());
}

void TestReceptions::exchangeCounterThatCannotBeRead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not enciphered") << QByteArray("12\r\n");
    QTest::newRow("not a number") << QByteArray();
}

void TestReceptions::exchangeCounterThatCannotBeRead()
{
    QFETCH(QByteArray, content);
    Agency a;
    // The enciphered word needs the agency's cipher, which the data slot does not have, so the row
    // is filled in here. It is recognised by its tag: rename the row and this comparison has to
    // change with it.
    if (QByteArray(QTest::currentDataTag()) == "not a number")
        content = a.ciphers.crypt1.encrypt(u"δώδεκα"_s).toLatin1() + "\r\n";
    QVERIFY(writeFile(a.folders.exchangeDir() + ExchangeFiles::ReceptionCounterFile, content));
    a.receptions.receive(barcode(u"1001"_s, u"0000001"_s));
    // Whatever the reason the old counter is of no use, the count starts again and this reception
    // is number 1.
    QCOMPARE(opensslDecrypt(a.exchangeFile(ExchangeFiles::ReceptionCounterFile).trimmed()), u"1"_s);
}

void TestReceptions::exchangeFolderRemovedWhileRunning()
{
    Agency a;
    QVERIFY(QDir(a.folders.exchangeDir()).removeRecursively());
    // A missing exchange folder is not an error. The pack is received and saved in the data
    // folder, and the folder is not created again.
    const ReceptionOutcome outcome = a.receptions.receive(barcode(u"1001"_s, u"0000001"_s));
    QCOMPARE(outcome.status, Status::Received);
    QVERIFY(!outcome.exchangeError);
    QVERIFY(!QFileInfo::exists(a.folders.exchangeDir()));
    QCOMPARE(a.stored(ClosedPacksTable::descriptor())->cell(ClosedPacksTable::Code, 1), u"1001"_s);
}

void TestReceptions::failedSaveLeavesEverythingAsBefore()
{
    // A file system of 1 << 20 bytes (1 MiB) that can be made read-only under the running program.
    // It is declared before the agency, so it is destroyed after it.
    Tmpfs disk(1 << 20);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.problem()));
    Agency a(disk.path());
    a.useRegistry(u"#"_s + PackRegistry::entry(a.ciphers.crypt2, u"1001"_s, u"0000001"_s));
    // One good reception first, so that there are files, rows and a total of 300 that the failing
    // one could damage.
    QCOMPARE(a.receptions.receive(barcode(u"1001"_s, u"0000002"_s)).status, Status::Received);
    // Set after the good reception, because a reception takes the marks away.
    a.data.closedPacks.setRowColour(1, u"#ff8040"_s); // a check mark
    const QMap<QString, QByteArray> files = filesIn(disk.path());
    const Table::Content closed = a.data.closedPacks.content();
    const Table::Content history = a.data.receptionHistory.content();
    const QString registry = a.data.registry;
    const QStringList mail = a.data.mailLog.lines();
    const QString counter = a.data.settings.value(SettingsRow::ClosedPackCounter);
    const QString exchangeCounter = a.exchangeFile(ExchangeFiles::ReceptionCounterFile);

    // Only the data folder becomes read-only. The exchange folder lies elsewhere and could still
    // be written, so the unchanged till counter checked at the end shows that a failed save does
    // not reach the till.
    QVERIFY(disk.remountReadOnly());
    try {
        a.receptions.receive(barcode(u"1001"_s, u"0000003"_s));
        QFAIL("the reception was reported as saved");
    } catch (const FileError &error) {
        // The operator learns that the pack is not on the shelf and must be scanned again.
        QVERIFY2(error.message().contains(
                     u"ΤΟ ΠΑΚΕΤΟ ΔΕΝ ΠΑΡΑΛΗΦΘΗΚΕ: ΚΑΝΕΝΑ ΑΡΧΕΙΟ ΔΕΝ ΑΛΛΑΞΕ. ΜΟΛΙΣ ΔΙΟΡΘΩΘΕΙ ΤΟ "
                     u"ΠΡΟΒΛΗΜΑ, ΣΚΑΝΑΡΕΤΕ ΞΑΝΑ ΤΟ ΠΑΚΕΤΟ."_s),
                 qPrintable(error.message()));
    }

    // Names and bytes are compared, so neither a changed file nor a leftover temporary would pass.
    QCOMPARE(filesIn(disk.path()), files);
    QCOMPARE(a.data.closedPacks.content(), closed);
    QCOMPARE(a.data.receptionHistory.content(), history);
    QCOMPARE(a.data.registry, registry);
    QCOMPARE(a.data.mailLog.lines(), mail);
    QCOMPARE(a.data.settings.value(SettingsRow::ClosedPackCounter), counter);
    QCOMPARE(a.data.lastCount, u"300"_s);
    QCOMPARE(a.counting.totals().closedTotal, u"300"_s);
    QCOMPARE(a.exchangeFile(ExchangeFiles::ReceptionCounterFile), exchangeCounter);
}

void TestReceptions::registryBuild()
{
    Agency a;
    // Counted: one open pack.
    a.data.openPacks.setCell(OpenPacksTable::Number, 1, u"1"_s);
    Table &snapshotTable = a.data.agencySnapshot;
    const QList<QStringList> packs { { u"1001"_s, u"0000001"_s },
                                     { u"1001"_s, QString() },
                                     { u"2002"_s, u"0000002"_s },
                                     { u"1001"_s, u"0000003"_s } };
    // A fresh snapshot already has its empty row 1, so only the packs after the first append a
    // row. The second pack has no number and must give no entry.
    for (int i = 0; i < packs.size(); ++i) {
        if (i > 0)
            snapshotTable.appendRow();
        snapshotTable.setCell(OpenPacksTable::Code, i + 1, packs[i][0]);
        snapshotTable.setCell(OpenPacksTable::Pack, i + 1, packs[i][1]);
    }
    // The call also turns the setting on, so the next line clears it again. What remains is an old
    // text that the build has to replace, and a setting that the build has to turn on.
    a.useRegistry(u"#OLD"_s);
    a.data.settings.setValue(SettingsRow::Registry, QString());

    QCOMPARE(a.receptions.buildRegistry(), Receptions::BuildOutcome::Built);
    // Three entries from four rows, in the order of the snapshot and with nothing left of the old
    // text.
    const QString expected = u"#"_s + opensslRegistryEntry(u"10010000001"_s)
        + opensslRegistryEntry(u"20020000002"_s) + opensslRegistryEntry(u"10010000003"_s);
    QCOMPARE(a.data.registry, expected);
    QCOMPARE(readFile(a.dataPath(RegistryFile::descriptor().file)), expected.toLatin1());
    QCOMPARE(a.data.settings.value(SettingsRow::Registry), u"1"_s);
    QCOMPARE(a.storedSetting(SettingsRow::Registry), u"1"_s);
    QVERIFY(!a.receptions.registryPromptDue());
    QVERIFY(PackRegistry::contains(a.data.registry, a.ciphers.crypt2, u"2002"_s, u"0000002"_s));
    // The snapshot does hold a pack 0000003, but of game 1001: the game code is part of the entry.
    QVERIFY(!PackRegistry::contains(a.data.registry, a.ciphers.crypt2, u"2002"_s, u"0000003"_s));

    // A reception afterwards adds a fourth entry at the end.
    a.receptions.receive(barcode(u"2002"_s, u"0000004"_s));
    QCOMPARE(a.data.registry, expected + opensslRegistryEntry(u"20020000004"_s));
}

void TestReceptions::registryBuildRefusedWithNothingCounted()
{
    Agency a;
    // The snapshot has a pack to build from, yet no open pack has a number, which counts as
    // nothing counted. The build must then change neither the registry nor its setting, and write
    // no file.
    a.data.agencySnapshot.setCell(OpenPacksTable::Code, 1, u"1001"_s);
    a.data.agencySnapshot.setCell(OpenPacksTable::Pack, 1, u"0000001"_s);
    QVERIFY(a.receptions.registryPromptDue());
    QCOMPARE(a.receptions.buildRegistry(), Receptions::BuildOutcome::NothingCounted);
    QCOMPARE(a.data.registry, QString());
    QCOMPARE(a.data.settings.value(SettingsRow::Registry), QString());
    QVERIFY(filesIn(a.folders.dataDir()).isEmpty());
}

void TestReceptions::doneMarkerOnlyAfterABuild()
{
    {
        // Each block has an agency of its own, so a marker from one cannot be seen in another.
        Agency a;
        QCOMPARE(a.receptions.buildRegistryAndMarkDone(), Receptions::BuildOutcome::NothingCounted);
        QVERIFY(!a.exchange.doneMarkerExists());
    }
    {
        Agency a;
        a.data.openPacks.setCell(OpenPacksTable::Number, 1, u"1"_s);
        QCOMPARE(a.receptions.buildRegistryAndMarkDone(), Receptions::BuildOutcome::Built);
        QVERIFY(a.exchange.doneMarkerExists());
        QCOMPARE(readFile(a.folders.exchangeDir() + ExchangeFiles::DoneMarkerFile), QByteArray("done"));
    }
    {
        // No exchange folder: the build still happens, no marker and no error.
        Agency a;
        QVERIFY(QDir(a.folders.exchangeDir()).removeRecursively());
        a.data.openPacks.setCell(OpenPacksTable::Number, 1, u"1"_s);
        QCOMPARE(a.receptions.buildRegistryAndMarkDone(), Receptions::BuildOutcome::Built);
        // The snapshot holds no pack, so the registry built is the "#" alone; that still counts as
        // built.
        QCOMPARE(a.data.registry, u"#"_s);
        QVERIFY(!QFileInfo::exists(a.folders.exchangeDir()));
    }
}

void TestReceptions::shelfCheck()
{
    Agency a;
    a.addClosedPack(u"1001"_s, u"0000001"_s);
    a.addClosedPack(u"1001"_s, u"0000002"_s);
    a.addClosedPack(u"2002"_s, u"0000003"_s);
    a.addClosedPack(u"2002"_s, u"0000003"_s); // listed twice
    const QString orange = u"#ff8040"_s;
    Table &closed = a.data.closedPacks;

    // The result is the list of rows holding the pack, each of which is marked. The ticket has no
    // part in the match: 123 finds the same row as 000 would.
    QCOMPARE(a.receptions.check(barcode(u"1001"_s, u"0000002"_s, u"123"_s)), QList<int> { 2 });
    QCOMPARE(a.receptions.check(barcode(u"2002"_s, u"0000003"_s)), (QList<int> { 3, 4 }));
    // An empty list means a readable barcode whose pack is not on the shelf. No value at all means
    // the text was not a barcode: the first below has 15 characters, the second a letter in the
    // ticket.
    QCOMPARE(a.receptions.check(barcode(u"2002"_s, u"0000009"_s)), QList<int> {});
    QCOMPARE(a.receptions.check(u"100100000010004"_s), std::nullopt);
    QCOMPARE(a.receptions.check(barcode(u"1001"_s, u"0000001"_s, u"0A1"_s)), std::nullopt);
    // Row 1 holds the pack of the barcode with the letter, so a refused text must not mark even a
    // row it seems to name.
    QVERIFY(closed.rowColour(1) != orange);
    QCOMPARE(closed.rowColour(2), orange);
    QCOMPARE(closed.rowColour(3), orange);
    QCOMPARE(closed.rowColour(4), orange);
    // Marks live on screen only.
    QVERIFY(filesIn(a.folders.dataDir()).isEmpty());

    // A reception takes every mark away, and none reaches the file.
    a.receptions.receive(barcode(u"1001"_s, u"0000009"_s));
    // Starts at 1 to skip the header, and takes in the row just received as well as the marked
    // ones.
    for (int r = 1; r < closed.rowCount(); ++r)
        QCOMPARE(closed.rowColour(r), Table::WindowColour);
    const std::unique_ptr<Table> stored = a.stored(ClosedPacksTable::descriptor());
    for (int r = 1; r < stored->rowCount(); ++r)
        QCOMPARE(stored->rowColour(r), Table::WindowColour);
}

// Runs the tests with a QCoreApplication, without a display. The generated moc code is included
// after it because the test class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestReceptions)
#include "tst_receptions.moc"
