/*
 * Closes shifts of a small agency kept in temporary folders and checks the tables in memory, the
 * files written, the signals sent and the lines printed. Agency joins the services to one set of
 * data, store and session, with a fixed clock and a printer that records. A test adds packs,
 * baseline and receptions, closes, and compares; sales are the last count less the new one. Other
 * tests cover the first registration, which sets the starting stock without selling, a save that
 * fails halfway through the program's work, and the full-pack and order calculations on their own.
 */
#include "TestSupport.h"
#include "Tmpfs.h"
#include "agency/AgencyData.h"
#include "agency/DataLoader.h"
#include "catalogue/Catalogue.h"
#include "catalogue/tables/CatalogueTable.h"
#include "charts/tables/ChartTables.h"
#include "closed/Receptions.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closed/tables/ReceptionHistoryTable.h"
#include "closing/OrderSuggestion.h"
#include "closing/ShiftClosing.h"
#include "closing/Snapshots.h"
#include "config/Settings.h"
#include "config/SettingsRows.h"
#include "counting/Counting.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPacksTable.h"
#include "counting/tables/StockSnapshotTables.h"
#include "history/tables/SalesHistoryTable.h"
#include "mail/tables/MailLogFile.h"
#include "model/SessionState.h"
#include "model/TextCipher.h"
#include "packs/PackRegistry.h"
#include "seams/Printer.h"
#include "store/DataStore.h"
#include "store/FileError.h"
#include "till/ExchangeFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

/// Keeps what it was asked to print; the real printer is tried in the widget tests.
class RecordingPrinter : public Printer
{
public:
    // The job is recorded before the result is returned, so a printer set to fail still shows what
    // it was asked to print.
    bool printLines(const QStringList &lines) override
    {
        jobs.append(lines);
        return works;
    }
    bool printTable(const PrintedTable &) override { return works; }
    QList<QStringList> jobs;
    bool works = true;
};

// Fills the last row if it is blank and otherwise adds one, as an empty table holds a blank row
// below its header. Texts go in from column 0, and columns past the given texts are left as they
// are.
void appendRow(Table &table, const QStringList &texts)
{
    if (table.isPresent(table.rowCount() - 1) || !table.cell(1, table.rowCount() - 1).isEmpty())
        table.appendRow();
    // Read again here, because the row count has grown if a row was added.
    const int r = table.rowCount() - 1;
    for (int c = 0; c < texts.size(); ++c)
        table.setCell(c, r, texts[c]);
}

/// An agency whose first registration is done, with three games (values 2, 5 and 10), its
/// folders and the services of a run. The clock stands at 7 March 2026, 21:30:00.
class Agency
{
public:
    // Without a path the data go to a temporary folder. A test can pass its own, and the exchange
    // folder stays in the temporary one either way, so the two can be made to behave differently.
    explicit Agency(const QString &dataDir = {})
        : ciphers(AppConfig::defaults().cipherKey)
        , store(dataDir.isEmpty() ? folders.dataDir() : dataDir, folders.exchangeDir())
        , clock(QDateTime(QDate(2026, 3, 7), QTime(21, 30)))
        , counting(data, store, ciphers.crypt2, session)
        , exchange(store, ciphers.crypt1)
        , receptions(data, store, ciphers.crypt1, ciphers.crypt2, session, clock, counting, exchange)
        , closing(data, store, ciphers.crypt1, session, clock, counting, exchange, receptions, printer)
    {
        QDir().mkpath(folders.exchangeDir());
        SettingsRows::complete(data.settingsTable);
        // Completion switches the order suggestion on by default. It is switched off here so that
        // a test sees its notice only after asking for it.
        data.settings.setValue(SettingsRow::OrderSuggestion, u"0"_s);
        data.settings.setValue(SettingsRow::AgencyNumber, u"123456"_s);
        session.setToday(clock.now().date());
        data.catalogue.reset(CatalogueTable::descriptor().header, 0);
        for (const QStringList &game : { QStringList { u"0200"_s, u"ΧΡΥΣΟ"_s, u"2"_s, u"0"_s },
                                         QStringList { u"0500"_s, u"ΑΣΤΕΡΙ"_s, u"5"_s, u"0"_s },
                                         QStringList { u"1000"_s, u"ΔΙΑΜΑΝΤΙ"_s, u"10"_s, u"0"_s } })
            appendRow(data.catalogue, game);
        // The closing of the day before, with a stock of 1000 euro. Together with the last count
        // set below, it makes a first closing row 2 of the history, with sales of 1000 less the
        // new stock.
        appendRow(
            data.salesHistory,
            { u"1"_s, u"6/3/2026"_s, u"21:00:00"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"1000"_s, u"0"_s });
        data.setLastCount(u"1000"_s);
    }

