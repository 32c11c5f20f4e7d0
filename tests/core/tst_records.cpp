/*
 * Checks how an agency's in-memory tables and their files change when closed packs are aged,
 * finished receptions are cleared and sales history is trimmed. Each test builds its own Records,
 * which joins one set of tables, a store on a data folder, a session and a fixed clock to the
 * services under test. A test fills rows through the add helpers, runs one service, then reads
 * back the cells, the emitted notice or the saved file. Where a service saves, memory and file are
 * held to the same expectations. Row 0 never counts as data, so checks start at row 1.
 */
#include "TestSupport.h"
#include "Tmpfs.h"
#include "agency/AgencyData.h"
#include "agency/DataLoader.h"
#include "closed/ClosedPackActions.h"
#include "closed/ReturnReminder.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closed/tables/ReceptionHistoryTable.h"
#include "config/Settings.h"
#include "config/SettingsRows.h"
#include "counting/Counting.h"
#include "history/HistoryEditing.h"
#include "history/tables/SalesHistoryTable.h"
#include "model/SessionState.h"
#include "model/TextCipher.h"
#include "store/DataStore.h"
#include "store/FileError.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Colours are compared as text, so the lower-case hex form matters.
const QString Pink = u"#ff80c0"_s;
// Every age is counted from this day: 95 days earlier is 02/12/2025 and 96 days earlier is
// 01/12/2025.
const QDate Start(2026, 3, 7);

/// An agency's records with the services that work on them; the program started on 7 March 2026.
class Records
{
public:
    // A given dataDir replaces the temporary folder as the place the store works in;
    // trimThatCannotBeSaved uses this to put the store on a disk it can make read-only.
    explicit Records(const QString &dataDir = {})
        : ciphers(AppConfig::defaults().cipherKey)
        , store(dataDir.isEmpty() ? folders.dataDir() : dataDir)
        , clock(QDateTime(Start, QTime(9, 0)))
        , counting(data, store, ciphers.crypt2, session)
        , actions(data, store, ciphers.crypt1, session, clock, counting)
        , reminder(data, session)
        , history(data, store, session)
    {
        SettingsRows::complete(data.settingsTable);
        session.setToday(Start);
        // Leaves only row 0, so the first addClosed fills row 1 and its name and code end in 1.
        data.closedPacks.setRowCount(1);
    }

    /// A closed pack received @p daysAgo days before the start (the date as written).
    void addClosed(const QString &code, int daysAgo, const QString &date = {})
    {
        Table &closed = data.closedPacks;
        closed.appendRow();
        const int r = closed.rowCount() - 1;
        // A given date wins and daysAgo is then ignored. The last cell is the day count; it starts
        // at 1, so a test can tell a row the reminder skipped from one it counted.
        const QStringList row { QString::number(r),
                                code,
                                u"ΠΑΙΧΝΙΔΙ %1"_s.arg(r),
                                u"000000%1"_s.arg(r),
                                u"2"_s,
                                u"300"_s,
                                date.isEmpty() ? Start.addDays(-daysAgo).toString(u"dd/MM/yyyy"_s) : date,
                                u"1"_s };
        for (int c = 0; c < row.size(); ++c)
            closed.setCell(c, r, row[c]);
    }

    void addReception(const QString &date, const QString &time, const QString &state)
    {
        Table &receptions = data.receptionHistory;
        // A blank last row is filled rather than left behind as a gap; a new row is appended only
        // when the last one is in use.
        if (receptions.isPresent(receptions.rowCount() - 1))
            receptions.appendRow();
        const int r = receptions.rowCount() - 1;
        // Every reception gets number 9, so the numbers 1, 2, 3 seen after a clearing can only
        // come from renumbering. The state is written twice: joined to the date, and alone in the
        // last cell.
        const QStringList row { u"9"_s, date, time, u"0200"_s, u"ΧΡΥΣΟ"_s, state + u"-"_s + date,
                                u"2"_s, state };
        for (int c = 0; c < row.size(); ++c)
            receptions.setCell(c, r, row[c]);
    }

