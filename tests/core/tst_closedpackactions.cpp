/*
 * Checks what happens when a closed pack leaves the agency by sale, return or vending machine, and
 * when its reception date is changed. Each test builds an Agency, calls one of the actions and
 * then compares the tables and totals in memory with what was saved to disk. One action touches
 * several places together: the closed packs, both histories, the last count, the totals and, for
 * some ways of leaving, the mail log. A save that fails must leave the ones in memory untouched.
 */
#include "TestSupport.h"
#include "Tmpfs.h"
#include "agency/AgencyData.h"
#include "agency/DataLoader.h"
#include "closed/ClosedPackActions.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closed/tables/ReceptionHistoryTable.h"
#include "config/Settings.h"
#include "config/SettingsRows.h"
#include "counting/Counting.h"
#include "counting/tables/CountFiles.h"
#include "history/tables/SalesHistoryTable.h"
#include "mail/tables/MailLogFile.h"
#include "model/SessionState.h"
#include "model/TextCipher.h"
#include "store/DataStore.h"
#include "store/FileError.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Leaving = ClosedPackActions::Leaving;

/// An agency with four closed packs (rows 1 to 4, packs 0000001 to 0000004), each received,
/// a last-count total of 2000 and an open total of 700. The clock stands at 7 March 2026,
/// 21:30.
class Agency
{
public:
    // Uses its own temporary folder unless a test names another, as the one with the failing disk
    // does. The members are built in the order they are declared, so the folders come before the
    // store that takes its path from them.
    explicit Agency(const QString &dataDir = {})
        : ciphers(AppConfig::defaults().cipherKey)
        , store(dataDir.isEmpty() ? folders.dataDir() : dataDir)
        , clock(QDateTime(QDate(2026, 3, 7), QTime(21, 30)))
        , counting(data, store, ciphers.crypt2, session)
        , actions(data, store, ciphers.crypt1, session, clock, counting)
    {
        SettingsRows::complete(data.settingsTable);
        session.setToday(clock.now().date());
        Table &closed = data.closedPacks;
        // The header and four packs, so row numbers and pack numbers run together.
        closed.setRowCount(5);
        for (int r = 1; r <= 4; ++r) {
            const QStringList row { QString::number(r),      u"0200"_s, u"ΧΡΥΣΟ %1"_s.arg(r),
                                    u"000000%1"_s.arg(r),    u"2"_s,    u"300"_s,
                                    u"0%1/03/2026"_s.arg(r), u"6"_s };
            for (int c = 0; c < row.size(); ++c)
                closed.setCell(c, r, row[c]);
            // The history already has one blank data row, which takes the first pack; rows are
            // added from the second on.
            if (r > 1)
                data.receptionHistory.appendRow();
            // The reception of a pack stands in the row of the same number, with the state closed.
            const QStringList reception {
                QString::number(r),   u"0%1/03/2026"_s.arg(r), u"10:00:00"_s, u"0200"_s,
                u"ΧΡΥΣΟ %1"_s.arg(r), u"000000%1"_s.arg(r),    u"2"_s,        u"ΚΛΕΙΣΤΟ"_s
            };
            for (int c = 0; c < reception.size(); ++c)
                data.receptionHistory.setCell(c, r, reception[c]);
        }
        // Set in memory and not saved, so a last count found on disk later was written by the
        // action under test.
        data.setLastCount(u"2000"_s);
        // Four packs at 300 make the closed total of 1200; with 700 open the stock is 1900. The
        // 100 is the shift sales.
        counting.updateTotals({ u"700"_s, u"1200"_s, u"1900"_s, u"100"_s, false });
    }

    // Reads the table back from its file, so a test can tell a saved change from one made just in
    // memory.
    std::unique_ptr<Table> stored(const TableDescriptor &descriptor) const
    {
        return storedTable(store.dataPath(descriptor.file), descriptor.name);
    }
    // Gives the last count as deciphered from disk: empty when nothing was written, a question
    // mark when the line cannot be deciphered, so the two failures look different in a test log.
    QString storedLastCount() const
    {
        const QStringList lines
            = DataStore::bytesToLines(readFile(store.dataPath(CountFiles::lastCount().file)));
        return lines.isEmpty() ? QString() : ciphers.crypt1.decrypt(lines.first()).value_or(u"?"_s);
    }

