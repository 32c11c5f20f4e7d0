// The record of corrections: entries added in the action's own commit and put back with it when
// the save fails, rows kept exactly, and a restore that adds to the record rather than erasing it.

#include "TestSupport.h"
#include "agency/AgencyData.h"
#include "agency/AgencyTransaction.h"
#include "agency/DataLoader.h"
#include "backup/BackupArchive.h"
#include "backup/Restore.h"
#include "closing/tables/ShiftTillTable.h"
#include "corrections/CorrectionsRecord.h"
#include "corrections/tables/CorrectionsTable.h"
#include "history/tables/SalesHistoryTable.h"
#include "model/SessionState.h"
#include "model/TextCipher.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "store/FileError.h"
#include "store/TableFile.h"
#include "sync/WatchedFolder.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

// QTest::addColumn and QFETCH pass a test's values through Qt's meta-type system, so the list of
// rows used below has to be known to it.
Q_DECLARE_METATYPE(QList<QStringList>)

namespace {

// A local time. Entry times in these tests are this moment or offsets from it, so their order can
// be read off the added seconds or days.
const QDateTime Morning(QDate(2027, 1, 4), QTime(9, 15, 2));

/// A sales history of two shifts and a shift closed by Ελένη.
void fillAgency(AgencyData &data)
{
    // Rows 1 and 2 are filled below. Row 0 is left out because data rows are numbered from 1.
    data.salesHistory.setRowCount(3);
    const QStringList first { u"1"_s, u"3/1/2027"_s, u"14:05:00"_s, u"12"_s, u"1500"_s,
                              u"4"_s, u"1200"_s,     u"2700"_s,     u"420"_s };
    const QStringList second { u"2"_s, u"3/1/2027"_s, u"21:58:04"_s, u"11"_s, u"1300"_s,
                               u"4"_s, u"1200"_s,     u"2500"_s,     u"200"_s };
    // Both rows are filled in one pass bounded by the first list, so the two lists must keep the
    // same length, nine cells each.
    for (int c = 0; c < first.size(); ++c) {
        data.salesHistory.setCell(c, 1, first[c]);
        data.salesHistory.setCell(c, 2, second[c]);
    }
    // The session in these tests is never given a name, so this row is where the operator Ελένη,
    // expected in the entries, enters the data. Its closing time lies between a day before Morning
    // and Morning itself, which the counting test relies on.
    ShiftTillTable::append(data.shiftTill,
                           { u"3/1/2027"_s,
                             u"21:58:04"_s,
                             u"Ελένη"_s,
                             u"200"_s,
                             std::nullopt,
                             {},
                             Morning.addSecs(-12 * 3600) });
}

/// The history's hand edit of row 2's sales, recorded as an action does it.
Changeset editSales(AgencyData &data, const SessionState &session, const QDateTime &at, const QString &sales)
{
    // The old row has to be copied before setCell, because rowsOf reads the table as it stands.
    // The new row is read the same way afterwards, in the call to add.
    const QList<QStringList> before = CorrectionsRecord::rowsOf(data.salesHistory, { 2 });
    data.salesHistory.setCell(SalesHistoryTable::Sales, 2, sales);
    // One changeset takes both the edited history and the new entry, so a single commit saves them
    // or fails with them.
    Changeset changes;
    changes.addTable(SalesHistoryTable::descriptor(), data.salesHistory);
    CorrectionsRecord::add(data, changes, session, at, CorrectionsTable::Kind::HistoryEdit, data.salesHistory,
                           before, CorrectionsRecord::rowsOf(data.salesHistory, { 2 }));
    return changes;
}

std::unique_ptr<Table> storedRecord(const TempFolders &folders)
{
    // Reads the file in the data folder rather than AgencyData, so the checks see what a commit
    // really wrote.
    return storedTable(folders.dataPath(CorrectionsTable::descriptor().file));
}

} // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data supplies the rows for its
// namesake. Tests that touch files make their own TempFolders and DataStore, so none depends on
// what another left behind.
class TestCorrections : public QObject
{
    Q_OBJECT

private slots:
    void rowsSurviveTheCell_data();
    void rowsSurviveTheCell();
    void entryCommittedWithItsAction();
    void failedSaveLeavesNoEntry();
    void restoreAddsToTheRecord();
    void restoreRefusedWhenTheRecordCannotBeRead();
    void countedSinceTheLastClosing();
};