    // Sales is 100 plus the shift number, which keeps a shift recognisable after trimming
    // renumbers the rows: shift 72 still shows 172 when it has become number 1.
    void addShift(int number)
    {
        Table &sales = data.salesHistory;
        if (sales.isPresent(sales.rowCount() - 1))
            sales.appendRow();
        const int r = sales.rowCount() - 1;
        sales.setCell(SalesHistoryTable::Number, r, QString::number(number));
        sales.setCell(SalesHistoryTable::Sales, r, QString::number(100 + number));
    }

    // Reads the table back from its file in the store's folder, independent of the one in memory.
    // The caller must keep the returned pointer while it uses the raw one.
    std::unique_ptr<Table> stored(const TableDescriptor &descriptor) const
    {
        return storedTable(store.dataPath(descriptor.file), descriptor.name);
    }

    // Members are constructed in this order, whatever the initialiser list says. The store needs
    // the folder, and the services need the data, store, ciphers, session and clock, so those must
    // stay above them.
    TempFolders folders;
    AgencyData data;
    Ciphers ciphers;
    DataStore store;
    SessionState session;
    FixedClock clock;
    Counting counting;
    ClosedPackActions actions;
    ReturnReminder reminder;
    HistoryEditing history;
};

} // namespace

// Qt Test runs the private slots in order and calls a test once for each row of the slot with the
// same name plus _data.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void reminderDaysAndColours_data();
    void reminderDaysAndColours();
    void reminderNotice();
    void reminderSkipsWhatIsNoPack();
    void reminderOff();
    void silencedReminderStillCounts();
    void clearingFinishedReceptions();
    void clearingOrdersADayByTime_data();
    void clearingOrdersADayByTime();
    void trim_data();
    void trim();
    void trimThatCannotBeSaved();
};

// Listing follows the setting and stops again after a while: with 90, a pack is listed at 95 days
// but not at 100; with 60, at 65 but not at 75. Pink ignores the setting: with 60, a pack of 65
// days stays white and one of 92 is pink.
void TestRecords::reminderDaysAndColours_data()
{
    QTest::addColumn<QString>("reminderDays");
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("pink");
    QTest::newRow("90: 95 days") << u"90"_s << 95 << true << true;
    QTest::newRow("90: 100 days") << u"90"_s << 100 << false << true;
    QTest::newRow("90: 89 days") << u"90"_s << 89 << false << false;
    QTest::newRow("60: 65 days") << u"60"_s << 65 << true << false;
    QTest::newRow("60: 75 days") << u"60"_s << 75 << false << false;
    QTest::newRow("60: 92 days") << u"60"_s << 92 << false << true;
    // 91 days is listed and pink here, just as it would be with 90 set.
    QTest::newRow("not a number: 90 used") << u"πολλές"_s << 91 << true << true;
    QTest::newRow("received today") << u"90"_s << 0 << false << false;
    // A pack dated 95 days ahead counts as 95 days old, because the age is taken without its sign.
    QTest::newRow("in the future") << u"90"_s << -95 << true << true;
}

void TestRecords::reminderDaysAndColours()
{
    QFETCH(QString, reminderDays);
    QFETCH(int, daysAgo);
    QFETCH(bool, listed);
    QFETCH(bool, pink);
    Records r;
    r.data.settings.setValue(SettingsRow::ReminderDays, reminderDays);
    r.addClosed(u"0200"_s, daysAgo);
    // The spy must be connected before run(), or the notice would be missed.
    QSignalSpy notices(&r.reminder, &ReturnReminder::noticeChanged);
    r.reminder.run();
    const Table &closed = r.data.closedPacks;
    QCOMPARE(closed.cell(ClosedPacksTable::Days, 1), QString::number(qAbs(daysAgo)));
    QCOMPARE(closed.cellColour(ClosedPacksTable::Days, 1), pink ? Pink : u"#ffffff"_s);
    // Only the day count is coloured; the rest of the row stays white.
    QCOMPARE(closed.cellColour(ClosedPacksTable::Received, 1), u"#ffffff"_s);
    // One notice goes out even when no pack is listed; it then has empty text and show set to
    // false.
    QCOMPARE(notices.count(), 1);
    const auto notice = notices.first().first().value<NoticeUpdate>();
    QCOMPARE(notice.show, listed);
    QCOMPARE(!notice.text.isEmpty(), listed);
    // Changes no file.
    QVERIFY(QDir(r.folders.dataDir()).entryList(QDir::Files).isEmpty());
}

