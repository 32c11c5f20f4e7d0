/*
 * Exercises a money amount held as a signed 64-bit count of ten-thousandths, so 12.5 is 125000
 * units. Reading and writing are driven by tables of cases whose patterns are spelled out in each
 * locale's own separators. Because parse and toString take no locale, each of those tests sets the
 * process-wide default before calling them. The arithmetic tests need no locale; they check
 * rounding of halves away from zero and that results stop at the ends of the range.
 */
#include "model/Money.h"

#include <QLocale>
#include <QTest>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

/// The two separators the agencies' systems use: Greek ("," decimal, "." group) and US.
const QStringList Locales { u"el_GR"_s, u"en_US"_s };

/// Writes a pattern in the locale: '#' stands for its decimal separator, '~' for its group
/// separator, and '^' for the other locale's decimal separator.
QString inLocale(QString pattern, const QLocale &locale)
{
    // The placeholders are not separators themselves, so a character put in by one replacement is
    // not caught by the next. "1~250#5" becomes "1.250,5" in Greek and "1,250.5" in US English.
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // With only these two locales, the foreign separator is also the locale's own group separator.
    const QString foreign = decimal == u"," ? u"."_s : u","_s;
    return pattern.replace(u'#', decimal).replace(u'~', group).replace(u'^', foreign);
}

// Short form for raw ten-thousandths; units(1) is 0.0001, not one euro.
Money units(qint64 n)
{
    return Money::fromUnits(n);
}

// As an amount this is 922337203685477.5807. Min lies one unit further from zero, so its negation
// does not fit in 64 bits.
constexpr qint64 Max = std::numeric_limits<qint64>::max();
constexpr qint64 Min = std::numeric_limits<qint64>::min();

} // namespace

class TestMoney : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row. The default locale is global to the process, so
    // without the reset one row's choice would carry over into the next test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void parse_data();
    void parse();
    void notANumber_data();
    void notANumber();
    void format_data();
    void format();
    void roundTrip_data();
    void roundTrip();
    void arithmeticSaturates();
    void product_data();
    void product();
};

void TestMoney::parse_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected");

    // The expected units are the same in both locales; only the text made from the pattern
    // differs.
    struct Case
    {
        const char *name;
        QString pattern;
        qint64 units;
    };
    // The fifth decimal decides the rounding: 0.00005 is half a unit and gives 1, while 0.000049
    // is 0.49 of a unit and gives 0. In 2.99999 the 29999.9 units round up to 30000, carrying into
    // the whole part. The 39 zeros before a 1 show that length alone must not make a number
    // invalid.
    const Case cases[] = {
        { "whole", u"150"_s, 1500000 },
        { "decimal", u"12#5"_s, 125000 },
        { "negative", u"-3#25"_s, -32500 },
        { "plus sign", u"+7"_s, 70000 },
        { "blanks around", u"  42 "_s, 420000 },
        { "line end of a memo", u"1250\r\n"_s, 12500000 },
        { "no whole part", u"#5"_s, 5000 },
        { "separator without decimals", u"8#"_s, 80000 },
        { "four decimals", u"0#0001"_s, 1 },
        { "fifth decimal half rounds away from zero", u"0#00005"_s, 1 },
        { "negative half rounds away from zero", u"-0#00005"_s, -1 },
        { "below half rounds down", u"0#000049"_s, 0 },
        { "many decimals round up", u"2#99999"_s, 30000 },
        { "exponent", u"1e3"_s, 10000000 },
        { "negative exponent", u"25E-1"_s, 25000 },
        { "exponent below a ten-thousandth", u"1e-30"_s, 0 },
        { "minus zero", u"-0"_s, 0 },
        { "leading zeros beyond any range", QString(39, u'0') + u"1"_s, 10000 },
        { "largest", u"922337203685477#5807"_s, Max },
        { "smallest", u"-922337203685477#5808"_s, Min },
    };
    // The locale goes into the row's name as well, so that a failure tells which of the two runs
    // of a case it came from.
    for (const QString &name : Locales) {
        const QLocale locale(name);
        for (const Case &c : cases)
            QTest::addRow("%s, %s", qPrintable(name), c.name)
                << name << inLocale(c.pattern, locale) << c.units;
    }
}

