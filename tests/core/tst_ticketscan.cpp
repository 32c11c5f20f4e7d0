/*
 * Feeds 16-character ticket barcodes to the open-pack scan and checks the table rows, warnings,
 * stock totals and files that result. The barcode tests call TicketBarcode directly; the others
 * build an Agency, whose tables live on between scans, so the order of the scans in a test decides
 * what the last one finds. A scan either changes or adds a row, or is refused. Refusals differ: a
 * bad barcode, an unknown game or an unregistered pack leaves tables and files untouched, while a
 * refused loose ticket still renumbers, recomputes and saves. Files are compared byte for byte
 * with the tables in memory.
 */
#include "TestSupport.h"
#include "agency/AgencyData.h"
#include "catalogue/tables/CatalogueTable.h"
#include "closed/tables/ClosedPacksTable.h"
#include "config/AppConfig.h"
#include "config/Settings.h"
#include "counting/OpenPackScan.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPacksTable.h"
#include "model/SessionState.h"
#include "model/TextCipher.h"
#include "packs/PackRegistry.h"
#include "packs/TicketBarcode.h"
#include "store/DataStore.h"
#include "store/TableFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets the test tables carry these two enums as column types, as in addColumn<Fault> and
// QFETCH(Status, status). The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(TicketBarcode::Fault)
Q_DECLARE_METATYPE(ScanOutcome::Status)

namespace {

// Columns of the open packs table. The enum is unscoped so that its names pass directly as int
// column arguments; Code and Pack are also used for the closed packs table, where they sit at the
// same positions.
enum { Number = 0, Code = 1, Description = 2, Pack = 3, Value = 4, From = 5, To = 6, Tickets = 7 };
using Status = ScanOutcome::Status;

// Background of a "from" or "to" cell that is still empty; a filled one is white.
const QString Yellow = u"#ffff00"_s;
const QString White = u"#ffffff"_s;

// Joins the parts without checking them: 4 + 7 + 3 + 2 = 16 characters make a valid length. Tests
// pass a tail of one or three characters to get 15 or 17.
QString barcode(const QString &code, const QString &pack, const QString &ticket,
                const QString &tail = u"42"_s)
{
    return code + pack + ticket + tail;
}

/// An agency with a small catalogue (one game listed twice), its data folder and cipher.
class Agency
{
public:
    Agency()
        : ciphers(AppConfig::defaults().cipherKey)
        , store(folders.dataDir())
    {
        data.catalogue.reset(CatalogueTable::descriptor().header, 0);
        addGame(u"1001"_s, u"ΧΡΥΣΟ ΤΡΙΦΥΛΛΙ"_s, u"1"_s);
        addGame(u"2002"_s, u"ΜΕΓΑΛΟ ΤΖΑΚΠΟΤ"_s, u"5"_s);
        // The code 3003 is entered twice on purpose: catalogueFillLastRowWins expects the later
        // description and the value 3.
        addGame(u"3003"_s, u"ΠΑΛΙΑ ΠΕΡΙΓΡΑΦΗ"_s, u"2"_s);
        addGame(u"3003"_s, u"ΝΕΑ ΠΕΡΙΓΡΑΦΗ"_s, u"3"_s);
    }

    void addGame(const QString &code, const QString &description, const QString &value)
    {
        data.catalogue.appendRow();
        // Read after appendRow, so that it is the index of the new last row.
        const int row = data.catalogue.rowCount() - 1;
        data.catalogue.setCell(0, row, code);
        data.catalogue.setCell(1, row, description);
        data.catalogue.setCell(2, row, value);
        data.catalogue.setCell(3, row, u"0"_s);
    }

    // Runs one scan with a fresh SessionState, so whatever one scan passes on to the next goes
    // through data and the files. The direction is 0, 1 or 2, the three groups of rows in
    // directions_data.
    ScanOutcome scan(const QString &text, int direction)
    {
        return OpenPackScan::scanAndSave(data, store, ciphers.crypt2, SessionState(), text, direction, false);
    }

    QString trexon() const { return folders.dataPath(OpenPacksTable::descriptor().file); }

    // Must stay declared before store: members are constructed in this order, and store takes its
    // folder from here. Destruction runs the other way, so the store goes before the folders do.
    TempFolders folders;
    AgencyData data;
    Ciphers ciphers;
    DataStore store;
};

} // namespace