    // First of the members, so it is also the last to be destroyed and the folder outlives the
    // store that works in it.
    TempFolders folders;
    AgencyData data;
    Ciphers ciphers;
    DataStore store;
    SessionState session;
    // Stands still until a test sets it, so dates and times can be compared exactly.
    FixedClock clock;
    Counting counting;
    ClosedPackActions actions;
};

} // namespace

class TestClosedPackActions : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for each way of leaving; the data gives the history row, the reception state and
    // the mail text to expect.
    void packLeaves_data();
    void packLeaves();
    void sellingTheOnlyPack();
    void earlyMorningRule_data();
    void earlyMorningRule();
    void packWithoutReceptionRow();
    void noPackNoAction_data();
    void noPackNoAction();
    void failedSaveLeavesEverythingAsBefore();
    void dateChange();
    void offeredByTheSettings_data();
    void offeredByTheSettings();
};

void TestClosedPackActions::packLeaves_data()
{
    // The way of leaving travels as an int and is cast back in the test, so the enum needs no
    // meta-type declaration.
    QTest::addColumn<int>("how");
    QTest::addColumn<QStringList>("historyColumns"); // ΠΑΚΕΤΑ ΑΝΟΙΧΤΑ to ΠΩΛΗΣΕΙΣ
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("mail");
    // Formatted by a fresh session, as the expected text must follow the same time format as the
    // action.
    const QString time = SessionState().timeText(QTime(21, 30));
    // 1700 is the last count after the pack has gone, 300 the sale. No mail is written for a sale.
    QTest::newRow("sell whole") << int(Leaving::SellWhole)
                                << QStringList { u"ΠΩΛΗΣΗ"_s,   u"ΟΛΟΚΛΗΡΟ"_s, u"ΠΩΛΗΣΗ"_s,
                                                 u"ΟΛΟΚΛΗΡΟ"_s, u"1700"_s,     u"300"_s }
                                << u"ΠΟΥΛΗΜΕΝΟ"_s << QStringList();
    // The pack leaves the count just the same, 2000 to 1700, but the sales stay at 0 because
    // nothing was sold.
    QTest::newRow("return")
        << int(Leaving::Return)
        << QStringList { u"ΕΠΙΣΤΡΟΦΗ"_s, u"ΕΠΙΣΤΡΟΦΗ"_s, u"0000002"_s, u"ΕΠΙΣΤΡΟΦΗ"_s, u"1700"_s, u"0"_s }
        << u"ΕΠΙΣΤΡΟΦΗ"_s
        << QStringList { u"ΕΠΙΣΤΡΟΦΗ ΠΑΚΕΤΟ ΟΠΑΠ"_s, u"ΗΜΕΡΟΜΗΝΙΑ:7/3/2026"_s,     u"ΩΡΑ:"_s + time,
                         u"ΠΕΡΙΓΡΑΦΗ:ΧΡΥΣΟ 2"_s,     u"ΚΩΔΙΚΟΣ ΠΑΚΕΤΟΥ:0000002"_s, QString(34, u'-') };
    // Booked like a return, with no sales and the same reception state, but with other history
    // texts and its own mail heading.
    QTest::newRow("vending machine") << int(Leaving::VendingMachine)
                                     << QStringList { u"AΥΤΟΜΑΤΟΣ"_s, u"ΧΡΥΣΟ 2"_s, u"0000002"_s,
                                                      u"ΠΩΛΗΤΗΣ"_s,   u"1700"_s,    u"0"_s }
                                     << u"ΕΠΙΣΤΡΟΦΗ"_s << QStringList { u"ΠΡΟΣΘΗΚΗ ΣΤΟΝ ΑΥΤΟΜΑΤΟ ΠΩΛΗΤΗ"_s,
                                                                        u"ΗΜΕΡΟΜΗΝΙΑ:7/3/2026"_s,
                                                                        u"ΩΡΑ:"_s + time,
                                                                        u"ΠΕΡΙΓΡΑΦΗ:ΧΡΥΣΟ 2"_s,
                                                                        u"ΚΩΔΙΚΟΣ ΠΑΚΕΤΟΥ:0000002"_s,
                                                                        QString(39, u'-') };
}