    /// An open pack counted down to ticket @p to (selling from the end).
    void addOpen(const QString &code, const QString &pack, const QString &to)
    {
        // The code must be one of the three games entered above, since the game found is used
        // without asking whether there was one.
        const std::optional<Catalogue::Game> game = gameOf(code);
        // Tickets are numbered from 0, so "99" means 100 tickets left. The tickets and their money
        // are not given here; the counting works them out.
        appendRow(data.openPacks,
                  { QString::number(data.openPacks.rowCount() - (data.openPacks.isPresent(1) ? 0 : 1)), code,
                    game->description, pack, game->value, QString(), to });
        renumber(data.openPacks);
    }
    void addClosed(const QString &code, const QString &pack)
    {
        const std::optional<Catalogue::Game> game = gameOf(code);
        // A full pack is worth 300 euro whatever its value, for example 30 tickets of 10 or 150 of
        // 2. The "x" is replaced by the row's number just below.
        appendRow(data.closedPacks,
                  { u"x"_s, code, game->description, pack, game->value, u"300"_s, u"01/03/2026"_s, u"6"_s });
        renumber(data.closedPacks);
    }
    /// A pack of the baseline taken at the last closing, with its tickets then.
    void addBaseline(const QString &code, const QString &pack, const QString &tickets)
    {
        const std::optional<Catalogue::Game> game = gameOf(code);
        // The last text is the tickets left at the last closing, from which the statistics
        // subtract what is counted now.
        appendRow(data.stockSnapshot,
                  { u"1"_s, code, game->description, pack, game->value, QString(), QString(), tickets });
    }
    void addReception(const QString &code, const QString &pack, const QString &state)
    {
        const std::optional<Catalogue::Game> game = gameOf(code);
        appendRow(
            data.receptionHistory,
            { u"1"_s, u"01/03/2026"_s, u"10:00:00"_s, code, game->description, pack, game->value, state });
    }

    // Reads the table back from its file, so a test can tell what was saved from what is merely in
    // memory.
    std::unique_ptr<Table> stored(const TableDescriptor &descriptor) const
    {
        return storedTable(store.dataPath(descriptor.file), descriptor.name);
    }
    QStringList storedLines(const QString &fileName) const
    {
        return DataStore::bytesToLines(readFile(store.dataPath(fileName)));
    }
    QString storedLastCount() const
    {
        // The last count is encrypted on disk. No lines give an empty text instead of a failed
        // decryption.
        const QStringList lines = storedLines(CountFiles::lastCount().file);
        return lines.isEmpty() ? QString() : opensslDecrypt(lines.first());
    }

    // Members are made in the order they stand here, not in that of the initializer list. The
    // folders must come before the store, and data, store, ciphers, session, clock and printer
    // before the services that are given them.
    TempFolders folders;
    AgencyData data;
    Ciphers ciphers;
    DataStore store;
    SessionState session;
    FixedClock clock;
    RecordingPrinter printer;
    Counting counting;
    ExchangeFiles exchange;
    Receptions receptions;
    ShiftClosing closing;

private:
    std::optional<Catalogue::Game> gameOf(const QString &code) const
    {
        return Catalogue::lookup(data.catalogue, code);
    }
    static void renumber(Table &table)
    {
        // Starts at 1 to leave the header alone.
        for (int r = 1; r < table.rowCount(); ++r)
            table.setCell(0, r, QString::number(r));
    }
};

} // namespace

class TestShiftClosing : public QObject
{
    Q_OBJECT

private slots:
    void wholeClosing();
    void earlyMorningRule_data();
    void earlyMorningRule();
    void emptyHistoryRowIsFilled();
    void statisticsAgainstTheBaseline();
    void secondClosingKeepsTheBaseline();
    void receptionStates();
    void blankReceptionRowStaysBlank();
    void notices_data();
    void notices();
    void nothingScanned();
    void mailLogPilesUp();
    void printedSummary();
    void registryBuiltOnceAtClosing();
    void fullPackOfAnyValue_data();
    void fullPackOfAnyValue();
    void failedSaveLeavesEverythingAsBefore();
    void firstRegistration();
    void firstRegistrationOfNothing();
    void firstRegistrationIgnoresTheEarlyMorningRule();
    void orderSuggestion_data();
    void orderSuggestion();
};