void TestRecords::reminderNotice()
{
    Records r;
    r.addClosed(u"0200"_s, 95);
    r.addClosed(u"0300"_s, 10);
    // The 96 has no effect, since the date is given. It is written without padding to show that
    // such a date is still read, and is repeated in the notice as it stands.
    r.addClosed(u"0400"_s, 96, u"1/12/2025"_s); // written by a date change
    QSignalSpy notices(&r.reminder, &ReturnReminder::noticeChanged);
    r.reminder.run();
    const auto notice = notices.first().first().value<NoticeUpdate>();
    const QString line(83, u'-');
    // Each listed pack takes one line followed by a rule of 83 dashes, with no line break after
    // the last rule. The second pack, 10 days old, is left out.
    QCOMPARE(notice.text,
             u"ΠΑΙΧΝΙΔΙ 1 [0000001] 2€ ΠΑΡΑΛΑΒΗ:02/12/2025 (95 ΜΕΡΕΣ)\n"_s + line
                 + u"\nΠΑΙΧΝΙΔΙ 3 [0000003] 2€ ΠΑΡΑΛΑΒΗ:1/12/2025 (96 ΜΕΡΕΣ)\n"_s + line);
    QCOMPARE(notice.caption, std::optional<QString>(u"ΕΝΗΜΕΡΩΣΗ ΕΠΙΣΤΡΟΦΗΣ ΠΑΚΕΤΩΝ"_s));
    QCOMPARE(notice.background, NoticeUpdate::Background::MoneyGreen);
    QVERIFY(notice.show);
}

void TestRecords::reminderSkipsWhatIsNoPack()
{
    Records r;
    r.addClosed(u"0200"_s, 95);
    // The only pack was opened: the stock computation emptied its row but left date and days.
    r.data.closedPacks.setCell(ClosedPacksTable::Code, 1, QString());
    // A date that cannot be read leaves the day count at 1 and lists nothing.
    r.addClosed(u"0300"_s, 0, u"κάποτε"_s);
    QSignalSpy notices(&r.reminder, &ReturnReminder::noticeChanged);
    r.reminder.run();
    QVERIFY(notices.first().first().value<NoticeUpdate>().text.isEmpty());
    QCOMPARE(r.data.closedPacks.cell(ClosedPacksTable::Days, 1), u"1"_s);
    QCOMPARE(r.data.closedPacks.cell(ClosedPacksTable::Days, 2), u"1"_s);
}

// Switched off, the reminder neither signals nor counts. That differs from a run with nothing due,
// which still sends a notice to hide.
void TestRecords::reminderOff()
{
    Records r;
    r.data.settings.setValue(SettingsRow::ReturnReminder, u"0"_s);
    r.addClosed(u"0200"_s, 95);
    QSignalSpy notices(&r.reminder, &ReturnReminder::noticeChanged);
    r.reminder.run();
    QCOMPARE(notices.count(), 0);
    QCOMPARE(r.data.closedPacks.cell(ClosedPacksTable::Days, 1), u"1"_s);
}

// Silencing only holds back the display: the days are still counted and the notice still goes out,
// with show set to false.
void TestRecords::silencedReminderStillCounts()
{
    Records r;
    r.addClosed(u"0200"_s, 95);
    r.reminder.silence();
    QSignalSpy notices(&r.reminder, &ReturnReminder::noticeChanged);
    r.reminder.run();
    QCOMPARE(r.data.closedPacks.cell(ClosedPacksTable::Days, 1), u"95"_s);
    QVERIFY(!notices.first().first().value<NoticeUpdate>().show);
}