void TestClosedPackActions::packLeaves()
{
    QFETCH(int, how);
    QFETCH(QStringList, historyColumns);
    QFETCH(QString, state);
    QFETCH(QStringList, mail);
    Agency a;
    // The mark is on another row than the pack that leaves, to show that the action clears marks
    // beyond its own row.
    a.data.closedPacks.setRowColour(3, u"#ff8040"_s); // a check mark
    QVERIFY(a.actions.leave(2, Leaving(how)));

    // 300 off the last count, the closed and the stock totals; the shift sales as they were.
    QCOMPARE(a.data.lastCount, u"1700"_s);
    // The count has to reach the disk as well as the memory.
    QCOMPARE(a.storedLastCount(), u"1700"_s);
    QCOMPARE(a.counting.totals().closedTotal, u"900"_s);
    QCOMPARE(a.counting.totals().stockTotal, u"1600"_s);
    QCOMPARE(a.counting.totals().shiftSales, u"100"_s);

    // Row 2 gone, the others kept with their numbers, every mark cleared.
    const std::unique_ptr<Table> closed = a.stored(ClosedPacksTable::descriptor());
    // The same checks for the table in memory and the one read back, so the two cannot drift apart
    // unnoticed.
    for (const Table *t : { &a.data.closedPacks, closed.get() }) {
        QCOMPARE(t->rowCount(), 4);
        QCOMPARE(t->cell(ClosedPacksTable::Number, 1), u"1"_s);
        // The rows close up but keep their numbers: 1, 3, 4 and not 1, 2, 3.
        QCOMPARE(t->cell(ClosedPacksTable::Number, 2), u"3"_s);
        QCOMPARE(t->cell(ClosedPacksTable::Number, 3), u"4"_s);
        // The marked pack was in row 3 and has moved up to row 2.
        QCOMPARE(t->rowColour(2), Table::WindowColour);
    }

    const QString time = a.session.timeText(QTime(21, 30));
    // The empty history's blank row takes it.
    const QStringList row = QStringList { u"1"_s, u"7/3/2026"_s, time } + historyColumns;
    // The header and one row: the entry did not add a second row after the blank one.
    QCOMPARE(a.data.salesHistory.rowCount(), 2);
    QCOMPARE(a.data.salesHistory.rowTexts(1), row);
    QCOMPARE(a.stored(SalesHistoryTable::descriptor())->rowTexts(1), row);
    QCOMPARE(a.stored(ReceptionHistoryTable::descriptor())->cell(ReceptionHistoryTable::State, 2), state);
    // The reception of a pack that stayed is not touched.
    QCOMPARE(a.data.receptionHistory.cell(ReceptionHistoryTable::State, 1), u"ΚΛΕΙΣΤΟ"_s);
    QCOMPARE(a.data.mailLog.lines(), mail);
    // When there is nothing to report, no mail log file is created.
    QCOMPARE(QFileInfo::exists(a.store.dataPath(MailLogFile::descriptor().file)), !mail.isEmpty());
}

void TestClosedPackActions::sellingTheOnlyPack()
{
    Agency a;
    // Cuts the table down to the header and the first pack.
    a.data.closedPacks.setRowCount(2);
    QVERIFY(a.actions.leave(1, Leaving::SellWhole));
    // The table never loses its last data row; the row is emptied instead.
    QCOMPARE(a.data.closedPacks.rowCount(), 2);
    QCOMPARE(a.data.closedPacks.rowTexts(1), QStringList(8, QString()));
    // 0 and not 900: the closed total is added up from the packs that are left, not lowered by 300
    // from the earlier 1200.
    QCOMPARE(a.counting.totals().closedTotal, u"0"_s);
    // The first three cells, number, date and time, are left out.
    QCOMPARE(a.data.salesHistory.rowTexts(1).mid(3),
             (QStringList { u"ΠΩΛΗΣΗ"_s, u"ΟΛΟΚΛΗΡΟ"_s, u"ΠΩΛΗΣΗ"_s, u"ΟΛΟΚΛΗΡΟ"_s, u"1700"_s, u"300"_s }));
}