void TestShiftClosing::wholeClosing()
{
    Agency a;
    a.addOpen(u"0200"_s, u"0000001"_s, u"99"_s); // 100 tickets of 2: 200 euro
    a.addOpen(u"0500"_s, u"0000002"_s, u"19"_s); // 20 tickets of 5: 100 euro
    a.addClosed(u"1000"_s, u"0000003"_s);
    a.data.settings.setValue(SettingsRow::MailReport, u"1"_s);
    // The spy must exist before the closing, as it records only the signals sent after it was
    // made.
    QSignalSpy reportJob(&a.closing, &ShiftClosing::reportJobDue);

    const ClosingOutcome outcome = a.closing.close();
    QVERIFY(outcome.closed);
    QVERIFY(!outcome.nothingScanned);
    QVERIFY(outcome.laterErrors.isEmpty());
    QCOMPARE(reportJob.count(), 1);

    const QString time = a.session.timeText(QTime(21, 30));
    // In order: number, date, time, open packs and their money, closed packs and their money,
    // stock, sales. Here 200 + 100 = 300 open and 300 closed make 600, and 1000 - 600 = 400 was
    // sold.
    const QStringList row { u"2"_s, u"7/3/2026"_s, time,     u"2"_s,  u"300"_s,
                            u"1"_s, u"300"_s,      u"600"_s, u"400"_s };
    QCOMPARE(a.data.salesHistory.rowTexts(2), row);
    QCOMPARE(a.stored(SalesHistoryTable::descriptor())->rowTexts(2), row);
    QCOMPARE(a.data.lastCount, u"600"_s);
    QCOMPARE(a.storedLastCount(), u"600"_s);
    // The exchange folder gets the same total as the last count, again encrypted.
    QCOMPARE(opensslDecrypt(
                 QString::fromLatin1(readFile(a.folders.exchangeDir() + ExchangeFiles::StockTotalFile))),
             u"600"_s);

    const QStringList mail {
        u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ"_s,           u"ΗΜΕΡΟΜΗΝΙΑ:7/3/2026"_s,           u"ΩΡΑ:"_s + time,
        u"ΠΑΚΕΤΑ ΑΝΟΙΧΤΑ:2"_s,           u"ΠΑΚΕΤΑ ΑΝΟΙΧΤΑ ΧΡΗΜΑΤΑ:300"_s,    u"ΠΑΚΕΤΑ ΚΛΕΙΣΤΑ:1"_s,
        u"ΠΑΚΕΤΑ ΚΛΕΙΣΤΑ ΧΡΗΜΑΤΑ:300"_s, u"ΣΥΝΟΛΟ ΣΚΡΑΤΣ ΠΡΑΚΤΟΡΕΙΟΥ:600"_s, u"ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ:400"_s
    };
    QCOMPARE(a.data.mailLog.lines(), mail);
    QCOMPARE(a.storedLines(MailLogFile::descriptor().file), mail);

    // The stock snapshot: the open packs as counted, then the closed one as a full pack.
    const std::unique_ptr<Table> stock = a.stored(StockSnapshotTables::stock());
    // The header, two open packs and one closed.
    QCOMPARE(stock->rowCount(), 4);
    QCOMPARE(stock->rowTexts(1), a.data.openPacks.rowTexts(1));
    // The closed pack has no number here and runs from ticket 0 to 29, which makes 30 tickets
    // worth 300 euro.
    QCOMPARE(stock->rowTexts(3),
             (QStringList { QString(), u"1000"_s, u"ΔΙΑΜΑΝΤΙ"_s, u"0000003"_s, u"10"_s, u"0"_s, u"29"_s,
                            u"30"_s, u"300"_s }));
    // The agency snapshot: closed first, then open, numbered anew.
    const std::unique_ptr<Table> agency = a.stored(StockSnapshotTables::agency());
    QCOMPARE(agency->rowCount(), 4);
    // Unlike in the stock snapshot, the closed pack has a number and its first ticket is left
    // empty.
    QCOMPARE(agency->rowTexts(1),
             (QStringList { u"1"_s, u"1000"_s, u"ΔΙΑΜΑΝΤΙ"_s, u"0000003"_s, u"10"_s, QString(), u"29"_s,
                            u"30"_s, u"300"_s }));
    QCOMPARE(agency->cell(OpenPacksTable::Number, 3), u"3"_s);
    QCOMPARE(agency->cell(OpenPacksTable::Pack, 3), u"0000002"_s);
    QVERIFY(QFileInfo::exists(a.store.dataPath(OpenPacksTable::descriptor().file)));
    QVERIFY(QFileInfo::exists(a.store.dataPath(ShiftStatisticsTable::descriptor().file)));
    QVERIFY(QFileInfo::exists(a.store.dataPath(ReceptionHistoryTable::descriptor().file)));
    // Nothing printed unless asked.
    QVERIFY(a.printer.jobs.isEmpty());
}

// With the rule on, a closing before 05:00 is entered under the day before at 23:59:59. An empty
// shownTime stands for the clock's own time, and 05:00 itself already belongs to the new day.
void TestShiftClosing::earlyMorningRule_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("row17");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("shownTime");
    QTest::newRow("03:10, rule on") << QTime(3, 10) << u"1"_s << u"6/3/2026"_s << u"23:59:59"_s;
    QTest::newRow("03:10, rule off") << QTime(3, 10) << u"0"_s << u"7/3/2026"_s << QString();
    QTest::newRow("04:59:59, rule on") << QTime(4, 59, 59) << u"1"_s << u"6/3/2026"_s << u"23:59:59"_s;
    QTest::newRow("05:00, rule on") << QTime(5, 0) << u"1"_s << u"7/3/2026"_s << QString();
    QTest::newRow("00:00, rule on") << QTime(0, 0) << u"1"_s << u"6/3/2026"_s << u"23:59:59"_s;
}

void TestShiftClosing::earlyMorningRule()
{
    QFETCH(QTime, time);
    QFETCH(QString, row17);
    QFETCH(QString, date);
    QFETCH(QString, shownTime);
    Agency a;
    a.clock.set(QDateTime(QDate(2026, 3, 7), time));
    a.data.settings.setValue(SettingsRow::EarlyShift, row17);
    a.addOpen(u"0200"_s, u"0000001"_s, u"99"_s);
    a.closing.close();
    QCOMPARE(a.data.salesHistory.cell(SalesHistoryTable::Date, 2), date);
    QCOMPARE(a.data.salesHistory.cell(SalesHistoryTable::Time, 2),
             shownTime.isEmpty() ? a.session.timeText(time) : shownTime);
}

void TestShiftClosing::emptyHistoryRowIsFilled()
{
    Agency a;
    // Leaves the header and one blank row. The closing must write into that row and number it 1,
    // not add another below it.
    a.data.salesHistory.reset(SalesHistoryTable::descriptor().header);
    a.addOpen(u"0200"_s, u"0000001"_s, u"99"_s);
    a.closing.close();
    QCOMPARE(a.data.salesHistory.rowCount(), 2);
    QCOMPARE(a.data.salesHistory.cell(SalesHistoryTable::Number, 1), u"1"_s);
}