class TestTicketScan : public QObject
{
    Q_OBJECT

private slots:
    void barcodeParts_data();
    void barcodeParts();
    void directions_data();
    void directions();
    void newestRowOfThePackIsUsed();
    void looseTicketsNeverMerge();
    void looseTicketOfAnotherPackIsRefused();
    void refusalsLeaveEverythingAsItWas_data();
    void refusalsLeaveEverythingAsItWas();
    void registry_data();
    void registry();
    void lastCharactersIgnored();
    void appendingScrolls_data();
    void appendingScrolls();
    void catalogueFillLastRowWins();
    void renumbersAfterScan();
    void savesOfAScan();
    void sellingDirection_data();
    void sellingDirection();
};

void TestTicketScan::barcodeParts_data()
{
    using Fault = TicketBarcode::Fault;
    QTest::addColumn<QString>("text");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("pack");
    QTest::addColumn<QString>("ticket");
    QTest::addColumn<int>("number");

    // The parts are cut by position: 1001, 1234567, 045 and the two last characters 99, which
    // belong to no part. The ticket is kept as text with its zeros and also read as the number 45.
    QTest::newRow("usual") << u"1001123456704599"_s << Fault::None << u"1001"_s << u"1234567"_s << u"045"_s
                           << 45;
    QTest::newRow("first ticket") << u"1001123456700099"_s << Fault::None << u"1001"_s << u"1234567"_s
                                  << u"000"_s << 0;
    QTest::newRow("letters in code and pack")
        << u"AB-Cxyzxyzx012zz"_s << Fault::None << u"AB-C"_s << u"xyzxyzx"_s << u"012"_s << 12;
    // Rows with a fault fill no further columns; barcodeParts returns before it would read them.
    QTest::newRow("15 characters") << u"100112345670459"_s << Fault::WrongLength;
    QTest::newRow("17 characters") << u"10011234567045999"_s << Fault::WrongLength;
    QTest::newRow("empty") << QString() << Fault::WrongLength;

    // Characters 12 to 14 that a hand, not a scanner, puts there; several of them read as a
    // number by a lenient parse.
    QTest::newRow("letters") << u"10210100001AB947"_s << Fault::TicketNotNumber;
    QTest::newRow("letter after digits") << u"AB-Cxyzxyzx12Rzz"_s << Fault::TicketNotNumber;
    QTest::newRow("leading space") << u"10210100001 4547"_s << Fault::TicketNotNumber;
    QTest::newRow("trailing space") << u"1021010000145 47"_s << Fault::TicketNotNumber;
    QTest::newRow("space between") << u"102101000014 547"_s << Fault::TicketNotNumber;
    QTest::newRow("plus sign") << u"10210100001+4547"_s << Fault::TicketNotNumber;
    QTest::newRow("minus sign") << u"10210100001-4547"_s << Fault::TicketNotNumber;
    // Unicode counts these as decimal digits and QChar::isDigit accepts them, but a ticket number
    // must consist of ASCII 0 to 9. The same holds for the two rows that follow.
    QTest::newRow("full-width digits") << u"10210100001\uFF10\uFF14\uFF1547"_s << Fault::TicketNotNumber;
    QTest::newRow("Arabic-Indic digits") << u"10210100001\u0660\u0664\u066547"_s << Fault::TicketNotNumber;
    QTest::newRow("one Devanagari digit") << u"102101000010\u096B547"_s << Fault::TicketNotNumber;
    QTest::newRow("Greek letters") << u"10210100001\u0391\u0392\u039347"_s << Fault::TicketNotNumber;
}

void TestTicketScan::barcodeParts()
{
    QFETCH(QString, text);
    QFETCH(TicketBarcode::Fault, fault);
    QCOMPARE(TicketBarcode::faultOf(text), fault);
    const std::optional<TicketBarcode> parts = TicketBarcode::split(text);
    // faultOf and split must agree: parts exist exactly when there is no fault.
    QCOMPARE(parts.has_value(), fault == TicketBarcode::Fault::None);
    if (!parts)
        return;
    QTEST(parts->gameCode, "code");
    QTEST(parts->packNumber, "pack");
    QTEST(parts->ticketText, "ticket");
    QTEST(parts->ticketNumber(), "number");
}

