/*
 * Checks that a row of cell texts gives back what was put in, whether it was made from a list,
 * through the builder, by set or by resize. The expected cells are held in a QStringList, and
 * compareTexts reads the row back in several ways against it. Many rows lie on or around 65,535
 * characters in total, as crossing that length must not change what is read. Copies share their
 * storage until one is changed, so the tests also look at the copy left alone.
 */
#include "model/RowTexts.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestRowTexts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot once for each row added by the slot of the same name ending in _data.
    void keepsTheTexts_data();
    void keepsTheTexts();
    void setChangesOneCell_data();
    void setChangesOneCell();
    void resize();
    void copiesShareUntilChanged();
    void equalOnlyForTheSameCells();
    void builderDecodesBytes();
};

namespace {

const QString longText = u"Πακέτο "_s.repeated(10'000); // 70,000 characters

/// The texts read back one by one, beyond the row included.
void compareTexts(const RowTexts &row, const QStringList &texts)
{
    // A failed QCOMPARE leaves this function only: the test is marked as failed, but its caller
    // goes on with the next line.
    QCOMPARE(row.size(), texts.size());
    QCOMPARE(row.isEmpty(), texts.isEmpty());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QCOMPARE(row.at(i), texts.at(i));
        QCOMPARE(row.text(i), texts.at(i));
    }
    // One place past the end and one before the start must read as empty. For a row without cells
    // the loop above does nothing, and these are places 0 and -1.
    QCOMPARE(row.value(texts.size()), QStringView());
    QCOMPARE(row.value(-1), QStringView());
    QCOMPARE(row.toList(), texts);
    QVERIFY(row == texts);
}

} // namespace