void TestShiftClosing::statisticsAgainstTheBaseline()
{
    Agency a;
    a.addBaseline(u"0200"_s, u"0000001"_s, u"100"_s); // still open, unsold
    a.addBaseline(u"0500"_s, u"0000002"_s, u"20"_s); // still open, 5 sold
    a.addBaseline(u"1000"_s, u"0000009"_s, u"12"_s); // gone
    a.addBaseline(u"1000"_s, u"0000003"_s, u"30"_s); // still closed
    a.addOpen(u"0200"_s, u"0000001"_s, u"99"_s);
    a.addOpen(u"0500"_s, u"0000002"_s, u"14"_s);
    a.addOpen(u"0500"_s, u"0000004"_s, u"9"_s); // received after the baseline
    a.addOpen(u"0200"_s, u"0000001"_s, u"49"_s); // the first pack counted a second time
    a.addClosed(u"1000"_s, u"0000003"_s);
    a.closing.close();

    // A pack counted twice gives a row for each count, in the order of the count.
    const QList<QStringList> expected {
        { u"0200"_s, u"ΧΡΥΣΟ"_s, u"2"_s, u"0"_s },      { u"0200"_s, u"ΧΡΥΣΟ"_s, u"2"_s, u"50"_s },
        { u"0500"_s, u"ΑΣΤΕΡΙ"_s, u"5"_s, u"5"_s },     { u"1000"_s, u"ΔΙΑΜΑΝΤΙ"_s, u"10"_s, u"0"_s },
        { u"1000"_s, u"ΔΙΑΜΑΝΤΙ"_s, u"10"_s, u"12"_s },
    };
    const std::unique_ptr<Table> stored = a.stored(ShiftStatisticsTable::descriptor());
    QCOMPARE(stored->rowCount(), 1 + expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(a.data.shiftStatistics.rowTexts(i + 1), expected[i]);
        QCOMPARE(stored->rowTexts(i + 1), expected[i]);
    }
}

void TestShiftClosing::secondClosingKeepsTheBaseline()
{
    Agency a;
    a.addBaseline(u"0200"_s, u"0000001"_s, u"100"_s);
    a.addOpen(u"0200"_s, u"0000001"_s, u"89"_s); // 10 sold
    a.closing.close();
    QCOMPARE(a.data.shiftStatistics.cell(ShiftStatisticsTable::Tickets, 1), u"10"_s);

    // The baseline is still the 100 tickets from before the first closing, so the statistics show
    // 100 - 80 = 20 sold and not the 10 sold since.
    a.data.openPacks.setCell(OpenPacksTable::To, 1, u"79"_s); // 10 more
    a.closing.close();
    QCOMPARE(a.data.shiftStatistics.cell(ShiftStatisticsTable::Tickets, 1), u"20"_s);
    // The header, the starting row and two closings.
    QCOMPARE(a.data.salesHistory.rowCount(), 4);
}

void TestShiftClosing::receptionStates()
{
    Agency a;
    a.addReception(u"0200"_s, u"0000001"_s, u"ΕΠΙΣΤΡΟΦΗ"_s); // opened since
    a.addReception(u"1000"_s, u"0000003"_s, QString()); // still closed
    a.addReception(u"0500"_s, u"0000007"_s, u"ΚΛΕΙΣΤΟ"_s); // sold out and gone
    a.addReception(u"0500"_s, u"0000008"_s, QString()); // counted twice: the last count holds
    // Needs both code and pack number to match: the closed pack 0000003 is of game 1000, so this
    // one counts as gone.
    a.addReception(u"0200"_s, u"0000003"_s, u"ΚΛΕΙΣΤΟ"_s); // the closed pack's number, another game
    a.addOpen(u"0200"_s, u"0000001"_s, u"36"_s);
    a.addOpen(u"0500"_s, u"0000008"_s, u"9"_s);
    a.addOpen(u"0500"_s, u"0000008"_s, u"4"_s);
    a.addClosed(u"1000"_s, u"0000003"_s);
    a.closing.close();
    const std::unique_ptr<Table> stored = a.stored(ReceptionHistoryTable::descriptor());
    // An open pack shows the tickets left, 36 + 1 = 37, and a closed one the word for closed. A
    // pack found nowhere shows 0, and the second count of the pack counted twice gives 4 + 1 = 5.
    // The states entered before are overwritten.
    const QStringList states { u"37"_s, u"ΚΛΕΙΣΤΟ"_s, u"0"_s, u"5"_s, u"0"_s };
    for (int i = 0; i < states.size(); ++i) {
        QCOMPARE(a.data.receptionHistory.cell(ReceptionHistoryTable::State, i + 1), states[i]);
        QCOMPARE(stored->cell(ReceptionHistoryTable::State, i + 1), states[i]);
    }
}

void TestShiftClosing::blankReceptionRowStaysBlank()
{
    // Nothing received yet and no closed pack: both tables hold only their blank row.
    Agency a;
    a.addOpen(u"0200"_s, u"0000001"_s, u"36"_s);
    a.closing.close();
    QCOMPARE(a.data.receptionHistory.rowCount(), 2);
    // The blank rows agree in their empty code and pack, so matching them would mark a reception
    // that never was as closed.
    QCOMPARE(a.data.receptionHistory.cell(ReceptionHistoryTable::State, 1), QString());
    QCOMPARE(a.stored(ReceptionHistoryTable::descriptor())->cell(ReceptionHistoryTable::State, 1), QString());
}