// The expected counts include both ends: 120 to 150 is 150 - 120 + 1 = 31 tickets. In direction 0
// an empty "from" counts as 0, so "to" 150 alone gives 151. In direction 1 an empty "to" means the
// end of the pack, which holds 300 tickets at 1 euro, so "from" 045 gives 300 - 45 = 255.
void TestTicketScan::directions_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QStringList>("tickets"); // scans of one 1-euro pack, in order
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("count"); // "ΤΕΜΑΧΙΑ" after the last scan

    // "ΤΕΛΟΣ ΠΡΟΣ 000"
    QTest::newRow("0: first scan") << 0 << QStringList { u"150"_s } << QString() << u"150"_s << u"151"_s;
    QTest::newRow("0: second below") << 0 << QStringList { u"150"_s, u"120"_s } << u"120"_s << u"150"_s
                                     << u"31"_s;
    QTest::newRow("0: third below") << 0 << QStringList { u"150"_s, u"120"_s, u"100"_s } << u"100"_s
                                    << u"150"_s << u"51"_s;
    // The first scan put 150 in "to". A higher number takes that place and 150 moves to "from", so
    // the range is in ascending order whichever end is scanned first.
    QTest::newRow("0: second above") << 0 << QStringList { u"150"_s, u"180"_s } << u"150"_s << u"180"_s
                                     << u"31"_s;
    // Repeating the number must not turn the row into the range 150 to 150, which would cut the
    // count from 151 to 1.
    QTest::newRow("0: same number again")
        << 0 << QStringList { u"150"_s, u"150"_s } << QString() << u"150"_s << u"151"_s;
    QTest::newRow("0: first 000") << 0 << QStringList { u"000"_s } << QString() << u"000"_s << u"1"_s;
    // After a first 000 the "from" cell stays empty instead of taking 000; the count is 8 either
    // way.
    QTest::newRow("0: 000 then 007") << 0 << QStringList { u"000"_s, u"007"_s } << QString() << u"007"_s
                                     << u"8"_s;
    // "000 ΠΡΟΣ ΤΕΛΟΣ"
    QTest::newRow("1: first scan") << 1 << QStringList { u"045"_s } << u"045"_s << QString() << u"255"_s;
    QTest::newRow("1: first 000") << 1 << QStringList { u"000"_s } << u"000"_s << QString() << u"300"_s;
    QTest::newRow("1: 000 then 010") << 1 << QStringList { u"000"_s, u"010"_s } << u"000"_s << u"010"_s
                                     << u"11"_s;
    QTest::newRow("1: second below") << 1 << QStringList { u"045"_s, u"030"_s } << u"030"_s << u"045"_s
                                     << u"16"_s;
    QTest::newRow("1: second above") << 1 << QStringList { u"045"_s, u"060"_s } << u"045"_s << u"060"_s
                                     << u"16"_s;
    // With 045 to 060 in the row, 050 is compared with the start 045 and replaces the end, so the
    // range shrinks to 050 - 045 + 1 = 6 tickets.
    QTest::newRow("1: third from the old start")
        << 1 << QStringList { u"045"_s, u"060"_s, u"050"_s } << u"045"_s << u"050"_s << u"6"_s;
    // A ticket number that is no number is refused: the next scan is the pack's first.
    QTest::newRow("1: unreadable ticket, then 010")
        << 1 << QStringList { u"0AB"_s, u"010"_s } << u"010"_s << QString() << u"290"_s;
    QTest::newRow("1: same number again")
        << 1 << QStringList { u"045"_s, u"045"_s } << u"045"_s << QString() << u"255"_s;
    // "ΡΕΤΑΛΙΑ"
    QTest::newRow("2: loose ticket") << 2 << QStringList { u"033"_s } << u"033"_s << u"R"_s << u"1"_s;
    QTest::newRow("2: second below") << 2 << QStringList { u"033"_s, u"030"_s } << u"030"_s << u"033"_s
                                     << u"4"_s;
    QTest::newRow("2: second above") << 2 << QStringList { u"033"_s, u"040"_s } << u"033"_s << u"040"_s
                                     << u"8"_s;
    QTest::newRow("2: same ticket twice")
        << 2 << QStringList { u"033"_s, u"033"_s } << u"033"_s << u"033"_s << u"1"_s;
}