void TestCorrections::rowsSurviveTheCell_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("text");

    // No rows gives an empty text, which is why a single empty cell further down needs a mark of
    // its own.
    QTest::newRow("no rows") << QList<QStringList>() << QString();
    QTest::newRow("a history row") << QList<QStringList> { { u"2"_s, u"3/1/2027"_s, u"21:58:04"_s,
                                                             u"200"_s } }
                                   << u"2 | 3/1/2027 | 21:58:04 | 200"_s;
    // An empty cell leaves nothing between its separators. In a row of several cells the
    // separators still show how many there are, so no mark is needed.
    QTest::newRow("two rows, empty cells")
        << QList<QStringList> { { u"1"_s, QString(), u"ΠΩΛΗΣΗ"_s }, { QString(), u"x"_s, QString() } }
        << u"1 |  | ΠΩΛΗΣΗ\n | x | "_s;
    // A bar inside a cell gets a backslash, a backslash is doubled and a line break becomes a
    // backslash and n. Spaces at a cell's ends are kept, so the last cell shows two spaces after
    // its bar: one from the separator, one its own.
    QTest::newRow("separators and escapes in cells")
        << QList<QStringList> { { u"a | b"_s, u"C:\\Velkaro\\"_s, u"δύο\nγραμμές"_s, u" κενά "_s } }
        << u"a \\| b | C:\\\\Velkaro\\\\ | δύο\\nγραμμές |  κενά "_s;
    // Written plainly, this would be the same empty text as no rows at all, and reading it back
    // would lose the row.
    QTest::newRow("one empty cell") << QList<QStringList> { { QString() } } << u"\\0"_s;
    // A cell that really holds a backslash and a zero has its backslash doubled, so it cannot be
    // read back as an empty cell.
    QTest::newRow("the text of one empty cell") << QList<QStringList> { { u"\\0"_s } } << u"\\\\0"_s;
}

void TestCorrections::rowsSurviveTheCell()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, text);

    // Both directions are checked on the same pair: a change to the escaping in one function
    // without the other fails here.
    QCOMPARE(CorrectionsTable::rowsText(rows), text);
    QCOMPARE(CorrectionsTable::rowsOf(text), rows);
}

void TestCorrections::entryCommittedWithItsAction()
{
    TempFolders folders;
    DataStore store(folders.dataDir(), folders.exchangeDir());
    store.createDataFolder();
    SessionState session;
    AgencyData data;
    fillAgency(data);

    // Two edits of the same cell, 200 to 150 and then 150 to 180, so that the entries form a
    // chain.
    store.commit(editSales(data, session, Morning, u"150"_s));
    store.commit(editSales(data, session, Morning.addSecs(60), u"180"_s));

    const std::unique_ptr<Table> record = storedRecord(folders);
    // Row 0 and the two entries.
    QCOMPARE(record->rowCount(), 3);
    const QString time = QTime(9, 15, 2).toString(DateFormats().longTime);
    // The before and after texts hold all nine cells of the row and differ just in the last, 200
    // against 150. The closing ISO text carries the UTC offset, which depends on the machine's
    // time zone, so it is worked out from Morning instead of written down.
    QCOMPARE(record->rowTexts(1),
             (QStringList { u"1"_s, u"4/1/2027"_s, time, u"Ελένη"_s, u"ΔΙΟΡΘΩΣΗ ΙΣΤΟΡΙΚΟΥ ΠΩΛΗΣΕΩΝ"_s,
                            u"ΙΣΤΟΡΙΚΟ ΠΩΛΗΣΕΩΝ"_s,
                            u"2 | 3/1/2027 | 21:58:04 | 11 | 1300 | 4 | 1200 | 2500 | 200"_s,
                            u"2 | 3/1/2027 | 21:58:04 | 11 | 1300 | 4 | 1200 | 2500 | 150"_s,
                            Morning.toOffsetFromUtc(Morning.offsetFromUtc()).toString(Qt::ISODate) }));
    // The second entry must start from the row the first one left, the one with 150.
    QCOMPARE(record->cell(CorrectionsTable::Before, 2), record->cell(CorrectionsTable::After, 1));
    QCOMPARE(storedTable(folders.dataPath(SalesHistoryTable::descriptor().file))
                 ->cell(SalesHistoryTable::Sales, 2),
             u"180"_s);

    // The next start shows it; the owner's view too.
    const TextCipher crypt1(AppConfig::defaults().cipherKey, TextCipher::Mode::Randomised);
    // Starts empty, so a matching row can only have come through the loader from the saved files.
    AgencyData loaded;
    DataLoader loader(loaded, store, crypt1);
    loader.loadTablesAndTexts();
    QCOMPARE(loaded.corrections.rowTexts(2), record->rowTexts(2));
    // QFile::copy does not create folders, so the target has to exist first. The record's file is
    // the only one copied there.
    QVERIFY(QDir().mkpath(folders.cloudDir()));
    QVERIFY(QFile::copy(folders.dataPath(CorrectionsTable::descriptor().file),
                        QDir(folders.cloudDir()).filePath(CorrectionsTable::descriptor().file)));
    AgencyData watched;
    WatchedFolder::apply(WatchedFolder::read(folders.cloudDir(), crypt1), watched);
    QCOMPARE(watched.corrections.rowTexts(2), record->rowTexts(2));
}

