// Every action that corrects what was recorded leaves exactly one entry in the record of
// corrections, in its own commit, with the rows before and after in the table's own texts; a
// failed save leaves none, and the counting flow's own scans never add one.

#include "TestSupport.h"
#include "agency/AgencyData.h"
#include "catalogue/CatalogueEditing.h"
#include "closed/ClosedPackActions.h"
#include "closed/Receptions.h"
#include "closing/ShiftClosing.h"
#include "closing/tables/ShiftTillTable.h"
#include "config/AppConfig.h"
#include "config/SettingsRows.h"
#include "corrections/tables/CorrectionsTable.h"
#include "counting/CountEditing.h"
#include "counting/Counting.h"
#include "counting/OpenPackScan.h"
#include "history/HistoryEditing.h"
#include "history/tables/SalesHistoryTable.h"
#include "model/SessionState.h"
#include "model/TextCipher.h"
#include "seams/Printer.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "store/FileError.h"
#include "store/TableFile.h"
#include "till/ExchangeFiles.h"

#include <QDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Drives correcting actions against a small agency kept in temporary folders and then reads the
// record of corrections back from its file to see what was committed. The fixture fills the tables
// in memory and commits them once, so that every action starts from files that agree with memory.
// Tests reach the actions through run() and write(), and both let a FileError pass through to the
// caller. Expected rows are built from the same numbers as the fixture's rows, so a change to one
// has to be made in the other. Each test function call builds its own agency, and no state passes
// from one data row to the next.
Q_DECLARE_METATYPE(QList<QStringList>)