void TestTicketScan::directions()
{
    QFETCH(int, direction);
    QFETCH(QStringList, tickets);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, count);

    Agency agency;
    ScanOutcome outcome;
    // Only the outcome of the last scan is kept; the earlier ones are there to prepare the row.
    for (const QString &ticket : tickets)
        outcome = agency.scan(barcode(u"1001"_s, u"0012345"_s, ticket), direction);

    QCOMPARE(outcome.status, Status::Placed);
    QCOMPARE(outcome.warningSounds(), 0);
    QCOMPARE(outcome.row, 1);
    const Table &open = agency.data.openPacks;
    // Row 0 holds no pack, so the first pack is row 1 and the count is one more than the packs.
    QCOMPARE(open.rowCount(), 2);
    // The first seven columns, Number to To. Further scans of the pack must change this row and
    // add none.
    QCOMPARE(open.rowTexts(1).mid(0, 7),
             (QStringList { u"1"_s, u"1001"_s, u"ΧΡΥΣΟ ΤΡΙΦΥΛΛΙ"_s, u"0012345"_s, u"1"_s, from, to }));
    QCOMPARE(open.cellColour(From, 1), from.isEmpty() ? Yellow : White);
    QCOMPARE(open.cellColour(To, 1), to.isEmpty() ? Yellow : White);
    QCOMPARE(open.cell(Tickets, 1), count);
    QVERIFY(outcome.stock);
    // The total is money, not tickets; the two agree here because the only open pack costs 1 euro
    // a ticket.
    QCOMPARE(outcome.stock->openTotal, count);
}

// When a pack has several rows, a scan continues the one nearest the end of the table and leaves
// the older ones alone.
void TestTicketScan::newestRowOfThePackIsUsed()
{
    Agency agency;
    const QString pack = u"0000007"_s;
    agency.scan(barcode(u"1001"_s, pack, u"033"_s), 2);
    agency.scan(barcode(u"1001"_s, pack, u"030"_s), 2);
    agency.scan(barcode(u"2002"_s, u"0000001"_s, u"010"_s), 0);
    // Row 1 is already a range, so this loose ticket gets a row of its own. Row 2 has no R in
    // "to", so nothing stands in the way of a new row.
    agency.scan(barcode(u"1001"_s, pack, u"050"_s), 2);
    // Rows: 1 the range 030-033, 2 another pack, 3 the loose ticket 050 of the first pack.
    const ScanOutcome outcome = agency.scan(barcode(u"1001"_s, pack, u"060"_s), 1);
    QCOMPARE(outcome.row, 3);
    const Table &open = agency.data.openPacks;
    QCOMPARE(open.rowCount(), 4);
    QCOMPARE(open.cell(From, 3), u"050"_s);
    // The R gives way to 060 although this scan used direction 1 and the row was begun in
    // direction 2.
    QCOMPARE(open.cell(To, 3), u"060"_s);
    QCOMPARE(open.cell(From, 1), u"030"_s);
    QCOMPARE(open.cell(To, 1), u"033"_s);
}

void TestTicketScan::looseTicketsNeverMerge()
{
    Agency agency;
    const QString pack = u"0000007"_s;
    agency.scan(barcode(u"1001"_s, pack, u"033"_s), 2);
    agency.scan(barcode(u"1001"_s, pack, u"030"_s), 2);
    // The row is a range now: the next loose ticket of the same pack starts a row of its own.
    const ScanOutcome outcome = agency.scan(barcode(u"1001"_s, pack, u"031"_s), 2);
    QCOMPARE(outcome.status, Status::Placed);
    QCOMPARE(outcome.row, 2);
    const Table &open = agency.data.openPacks;
    QCOMPARE(open.rowCount(), 3);
    QCOMPARE(open.rowTexts(2).mid(0, 7),
             (QStringList { u"2"_s, u"1001"_s, u"ΧΡΥΣΟ ΤΡΙΦΥΛΛΙ"_s, pack, u"1"_s, u"031"_s, u"R"_s }));
    // Four tickets from 030 to 033 and the single 031 are added up per row, 4 + 1 = 5 at 1 euro;
    // the overlap is not taken off.
    QCOMPARE(outcome.stock->openTotal, u"5"_s);
}

// While the last row still shows R, a loose ticket of a different pack is turned away, and the
// outcome points to that waiting row.
void TestTicketScan::looseTicketOfAnotherPackIsRefused()
{
    Agency agency;
    agency.scan(barcode(u"1001"_s, u"0000001"_s, u"100"_s), 0);
    agency.scan(barcode(u"1001"_s, u"0000002"_s, u"033"_s), 2);
    // Numbers out of order, as a deletion leaves them; the refused scan still renumbers.
    agency.data.openPacks.setCell(Number, 1, u"5"_s);
    // Removed so that the file read at the end can only come from the refused scan.
    QFile::remove(agency.trexon());
    const QStringList before = agency.data.openPacks.rowTexts(2);

    const ScanOutcome outcome = agency.scan(barcode(u"2002"_s, u"0000003"_s, u"010"_s), 2);
    QCOMPARE(outcome.status, Status::LooseTicketRefused);
    QCOMPARE(outcome.warningSounds(), 1);
    QVERIFY(!outcome.notRegistered);
    QCOMPARE(outcome.row, 2);
    const Table &open = agency.data.openPacks;
    QCOMPARE(open.rowCount(), 3);
    QCOMPARE(open.rowTexts(2), before);
    QCOMPARE(open.cell(Number, 1), u"1"_s);
    // The stock is recomputed and the table saved all the same.
    QVERIFY(outcome.stock);
    // The first pack has 000 to 100, 101 tickets, and the loose ticket adds 1, all at 1 euro.
    QCOMPARE(outcome.stock->openTotal, u"102"_s);
    QCOMPARE(readFile(agency.trexon()), TableFile::toBytes(open));
}

