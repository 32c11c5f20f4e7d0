/*
 * Checks how the game catalogue is searched and edited. The lookups read a table that fill builds
 * row by row, while the editing tests call addGame and removeGame and then read the table back to
 * see which rows moved, stayed or were left alone. Row 0 holds the header throughout, so the first
 * game stands in row 1. Each test builds its own table; what they share is the default locale,
 * which one test changes and puts back.
 */
#include "agency/AgencyData.h"
#include "agency/Upgrades.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueEditing.h"
#include "catalogue/tables/CatalogueTable.h"

#include <QLocale>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using CatalogueEditing::AddResult;

namespace {

/// A widened catalogue holding the given rows (code, description, value, bag).
void fill(Table &catalogue, const QList<QStringList> &rows)
{
    // Leaves the header alone in the table, so the first given row becomes row 1.
    catalogue.reset(CatalogueTable::descriptor().header, 0);
    for (const QStringList &r : rows) {
        catalogue.appendRow();
        for (int c = 0; c < r.size(); ++c)
            catalogue.setCell(c, catalogue.rowCount() - 1, r[c]);
    }
}

} // namespace

// Lets AddResult be a column type of the test data, which Qt Test stores and fetches through the
// meta-type system.
Q_DECLARE_METATYPE(AddResult)

class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void lookupRules();
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once per data
    // row, so the two names must change together.
    void addGame_data();
    void addGame();
    void addedGameSortedByValue();
    void decimalValueAcceptedAsTyped_data();
    void decimalValueAcceptedAsTyped();
    void removeGame();
    void removalGuardCounts();
};

void TestCatalogue::lookupRules()
{
    Table t(u"DATAGRID"_s);
    // The order of the rows matters: the two 0123 rows differ in description, value and bag flag,
    // so a result tells which of them was read.
    fill(t,
         { { u"0123"_s, u"ΠΡΩΤΟ"_s, u"2"_s, u"0"_s },
           { u"123"_s, u"ΧΩΡΙΣ ΜΗΔΕΝ"_s, u"5"_s, u"0"_s },
           { u"0123"_s, u"ΔΕΥΤΕΡΟ"_s, u"3"_s, u"1"_s },
           { u"0200 "_s, u"ΚΕΝΟ"_s, u"1"_s, u"0"_s },
           { u"0300"_s, u"ΣΑΚΟΥΛΑ"_s, u"1"_s, u"0"_s },
           { u"0300"_s, u"ΣΑΚΟΥΛΑ"_s, u"1"_s, u"1"_s },
           { u"0300"_s, u"ΣΑΚΟΥΛΑ"_s, u"1"_s, u"0"_s } });

    // Exact text: "123" is a different game from "0123", and case and blanks count.
    QCOMPARE(Catalogue::lookup(t, u"123"_s)->description, u"ΧΩΡΙΣ ΜΗΔΕΝ"_s);
    QVERIFY(!Catalogue::contains(t, u"0124"_s));
    // A missing code gives a result that tests as false, so a caller has to check it before
    // reading a description or value.
    QVERIFY(!Catalogue::lookup(t, u"0124"_s));
    // The last row of a code gives description and value.
    QCOMPARE(Catalogue::lookup(t, u"0123"_s)->description, u"ΔΕΥΤΕΡΟ"_s);
    QCOMPARE(Catalogue::lookup(t, u"0123"_s)->value, u"3"_s);
    // The header counts as row 0, so the second 0123, third in the list, is row 3.
    QCOMPARE(Catalogue::lastRowOf(t, u"0123"_s), 3);
    // Any row with the flag makes a bag game.
    QVERIFY(Catalogue::isBagGame(t, u"0300"_s));
    // Here the flag stands on the last of the code's rows, for 0300 on the middle one, so looking
    // at just the first or the last row would not do.
    QVERIFY(Catalogue::isBagGame(t, u"0123"_s));
    QVERIFY(!Catalogue::isBagGame(t, u"123"_s));
    // Only the reception's test trims.
    QVERIFY(!Catalogue::contains(t, u"0200"_s));
    // The stored text is 0200 with a blank after it: the exact search misses it and the trimmed
    // one finds it.
    QVERIFY(Catalogue::containsTrimmed(t, u"0200"_s));
    // The header is not a game.
    QVERIFY(!Catalogue::contains(t, u"ΚΩΔΙΚΟΣ"_s));
}