namespace {

// Each value has a case in run() and a data row in actionLeavesOneEntry_data(), which the
// failed-save test uses too; a new value needs both.
enum class Action {
    DeleteCountRow,
    SellWhole,
    Return,
    VendingMachine,
    ReceptionDate,
    ClearSoldPacks,
    TrimHistory,
    SaveEditedHistory,
    RemoveGame
};

/// The actions that save the whole history along with their own change.
enum class HistoryWriter { Closing, FirstRegistration, SellWhole, Trim };

/// The summary is never printed here: the closing's printing is tried with the closing.
class NoPrinter : public Printer
{
public:
    // Both methods answer true without doing anything, so a closing can run here with no printer
    // behind it.
    bool printLines(const QStringList &) override { return true; }
    bool printTable(const PrintedTable &) override { return true; }
};

/// An agency whose last shift was closed by Ελένη: games 1001 and 0200 in the catalogue, three
/// open packs of game 1001, two closed
/// packs of game 0200 (the second also sold whole in the reception history), 31 shifts in the
/// sales history, every table on disk. The clock stands at 7 March 2026, 21:30.
class Agency
{
public:
    // Fills the tables in memory first and commits them at the end, so the files hold the finished
    // starting state. The row counts include row 0, which is not a data row: a count of 3 gives
    // rows 1 and 2.
    Agency()
        : ciphers(AppConfig::defaults().cipherKey)
        , store(folders.dataDir(), folders.exchangeDir())
        , clock(QDateTime(QDate(2026, 3, 7), QTime(21, 30)))
        , counting(data, store, ciphers.crypt2, session)
        , closedActions(data, store, ciphers.crypt1, session, clock, counting)
        , historyEditing(data, store, session)
        , exchange(store, ciphers.crypt1)
        , receptions(data, store, ciphers.crypt1, ciphers.crypt2, session, clock, counting, exchange)
        , closing(data, store, ciphers.crypt1, session, clock, counting, exchange, receptions, printer)
    {
        QDir().mkpath(folders.exchangeDir());
        SettingsRows::complete(data.settingsTable);
        // Taken from the fixed clock, so the session's day and the clock cannot disagree when the
        // test runs on another date.
        session.setToday(clock.now().date());
        data.catalogue.setRowCount(3);
        setRow(data.catalogue, 1, { u"1001"_s, u"ΧΡΥΣΟ ΤΡΙΦΥΛΛΙ"_s, u"1"_s, u"0"_s });
        setRow(data.catalogue, 2, { u"0200"_s, u"ΧΡΥΣΟ"_s, u"2"_s });
        data.openPacks.setRowCount(4);
        // Gives packs 0000011, 0000012 and 0000013. Row 2 is therefore pack 0000012, the one the
        // deletion test expects, and pack 0000014, which the scan tests use, is not open yet.
        for (int r = 1; r <= 3; ++r)
            setRow(data.openPacks, r,
                   { QString::number(r), u"1001"_s, u"ΧΡΥΣΟ ΤΡΙΦΥΛΛΙ"_s, u"000001%1"_s.arg(r) });
        data.closedPacks.setRowCount(3);
        data.receptionHistory.setRowCount(3);
        for (int r = 1; r <= 2; ++r) {
            setRow(data.closedPacks, r,
                   { QString::number(r), u"0200"_s, u"ΧΡΥΣΟ %1"_s.arg(r), u"000000%1"_s.arg(r), u"2"_s,
                     u"300"_s, u"0%1/03/2026"_s.arg(r), u"6"_s });
            // Only row 2 is marked ΠΟΥΛΗΜΕΝΟ, so clearing the sold packs has exactly one row to
            // remove and has to leave row 1 alone.
            setRow(data.receptionHistory, r,
                   { QString::number(r), u"0%1/03/2026"_s.arg(r), u"10:00:00"_s, u"0200"_s,
                     u"ΧΡΥΣΟ %1"_s.arg(r), u"000000%1"_s.arg(r), u"2"_s,
                     r == 2 ? u"ΠΟΥΛΗΜΕΝΟ"_s : u"ΚΛΕΙΣΤΟ"_s });
        }
        // 31 shifts are two more than the 29 the trim keeps, which is why run() expects trim() to
        // return 2.
        data.salesHistory.setRowCount(32);
        // The remainder keeps the day between 1 and 28, valid in February. Row 30 gets day 30 % 28
        // + 1 = 3 and sales 10 * 30 = 300, the values salesRow(30, 3, 300) repeats in the
        // expectations.
        for (int r = 1; r <= 31; ++r)
            setRow(data.salesHistory, r,
                   { QString::number(r), u"%1/2/2026"_s.arg(r % 28 + 1), u"21:00:00"_s, u"3"_s, u"270"_s,
                     u"2"_s, u"600"_s, u"870"_s, QString::number(10 * r) });
        // The fixture names Ελένη only here, and the tests expect her as the operator of the
        // entries. The empty list means that no pack was confirmed sold out at this closing.
        ShiftTillTable::append(data.shiftTill,
                               { u"6/3/2026"_s,
                                 u"21:58:04"_s,
                                 u"Ελένη"_s,
                                 u"200"_s,
                                 std::nullopt,
                                 {},
                                 QDateTime(QDate(2026, 3, 6), QTime(21, 58, 4)) });
        data.setLastCount(u"2000"_s);
        Changeset changes;
        // Tables whose descriptor names no file are left out, since there is nowhere to store
        // them. The rest go into one changeset, the empty record of corrections among them, so the
        // tests can read its file even before an action adds an entry.
        for (const AgencyData::TableSlot &table : data.tables()) {
            if (!table.descriptor->file.isEmpty())
                changes.addTable(*table.descriptor, *table.table);
        }
        store.commit(changes);
    }

    // Writes from column 0 onwards and leaves the cells after the last text as they were. The row
    // must already exist, so setRowCount() comes first.
    static void setRow(Table &table, int row, const QStringList &texts)
    {
        for (int c = 0; c < texts.size(); ++c)
            table.setCell(c, row, texts[c]);
    }

    // The actions that take a row all work on row 2, which is the row the expected data describes.
    // A failing QVERIFY or QCOMPARE leaves only this method, so a caller that goes on afterwards
    // has to ask QTest::currentTestFailed() first.
    void run(Action action)
    {
        switch (action) {
        case Action::DeleteCountRow:
            QVERIFY(CountEditing::deleteRow(data, store, session, 2, false));
            break;
        case Action::SellWhole:
            QVERIFY(closedActions.leave(2, ClosedPackActions::Leaving::SellWhole));
            break;
        case Action::Return:
            QVERIFY(closedActions.leave(2, ClosedPackActions::Leaving::Return));
            break;
        case Action::VendingMachine:
            QVERIFY(closedActions.leave(2, ClosedPackActions::Leaving::VendingMachine));
            break;
        case Action::ReceptionDate:
            QVERIFY(closedActions.changeReceptionDate(2, QDate(2026, 3, 5)));
            break;
        case Action::ClearSoldPacks:
            closedActions.clearFinishedReceptions();
            break;
        case Action::TrimHistory:
            QCOMPARE(historyEditing.trim(), 2);
            break;
        case Action::SaveEditedHistory:
            // A hand edit, as the history's grid writes it, then "AΠΟΘΗΚΕΥΣΗ".
            data.salesHistory.setCell(SalesHistoryTable::Sales, 30, u"999"_s);
            // Noted after the cell is written and before save(). Without a noted edit, save() is
            // the case savingUneditedHistoryLeavesNoEntry() covers, where no entry is expected.
            historyEditing.noteHandEdit();
            historyEditing.save();
            break;
        case Action::RemoveGame:
            QVERIFY(CatalogueEditing::removeGame(data, store, session, clock.now(), 2));
            break;
        }
    }