void TestCorrections::failedSaveLeavesNoEntry()
{
    TempFolders folders;
    DataStore store(folders.dataDir(), folders.exchangeDir());
    store.createDataFolder();
    SessionState session;
    AgencyData data;
    fillAgency(data);
    // This save succeeds, giving the failed one an earlier entry and a value of 150 that must
    // survive.
    store.commit(editSales(data, session, Morning, u"150"_s));

    // With an empty list of exceptions, the next commit throws a FileError.
    store.refuseSavesExcept({}, u"ΟΧΙ"_s);
    {
        // Made before editSales touches the data, and never told of a success, so the end of this
        // block puts the data back. The checks have to stay outside the braces for that reason.
        AgencyTransaction transaction(data);
        const Changeset changes = editSales(data, session, Morning.addSecs(60), u"999"_s);
        QVERIFY_THROWS_EXCEPTION(FileError, store.commit(changes));
    }
    // Row 0 and the first entry: the second was added in memory and taken out again, leaving
    // memory and file alike.
    QCOMPARE(data.corrections.rowCount(), 2);
    QCOMPARE(data.corrections.rowTexts(1), storedRecord(folders)->rowTexts(1));
    QCOMPARE(data.salesHistory.cell(SalesHistoryTable::Sales, 2), u"150"_s);
}