void TestShiftClosing::notices_data()
{
    QTest::addColumn<QString>("row7");
    QTest::addColumn<QString>("row14");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<bool>>("shown");
    QTest::addColumn<bool>("closedPacks");
    // The 10-euro game has two closed packs and no open one; the 2-euro game has one of each.
    QTest::newRow("neither") << u"0"_s << u"0"_s << QStringList() << QList<bool>() << true;
    QTest::newRow("open-pack notice")
        << u"0"_s << u"1"_s << QStringList { u"ΑΝΟΙΞΕ ΤΟ ΠΑΚΕΤΟ ΔΙΑΜΑΝΤΙ\nΑΝΟΙΞΕ ΤΟ ΠΑΚΕΤΟ ΔΙΑΜΑΝΤΙ"_s }
        << QList<bool> { true } << true;
    // Two closed packs of 30 give the 60 tickets shown, below the target of 100. The 2-euro game
    // has 100 + 150 = 250 tickets, above its default target of 150, and is not listed. Both
    // notices are sent, the suggestion first, so the second one is what stays.
    QTest::newRow("both: the notice replaces the suggestion")
        << u"1"_s << u"1"_s
        << QStringList { u"[10€] ΔΙΑΜΑΝΤΙ [60]\n"_s + QString(83, u'-'),
                         u"ΑΝΟΙΞΕ ΤΟ ΠΑΚΕΤΟ ΔΙΑΜΑΝΤΙ\nΑΝΟΙΞΕ ΤΟ ΠΑΚΕΤΟ ΔΙΑΜΑΝΤΙ"_s }
        << QList<bool> { true, true } << true;
    // The empty table's blank row is no pack to open.
    QTest::newRow("open-pack notice, no closed pack")
        << u"0"_s << u"1"_s << QStringList { QString() } << QList<bool> { false } << false;
}

void TestShiftClosing::notices()
{
    QFETCH(QString, row7);
    QFETCH(QString, row14);
    QFETCH(QStringList, texts);
    QFETCH(QList<bool>, shown);
    QFETCH(bool, closedPacks);
    Agency a;
    a.data.settings.setValue(SettingsRow::OrderSuggestion, row7);
    a.data.settings.setValue(SettingsRow::CellarReport, row14);
    // Raises the 10-euro target from its default of 30, which the 60 tickets would meet.
    a.data.settings.setValue(SettingsRow::TargetOneEuro + 4, u"100"_s); // 10 euro: two packs are short
    // The registry build of the first notice is not what this test is about.
    QVERIFY(writeFile(a.folders.exchangeDir() + ExchangeFiles::DoneMarkerFile, "done"));
    a.addOpen(u"0200"_s, u"0000001"_s, u"99"_s);
    if (closedPacks) {
        a.addClosed(u"0200"_s, u"0000002"_s);
        a.addClosed(u"1000"_s, u"0000003"_s);
        a.addClosed(u"1000"_s, u"0000004"_s);
    }
    QSignalSpy notices(&a.closing, &ShiftClosing::noticeChanged);
    a.closing.close();
    // Also checks that nothing more was sent; with no closed pack there is still one notice, empty
    // and not to be shown.
    QCOMPARE(notices.count(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        const auto update = notices.at(i).at(0).value<NoticeUpdate>();
        QCOMPARE(update.text, texts[i]);
        QCOMPARE(update.show, shown[i]);
    }
}

void TestShiftClosing::nothingScanned()
{
    Agency a;
    // Asks for the open-pack notice, and with it the build of the registry, even though no pack is
    // counted.
    a.data.settings.setValue(SettingsRow::CellarReport, u"1"_s);
    a.addClosed(u"1000"_s, u"0000003"_s);
    QSignalSpy notices(&a.closing, &ShiftClosing::noticeChanged);
    const ClosingOutcome outcome = a.closing.close();
    QVERIFY(outcome.nothingScanned);
    QVERIFY(!outcome.closed);
    // The build of the registry finds nothing counted and says so; no marker.
    QVERIFY(outcome.registryRefused);
    QVERIFY(!a.exchange.doneMarkerExists());
    // The refused closing adds no history row and leaves the last count alone, so the next one
    // sells against the same 1000 euro.
    QCOMPARE(a.data.salesHistory.rowCount(), 2);
    QCOMPARE(a.data.lastCount, u"1000"_s);
    // Only the count is saved, and the notice lists every closed pack.
    QCOMPARE(filesIn(a.folders.dataDir()).keys(), QStringList { OpenPacksTable::descriptor().file });
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.at(0).at(0).value<NoticeUpdate>().text, u"ΑΝΟΙΞΕ ΤΟ ΠΑΚΕΤΟ ΔΙΑΜΑΝΤΙ"_s);
    // The stock total goes out only with a closing that went through, so the exchange folder has
    // none.
    QVERIFY(!QFileInfo::exists(a.folders.exchangeDir() + ExchangeFiles::StockTotalFile));
}

void TestShiftClosing::mailLogPilesUp()
{
    Agency a;
    a.addOpen(u"0200"_s, u"0000001"_s, u"99"_s);
    QSignalSpy reportJob(&a.closing, &ShiftClosing::reportJobDue);
    // The stock goes from 1000 to 200, 180 and 160 euro, so the sales are 800, 20 and 20.
    for (const QString &to : { u"99"_s, u"89"_s, u"79"_s }) {
        a.data.openPacks.setCell(OpenPacksTable::To, 1, to);
        a.closing.close();
    }
    // The mail report isn't switched on here, so no job is due although the log is still written.
    QCOMPARE(reportJob.count(), 0);
    const QStringList lines = a.storedLines(MailLogFile::descriptor().file);
    // Nine lines for each of three closings. Each ends with its sales, at places 8, 17 and 26.
    QCOMPARE(lines.size(), 27);
    QCOMPARE(lines.at(8), u"ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ:800"_s);
    QCOMPARE(lines.at(17), u"ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ:20"_s);
    QCOMPARE(lines.at(26), u"ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ:20"_s);
}