void TestTicketScan::refusalsLeaveEverythingAsItWas_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("registrySetting");
    QTest::addColumn<Status>("status");
    // Two flags beside the status, because a refused scan can have both reasons at once; each of
    // them adds a warning sound.
    QTest::addColumn<bool>("unknownGame");
    QTest::addColumn<bool>("notRegistered");
    QTest::addColumn<int>("warnings");

    // Registered in the fixture: 1001/0000001 and 9999/0000001 (a game not in the catalogue).
    QTest::newRow("15 characters") << barcode(u"1001"_s, u"0000001"_s, u"010"_s, u"4"_s) << QString()
                                   << Status::WrongLength << false << false << 1;
    QTest::newRow("17 characters") << barcode(u"1001"_s, u"0000001"_s, u"010"_s, u"444"_s) << QString()
                                   << Status::WrongLength << false << false << 1;
    QTest::newRow("empty") << QString() << QString() << Status::WrongLength << false << false << 1;
    QTest::newRow("ticket number with letters") << barcode(u"1001"_s, u"0000001"_s, u"AB9"_s) << QString()
                                                << Status::TicketNotNumber << false << false << 1;
    QTest::newRow("ticket number with a sign") << barcode(u"1001"_s, u"0000001"_s, u"-10"_s) << u"1"_s
                                               << Status::TicketNotNumber << false << false << 1;
    // The ticket number is checked before the catalogue and the registry. This barcode would fail
    // all three, yet only the first fault is reported, with both flags false and one warning.
    QTest::newRow("ticket number, game unknown") << barcode(u"9999"_s, u"0000002"_s, u" 10"_s) << u"1"_s
                                                 << Status::TicketNotNumber << false << false << 1;
    QTest::newRow("unknown game") << barcode(u"9999"_s, u"0000001"_s, u"010"_s) << QString()
                                  << Status::Refused << true << false << 1;
    QTest::newRow("code differs in case")
        << barcode(u"100a"_s, u"0000001"_s, u"010"_s) << QString() << Status::Refused << true << false << 1;
    // Being registered does not help a pack whose game is missing from the catalogue.
    QTest::newRow("unknown game, registered")
        << barcode(u"9999"_s, u"0000001"_s, u"010"_s) << u"1"_s << Status::Refused << true << false << 1;
    QTest::newRow("not registered") << barcode(u"1001"_s, u"0000002"_s, u"010"_s) << u"1"_s << Status::Refused
                                    << false << true << 1;
    // Neither check hides the other: both flags are set and two warnings sound.
    QTest::newRow("unknown and not registered")
        << barcode(u"9999"_s, u"0000002"_s, u"010"_s) << u"1"_s << Status::Refused << true << true << 2;
}