    // Selling whole and trimming go through run(), so they also leave the entry of their own that
    // the test expects after the one for the hand edits.
    void write(HistoryWriter writer)
    {
        switch (writer) {
        case HistoryWriter::Closing:
            QVERIFY(closing.close().closed);
            break;
        case HistoryWriter::FirstRegistration:
            closing.registerFirstStock();
            break;
        case HistoryWriter::SellWhole:
            run(Action::SellWhole);
            break;
        case HistoryWriter::Trim:
            run(Action::TrimHistory);
            break;
        }
    }

    // Goes by the path of the file and not by data.corrections, so a test sees what was committed
    // even when memory differs. The caller owns the table it gets.
    std::unique_ptr<Table> storedRecord() const
    {
        return storedTable(store.dataPath(CorrectionsTable::descriptor().file));
    }

    // Members are constructed in the order declared here, whatever the order of the initializer
    // list. The folders come first because the store takes its paths from them, and the objects
    // that work on data, store, session and clock come after those. Destruction runs the other
    // way, so the folders outlive the store.
    TempFolders folders;
    AgencyData data;
    Ciphers ciphers;
    DataStore store;
    SessionState session;
    FixedClock clock;
    Counting counting;
    ClosedPackActions closedActions;
    HistoryEditing historyEditing;
    NoPrinter printer;
    ExchangeFiles exchange;
    Receptions receptions;
    ShiftClosing closing;
};

// Repeats the fixture's sales row text for text, with only number, day and sales open. The texts
// stand in column order, which lets a test replace one by indexing the list with a
// SalesHistoryTable column.
QStringList salesRow(int number, int day, int sales)
{
    return { QString::number(number),
             u"%1/2/2026"_s.arg(day),
             u"21:00:00"_s,
             u"3"_s,
             u"270"_s,
             u"2"_s,
             u"600"_s,
             u"870"_s,
             QString::number(sales) };
}

} // namespace

// The data functions hold the expected values and the test functions of the same name fetch them
// by column name, so a renamed column has to be renamed in both.
class TestCorrectionHooks : public QObject
{
    Q_OBJECT

private slots:
    void actionLeavesOneEntry_data();
    void actionLeavesOneEntry();
    // Runs the same actions through the failing save, so an action added to the shared rows is
    // tried both ways. The expected texts are simply not fetched there.
    void failedSaveLeavesNoEntry_data() { actionLeavesOneEntry_data(); }
    void failedSaveLeavesNoEntry();
    void countingFlowLeavesNoEntry();
    void packConfirmedSoldOutFoundOpenLeavesOneEntry();
    void savingUneditedHistoryLeavesNoEntry();
    void handEditsSavedByAnotherActionLeaveOneEntry_data();
    void handEditsSavedByAnotherActionLeaveOneEntry();
};

