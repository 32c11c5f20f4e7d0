// The shifts beside the till: the row a closing writes, read back typed, and the file travelling
// with the agency's other tables (the loader, the cloud copy, the backups, the reset, the watched
// view).

#include "TestSupport.h"
#include "agency/AgencyData.h"
#include "agency/DataLoader.h"
#include "agency/ResetAll.h"
#include "backup/BackupArchive.h"
#include "closing/tables/ShiftTillTable.h"
#include "model/DataLocale.h"
#include "model/TextCipher.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "store/TableFile.h"
#include "sync/WatchedFolder.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The fixed offset of 7200 seconds makes the ISO text end in "+02:00" whatever time zone the test
// machine is in. Date and time match the literal texts in closing().
const QDateTime Evening(QDate(2027, 1, 3), QTime(21, 58, 4), Qt::OffsetFromUTC, 7200);

/// @p text with the data locale's decimal separator for ",".
QString amount(QString text)
{
    // Replaces each comma, so the texts passed in must not use it to group thousands.
    return text.replace(u',', DataLocale::current().decimalPoint());
}

// The date and time texts are fixed and not derived from the last field. A test that changes `at`
// afterwards leaves them as they are. The empty braces are the sold out packs, which callers fill
// when they need them.
ShiftTillTable::Closing closing(const QString &counted, std::optional<Money> till,
                                const QString &who = u"Μαρία"_s)
{
    return { u"3/1/2027"_s, u"21:58:04"_s, who, counted, till, {}, Evening };
}

// Takes "1000,25" under any data locale, so callers need not pass their literals through amount()
// first.
Money euro(const QString &text)
{
    return Money::parseEitherSeparator(text);
}

} // namespace

// Qt Test runs the private slots in order and feeds each one from the slot of the same name ending
// in _data, where there is one. Each test builds its own tables and folders, so none relies on
// what another left behind.
class TestShiftTill : public QObject
{
    Q_OBJECT

private slots:
    void rowTexts_data();
    void rowTexts();
    void packs_data();
    void packs();
    void rowsReadBack();
    void operatorChoices_data();
    void operatorChoices();
    void travelsWithTheAgency();
    void watchedFileOfAnotherShapeIsRefused();
};

void TestShiftTill::rowTexts_data()
{
    QTest::addColumn<QString>("counted");
    QTest::addColumn<QString>("till"); // empty: not given
    QTest::addColumn<QString>("tillText");
    QTest::addColumn<QString>("difference");

    // The difference is till minus counted: 1200 - 1234,5 = -34,5, negative when money is short.
    QTest::newRow("short") << amount(u"1234,5"_s) << u"1200"_s << u"1200"_s << amount(u"-34,5"_s);
    QTest::newRow("over") << u"980"_s << u"1000,25"_s << amount(u"1000,25"_s) << amount(u"20,25"_s);
    // An exact match writes "0", which keeps it distinct from the empty text of a till that was
    // not given.
    QTest::newRow("even") << u"150"_s << u"150"_s << u"150"_s << u"0"_s;
    QTest::newRow("not given") << u"150"_s << QString() << QString() << QString();
    // The till amount is still written when the counted text cannot be parsed; only the difference
    // stays empty.
    QTest::newRow("till given, sales not an amount") << u"ΠΩΛΗΣΗ"_s << u"300"_s << u"300"_s << QString();
    // A watched agency on a system with the other separator wrote the counted sales.
    QTest::newRow("counted with the other separator") << u"12.5"_s << u"12"_s << u"12"_s << amount(u"-0,5"_s);
}

void TestShiftTill::rowTexts()
{
    QFETCH(QString, counted);
    QFETCH(QString, till);
    QFETCH(QString, tillText);
    QFETCH(QString, difference);

    ShiftTillTable::Closing shift
        = closing(counted, till.isEmpty() ? std::nullopt : std::optional(euro(till)));
    // Two packs show both separators, the dash inside a pack and the comma with a space between
    // packs, and that leading zeros survive.
    shift.soldOut = { { u"1021"_s, u"0012345"_s }, { u"1033"_s, u"0004567"_s } };
    const QStringList texts = ShiftTillTable::rowTexts(shift);
    // The counted text must come back exactly as given, even "12.5" under a comma locale, while
    // till and difference follow the data locale. The row number is not among these texts;
    // append() supplies it.
    QCOMPARE(texts,
             (QStringList { u"3/1/2027"_s, u"21:58:04"_s, u"Μαρία"_s, counted, tillText, difference,
                            u"1021-0012345, 1033-0004567"_s, u"2027-01-03T21:58:04+02:00"_s }));
}