void TestTicketScan::refusalsLeaveEverythingAsItWas()
{
    QFETCH(QString, text);
    QFETCH(QString, registrySetting);
    QFETCH(Status, status);
    QFETCH(bool, unknownGame);
    QFETCH(bool, notRegistered);
    QFETCH(int, warnings);

    Agency agency;
    agency.scan(barcode(u"1001"_s, u"0000001"_s, u"100"_s), 0);
    agency.scan(barcode(u"2002"_s, u"0000005"_s, u"020"_s), 1);
    // The closed pack is 1001/0000002, the one the "not registered" row scans. A refused scan must
    // not take it out of the closed packs.
    agency.data.closedPacks.setCell(0, 1, u"1"_s);
    agency.data.closedPacks.setCell(Code, 1, u"1001"_s);
    agency.data.closedPacks.setCell(Pack, 1, u"0000002"_s);
    // The registry is filled for every row, but it counts only where this setting is "1".
    agency.data.settings.setValue(SettingsRow::Registry, registrySetting);
    agency.data.registry = u"#"_s + PackRegistry::entry(agency.ciphers.crypt2, u"1001"_s, u"0000001"_s)
        + PackRegistry::entry(agency.ciphers.crypt2, u"9999"_s, u"0000001"_s);
    // The two scans above saved the table, so the file must exist here. Once it is gone, any write
    // by a refused scan shows up as a new file.
    QVERIFY(QFile::remove(agency.trexon()));
    const QByteArray open = TableFile::toBytes(agency.data.openPacks);
    const QByteArray closed = TableFile::toBytes(agency.data.closedPacks);
    const int topRow = agency.data.openPacks.topRow();

    // One agency serves all three directions, since a refused scan must leave nothing behind that
    // could affect the next.
    for (int direction = 0; direction <= 2; ++direction) {
        const ScanOutcome outcome = agency.scan(text, direction);
        QCOMPARE(outcome.status, status);
        QCOMPARE(outcome.unknownGame, unknownGame);
        QCOMPARE(outcome.notRegistered, notRegistered);
        QCOMPARE(outcome.warningSounds(), warnings);
        // No stock at all, unlike a refused loose ticket, for which it is recomputed.
        QVERIFY(!outcome.stock);
        QCOMPARE(TableFile::toBytes(agency.data.openPacks), open);
        QCOMPARE(TableFile::toBytes(agency.data.closedPacks), closed);
        QCOMPARE(agency.data.openPacks.topRow(), topRow);
        QVERIFY(!QFileInfo::exists(agency.trexon()));
        QVERIFY(!QFileInfo::exists(agency.folders.dataPath(ClosedPacksTable::descriptor().file)));
    }
    QCOMPARE(ScanOutcome::notRegisteredMessage(),
             u"ΤΟ ΣΥΓΚΕΚΡΙΜΕΝΟ ΠΑΚΕΤΟ ΔΕΝ ΤΟ ΕΧΕΤΕ ΚΑΤΑΧΩΡΗΣΕΙ ΣΤΑ ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ."_s);
}

void TestTicketScan::registry_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("pack");
    QTest::addColumn<bool>("emptyRegistry");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("in use, first entry") << u"1"_s << u"0000001"_s << false << true;
    QTest::newRow("in use, last entry") << u"1"_s << u"0000003"_s << false << true;
    QTest::newRow("in use, other pack of the game") << u"1"_s << u"0000004"_s << false << false;
    // An empty registry in use refuses the pack; it does not switch the check off.
    QTest::newRow("in use, empty registry") << u"1"_s << u"0000001"_s << true << false;
    QTest::newRow("not built") << QString() << u"0000004"_s << false << true;
    QTest::newRow("switched off") << u"0"_s << u"0000004"_s << false << true;
    // The setting is compared as exact text, so a leading space is enough to leave the registry
    // out of use.
    QTest::newRow("not exactly 1") << u" 1"_s << u"0000004"_s << false << true;
}

void TestTicketScan::registry()
{
    QFETCH(QString, setting);
    QFETCH(QString, pack);
    QFETCH(bool, emptyRegistry);
    QFETCH(bool, accepted);

    Agency agency;
    agency.data.settings.setValue(SettingsRow::Registry, setting);
    // As the registry build writes it: "#" and one entry per pack, without separators.
    QString registry = u"#"_s;
    for (const QString &registered : { u"0000001"_s, u"0000002"_s, u"0000003"_s })
        registry += PackRegistry::entry(agency.ciphers.crypt2, u"2002"_s, registered);
    // One "#" and three entries of 32 characters, 97 in all. Entries have no separators, so this
    // fixed width is what keeps them apart.
    QCOMPARE(registry.size(), 1 + 3 * 32);
    agency.data.registry = emptyRegistry ? QString() : registry;

    const ScanOutcome outcome = agency.scan(barcode(u"2002"_s, pack, u"010"_s), 0);
    QCOMPARE(outcome.status, accepted ? Status::Placed : Status::Refused);
    QCOMPARE(outcome.notRegistered, !accepted);
    // After a refusal the pack cell of row 1 must still be empty.
    QCOMPARE(agency.data.openPacks.cell(Pack, 1), accepted ? pack : QString());
}

void TestTicketScan::lastCharactersIgnored()
{
    QByteArray first;
    // The last tail is two characters but four bytes in UTF-8: the length of a barcode is counted
    // in characters.
    for (const QString &tail : { u"00"_s, u"99"_s, u"ZZ"_s, u"Ωλ"_s }) {
        Agency agency;
        agency.scan(barcode(u"1001"_s, u"0000001"_s, u"100"_s, tail), 0);
        agency.scan(barcode(u"1001"_s, u"0000001"_s, u"050"_s, tail), 0);
        agency.scan(barcode(u"2002"_s, u"0000002"_s, u"010"_s, tail), 2);
        const QByteArray bytes = TableFile::toBytes(agency.data.openPacks);
        // The first tail supplies the reference, and the tables of the other tails must match it
        // byte for byte.
        if (first.isEmpty())
            first = bytes;
        QCOMPARE(bytes, first);
    }
}