// An empty "after" list stands for rows that were removed; a changed row appears in both lists.
void TestCorrectionHooks::actionLeavesOneEntry_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<QList<QStringList>>("before");
    QTest::addColumn<QList<QStringList>>("after");

    // The same texts as row 2 of the fixture's closed packs, shared by the four actions that work
    // on that pack.
    const QStringList closedPack { u"2"_s, u"0200"_s, u"ΧΡΥΣΟ 2"_s,    u"0000002"_s,
                                   u"2"_s, u"300"_s,  u"02/03/2026"_s, u"6"_s };
    // The fixture sets four texts in this row, yet nine are expected: the entry holds the row at
    // its full width, with the five unset cells as empty texts.
    QTest::newRow("count row deleted")
        << Action::DeleteCountRow << u"ΔΙΑΓΡΑΦΗ ΓΡΑΜΜΗΣ ΜΕΤΡΗΣΗΣ"_s << u"ΑΝΟΙΧΤΑ ΠΑΚΕΤΑ"_s
        << QList<QStringList> { { u"2"_s, u"1001"_s, u"ΧΡΥΣΟ ΤΡΙΦΥΛΛΙ"_s, u"0000012"_s, u""_s, u""_s, u""_s,
                                  u""_s, u""_s } }
        << QList<QStringList> {};
    QTest::newRow("sold whole") << Action::SellWhole << u"ΠΩΛΗΣΗ ΟΛΟΚΛΗΡΟ ΠΑΚΕΤΟ"_s << u"ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ"_s
                                << QList<QStringList> { closedPack } << QList<QStringList> {};
    QTest::newRow("returned") << Action::Return << u"ΕΠΙΣΤΡΟΦΗ ΠΑΚΕΤΟ ΟΠΑΠ"_s << u"ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ"_s
                              << QList<QStringList> { closedPack } << QList<QStringList> {};
    QTest::newRow("vending machine") << Action::VendingMachine << u"ΠΑΚΕΤΟ ΣΤΟΝ ΑΥΤΟΜΑΤΟ ΠΩΛΗΤΗ"_s
                                     << u"ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ"_s << QList<QStringList> { closedPack }
                                     << QList<QStringList> {};
    QStringList redated = closedPack;
    // Position 6 is the reception date. The action writes it without leading zeros, so 5 March
    // becomes 5/3/2026, while the untouched row keeps its 02/03/2026.
    redated[6] = u"5/3/2026"_s;
    QTest::newRow("reception date") << Action::ReceptionDate << u"ΑΛΛΑΓΗ ΗΜΕΡΟΜΗΝΙΑΣ ΠΑΡΑΛΑΒΗΣ"_s
                                    << u"ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ"_s << QList<QStringList> { closedPack }
                                    << QList<QStringList> { redated };
    QTest::newRow("sold packs deleted")
        << Action::ClearSoldPacks << u"ΔΙΑΓΡΑΦΗ ΠΟΥΛΗΜΕΝΑ ΠΑΚΕΤΑ"_s << u"ΙΣΤΟΡΙΚΟ ΠΑΡΑΛΑΒΗΣ"_s
        << QList<QStringList> { { u"2"_s, u"02/03/2026"_s, u"10:00:00"_s, u"0200"_s, u"ΧΡΥΣΟ 2"_s,
                                  u"0000002"_s, u"2"_s, u"ΠΟΥΛΗΜΕΝΟ"_s } }
        << QList<QStringList> {};
    QTest::newRow("history trimmed") << Action::TrimHistory << u"ΔΙΑΓΡΑΦΗ ΙΣΤΟΡΙΚΟΥ"_s
                                     << u"ΙΣΤΟΡΙΚΟ ΠΩΛΗΣΕΩΝ"_s
                                     << QList<QStringList> { salesRow(1, 2, 10), salesRow(2, 3, 20) }
                                     << QList<QStringList> {};
    // One row on each side although save() stores the whole history: only row 30, whose sales went
    // from 300 to 999, belongs in the entry.
    QTest::newRow("edited history saved")
        << Action::SaveEditedHistory << u"ΑΠΟΘΗΚΕΥΣΗ ΙΣΤΟΡΙΚΟΥ ΠΩΛΗΣΕΩΝ"_s << u"ΙΣΤΟΡΙΚΟ ΠΩΛΗΣΕΩΝ"_s
        << QList<QStringList> { salesRow(30, 3, 300) } << QList<QStringList> { salesRow(30, 3, 999) };
    QTest::newRow("game removed from the catalogue")
        << Action::RemoveGame << u"ΔΙΑΓΡΑΦΗ ΑΠΟ ΤΟΝ ΚΑΤΑΛΟΓΟ"_s << u"ΚΑΤΑΛΟΓΟΣ ΠΑΙΧΝΙΔΙΩΝ"_s
        << QList<QStringList> { { u"0200"_s, u"ΧΡΥΣΟ"_s, u"2"_s } } << QList<QStringList> {};
}