// With the rule on, what is done in the small hours belongs to the day before and is stamped with
// its last second: 03:15 on 7 March becomes 6/3/2026, 23:59:59. At 05:00 the rule no longer
// applies.
void TestClosedPackActions::earlyMorningRule_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("row17");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("midnight");
    QTest::newRow("03:15, rule on") << QTime(3, 15) << u"1"_s << u"6/3/2026"_s << true;
    QTest::newRow("03:15, rule off") << QTime(3, 15) << u"0"_s << u"7/3/2026"_s << false;
    QTest::newRow("05:00, rule on") << QTime(5, 0) << u"1"_s << u"7/3/2026"_s << false;
}

void TestClosedPackActions::earlyMorningRule()
{
    QFETCH(QTime, time);
    QFETCH(QString, row17);
    QFETCH(QString, date);
    QFETCH(bool, midnight);
    Agency a;
    a.clock.set(QDateTime(QDate(2026, 3, 7), time));
    a.data.settings.setValue(SettingsRow::EarlyShift, row17);
    // The result is not checked here; without a history row the two comparisons below fail.
    a.actions.leave(1, Leaving::Return);
    QCOMPARE(a.data.salesHistory.cell(SalesHistoryTable::Date, 1), date);
    QCOMPARE(a.data.salesHistory.cell(SalesHistoryTable::Time, 1),
             midnight ? u"23:59:59"_s : a.session.timeText(time));
}

// A pack with no reception on record can still be sold. The sale is saved, and no reception
// history file is written, as there was no state to change.
void TestClosedPackActions::packWithoutReceptionRow()
{
    Agency a;
    a.data.receptionHistory.reset(ReceptionHistoryTable::descriptor().header);
    QVERIFY(a.actions.leave(1, Leaving::SellWhole));
    QVERIFY(!QFileInfo::exists(a.store.dataPath(ReceptionHistoryTable::descriptor().file)));
    QVERIFY(QFileInfo::exists(a.store.dataPath(SalesHistoryTable::descriptor().file)));
}

void TestClosedPackActions::noPackNoAction_data()
{
    QTest::addColumn<int>("row");
    // Row 0 is the header, which also stands for no selection.
    QTest::newRow("none marked") << 0;
    QTest::newRow("past the end") << 9;
    // The test empties the pack number of row 4, so the row exists but counts as no pack.
    QTest::newRow("no pack number") << 4;
}

void TestClosedPackActions::noPackNoAction()
{
    QFETCH(int, row);
    Agency a;
    a.data.closedPacks.setCell(ClosedPacksTable::Pack, 4, QString());
    const Table::Content before = a.data.closedPacks.content();
    QVERIFY(!a.actions.isPack(row));
    QVERIFY(!a.actions.leave(row, Leaving::SellWhole));
    QVERIFY(!a.actions.changeReceptionDate(row, QDate(2026, 1, 1)));
    QCOMPARE(a.data.closedPacks.content(), before);
    QCOMPARE(a.data.lastCount, u"2000"_s);
    // The refusal comes before any save, so the data folder stays empty.
    QVERIFY(filesIn(a.folders.dataDir()).isEmpty());
}

void TestClosedPackActions::failedSaveLeavesEverythingAsBefore()
{
    Tmpfs disk(1 << 20);
    // Mounting may not be possible on this machine; the test is then skipped and does not count as
    // failed.
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.problem()));
    Agency a(disk.path());
    a.data.closedPacks.setRowColour(3, u"#ff8040"_s);
    // Copies from before the attempt, to compare with afterwards.
    const Table::Content closed = a.data.closedPacks.content();
    const Table::Content history = a.data.salesHistory.content();
    const Table::Content receptions = a.data.receptionHistory.content();
    // Read-only from here on, after the agency has been built, so the saving itself is what fails.
    QVERIFY(disk.remountReadOnly());
    // The error reaches the caller, and the checks after it show that no table, total or mail line
    // was changed first.
    QVERIFY_THROWS_EXCEPTION(FileError, a.actions.leave(2, Leaving::Return));
    QCOMPARE(a.data.closedPacks.content(), closed);
    QCOMPARE(a.data.salesHistory.content(), history);
    QCOMPARE(a.data.receptionHistory.content(), receptions);
    QVERIFY(a.data.mailLog.lines().isEmpty());
    QCOMPARE(a.data.lastCount, u"2000"_s);
    QCOMPARE(a.counting.totals().closedTotal, u"1200"_s);
    // No half-written or temporary file is left behind either.
    QVERIFY(filesIn(disk.path()).isEmpty());
    QVERIFY_THROWS_EXCEPTION(FileError, a.actions.changeReceptionDate(2, QDate(2026, 1, 5)));
    QCOMPARE(a.data.closedPacks.content(), closed);
}