// Twenty rows fit without scrolling. Each row after that moves the top row down by one and asks
// for one scroll: 21 packs give top row 2, and 22 give top row 3 after two scrolls.
void TestTicketScan::appendingScrolls_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("packs");
    QTest::addColumn<int>("topRow");
    QTest::addColumn<int>("scrolls");

    for (int direction : { 0, 2 }) {
        QTest::addRow("direction %d, 20 rows", direction) << direction << 20 << 1 << 0;
        QTest::addRow("direction %d, 21 rows", direction) << direction << 21 << 2 << 1;
        QTest::addRow("direction %d, 22 rows", direction) << direction << 22 << 3 << 2;
    }
}

void TestTicketScan::appendingScrolls()
{
    QFETCH(int, direction);
    QFETCH(int, packs);
    QFETCH(int, topRow);
    QFETCH(int, scrolls);

    Agency agency;
    // Attached before the first scan, so that it counts each request made while the table fills.
    QSignalSpy spy(&agency.data.openPacks, &Table::topRowRequested);
    for (int i = 1; i <= packs; ++i) {
        // Loose tickets need the previous row closed: each pack gets a second scan.
        agency.scan(barcode(u"1001"_s, u"%1"_s.arg(i, 7, 10, QChar(u'0')), u"010"_s), direction);
        if (direction == 2)
            agency.scan(barcode(u"1001"_s, u"%1"_s.arg(i, 7, 10, QChar(u'0')), u"020"_s), direction);
    }
    QCOMPARE(agency.data.openPacks.rowCount(), packs + 1);
    QCOMPARE(agency.data.openPacks.topRow(), topRow);
    // In direction 2 each pack is scanned twice, but the count is the same as in direction 0: only
    // the scan that adds a row scrolls.
    QCOMPARE(spy.size(), scrolls);

    // A scan of a pack already in the table does not scroll.
    agency.data.openPacks.setTopRow(1);
    agency.scan(barcode(u"1001"_s, u"0000001"_s, u"005"_s), 0);
    QCOMPARE(agency.data.openPacks.topRow(), 1);
}

void TestTicketScan::catalogueFillLastRowWins()
{
    Agency agency;
    ScanOutcome outcome = agency.scan(barcode(u"3003"_s, u"0000001"_s, u"010"_s), 0);
    const Table &open = agency.data.openPacks;
    QCOMPARE(open.cell(Description, 1), u"ΝΕΑ ΠΕΡΙΓΡΑΦΗ"_s);
    QCOMPARE(open.cell(Value, 1), u"3"_s);
    // Tickets 000 to 010 are 11, at the value 3 of the later catalogue row: 33. The earlier row
    // with value 2 would give 22.
    QCOMPARE(outcome.stock->openTotal, u"33"_s);

    // A later scan of the pack takes the catalogue as it is then.
    agency.addGame(u"3003"_s, u"ΤΡΙΤΗ ΠΕΡΙΓΡΑΦΗ"_s, u"5"_s);
    // The row exists already, yet its description and value are filled again from the catalogue,
    // where the game added last now wins.
    outcome = agency.scan(barcode(u"3003"_s, u"0000001"_s, u"005"_s), 0);
    QCOMPARE(open.cell(Description, 1), u"ΤΡΙΤΗ ΠΕΡΙΓΡΑΦΗ"_s);
    QCOMPARE(open.cell(Value, 1), u"5"_s);
}

// Numbers follow the row position after a scan, also in rows the scan did not touch: it changes
// row 1, and rows 2 and 3 go from 3 and 4 back to 2 and 3.
void TestTicketScan::renumbersAfterScan()
{
    Agency agency;
    for (int i = 1; i <= 3; ++i)
        agency.scan(barcode(u"1001"_s, u"000000%1"_s.arg(i), u"010"_s), 0);
    // As a deletion leaves them.
    agency.data.openPacks.setCell(Number, 2, u"3"_s);
    agency.data.openPacks.setCell(Number, 3, u"4"_s);
    agency.scan(barcode(u"1001"_s, u"0000001"_s, u"005"_s), 0);
    QCOMPARE(agency.data.openPacks.cell(Number, 2), u"2"_s);
    QCOMPARE(agency.data.openPacks.cell(Number, 3), u"3"_s);
}