void TestCorrectionHooks::actionLeavesOneEntry()
{
    QFETCH(Action, action);
    QFETCH(QString, what);
    QFETCH(QString, tableName);
    QFETCH(QList<QStringList>, before);
    QFETCH(QList<QStringList>, after);

    Agency agency;
    agency.run(action);
    // A check that failed inside run() has only ended run(); without this the comparisons below
    // would report follow-on failures.
    if (QTest::currentTestFailed())
        return;

    const std::unique_ptr<Table> record = agency.storedRecord();
    // Row 0 and one entry. An empty record has two rows as well, with row 1 blank, so this count
    // only rules out a second entry; the cells compared below show that the first is there.
    QCOMPARE(record->rowCount(), 2);
    QCOMPARE(record->cell(CorrectionsTable::Number, 1), u"1"_s);
    QCOMPARE(record->cell(CorrectionsTable::Operator, 1), u"Ελένη"_s);
    QCOMPARE(record->cell(CorrectionsTable::Action, 1), what);
    QCOMPARE(record->cell(CorrectionsTable::TableName, 1), tableName);
    QCOMPARE(CorrectionsTable::rowsOf(record->cell(CorrectionsTable::Before, 1)), before);
    QCOMPARE(CorrectionsTable::rowsOf(record->cell(CorrectionsTable::After, 1)), after);
    // Only validity is checked, not the moment itself: the fixed clock is not handed to every
    // action, deleteRow() for one gets none.
    QVERIFY(CorrectionsTable::momentOf(*record, 1).isValid());
    // What is in memory is what is on disk.
    QCOMPARE(agency.data.corrections.rowTexts(1), record->rowTexts(1));
}

void TestCorrectionHooks::failedSaveLeavesNoEntry()
{
    QFETCH(Action, action);

    Agency agency;
    const QByteArray record = readFile(agency.store.dataPath(CorrectionsTable::descriptor().file));
    const QByteArray history = TableFile::toBytes(agency.data.salesHistory);
    // Compared as bytes in memory, so a change to any cell that the failed action did not take
    // back shows up. The sales history is kept apart because one action is allowed to leave it
    // changed.
    const QList<const Table *> others { &agency.data.openPacks, &agency.data.closedPacks,
                                        &agency.data.receptionHistory, &agency.data.catalogue };
    QList<QByteArray> othersBefore;
    for (const Table *table : others)
        othersBefore << TableFile::toBytes(*table);
    // The list of exceptions is empty, so no save gets through. This has to come after the fixture
    // is built, because its own commit must succeed.
    agency.store.refuseSavesExcept({}, u"ΟΧΙ"_s);
    // The error must come out of run(). An action that swallowed it, or a check in run() that
    // failed and returned early, would throw nothing and fail here.
    QVERIFY_THROWS_EXCEPTION(FileError, agency.run(action));

    // The correction itself comes back with its entry.
    for (qsizetype i = 0; i < others.size(); ++i)
        QCOMPARE(TableFile::toBytes(*others.at(i)), othersBefore.at(i));

    QCOMPARE(readFile(agency.store.dataPath(CorrectionsTable::descriptor().file)), record);
    // Two rows with row 1 not present is how an empty record looks, so the entry prepared for the
    // failed save must be gone from memory too.
    QCOMPARE(agency.data.corrections.rowCount(), 2);
    QVERIFY(!agency.data.corrections.isPresent(1));
    // SaveEditedHistory is left out because run() itself writes 999 into row 30 before it calls
    // save(). That is the operator's edit, not the action's, and it stays in memory when the save
    // fails.
    if (action != Action::SaveEditedHistory)
        QCOMPARE(TableFile::toBytes(agency.data.salesHistory), history);
}

void TestCorrectionHooks::countingFlowLeavesNoEntry()
{
    Agency agency;
    const QByteArray record = readFile(agency.store.dataPath(CorrectionsTable::descriptor().file));
    // The text carries game 1001 and pack 0000014. The pack is not open yet and no closing in this
    // fixture confirmed it sold out, so placing it is plain counting.
    QCOMPARE(OpenPackScan::scanAndSave(agency.data, agency.store, agency.ciphers.crypt2, agency.session,
                                       u"1001000001400900"_s, 0, false)
                 .status,
             ScanOutcome::Status::Placed);
    // The count must be cleared first so that there is a clearing to undo. Both are given the
    // store, and neither may touch the record.
    CountEditing::newCount(agency.data, agency.store, false);
    (void)CountEditing::undoClearing(agency.data, agency.store, false);
    QCOMPARE(readFile(agency.store.dataPath(CorrectionsTable::descriptor().file)), record);
    QVERIFY(!agency.data.corrections.isPresent(1));
}