void TestShiftTill::packs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");

    QTest::newRow("none") << QString() << 0;
    QTest::newRow("one") << u"1021-0012345"_s << 1;
    QTest::newRow("three") << u"1021-0012345, 1033-0004567, ΑΒ12-0000001"_s << 3;
    // Only the first dash divides: the code is "1021" and the rest, "00-1234", is the number.
    QTest::newRow("a dash in the pack number") << u"1021-00-1234"_s << 1;
}

void TestShiftTill::packs()
{
    QFETCH(QString, text);
    QFETCH(int, count);

    const QList<ShiftTillTable::Pack> packs = ShiftTillTable::packsOf(text);
    QCOMPARE(packs.size(), count);
    QCOMPARE(ShiftTillTable::packsText(packs), text);
    // Holds only while the first code in each data row has four characters.
    if (count > 0)
        QCOMPARE(packs.first().code, text.left(4));
}

void TestShiftTill::rowsReadBack()
{
    Table table(ShiftTillTable::descriptor().name);
    ShiftTillTable::descriptor().design(table);
    // A designed table holds just its heading row. Both lookups must answer with an empty value
    // there.
    QCOMPARE(ShiftTillTable::lastOperator(table), QString());
    QVERIFY(!ShiftTillTable::previousClosing(table).isValid());

    ShiftTillTable::Closing morning = closing(u"500"_s, euro(u"480"_s), u"Γιώργος"_s);
    // Moves the moment to 13:58:04 while the time text stays 21:58:04, so the closedAt() check
    // below shows that the stored timestamp is read, not the date and time columns.
    morning.at = Evening.addSecs(-8 * 3600);
    morning.soldOut = { { u"1021"_s, u"0012345"_s } };
    // append() returns the index of the new row. Row 0 is the heading, so the first shift is row 1
    // and its number is the same.
    QCOMPARE(ShiftTillTable::append(table, morning), 1);
    QCOMPARE(ShiftTillTable::append(table, closing(u"1234"_s, std::nullopt)), 2);
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(table.cell(ShiftTillTable::Number, 1), u"1"_s);
    QCOMPARE(table.cell(ShiftTillTable::Number, 2), u"2"_s);

    const ShiftTillTable::Row first(table, 1);
    QVERIFY(first.isPresent());
    QCOMPARE(first.operatorName(), u"Γιώργος"_s);
    QCOMPARE(first.counted(), euro(u"500"_s));
    QCOMPARE(first.till(), euro(u"480"_s));
    QCOMPARE(first.difference(), euro(u"-20"_s));
    QCOMPARE(first.soldOut(), (QList<ShiftTillTable::Pack> { { u"1021"_s, u"0012345"_s } }));
    QCOMPARE(first.closedAt(), morning.at);

    const ShiftTillTable::Row second(table, 2);
    // A till not given reads back as no value, never as zero, which would look like a shift short
    // of all its sales.
    QCOMPARE(second.till(), std::nullopt);
    QCOMPARE(second.difference(), std::nullopt);
    QCOMPARE(second.soldOut(), QList<ShiftTillTable::Pack>());
    QCOMPARE(ShiftTillTable::lastOperator(table), u"Μαρία"_s);
    QCOMPARE(ShiftTillTable::previousClosing(table), Evening);

    // The file keeps exactly the texts.
    Table loaded(u"loaded"_s);
    QString error;
    // The receiving table is not designed first; its columns and heading come from the bytes
    // alone.
    QVERIFY2(TableFile::fromBytes(loaded, TableFile::toBytes(table), &error), qPrintable(error));
    QCOMPARE(loaded.rowTexts(1), table.rowTexts(1));
    QCOMPARE(loaded.rowTexts(0), ShiftTillTable::descriptor().header);
}

void TestShiftTill::operatorChoices_data()
{
    QTest::addColumn<QStringList>("configured");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QStringList>("offered");

    const QStringList three { u"Μαρία"_s, u"Γιώργος"_s, u"Ελένη"_s };
    QTest::newRow("no shift yet") << three << QString() << three;
    // The last operator moves to the front and the others keep their configured order.
    QTest::newRow("the last one first")
        << three << u"Ελένη"_s << QStringList { u"Ελένη"_s, u"Μαρία"_s, u"Γιώργος"_s };
    QTest::newRow("already first") << three << u"Μαρία"_s << three;
    // A name missing from the configured list is not added to the choices.
    QTest::newRow("no longer on the list") << three << u"Κώστας"_s << three;
    QTest::newRow("no operators") << QStringList() << u"Μαρία"_s << QStringList();
}