void TestMoney::parse()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    QLocale::setDefault(QLocale(locale));

    // Starts as the opposite of the expected result, so the check below fails if parse leaves the
    // flag untouched.
    bool ok = false;
    QCOMPARE(Money::parse(text, &ok).units(), expected);
    QVERIFY(ok);
}

void TestMoney::notANumber_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");

    // Group separators are refused because "1.250" could mean 1250 in one system and 1.25 in the
    // other. The limits apply after rounding: 922337203685477.58075 is half a unit above the
    // largest amount and would round past it. 1e15 needs 10^19 units, more than the roughly 9.22 ×
    // 10^18 that fit.
    const QList<std::pair<const char *, QString>> cases {
        { "empty", QString() },
        { "blank", u"   "_s },
        { "word", u"abc"_s },
        { "loose-ticket mark", u"R"_s },
        { "trailing letters", u"12a"_s },
        { "group separator", u"1~250"_s },
        { "group separator with decimals", u"1~250#5"_s },
        { "the other decimal separator", u"12^5"_s },
        { "two separators", u"1#2#3"_s },
        { "sign alone", u"-"_s },
        { "double sign", u"--1"_s },
        { "exponent without digits", u"1e"_s },
        { "inner blank", u"1 2"_s },
        { "40 digits do not wrap around", QString(40, u'9') },
        { "just beyond the largest", u"922337203685477#5808"_s },
        { "just beyond the smallest", u"-922337203685477#5809"_s },
        { "rounding beyond the largest", u"922337203685477#58075"_s },
        { "huge exponent", u"1e15"_s },
        { "absurd exponent", u"1e99999999999999999999"_s },
    };
    for (const QString &name : Locales) {
        const QLocale locale(name);
        for (const auto &[caseName, pattern] : cases)
            QTest::addRow("%s, %s", qPrintable(name), caseName) << name << inLocale(pattern, locale);
    }
}

void TestMoney::notANumber()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(locale));

    // Starts as true here, since a refusal has to clear it.
    bool ok = true;
    // Refused text must also yield a default Money, not the part read before the error, such as
    // the 12 of "12a".
    QCOMPARE(Money::parse(text, &ok), Money());
    QVERIFY(!ok);
}

void TestMoney::format_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("expected");

    // Decimals appear only as far as needed, and a whole amount has no separator at all. -5000
    // units must give "-0,5" in Greek: the whole part is zero and cannot carry the sign by itself.
    const QList<std::tuple<const char *, qint64, QString>> cases {
        { "zero", 0, u"0"_s },
        { "whole", 1500000, u"150"_s },
        { "no group separator", 12345670000, u"1234567"_s },
        { "no trailing zeros", 125000, u"12#5"_s },
        { "two decimals", 32500, u"3#25"_s },
        { "smallest unit", 1, u"0#0001"_s },
        { "negative", -32500, u"-3#25"_s },
        { "negative below one", -5000, u"-0#5"_s },
        { "largest", Max, u"922337203685477#5807"_s },
        { "smallest", Min, u"-922337203685477#5808"_s },
    };
    for (const QString &name : Locales) {
        const QLocale locale(name);
        for (const auto &[caseName, value, pattern] : cases)
            QTest::addRow("%s, %s", qPrintable(name), caseName) << name << value << inLocale(pattern, locale);
    }
}

void TestMoney::format()
{
    QFETCH(QString, locale);
    QFETCH(qint64, units);
    QFETCH(QString, expected);
    // Must come before toString, which picks its decimal separator from the default locale.
    QLocale::setDefault(QLocale(locale));

    QCOMPARE(Money::fromUnits(units).toString(), expected);
}