void TestTicketScan::savesOfAScan()
{
    Agency agency;
    QVERIFY(QDir().mkpath(agency.folders.cloudDir()));
    agency.store.setCloud(true, agency.folders.cloudDir());
    for (int i = 1; i <= 3; ++i) {
        agency.data.closedPacks.appendRow();
        agency.data.closedPacks.setCell(0, i, QString::number(i));
        agency.data.closedPacks.setCell(Code, i, u"2002"_s);
        agency.data.closedPacks.setCell(Pack, i, u"000000%1"_s.arg(i));
    }
    // The loop fills rows 1 to 3; row 4 is left without a pack and is taken out before the table
    // is used.
    agency.data.closedPacks.removeRow(4);

    // A pack that is not closed: only the count is written, and only in the data folder.
    agency.scan(barcode(u"1001"_s, u"0000001"_s, u"010"_s), 0);
    QCOMPARE(readFile(agency.trexon()), TableFile::toBytes(agency.data.openPacks));
    // Cloud copies run on their own, so a missing file proves something only after waiting for
    // them.
    agency.store.waitForCloudCopies();
    QVERIFY(!QFileInfo::exists(agency.folders.cloudDir() + OpenPacksTable::descriptor().file));
    QVERIFY(!QFileInfo::exists(agency.folders.dataPath(ClosedPacksTable::descriptor().file)));

    // Opening a closed pack also writes the closed packs, with their cloud copy.
    const ScanOutcome outcome = agency.scan(barcode(u"2002"_s, u"0000002"_s, u"010"_s), 1);
    QVERIFY(outcome.stock->closedPacksChanged);
    // Opening the second of three closed packs leaves two, each worth 300.
    QCOMPARE(outcome.stock->closedTotal, u"600"_s);
    const QByteArray closed = TableFile::toBytes(agency.data.closedPacks);
    QCOMPARE(readFile(agency.folders.dataPath(ClosedPacksTable::descriptor().file)), closed);
    agency.store.waitForCloudCopies();
    QCOMPARE(readFile(agency.folders.cloudDir() + ClosedPacksTable::descriptor().file), closed);
    QCOMPARE(readFile(agency.trexon()), TableFile::toBytes(agency.data.openPacks));
    // Opening a closed pack sends only the closed packs to the cloud; the open packs stay in the
    // data folder.
    QVERIFY(!QFileInfo::exists(agency.folders.cloudDir() + OpenPacksTable::descriptor().file));
}

// The text in "to" tells which direction the scan used: the number itself for 0, empty for 1 and R
// for 2.
void TestTicketScan::sellingDirection_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("to"); // "ΕΩΣ" after a first scan of "045"

    QTest::newRow("0") << 0 << u"045"_s;
    QTest::newRow("1") << 1 << QString();
    QTest::newRow("2") << 2 << u"R"_s;
    // A damaged "setbox.zel" counts as the first item, as a missing one does.
    QTest::newRow("7") << 7 << u"045"_s;
    QTest::newRow("-1") << -1 << u"045"_s;
}

void TestTicketScan::sellingDirection()
{
    QFETCH(int, index);
    QFETCH(QString, to);

    Agency agency;
    QVERIFY(QDir().mkpath(agency.folders.cloudDir()));
    agency.store.setCloud(true, agency.folders.cloudDir());
    OpenPackScan::saveSellingDirection(agency.data, agency.store, index);
    // The index is stored as given, 7 and -1 included. Values out of range are dealt with on
    // reading, by sellingDirection(), which makes them act as 0 in the scan below.
    QCOMPARE(agency.data.sellingDirectionLines, QStringList { QString::number(index) });
    const QByteArray expected = QString::number(index).toUtf8() + "\r\n";
    QCOMPARE(readFile(agency.folders.dataPath(CountFiles::sellingDirection().file)), expected);
    agency.store.waitForCloudCopies();
    QCOMPARE(readFile(agency.folders.cloudDir() + CountFiles::sellingDirection().file), expected);

    agency.scan(barcode(u"1001"_s, u"0000001"_s, u"045"_s), agency.data.sellingDirection());
    QCOMPARE(agency.data.openPacks.cell(To, 1), to);
}

// Starts a QCoreApplication without any GUI, so the tests run without a display.
QTEST_GUILESS_MAIN(TestTicketScan)
#include "tst_ticketscan.moc"