// Rows with state 0 or ΠΟΥΛΗΜΕΝΟ go; a remaining count such as 37, an empty state, ΚΛΕΙΣΤΟ and
// ΕΠΙΣΤΡΟΦΗ stay. What stays is sorted by date, then time, so 5 March comes out as 09:30, 10:00,
// 11:00 although one date is unpadded.
void TestRecords::clearingFinishedReceptions()
{
    Records r;
    r.addReception(u"05/03/2026"_s, u"10:00:00"_s, u"ΚΛΕΙΣΤΟ"_s);
    r.addReception(u"01/03/2026"_s, u"09:00:00"_s, u"0"_s);
    r.addReception(u"5/3/2026"_s, u"11:00:00"_s, u"ΕΠΙΣΤΡΟΦΗ"_s);
    r.addReception(u"02/03/2026"_s, u"12:00:00"_s, u"ΠΟΥΛΗΜΕΝΟ"_s);
    r.addReception(u"10/02/2026"_s, u"08:00:00"_s, u"37"_s);
    r.addReception(u"05/03/2026"_s, u"09:30:00"_s, QString());
    r.actions.clearFinishedReceptions();

    const QList<QStringList> expected {
        { u"1"_s, u"10/02/2026"_s, u"37"_s },
        { u"2"_s, u"05/03/2026"_s, QString() },
        { u"3"_s, u"05/03/2026"_s, u"ΚΛΕΙΣΤΟ"_s },
        { u"4"_s, u"5/3/2026"_s, u"ΕΠΙΣΤΡΟΦΗ"_s },
    };
    const std::unique_ptr<Table> stored = r.stored(ReceptionHistoryTable::descriptor());
    for (const Table *t : { &r.data.receptionHistory, stored.get() }) {
        // Four kept rows plus row 0.
        QCOMPARE(t->rowCount(), 5);
        for (int i = 0; i < expected.size(); ++i) {
            const QStringList row = t->rowTexts(i + 1);
            // The outer parentheses keep the commas inside the braces from splitting the macro's
            // arguments.
            QCOMPARE((QStringList { row[0], row[1], row[7] }), expected[i]);
        }
    }

    // When every row goes, one blank row stays.
    for (int row = 1; row < r.data.receptionHistory.rowCount(); ++row)
        r.data.receptionHistory.setCell(ReceptionHistoryTable::State, row, u"ΠΟΥΛΗΜΕΝΟ"_s);
    r.actions.clearFinishedReceptions();
    QCOMPARE(r.data.receptionHistory.rowCount(), 2);
    QVERIFY(!r.data.receptionHistory.isPresent(1));
}