void TestCorrectionHooks::packConfirmedSoldOutFoundOpenLeavesOneEntry()
{
    Agency agency;
    // The last closing's check listed the pack as not counted, and Μαρία confirmed it sold out.
    ShiftTillTable::append(agency.data.shiftTill,
                           { u"7/3/2026"_s,
                             u"21:00:00"_s,
                             u"Μαρία"_s,
                             u"150"_s,
                             std::nullopt,
                             { { u"1001"_s, u"0000014"_s } },
                             QDateTime(QDate(2026, 3, 7), QTime(21, 0)) });
    // Committed separately because the fixture's commit has already run; the file then names
    // Μαρία's closing as the last one, as memory does.
    Changeset changes;
    changes.addTable(ShiftTillTable::descriptor(), agency.data.shiftTill);
    agency.store.commit(changes);

    const auto scan = [&agency](const QString &text) {
        return OpenPackScan::scanAndSave(agency.data, agency.store, agency.ciphers.crypt2, agency.session,
                                         text, 0, false)
            .status;
    };
    // The first scan finds the pack confirmed sold out and adds the entry. The second has the same
    // game and pack with 008 in place of 009 and must add none, which the check for a missing row
    // 2 confirms at the end.
    QCOMPARE(scan(u"1001000001400900"_s), ScanOutcome::Status::Placed);
    // Found once: the next ticket of the same pack is counting again.
    QCOMPARE(scan(u"1001000001400800"_s), ScanOutcome::Status::Placed);

    const std::unique_ptr<Table> record = agency.storedRecord();
    // The name, date and time in brackets are those of the closing appended above, so the entry
    // tells whose confirmation turned out wrong.
    QCOMPARE(
        record->cell(CorrectionsTable::Action, 1),
        u"ΠΑΚΕΤΟ ΕΠΙΒΕΒΑΙΩΜΕΝΟ ΠΟΥΛΗΜΕΝΟ ΒΡΕΘΗΚΕ ΑΝΟΙΧΤΟ (ΕΠΙΒΕΒΑΙΩΣΗ: Μαρία, ΒΑΡΔΙΑ 7/3/2026 21:00:00)"_s);
    QCOMPARE(record->cell(CorrectionsTable::TableName, 1), u"ΑΝΟΙΧΤΑ ΠΑΚΕΤΑ"_s);
    // The pack had no row among the open packs before the scan, so there is nothing to show as the
    // earlier state.
    QCOMPARE(record->cell(CorrectionsTable::Before, 1), QString());
    const QList<QStringList> after = CorrectionsTable::rowsOf(record->cell(CorrectionsTable::After, 1));
    QCOMPARE(after.size(), 1);
    // Only the game code and the pack number are pinned; the texts at 2 and 4 are taken from the
    // row itself, so their values do not matter here.
    QCOMPARE(after.first().mid(1, 4),
             (QStringList { u"1001"_s, after.first().at(2), u"0000014"_s, after.first().at(4) }));
    QVERIFY(!record->isPresent(2));
}

void TestCorrectionHooks::savingUneditedHistoryLeavesNoEntry()
{
    Agency agency;
    agency.historyEditing.save();
    // Asks for presence and not for the row count, because an empty record also has a blank row 1.
    QVERIFY(!agency.storedRecord()->isPresent(1));
}

void TestCorrectionHooks::handEditsSavedByAnotherActionLeaveOneEntry_data()
{
    QTest::addColumn<HistoryWriter>("writer");
    QTest::addColumn<QStringList>("ownEntries");
    QTest::addColumn<int>("storedRows");
    QTest::addColumn<QList<int>>("editedRows"); // where the two edited rows are in the file after

    // 32 is the fixture's 31 shifts and one row more that the action adds. It goes after the
    // existing ones, so the edited rows stay at 5 and 30; the same holds for the next two cases.
    QTest::newRow("shift closing") << HistoryWriter::Closing << QStringList {} << 32 << QList<int> { 5, 30 };
    QTest::newRow("first registration")
        << HistoryWriter::FirstRegistration << QStringList {} << 32 << QList<int> { 5, 30 };
    // Unlike the closing and the first registration, this action is a correction itself, so its
    // own entry is expected as well as the one for the hand edits.
    QTest::newRow("sold whole") << HistoryWriter::SellWhole << QStringList { u"ΠΩΛΗΣΗ ΟΛΟΚΛΗΡΟ ΠΑΚΕΤΟ"_s }
                                << 32 << QList<int> { 5, 30 };
    // The trim keeps the 29 newest, renumbered: the 5th and the 30th are then the 3rd and the 28th.
    QTest::newRow("trim") << HistoryWriter::Trim << QStringList { u"ΔΙΑΓΡΑΦΗ ΙΣΤΟΡΙΚΟΥ"_s } << 29
                          << QList<int> { 3, 28 };
}