void TestShiftClosing::printedSummary()
{
    Agency a;
    a.data.settings.setValue(SettingsRow::AutoPrint, u"1"_s);
    a.addOpen(u"0200"_s, u"0000001"_s, u"99"_s);
    ClosingOutcome outcome = a.closing.close();
    QVERIFY(!outcome.summaryNotPrinted);
    QCOMPARE(a.printer.jobs.size(), 1);
    const QString time = a.session.timeText(QTime(21, 30));
    // The heading carries the agency number set in the constructor. The sales are 1000 - 200 =
    // 800, with one open pack of 100 tickets and none closed.
    QCOMPARE(a.printer.jobs.first(),
             (QStringList { u"ΦΙΛΙΚΗ ΟΝΟΜΑΣΙΑ:123456"_s, u" -- ΗΜΕΡΟΜΗΝΙΑ:7/3/2026"_s, u" -- ΩΡΑ:"_s + time,
                            u" -- ΠΑΚΕΤΑ ΑΝΟΙΧΤΑ:1"_s, u" -- ΧΡΗΜΑΤΑ:200"_s, u" -- ΠΑΚΕΤΑ ΚΛΕΙΣΤΑ:0"_s,
                            u" -- ΧΡΗΜΑΤΑ:0"_s, u" -- ΣΥΝΟΛΟ ΣΚΡΑΤΣ ΠΡΑΚΤΟΡΕΙΟΥ:200"_s,
                            u" -- ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ:800"_s }));

    // A printer that fails: the closing stands and says so.
    a.printer.works = false;
    outcome = a.closing.close();
    QVERIFY(outcome.closed);
    QVERIFY(outcome.summaryNotPrinted);
    // Both closings are in the history, also the one whose summary was not printed.
    QCOMPARE(a.data.salesHistory.rowCount(), 4);
}

void TestShiftClosing::registryBuiltOnceAtClosing()
{
    Agency a;
    a.data.settings.setValue(SettingsRow::CellarReport, u"1"_s);
    a.addOpen(u"0200"_s, u"0000001"_s, u"99"_s);
    a.addClosed(u"1000"_s, u"0000003"_s);
    ClosingOutcome outcome = a.closing.close();
    QVERIFY(!outcome.registryRefused);
    // The marker is what keeps later closings from building the registry again.
    QVERIFY(a.exchange.doneMarkerExists());
    QCOMPARE(a.data.settings.value(SettingsRow::Registry), u"1"_s);
    // Built from the snapshot the closing has just made: the closed pack, then the open one.
    const QString built
        = u"#"_s + opensslRegistryEntry(u"10000000003"_s) + opensslRegistryEntry(u"02000000001"_s);
    QCOMPARE(a.data.registry, built);

    a.data.registry = u"#"_s; // a second closing leaves it alone while the marker is there
    a.closing.close();
    QCOMPARE(a.data.registry, u"#"_s);
}

// A full pack holds 300 euro worth of tickets, so its count is 300 divided by the value: 300 / 20
// = 15. Tickets are numbered from 0, so the last one is 14.
void TestShiftClosing::fullPackOfAnyValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("tickets");
    QTest::addColumn<QString>("lastTicket");
    QTest::newRow("1") << u"1"_s << u"300"_s << u"299"_s;
    QTest::newRow("2") << u"2"_s << u"150"_s << u"149"_s;
    QTest::newRow("3") << u"3"_s << u"100"_s << u"99"_s;
    QTest::newRow("5") << u"5"_s << u"60"_s << u"59"_s;
    QTest::newRow("10") << u"10"_s << u"30"_s << u"29"_s;
    QTest::newRow("20") << u"20"_s << u"15"_s << u"14"_s;
    // Anything but a positive whole number counts as 1 instead of dividing by it.
    QTest::newRow("0") << u"0"_s << u"300"_s << u"299"_s;
    QTest::newRow("negative") << u"-5"_s << u"300"_s << u"299"_s;
    QTest::newRow("not a number") << u"2,5"_s << u"300"_s << u"299"_s;
    QTest::newRow("empty") << QString() << u"300"_s << u"299"_s;
}

void TestShiftClosing::fullPackOfAnyValue()
{
    QFETCH(QString, value);
    QFETCH(QString, tickets);
    QFETCH(QString, lastTicket);
    const Snapshots::FullPack full = Snapshots::fullPack(value);
    QCOMPARE(full.tickets, tickets);
    QCOMPARE(full.lastTicket, lastTicket);
}