void TestRecords::clearingOrdersADayByTime_data()
{
    // Rows as "date time", in the order of the file and in the order the clearing must leave.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("expected");
    // Compared as text, 12:00:00 would come before 8:30:00 and 05/03/2026 would differ from
    // 5/3/2026, so both parts have to be compared by value.
    QTest::newRow("8:30 before 12:00, either date form")
        << QStringList { u"5/3/2026 12:00:00"_s, u"05/03/2026 8:30:00"_s }
        << QStringList { u"05/03/2026 8:30:00"_s, u"5/3/2026 12:00:00"_s };
    QTest::newRow("two-digit hours beside one-digit ones")
        << QStringList { u"05/03/2026 14:05:00"_s, u"05/03/2026 09:15:00"_s, u"5/3/2026 9:05:00"_s,
                         u"05/03/2026 9:05:01"_s }
        << QStringList { u"5/3/2026 9:05:00"_s, u"05/03/2026 9:05:01"_s, u"05/03/2026 09:15:00"_s,
                         u"05/03/2026 14:05:00"_s };
    // 12 πμ is midnight and 12 μμ is noon, so the order is 0:10, 8:30, 12:00, 13:15.
    QTest::newRow("Greek 12-hour without dots")
        << QStringList { u"5/3/2026 12:00:00 μμ"_s, u"05/03/2026 1:15:00 μμ"_s, u"05/03/2026 8:30:00 πμ"_s,
                         u"5/3/2026 12:10:00 πμ"_s }
        << QStringList { u"5/3/2026 12:10:00 πμ"_s, u"05/03/2026 8:30:00 πμ"_s, u"5/3/2026 12:00:00 μμ"_s,
                         u"05/03/2026 1:15:00 μμ"_s };
    QTest::newRow("Greek 12-hour with dots, either case")
        << QStringList { u"05/03/2026 8:30:00 Μ.Μ."_s, u"05/03/2026 9:00:00 π.μ."_s,
                         u"05/03/2026 10:00:00 Π.Μ."_s, u"05/03/2026 7:00:00 μ.μ."_s }
        << QStringList { u"05/03/2026 9:00:00 π.μ."_s, u"05/03/2026 10:00:00 Π.Μ."_s,
                         u"05/03/2026 7:00:00 μ.μ."_s, u"05/03/2026 8:30:00 Μ.Μ."_s };
    QTest::newRow("English 12-hour") << QStringList { u"5/3/2026 1:00:00 PM"_s, u"5/3/2026 11:59:59 AM"_s,
                                                      u"5/3/2026 12:00:00 AM"_s, u"5/3/2026 12:30:00 pm"_s }
                                     << QStringList { u"5/3/2026 12:00:00 AM"_s, u"5/3/2026 11:59:59 AM"_s,
                                                      u"5/3/2026 12:30:00 pm"_s, u"5/3/2026 1:00:00 PM"_s };
    // 10:00:00 μμ counts as 22:00 and so follows 21:00.
    QTest::newRow("24-hour and 12-hour in one day")
        << QStringList { u"05/03/2026 13:00:00"_s, u"05/03/2026 10:00:00 μμ"_s, u"5/3/2026 9:00:00 πμ"_s,
                         u"05/03/2026 21:00:00"_s }
        << QStringList { u"5/3/2026 9:00:00 πμ"_s, u"05/03/2026 13:00:00"_s, u"05/03/2026 21:00:00"_s,
                         u"05/03/2026 10:00:00 μμ"_s };
    // Hour 25, minute 61, 13 with μμ, plain words and an empty time all count as unreadable. They
    // keep their relative order at the end of their own day, still ahead of 06/03.
    QTest::newRow("unreadable times after the day's readable ones, in their order")
        << QStringList { u"05/03/2026 ώρα;"_s,    u"05/03/2026 12:00:00"_s,    u"05/03/2026 25:00:00"_s,
                         u"06/03/2026 7:00:00"_s, u"05/03/2026 13:00:00 μμ"_s, u"05/03/2026 8:00:00"_s,
                         u"05/03/2026 "_s,        u"05/03/2026 8:61:00"_s }
        << QStringList { u"05/03/2026 8:00:00"_s,  u"05/03/2026 12:00:00"_s,    u"05/03/2026 ώρα;"_s,
                         u"05/03/2026 25:00:00"_s, u"05/03/2026 13:00:00 μμ"_s, u"05/03/2026 "_s,
                         u"05/03/2026 8:61:00"_s,  u"06/03/2026 7:00:00"_s };
    // A row whose date cannot be read goes last, even with the earliest time.
    QTest::newRow("the date before the time")
        << QStringList { u"06/03/2026 08:00:00"_s, u"ημέρα; 07:00:00"_s, u"5/3/2026 23:00:00"_s,
                         u"04/03/2026 12:00:00 μμ"_s }
        << QStringList { u"04/03/2026 12:00:00 μμ"_s, u"5/3/2026 23:00:00"_s, u"06/03/2026 08:00:00"_s,
                         u"ημέρα; 07:00:00"_s };
}