void TestCatalogue::addGame_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("value");
    QTest::addColumn<AddResult>("result");

    // The refused rows below have one fault each, so they do not settle which result wins when two
    // inputs are bad.
    QTest::newRow("valid") << u"0123"_s << u"ΛΑΧΕΙΟ"_s << u"2"_s << AddResult::Added;
    QTest::newRow("code 0") << u"0"_s << u"ΛΑΧΕΙΟ"_s << u"2"_s << AddResult::BadCode;
    QTest::newRow("code 0000") << u"0000"_s << u"ΛΑΧΕΙΟ"_s << u"2"_s << AddResult::BadCode;
    QTest::newRow("negative code") << u"-7"_s << u"ΛΑΧΕΙΟ"_s << u"2"_s << AddResult::BadCode;
    QTest::newRow("letters in code") << u"12a"_s << u"ΛΑΧΕΙΟ"_s << u"2"_s << AddResult::BadCode;
    QTest::newRow("empty code") << QString() << u"ΛΑΧΕΙΟ"_s << u"2"_s << AddResult::BadCode;
    QTest::newRow("empty description") << u"0123"_s << QString() << u"2"_s << AddResult::NoDescription;
    QTest::newRow("value 0") << u"0123"_s << u"ΛΑΧΕΙΟ"_s << u"0"_s << AddResult::BadValue;
    QTest::newRow("value letters") << u"0123"_s << u"ΛΑΧΕΙΟ"_s << u"δύο"_s << AddResult::BadValue;
    QTest::newRow("negative value") << u"0123"_s << u"ΛΑΧΕΙΟ"_s << u"-2"_s << AddResult::BadValue;
    // Description and value are acceptable and differ from the stored game, so the code alone
    // makes the duplicate.
    QTest::newRow("code already there") << u"0500"_s << u"ΑΛΛΟ"_s << u"10"_s << AddResult::Duplicate;
    // The same number typed differently is a different code text.
    QTest::newRow("same number other text") << u"500"_s << u"ΑΛΛΟ"_s << u"10"_s << AddResult::Added;
}

void TestCatalogue::addGame()
{
    QFETCH(QString, code);
    QFETCH(QString, description);
    QFETCH(QString, value);
    QFETCH(AddResult, result);

    Table t(u"DATAGRID"_s);
    fill(t, { { u"0500"_s, u"ΥΠΑΡΧΕΙ"_s, u"5"_s, u"0"_s } });
    // Taken before the call, since a refused game must leave the cell texts as they were.
    const Table::Content before = t.content();
    QCOMPARE(CatalogueEditing::addGame(t, code, description, value, true), result);
    if (result != AddResult::Added) {
        QCOMPARE(t.content().texts, before.texts);
        return;
    }
    QCOMPARE(t.rowCount(), 3);
    // Searched by code because the place depends on the value: a game worth 2 goes before the
    // stored one worth 5, a game worth 10 after it.
    const int row = Catalogue::lastRowOf(t, code);
    QVERIFY(row > 0);
    // The bag flag passed as true is stored as the text 1; the other three cells hold what was
    // typed.
    QCOMPARE(t.rowTexts(row), (QStringList { code, description, value, u"1"_s }));
}

void TestCatalogue::addedGameSortedByValue()
{
    AgencyData data;
    Table &t = data.catalogue;
    Upgrades::widenCatalogue(t); // the first start's catalogue: nine empty rows
    QCOMPARE(CatalogueEditing::addGame(t, u"0123"_s, u"ΔΥΑΡΙ"_s, u"2"_s, false), AddResult::Added);
    QCOMPARE(CatalogueEditing::addGame(t, u"0777"_s, u"ΔΕΚΑΡΙ"_s, u"10"_s, true), AddResult::Added);
    QCOMPARE(CatalogueEditing::addGame(t, u"0001"_s, u"ΕΥΡΩ"_s, u"1"_s, false), AddResult::Added);
    // The header, nine empty rows and three games make 13: adding a game brings a new row and does
    // not use up an empty one.
    QCOMPARE(t.rowCount(), 13);
    // Numeric order by value, the empty rows after the games.
    QCOMPARE(t.cell(2, 1), u"1"_s);
    QCOMPARE(t.cell(2, 2), u"2"_s);
    // Compared as text, 10 would come before 2.
    QCOMPARE(t.cell(2, 3), u"10"_s);
    // The whole row moves with its value, bag flag included.
    QCOMPARE(t.rowTexts(3), (QStringList { u"0777"_s, u"ΔΕΚΑΡΙ"_s, u"10"_s, u"1"_s }));
    QCOMPARE(t.rowTexts(1), (QStringList { u"0001"_s, u"ΕΥΡΩ"_s, u"1"_s, u"0"_s }));
    for (int r = 4; r < t.rowCount(); ++r)
        QVERIFY(t.cell(0, r).isEmpty());
    QCOMPARE(t.rowTexts(0), CatalogueTable::descriptor().header);
}