void TestRowTexts::keepsTheTexts_data()
{
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("no cells") << QStringList();
    QTest::newRow("one empty cell") << QStringList { QString() };
    QTest::newRow("empty cells around texts")
        << QStringList { QString(), u"1001"_s, QString(), QString(), u"x"_s, QString() };
    QTest::newRow("greek and outside the basic plane")
        << QStringList { u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, u"🎟 €"_s, u"\n\t\"\\"_s };
    QTest::newRow("one cell over 65535 characters") << QStringList { u"1"_s, longText, u"τέλος"_s };
    // 40,000 + 40,000 + 0 + 1 = 80,001 characters, though no cell alone passes 65,535.
    QTest::newRow("cells together over 65535 characters")
        << QStringList { u"α"_s.repeated(40'000), u"β"_s.repeated(40'000), QString(), u"γ"_s };
    QTest::newRow("exactly 65535 characters") << QStringList { u"x"_s.repeated(65'534), u"y"_s };
    // Many cells but little text: 10 + 180 + 600 = 790 characters for the numbers 0 to 299.
    QStringList wide;
    for (int i = 0; i < 300; ++i)
        wide.append(QString::number(i));
    QTest::newRow("300 cells") << wide;
}

void TestRowTexts::keepsTheTexts()
{
    QFETCH(QStringList, texts);
    compareTexts(RowTexts(texts), texts);

    RowTexts::Builder builder;
    for (const QString &text : std::as_const(texts))
        builder.append(text);
    QCOMPARE(builder.size(), texts.size());
    const RowTexts built = builder.take();
    compareTexts(built, texts);
    QCOMPARE(built, RowTexts(texts));
    // take must leave the builder empty, ready for another row.
    QCOMPARE(builder.size(), 0);
}

void TestRowTexts::setChangesOneCell_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("text");

    const QStringList sample { u"1001"_s, u"ΧΡΥΣΗ"_s, QString(), u"3"_s };
    QTest::newRow("first") << sample << 0 << u"2"_s;
    QTest::newRow("middle, longer") << sample << 1 << u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ ΜΕΓΑΛΗ"_s;
    QTest::newRow("same length") << sample << 1 << u"ΑΣΠΡΟ"_s;
    QTest::newRow("same length, over 65535 characters")
        << QStringList { u"a"_s, longText, u"b"_s } << 1 << u"x"_s.repeated(longText.size());
    QTest::newRow("empty filled") << sample << 2 << u"x"_s;
    QTest::newRow("last emptied") << sample << 3 << QString();
    // The sample holds 4 + 5 + 0 + 1 = 10 characters, so the row grows to 70,010. The next case
    // goes the other way, from 70,002 to 3.
    QTest::newRow("grows over 65535 characters") << sample << 2 << longText;
    QTest::newRow("shrinks under 65535 characters")
        << QStringList { u"a"_s, longText, u"b"_s } << 1 << u"c"_s;
    QTest::newRow("stays over 65535 characters") << QStringList { u"a"_s, longText, u"b"_s } << 2 << u"δ"_s;
}

void TestRowTexts::setChangesOneCell()
{
    QFETCH(QStringList, texts);
    QFETCH(int, cell);
    QFETCH(QString, text);

    const QStringList before = texts;
    RowTexts row(texts);
    // Taken before the change, so that set meets shared storage and has to leave this copy as it
    // was.
    const RowTexts copy = row;
    row.set(cell, text);
    texts[cell] = text;
    compareTexts(row, texts);
    compareTexts(copy, before);

    // A text viewing the row itself, in a block of its own and in a shared one.
    for (const bool shared : { false, true }) {
        const RowTexts other = shared ? row : RowTexts();
        const QString first = texts.first();
        // The argument views characters that set may move or replace while writing. With the case
        // "first", the last cell becomes "2" here, and the first becomes "ΡΥΣΗ" in the next step.
        row.set(texts.size() - 1, row.at(0));
        texts.last() = first;
        compareTexts(row, texts);
        row.set(0, row.at(1).mid(1));
        texts.first() = texts.at(1).mid(1);
        compareTexts(row, texts);
    }
}

void TestRowTexts::resize()
{
    RowTexts row({ u"a"_s, u"bb"_s, u"ccc"_s });
    row.resize(5);
    compareTexts(row, { u"a"_s, u"bb"_s, u"ccc"_s, QString(), QString() });
    row.resize(2);
    compareTexts(row, { u"a"_s, u"bb"_s });
    row.resize(0);
    compareTexts(row, {});
    compareTexts(RowTexts(3), { QString(), QString(), QString() });
}

void TestRowTexts::copiesShareUntilChanged()
{
    const RowTexts original({ u"1001"_s, u"ΧΡΥΣΗ"_s });
    RowTexts copy = original;
    QVERIFY(copy.isSharedWith(original));
    copy.set(1, u"ΔΙΑΜΑΝΤΙ");
    QVERIFY(!copy.isSharedWith(original));
    compareTexts(original, { u"1001"_s, u"ΧΡΥΣΗ"_s });
    compareTexts(copy, { u"1001"_s, u"ΔΙΑΜΑΝΤΙ"_s });
}

void TestRowTexts::equalOnlyForTheSameCells()
{
    // The same characters split otherwise are other cells.
    QVERIFY(!(RowTexts({ u"ab"_s, u"c"_s }) == RowTexts({ u"a"_s, u"bc"_s })));
    // An empty cell at the end still counts: one cell is not equal to two.
    QVERIFY(!(RowTexts({ u"a"_s }) == RowTexts({ u"a"_s, QString() })));
    QVERIFY(!(RowTexts({ u"a"_s, u"b"_s }) == QStringList({ u"a"_s, u"c"_s })));
    QVERIFY(!(RowTexts({ u"a"_s }) == QList<QStringView>({ u"a", u"" })));
    QVERIFY(RowTexts({ u"a"_s, QString() }) == QList<QStringView>({ u"a", QStringView() }));
    QVERIFY(RowTexts({ QString() }) == RowTexts({ u""_s }));
    QVERIFY(RowTexts() == RowTexts(0));
}

void TestRowTexts::builderDecodesBytes()
{
    RowTexts::Builder builder;
    builder.appendLatin1("1001");
    builder.appendLatin1("caf\xe9");
    builder.appendUtf8("\xce\xa7\xce\xa1\xce\xa5\xce\xa3\xce\x97"); // ΧΡΥΣΗ
    // A leading byte-order mark read as QString::fromUtf8 reads it.
    builder.appendUtf8("\xef\xbb\xbfx");
    // Four bytes become one character outside the basic plane, which a QString holds as two code
    // units.
    builder.appendUtf8("\xf0\x9f\x8e\x9f"); // 🎟
    // No bytes at all must still add a cell, the empty one at the end of the expected list.
    builder.appendUtf8("");
    compareTexts(
        builder.take(),
        { u"1001"_s, u"café"_s, u"ΧΡΥΣΗ"_s, QString::fromUtf8("\xef\xbb\xbfx"), u"🎟"_s, QString() });
    // The next row starts empty.
    builder.appendLatin1("2");
    compareTexts(builder.take(), { u"2"_s });
}

QTEST_GUILESS_MAIN(TestRowTexts)
#include "tst_rowtexts.moc"