void TestRecords::clearingOrdersADayByTime()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    Records r;
    for (const QString &row : std::as_const(rows)) {
        // Splits at the first space only, because a time may contain one itself, as in 12:00:00
        // μμ. A row ending in the space gives an empty time.
        const qsizetype space = row.indexOf(u' ');
        // The clearing keeps this state, so no row drops out and only the order is tested.
        r.addReception(row.left(space), row.mid(space + 1), u"ΚΛΕΙΣΤΟ"_s);
    }
    r.actions.clearFinishedReceptions();

    const std::unique_ptr<Table> stored = r.stored(ReceptionHistoryTable::descriptor());
    for (const Table *t : { &r.data.receptionHistory, stored.get() }) {
        QStringList order;
        for (int row = 1; row < t->rowCount(); ++row) {
            QCOMPARE(t->cell(ReceptionHistoryTable::Number, row), QString::number(row));
            order << t->cell(ReceptionHistoryTable::Date, row) + u' '
                    + t->cell(ReceptionHistoryTable::Time, row);
        }
        QCOMPARE(order, expected);
    }
}

// At most the 29 newest shifts stay: 100 rows lose 71, 30 lose 1, and 29 or fewer lose none.
void TestRecords::trim_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("removed");
    QTest::newRow("100 rows") << 100 << 71;
    QTest::newRow("30 rows") << 30 << 1;
    QTest::newRow("29 rows") << 29 << 0;
    QTest::newRow("5 rows") << 5 << 0;
}

void TestRecords::trim()
{
    QFETCH(int, rows);
    QFETCH(int, removed);
    Records r;
    QDir().mkpath(r.folders.cloudDir());
    // Out of order, as a header click leaves them.
    for (int n = rows; n >= 1; --n)
        r.addShift(n);
    // The full history is saved with the cloud on, and its copy is awaited, before the trim. This
    // gives the complete cloud file that the last check compares against.
    r.store.setCloud(true, r.folders.cloudDir());
    r.history.save();
    r.store.waitForCloudCopies();
    const QByteArray cloudBefore = readFile(r.folders.cloudDir() + SalesHistoryTable::descriptor().file);

    QCOMPARE(r.history.trim(), removed);
    // Waits again, so that a copy started by the trim would have landed before the cloud file is
    // compared.
    r.store.waitForCloudCopies();
    const std::unique_ptr<Table> stored = r.stored(SalesHistoryTable::descriptor());
    const int kept = rows - removed;
    for (const Table *t : { &r.data.salesHistory, stored.get() }) {
        QCOMPARE(t->rowCount(), 1 + kept);
        for (int i = 1; i <= kept; ++i) {
            // With 100 rows, row 1 must hold number 1 and sales 172, which is shift 72, the oldest
            // one kept.
            QCOMPARE(t->cell(SalesHistoryTable::Number, i), QString::number(i));
            // The newest remain, oldest first.
            QCOMPARE(t->cell(SalesHistoryTable::Sales, i), QString::number(100 + removed + i));
        }
    }
    // The cloud copy keeps the whole history.
    QCOMPARE(readFile(r.folders.cloudDir() + SalesHistoryTable::descriptor().file), cloudBefore);
}

void TestRecords::trimThatCannotBeSaved()
{
    // A file system of 1 MiB that can be switched to read-only, which stops writes even for root,
    // unlike folder permissions. The test is skipped where it cannot be mounted.
    Tmpfs disk(1 << 20);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.problem()));
    Records r(disk.path());
    // 40 shifts exceed the 29 that are kept, so the trim has rows to remove and must save.
    for (int n = 1; n <= 40; ++n)
        r.addShift(n);
    const Table::Content before = r.data.salesHistory.content();
    QVERIFY(disk.remountReadOnly());
    // A failed save must reach the caller as FileError and leave the table in memory exactly as it
    // was, with no shift lost.
    QVERIFY_THROWS_EXCEPTION(FileError, r.history.trim());
    QCOMPARE(r.data.salesHistory.content(), before);
}

// Runs without a window system. The moc file is included below because the Q_OBJECT class is
// defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