void TestCatalogue::decimalValueAcceptedAsTyped_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("comma, greek") << u"el_GR"_s << u"2,00"_s << true;
    QTest::newRow("point, english") << u"en_US"_s << u"2.00"_s << true;
    // The point is the thousands separator in Greek, so 2.00 is not taken for two there.
    QTest::newRow("point, greek") << u"el_GR"_s << u"2.00"_s << false;
}

void TestCatalogue::decimalValueAcceptedAsTyped()
{
    QFETCH(QString, locale);
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    // A default-constructed QLocale holds the current default, kept here to be put back.
    const QLocale previous;
    QLocale::setDefault(QLocale(locale));
    Table t(u"DATAGRID"_s);
    fill(t, {});
    const AddResult result = CatalogueEditing::addGame(t, u"0123"_s, u"ΔΥΑΡΙ"_s, value, false);
    // Put back before the first check, because a failing QCOMPARE returns from the function at
    // once and would leave the changed locale to later tests.
    QLocale::setDefault(previous);
    QCOMPARE(result == AddResult::Added, accepted);
    if (accepted)
        QCOMPARE(t.cell(2, 1), value); // stored as typed
}

void TestCatalogue::removeGame()
{
    Table t(u"DATAGRID"_s);
    fill(t, { { u"0001"_s, u"Α"_s, u"1"_s, u"0"_s }, { u"0002"_s, u"Β"_s, u"2"_s, u"0"_s } });
    QVERIFY(!CatalogueEditing::removeGame(t, 0)); // never the header
    // Rows 0 to 2 exist, so 3 is the first row past the end.
    QVERIFY(!CatalogueEditing::removeGame(t, 3));
    QCOMPARE(t.rowCount(), 3);
    QVERIFY(CatalogueEditing::removeGame(t, 1));
    QCOMPARE(t.rowCount(), 2);
    // The rows below a removed game move up by one.
    QCOMPARE(t.cell(0, 1), u"0002"_s);
    // The last game is emptied, the table keeps its data row.
    QVERIFY(CatalogueEditing::removeGame(t, 1));
    QCOMPARE(t.rowCount(), 2);
    QVERIFY(t.cell(0, 1).isEmpty());
    QCOMPARE(t.rowTexts(0), CatalogueTable::descriptor().header);
}

void TestCatalogue::removalGuardCounts()
{
    CatalogueEditing::RemovalGuard guard;
    guard.rearm(); // the operator opened the settings tab
    QList<int> removals;
    for (int click = 1; click <= 30; ++click) {
        if (guard.doubleClick())
            removals << click;
    }
    // The twelfth double-click removes; after that every sixth.
    QCOMPARE(removals, (QList<int> { 12, 18, 24, 30 }));

    // A tab change in between starts the count again.
    guard.rearm();
    // The last removal came at click 30; without the rearm the sixth click here would be the next
    // one.
    for (int click = 1; click <= 11; ++click)
        QVERIFY(!guard.doubleClick());
    guard.rearm();
    // Without the second rearm this would be the twelfth click and would remove.
    QVERIFY(!guard.doubleClick());

    // Without a tab change since start the first removal comes at the seventh.
    CatalogueEditing::RemovalGuard fresh;
    int first = 0;
    // Stops at the first removal. If ten clicks bring none, first stays 0 and the check below
    // fails.
    for (int click = 1; click <= 10 && !first; ++click)
        first = fresh.doubleClick() ? click : 0;
    QCOMPARE(first, 7);
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