void TestMoney::roundTrip_data()
{
    QTest::addColumn<QString>("locale");
    // Only the locale varies by row; the amounts are looped over inside the test.
    for (const QString &name : Locales)
        QTest::newRow(qPrintable(name)) << name;
}

void TestMoney::roundTrip()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));

    // A total written into a cell must read back as the same amount.
    for (qint64 value : { qint64(0), qint64(1), qint64(-1), qint64(99990), qint64(-123456789), Max, Min }) {
        // Declared inside the loop so that one amount's success cannot stand in for the next
        // one's.
        bool ok = false;
        QCOMPARE(Money::parse(units(value).toString(), &ok).units(), value);
        QVERIFY(ok);
    }
}

void TestMoney::arithmeticSaturates()
{
    // 600 euros at 10000 units each.
    QCOMPARE((Money::fromEuro(5000) - Money::fromEuro(4400)).units(), 6000000);
    QCOMPARE((units(1) + units(2)).units(), 3);
    // An integer factor is a plain count, so 20000 units times 101 needs no rescaling. Multiplying
    // by another Money does, as the product test shows.
    QCOMPARE(Money::fromEuro(2).times(101).units(), 2020000);
    QCOMPARE(Money::fromEuro(2).times(-9).units(), -180000);
    QCOMPARE((3 * units(-7)).units(), -21);

    // Absurd cells give absurd totals but never flip the sign.
    QCOMPARE(Money::max() + units(1), Money::max());
    QCOMPARE(Money::min() + units(-1), Money::min());
    QCOMPARE(Money::min() - units(1), Money::min());
    // Subtracting a negative amount adds, so this difference overflows upwards.
    QCOMPARE(Money::max() - units(-1), Money::max());
    QCOMPARE(Money::max().times(2), Money::max());
    // The end at which the result stops follows the sign of the true product, not that of the
    // amount.
    QCOMPARE(Money::max().times(-2), Money::min());
    // The exact result is one unit above the largest amount, so it stops there. The unary minus on
    // the next line meets the same edge.
    QCOMPARE(Money::min().times(-1), Money::max());
    QCOMPARE(-Money::min(), Money::max());
    // Here the conversion to units already overflows, before any arithmetic on amounts.
    QCOMPARE(Money::fromEuro(Max), Money::max());
    QCOMPARE(Money::fromEuro(Min), Money::min());
}

void TestMoney::product_data()
{
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<qint64>("expected");

    // Both operands are in ten-thousandths, so the raw product is divided by 10000 once: 20000 ×
    // 35000 / 10000 = 70000, that is 2 × 3.5 = 7.
    QTest::newRow("whole") << qint64(20000) << qint64(35000) << qint64(70000);
    QTest::newRow("rounded down") << qint64(12345) << qint64(12345) << qint64(15240);
    // 1 × 5000 / 10000 is exactly half a unit and goes to 1; 4999 in place of 5000 gives 0.4999
    // and goes to 0.
    QTest::newRow("half away from zero") << qint64(1) << qint64(5000) << qint64(1);
    QTest::newRow("negative half away from zero") << qint64(-1) << qint64(5000) << qint64(-1);
    QTest::newRow("below half") << qint64(1) << qint64(4999) << qint64(0);
    QTest::newRow("both negative") << qint64(-25000) << qint64(-40000) << qint64(100000);
    // The raw product is 8 × 10^22, far beyond 64 bits, although the quotient 8 × 10^18 fits.
    // Multiplying in plain qint64 before dividing would break this row.
    QTest::newRow("large operands, exact result")
        << qint64(4000000000000000000) << qint64(20000) << qint64(8000000000000000000);
    QTest::newRow("overflow saturates") << Max << qint64(20000) << Max;
    QTest::newRow("negative overflow saturates") << Max << qint64(-20000) << Min;
}

void TestMoney::product()
{
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(qint64, expected);
    QCOMPARE(units(a).times(units(b)).units(), expected);
    // Rounding and saturation must not depend on which operand comes first.
    QCOMPARE(units(b).times(units(a)).units(), expected);
}

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