void TestShiftClosing::failedSaveLeavesEverythingAsBefore()
{
    // A small disk of its own, 1 MiB, that can be made read-only as a whole. Where it can't be
    // mounted the test is skipped, not failed.
    Tmpfs disk(1 << 20);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.problem()));
    Agency a(disk.path());
    a.addBaseline(u"0200"_s, u"0000001"_s, u"100"_s);
    a.addReception(u"0200"_s, u"0000001"_s, QString());
    a.addOpen(u"0200"_s, u"0000001"_s, u"99"_s);
    a.closing.close(); // a first closing saves every file
    // A changed count, so that a second closing would have something to change: the stock would
    // fall from 200 to 100 euro.
    a.data.openPacks.setCell(OpenPacksTable::To, 1, u"49"_s);
    // A line no closing writes, to show whether the failed closing touched the log in memory.
    a.data.mailLog.setLines({ u"ΠΑΛΙΑ ΓΡΑΜΜΗ"_s });
    // Everything is copied after the first closing and before the disk is locked, names and bytes
    // of the files as well as the tables in memory.
    const QMap<QString, QByteArray> files = filesIn(disk.path());
    const Table::Content history = a.data.salesHistory.content();
    const Table::Content receptions = a.data.receptionHistory.content();
    const Table::Content statistics = a.data.shiftStatistics.content();
    const Table::Content agency = a.data.agencySnapshot.content();
    const QString lastCount = a.data.lastCount;
    const QByteArray stockTotal = readFile(a.folders.exchangeDir() + ExchangeFiles::StockTotalFile);

    QVERIFY(disk.remountReadOnly());
    try {
        a.closing.close();
        // Reached only if close returns normally, which would report a closing that could not have
        // been saved.
        QFAIL("the closing was reported as saved");
    } catch (const FileError &error) {
        QVERIFY(error.message().contains(
            u"Η ΒΑΡΔΙΑ ΔΕΝ ΚΑΤΑΧΩΡΗΘΗΚΕ: ΚΑΝΕΝΑ ΑΡΧΕΙΟ ΤΗΣ ΔΕΝ ΑΛΛΑΞΕ. ΜΟΛΙΣ ΔΙΟΡΘΩΘΕΙ ΤΟ ΠΡΟΒΛΗΜΑ, "
            u"ΠΑΤΗΣΤΕ ΞΑΝΑ «ΚΑΤΑΧΩΡΗΣΗ ΠΩΛΗΣΕΩΝ»."_s));
    }
    // Compares names and bytes, so a file left over or half written would show as well.
    QCOMPARE(filesIn(disk.path()), files);
    QCOMPARE(a.data.salesHistory.content(), history);
    QCOMPARE(a.data.receptionHistory.content(), receptions);
    QCOMPARE(a.data.shiftStatistics.content(), statistics);
    QCOMPARE(a.data.agencySnapshot.content(), agency);
    QCOMPARE(a.data.lastCount, lastCount);
    QCOMPARE(a.data.mailLog.lines(), QStringList { u"ΠΑΛΙΑ ΓΡΑΜΜΗ"_s });
    // This file lies outside the read-only disk and could have been written. That it still holds
    // the old total shows that the failed closing did not publish a new one.
    QCOMPARE(readFile(a.folders.exchangeDir() + ExchangeFiles::StockTotalFile), stockTotal);
}

void TestShiftClosing::firstRegistration()
{
    Agency a;
    // The constructor entered an earlier closing; a first registration starts from a blank history
    // and a last count of 0.
    a.data.salesHistory.reset(SalesHistoryTable::descriptor().header);
    a.data.setLastCount(u"0"_s);
    a.session.setFirstRegistrationPending(true);
    a.addOpen(u"0200"_s, u"0000001"_s, u"99"_s);
    a.addOpen(u"0500"_s, u"0000002"_s, u"19"_s);
    a.addOpen(u"0500"_s, u"0000005"_s, u"59"_s);
    a.addClosed(u"1000"_s, u"0000003"_s);
    a.addClosed(u"0200"_s, u"0000004"_s);
    QVERIFY(!a.closing.stockIsEmpty());

    a.closing.registerFirstStock();
    QVERIFY(!a.session.firstRegistrationPending());
    const QString time = a.session.timeText(QTime(21, 30));
    // Open packs are worth 200 + 100 + 300 = 600 euro and the two closed ones 600, so the stock is
    // 1200. Sales are 0, because this stock is the start and not the result of a shift.
    const QStringList row {
        u"1"_s, u"7/3/2026"_s, time, u"3"_s, u"600"_s, u"2"_s, u"600"_s, u"1200"_s, u"0"_s
    };
    QCOMPARE(a.stored(SalesHistoryTable::descriptor())->rowTexts(1), row);
    QCOMPARE(a.storedLastCount(), u"1200"_s);
    QCOMPARE(a.counting.totals().shiftSales, u"0"_s);
    const std::unique_ptr<Table> stock = a.stored(StockSnapshotTables::stock());
    QCOMPARE(stock->rowCount(), 6);
    // The stock snapshot lists the three open packs first, so row 4 is the first closed one.
    QCOMPARE(stock->cell(OpenPacksTable::Pack, 3), u"0000005"_s);
    QCOMPARE(stock->cell(OpenPacksTable::Pack, 4), u"0000003"_s);
    // Taken at once as the baseline of the first closing.
    QCOMPARE(a.data.stockSnapshot.content().texts, stock->content().texts);
    const std::unique_ptr<Table> agency = a.stored(StockSnapshotTables::agency());
    QCOMPARE(agency->rowCount(), 6);
    // The agency snapshot lists the two closed packs first, so the first open one is in row 3.
    QCOMPARE(agency->cell(OpenPacksTable::Pack, 1), u"0000003"_s);
    QCOMPARE(agency->cell(OpenPacksTable::Pack, 3), u"0000001"_s);
    // Nothing of what only a closing writes.
    for (const QString &file :
         { MailLogFile::descriptor().file, ShiftStatisticsTable::descriptor().file,
           ReceptionHistoryTable::descriptor().file, OpenPacksTable::descriptor().file })
        QVERIFY2(!QFileInfo::exists(a.store.dataPath(file)), qPrintable(file));
    QVERIFY(!QFileInfo::exists(a.folders.exchangeDir() + ExchangeFiles::StockTotalFile));

    // The first closing sells against that start.
    a.data.openPacks.setCell(OpenPacksTable::To, 1, u"89"_s);
    a.closing.close();
    // 100 tickets became 90, and 10 tickets of 2 euro make 20.
    QCOMPARE(a.data.salesHistory.cell(SalesHistoryTable::Sales, 2), u"20"_s);
    // Ten tickets sold are found only because the registration left its stock behind as the
    // baseline.
    QCOMPARE(a.data.shiftStatistics.cell(ShiftStatisticsTable::Tickets, 1), u"10"_s);
}