void TestShiftTill::operatorChoices()
{
    QFETCH(QStringList, configured);
    QFETCH(QString, last);
    QFETCH(QStringList, offered);

    Table table(ShiftTillTable::descriptor().name);
    ShiftTillTable::descriptor().design(table);
    // An earlier shift by a configured operator shows that only the last row counts. Taking the
    // first row would put Γιώργος in front in each case with operators.
    ShiftTillTable::append(table, closing(u"10"_s, std::nullopt, u"Γιώργος"_s));
    ShiftTillTable::append(table, closing(u"10"_s, std::nullopt, last));
    QCOMPARE(ShiftTillTable::operatorChoices(configured, table), offered);
}

void TestShiftTill::travelsWithTheAgency()
{
    TempFolders folders;
    DataStore store(folders.dataDir(), folders.exchangeDir());
    store.createDataFolder();
    QVERIFY(QDir().mkpath(folders.cloudDir()));
    store.setCloud(true, folders.cloudDir());
    AgencyData data;
    ShiftTillTable::append(data.shiftTill, closing(u"1234"_s, euro(u"1200"_s)));
    Changeset changes;
    changes.addTable(ShiftTillTable::descriptor(), data.shiftTill);
    store.commit(changes);
    // The cloud folder is read directly below, so the copies have to be finished first.
    store.waitForCloudCopies();

    const QString file = ShiftTillTable::descriptor().file;
    // Pins the name on disk, since data folders already in use hold the table under it.
    QCOMPARE(file, u"tameio.zel"_s);
    QVERIFY(QFileInfo::exists(folders.dataPath(file)));
    QVERIFY(QFileInfo::exists(QDir(folders.cloudDir()).filePath(file)));

    const TextCipher crypt1(AppConfig::defaults().cipherKey, TextCipher::Mode::Randomised);
    AgencyData loaded;
    DataLoader loader(loaded, store, crypt1);
    loader.loadTablesAndTexts();
    QVERIFY(loader.report().isEmpty());
    QCOMPARE(loaded.shiftTill.rowTexts(1), data.shiftTill.rowTexts(1));

    // The owner sees it.
    const WatchedFolder::Reading reading = WatchedFolder::read(folders.cloudDir(), crypt1);
    QCOMPARE(reading.state, WatchedFolder::Reading::State::Whole);
    AgencyData watched;
    // read() only gathers the folder's content; the tables change when apply() is called.
    WatchedFolder::apply(reading, watched);
    QCOMPARE(watched.shiftTill.rowTexts(1), data.shiftTill.rowTexts(1));

    // A backup holds it, and the reset of everything keeps it: who was short stays known.
    const Backup::Snapshot snapshot = Backup::collectFiles(store, Backup::Kind::Closing, Evening);
    QVERIFY(std::any_of(snapshot.files.cbegin(), snapshot.files.cend(),
                        [&](const auto &f) { return f.first == file; }));
    QVERIFY(!ResetAll::files().contains(file));
    // Runs after the snapshot because it deletes from the same store the backup was collected
    // from.
    QVERIFY(ResetAll::deleteFiles(store).isEmpty());
    QVERIFY(QFileInfo::exists(folders.dataPath(file)));
}

void TestShiftTill::watchedFileOfAnotherShapeIsRefused()
{
    TempFolders folders;
    QVERIFY(QDir().mkpath(folders.cloudDir()));
    Table odd(u"odd"_s);
    // The bytes are a well formed table file with just two columns, so the refusal rests on the
    // shape and not on damaged content.
    odd.reset({ u"Α.Α"_s, u"ΗΜΕΡΟΜΗΝΙΑ"_s }, 1);
    odd.setCell(0, 1, u"1"_s);
    QVERIFY(writeFile(QDir(folders.cloudDir()).filePath(ShiftTillTable::descriptor().file),
                      TableFile::toBytes(odd)));
    const TextCipher crypt1(AppConfig::defaults().cipherKey, TextCipher::Mode::Randomised);
    const WatchedFolder::Reading reading = WatchedFolder::read(folders.cloudDir(), crypt1);
    // The list holds this one name: tables absent from the folder do not count as unreadable.
    QCOMPARE(reading.unreadable, QStringList { ShiftTillTable::descriptor().file });
}

QTEST_GUILESS_MAIN(TestShiftTill)
#include "tst_shifttill.moc"