void TestClosedPackActions::dateChange()
{
    Agency a;
    DateFormats twoDigits = a.session.dateFormats();
    // The session starts from the two-digit format on purpose: the change must still write
    // 5/3/2025 and leave the session on the short one.
    twoDigits.shortDate = DateFormats::TwoDigitDate;
    a.session.setDateFormats(twoDigits);
    a.data.closedPacks.setRowColour(1, u"#ff8040"_s);
    // Read from the text 02/03/2026, day first.
    QCOMPARE(a.actions.receptionDate(2), QDate(2026, 3, 2));

    QVERIFY(a.actions.changeReceptionDate(2, QDate(2025, 3, 5)));
    QCOMPARE(a.data.closedPacks.cell(ClosedPacksTable::Received, 2), u"5/3/2025"_s);
    QCOMPARE(a.actions.receptionDate(2), QDate(2025, 3, 5));
    QCOMPARE(a.session.dateFormats().shortDate, u"d/M/yyyy"_s);
    // The mark was on row 1 while the date of row 2 changed, so marks are cleared in the whole
    // table.
    QCOMPARE(a.data.closedPacks.rowColour(1), Table::WindowColour);
    QCOMPARE(a.stored(ClosedPacksTable::descriptor())->cell(ClosedPacksTable::Received, 2), u"5/3/2025"_s);
    // The reception history keeps the date of the scan.
    QCOMPARE(a.data.receptionHistory.cell(ReceptionHistoryTable::Date, 2), u"02/03/2026"_s);

    a.data.closedPacks.setCell(ClosedPacksTable::Received, 3, u"κάποτε"_s);
    // A text that is no date gives an invalid date, which the caller has to check for.
    QVERIFY(!a.actions.receptionDate(3).isValid());
}

void TestClosedPackActions::offeredByTheSettings_data()
{
    QTest::addColumn<QString>("row20");
    QTest::addColumn<QString>("row21");
    QTest::addColumn<QString>("row28");
    QTest::addColumn<bool>("watching"); // the mode the run started in
    QTest::addColumn<QList<bool>>("offered"); // sell whole, return, vending machine
    // Selling whole needs no setting; the other two ways are off until their row is set.
    QTest::newRow("defaults") << u"0"_s << QString() << u"0"_s << false << QList<bool> { true, false, false };
    QTest::newRow("returns") << u"1"_s << QString() << u"0"_s << false << QList<bool> { true, true, false };
    QTest::newRow("vending machine") << u"0"_s << u"1"_s << u"0"_s << false
                                     << QList<bool> { true, false, true };
    // Watching mode withdraws all three ways, even those the settings allow.
    QTest::newRow("watching mode") << u"1"_s << u"1"_s << u"1"_s << true
                                   << QList<bool> { false, false, false };
    // Row 28 saved during the run takes effect at the next start.
    QTest::newRow("row 28 set while counting")
        << u"1"_s << u"1"_s << u"1"_s << false << QList<bool> { true, true, true };
}

void TestClosedPackActions::offeredByTheSettings()
{
    QFETCH(QString, row20);
    QFETCH(QString, row21);
    QFETCH(QString, row28);
    QFETCH(bool, watching);
    QFETCH(QList<bool>, offered);
    Agency a;
    // The mode comes from the session and not from row 28, which is why the two are set apart
    // here.
    a.session.setWatching(watching);
    a.data.settings.setValue(SettingsRow::ClosedReturns, row20);
    a.data.settings.setValue(SettingsRow::VendingMachine, row21);
    a.data.settings.setValue(SettingsRow::WatchingMode, row28);
    QCOMPARE((QList<bool> { a.actions.offered(Leaving::SellWhole), a.actions.offered(Leaving::Return),
                            a.actions.offered(Leaving::VendingMachine) }),
             offered);
}

QTEST_GUILESS_MAIN(TestClosedPackActions)
#include "tst_closedpackactions.moc"