void TestCorrectionHooks::handEditsSavedByAnotherActionLeaveOneEntry()
{
    QFETCH(HistoryWriter, writer);
    QFETCH(QStringList, ownEntries);
    QFETCH(int, storedRows);
    QFETCH(QList<int>, editedRows);

    Agency agency;
    // Two cells edited by hand, as the history's grid writes them (noting each edit), and never
    // saved by the operator.
    agency.data.salesHistory.setCell(SalesHistoryTable::Time, 5, u"20:45:00"_s);
    agency.historyEditing.noteHandEdit();
    agency.data.salesHistory.setCell(SalesHistoryTable::Sales, 30, u"999"_s);
    agency.historyEditing.noteHandEdit();
    // The fixture's row 5 before the edit: day 5 % 28 + 1 = 6 and sales 10 * 5 = 50. Only the time
    // is then replaced.
    QStringList fifth = salesRow(5, 6, 50);
    fifth[SalesHistoryTable::Time] = u"20:45:00"_s;
    const QStringList thirtieth = salesRow(30, 3, 999);
    agency.write(writer);
    if (QTest::currentTestFailed())
        return;

    const std::unique_ptr<Table> record = agency.storedRecord();
    // Row 0, one entry for both hand edits together, then the action's own entries: 2 rows for a
    // closing, 3 for a trim.
    QCOMPARE(record->rowCount(), 2 + ownEntries.size());
    // The hand edits come before the action's own entry. With the trim, their rows therefore still
    // carry the numbers 5 and 30, although the file afterwards has them at 3 and 28.
    QCOMPARE(record->cell(CorrectionsTable::Action, 1), u"ΔΙΟΡΘΩΣΗ ΙΣΤΟΡΙΚΟΥ ΠΩΛΗΣΕΩΝ"_s);
    QCOMPARE(record->cell(CorrectionsTable::TableName, 1), u"ΙΣΤΟΡΙΚΟ ΠΩΛΗΣΕΩΝ"_s);
    QCOMPARE(record->cell(CorrectionsTable::Operator, 1), u"Ελένη"_s);
    // The cells in memory were overwritten before the action ran, yet the entry has to show the
    // old texts, the time 21:00:00 and the sales 300.
    QCOMPARE(CorrectionsTable::rowsOf(record->cell(CorrectionsTable::Before, 1)),
             (QList<QStringList> { salesRow(5, 6, 50), salesRow(30, 3, 300) }));
    QCOMPARE(CorrectionsTable::rowsOf(record->cell(CorrectionsTable::After, 1)),
             (QList<QStringList> { fifth, thirtieth }));
    for (qsizetype i = 0; i < ownEntries.size(); ++i)
        QCOMPARE(record->cell(CorrectionsTable::Action, int(2 + i)), ownEntries.at(i));

    // The edits are in the file with the action's own change.
    const std::unique_ptr<Table> history
        = storedTable(agency.store.dataPath(SalesHistoryTable::descriptor().file));
    QCOMPARE(history->rowCount(), 1 + storedRows);
    // The first text is the row number, which the trim changes, so it is left out of the
    // comparison.
    QCOMPARE(history->rowTexts(editedRows.at(0)).mid(1), fifth.mid(1));
    QCOMPARE(history->rowTexts(editedRows.at(1)).mid(1), thirtieth.mid(1));
    QCOMPARE(TableFile::toBytes(*history), TableFile::toBytes(agency.data.salesHistory));

    // Once in the file, the same edits are never recorded again.
    agency.historyEditing.save();
    QCOMPARE(agency.storedRecord()->rowCount(), 2 + ownEntries.size());
}

// Runs on a core application without a GUI. The include after it is needed because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCorrectionHooks)
#include "tst_correctionhooks.moc"