void TestCorrections::restoreAddsToTheRecord()
{
    TempFolders folders;
    DataStore store(folders.dataDir(), folders.exchangeDir());
    store.createDataFolder();
    SessionState session;
    AgencyData data;
    fillAgency(data);
    // The restore is given the store and not AgencyData, so the closed shift must be on disk
    // before the archive is collected. The changeset from editSales does not include it.
    Changeset shifts;
    shifts.addTable(ShiftTillTable::descriptor(), data.shiftTill);
    store.commit(shifts);
    store.commit(editSales(data, session, Morning, u"150"_s));
    const Backup::Snapshot archive = Backup::collectFiles(store, Backup::Kind::Closing, Morning);

    // After the archive: one more entry here; the archive has one this record lost (say it came
    // from another computer's copy of the agency).
    store.commit(editSales(data, session, Morning.addSecs(3600), u"120"_s));
    const std::unique_ptr<Table> before = storedRecord(folders);
    // Changed on a copy, because the untouched archive is used again for the second restore below.
    Backup::Snapshot older = archive;
    for (auto &[name, bytes] : older.files) {
        if (name != CorrectionsTable::descriptor().file)
            continue;
        Table record(u"archived"_s);
        QString error;
        QVERIFY(TableFile::fromBytes(record, bytes, &error));
        // Thirty days older than the other entries, which shows below that a restore places
        // entries by arrival and not by date.
        CorrectionsTable::append(
            record, { Morning.addDays(-30), u"Μαρία"_s, u"ΔΙΑΓΡΑΦΗ ΙΣΤΟΡΙΚΟΥ"_s, u"istorikogrid"_s, {}, {} },
            DateFormats());
        bytes = TableFile::toBytes(record);
    }

    store.commit(Restore::changesetFor(older, store, Morning.addSecs(7200),
                                       u"velkaro-20270104-091502-closing.tar.gz"_s));

    const std::unique_ptr<Table> after = storedRecord(folders);
    // Row 0, the two entries already here, the archive's extra one and the restore's own. The edit
    // to 150 is in both records and must not appear twice.
    QCOMPARE(after->rowCount(), 5);
    // Nothing the record held changed or moved.
    for (int r = 1; r < before->rowCount(); ++r)
        QCOMPARE(after->rowTexts(r), before->rowTexts(r));
    // The added entry takes the next free number here, after 1 and 2.
    QCOMPARE(after->cell(CorrectionsTable::Number, 3), u"3"_s);
    QCOMPARE(after->cell(CorrectionsTable::Operator, 3), u"Μαρία"_s);
    QCOMPARE(after->cell(CorrectionsTable::Action, 3), u"ΔΙΑΓΡΑΦΗ ΙΣΤΟΡΙΚΟΥ"_s);
    QCOMPARE(after->cell(CorrectionsTable::Action, 4), u"ΕΠΑΝΑΦΟΡΑ ΑΝΤΙΓΡΑΦΟΥ"_s);
    QCOMPARE(after->cell(CorrectionsTable::Operator, 4), u"Ελένη"_s);
    // The restore's entry names the archive it came from in its After cell.
    QCOMPARE(after->cell(CorrectionsTable::After, 4), u"velkaro-20270104-091502-closing.tar.gz"_s);
    // The rest of the agency is the archive's.
    QCOMPARE(storedTable(folders.dataPath(SalesHistoryTable::descriptor().file))
                 ->cell(SalesHistoryTable::Sales, 2),
             u"150"_s);

    // An archive from before the record existed keeps it too.
    Backup::Snapshot without = archive;
    without.files.removeIf([](const auto &f) { return f.first == CorrectionsTable::descriptor().file; });
    store.commit(Restore::changesetFor(without, store, Morning.addSecs(9000)));
    const std::unique_ptr<Table> again = storedRecord(folders);
    // One row more than before, for this second restore's own entry.
    QCOMPARE(again->rowCount(), 6);
    for (int r = 1; r < after->rowCount(); ++r)
        QCOMPARE(again->rowTexts(r), after->rowTexts(r));
}

void TestCorrections::restoreRefusedWhenTheRecordCannotBeRead()
{
    TempFolders folders;
    DataStore store(folders.dataDir(), folders.exchangeDir());
    store.createDataFolder();
    // Collected while the record's file is still intact, so the unreadable file is the one in the
    // folder, not the one in the archive.
    const Backup::Snapshot archive = Backup::collectFiles(store, Backup::Kind::Closing, Morning);
    QVERIFY(writeFile(folders.dataPath(CorrectionsTable::descriptor().file), "not a table"));
    try {
        (void)Restore::changesetFor(archive, store);
        // Reached only when no exception was thrown.
        QFAIL("a record that cannot be read was about to be replaced");
    } catch (const FileError &error) {
        QVERIFY2(error.reason().startsWith(u"Το αρχείο των αλλαγών «allages.zel» δεν διαβάζεται"_s),
                 qPrintable(error.reason()));
    }
    // The refusal must leave the file byte for byte as it was, since it may be the sole copy of
    // the record.
    QCOMPARE(readFile(folders.dataPath(CorrectionsTable::descriptor().file)), QByteArray("not a table"));
}

void TestCorrections::countedSinceTheLastClosing()
{
    SessionState session;
    AgencyData data;
    fillAgency(data);
    // Never committed: this test looks at the entries in memory alone and needs no folders.
    Changeset ignored;
    for (const QDateTime &at : { Morning.addDays(-1), Morning, Morning.addSecs(60) })
        CorrectionsRecord::add(data, ignored, session, at, CorrectionsTable::Kind::CountEdit, data.openPacks,
                               {}, {});
    // The closing falls after the first of the three entries, so the ones at Morning and a minute
    // later count.
    QCOMPARE(CorrectionsRecord::countSinceLastClosing(data.corrections,
                                                      ShiftTillTable::previousClosing(data.shiftTill)),
             2);
    // An invalid QDateTime stands for no closing yet, and then all three entries count.
    QCOMPARE(CorrectionsRecord::countSinceLastClosing(data.corrections, QDateTime()), 3);
}

// No window is needed, so the test runs on a QCoreApplication. The moc include below is required
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestCorrections)
#include "tst_corrections.moc"