void TestShiftClosing::firstRegistrationOfNothing()
{
    Agency a;
    a.data.salesHistory.reset(SalesHistoryTable::descriptor().header);
    a.session.setFirstRegistrationPending(true);
    QVERIFY(a.closing.stockIsEmpty());
    a.closing.registerFirstStock();
    // The first three texts are number, date and time. The six after them, from the open packs to
    // the sales, must read 0 and not be empty.
    QCOMPARE(a.data.salesHistory.rowTexts(1).mid(3),
             (QStringList { u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s }));
    // The 1000 entered by the constructor must be replaced, or the first closing would sell
    // against stock that isn't there.
    QCOMPARE(a.data.lastCount, u"0"_s);
}

void TestShiftClosing::firstRegistrationIgnoresTheEarlyMorningRule()
{
    Agency a;
    a.data.salesHistory.reset(SalesHistoryTable::descriptor().header);
    a.session.setFirstRegistrationPending(true);
    a.data.settings.setValue(SettingsRow::EarlyShift, u"1"_s);
    // At 02:00 with the rule on, a closing would go under 6 March at 23:59:59; the registration
    // keeps its own day and time.
    a.clock.set(QDateTime(QDate(2026, 3, 7), QTime(2, 0)));
    a.closing.registerFirstStock();
    QCOMPARE(a.data.salesHistory.cell(SalesHistoryTable::Date, 1), u"7/3/2026"_s);
    QCOMPARE(a.data.salesHistory.cell(SalesHistoryTable::Time, 1), a.session.timeText(QTime(2, 0)));
}

void TestShiftClosing::orderSuggestion_data()
{
    QTest::addColumn<QList<QStringList>>("packs"); // code, description, value, tickets
    QTest::addColumn<QString>("row12");
    QTest::addColumn<QString>("text");
    const QString line(83, u'-');
    QTest::newRow("empty snapshot") << QList<QStringList>() << u"30"_s << QString();
    // 150 + 10 = 160 tickets reach the default target of 150 for 2 euro, so nothing is suggested.
    // The open pack alone in the next case falls short with 10.
    QTest::newRow("closed and open summed: 160 is enough")
        << QList<QStringList> { { u"0200"_s, u"ΧΡΥΣΟ"_s, u"2"_s, u"150"_s },
                                { u"0200"_s, u"ΧΡΥΣΟ"_s, u"2"_s, u"10"_s } }
        << u"30"_s << QString();
    QTest::newRow("open pack alone") << QList<QStringList> { { u"0200"_s, u"ΧΡΥΣΟ"_s, u"2"_s, u"10"_s } }
                                     << u"30"_s << u"[2€] ΧΡΥΣΟ [10]\n"_s + line;
    // Having just the target is enough; a game is listed only below it.
    QTest::newRow("exactly the target")
        << QList<QStringList> { { u"0200"_s, u"ΧΡΥΣΟ"_s, u"2"_s, u"150"_s } } << u"30"_s << QString();
    // The lines are sorted by value, and within 3 euro the game met first comes first. The row
    // with "2.00" is not added to the one with "2", which stays at 40, and gets no line of its
    // own.
    QTest::newRow("one code under two values, by value then first met")
        << QList<QStringList> { { u"0300"_s, u"ΤΡΙΑ"_s, u"3"_s, u"5"_s },
                                { u"0200"_s, u"ΧΡΥΣΟ"_s, u"3"_s, u"7"_s },
                                { u"0300"_s, u"ΤΡΙΑ"_s, u"2"_s, u"40"_s },
                                { u"0300"_s, u"ΤΡΙΑ"_s, u"2.00"_s, u"1"_s } }
        << u"30"_s
        << u"[2€] ΤΡΙΑ [40]\n"_s + line + u"\n[3€] ΤΡΙΑ [5]\n"_s + line + u"\n[3€] ΧΡΥΣΟ [7]\n"_s + line;
    QTest::newRow("target 0 lists nothing")
        << QList<QStringList> { { u"1000"_s, u"ΔΙΑΜΑΝΤΙ"_s, u"10"_s, u"3"_s } } << u"0"_s << QString();
    QTest::newRow("target not a number lists nothing")
        << QList<QStringList> { { u"1000"_s, u"ΔΙΑΜΑΝΤΙ"_s, u"10"_s, u"3"_s } } << u"τριάντα"_s << QString();
}

void TestShiftClosing::orderSuggestion()
{
    QFETCH(QList<QStringList>, packs);
    QFETCH(QString, row12);
    QFETCH(QString, text);
    AgencyData data;
    SettingsRows::complete(data.settingsTable);
    // Sets the target of the 10-euro games only; the other values keep the defaults that complete
    // has filled in.
    data.settings.setValue(SettingsRow::TargetOneEuro + 4, row12);
    for (const QStringList &p : packs) {
        // Every row gets the same pack number, since packs are summed by game here.
        appendRow(data.agencySnapshot,
                  { u"1"_s, p[0], p[1], u"0000001"_s, p[2], QString(), QString(), p[3] });
    }
    const NoticeUpdate notice = OrderSuggestion::suggest(data.agencySnapshot, data.settings);
    QCOMPARE(notice.text, text);
    // The notice comes back even when there is nothing to order, with its caption and background,
    // but is then not to be shown.
    QCOMPARE(notice.show, !text.isEmpty());
    QCOMPARE(notice.caption, std::optional<QString>(u"ΕΝΗΜΕΡΩΣΗ ΓΙΑ ΠΑΡΑΓΓΕΛΙΑ ΣΚΡΑΤΣ."_s));
    QCOMPARE(notice.background, NoticeUpdate::Background::White);
}

QTEST_GUILESS_MAIN(TestShiftClosing)
#include "tst_shiftclosing.moc"
