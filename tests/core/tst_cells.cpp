/*
 * Checks that cell texts are read into money, ticket values, whole numbers, quantities, dates and
 * moments, and that dates and moments are written back in one fixed form. Most readings are driven
 * by a data table that gives the text, whether it counts as a value and what comes out. Where the
 * decimal separator matters, the test sets the default locale from its row, and cleanup puts the C
 * locale back afterwards.
 */
#include "model/Cells.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

/// The one reading of each kind of cell, on a Greek system and on one with a decimal point:
/// the agencies' tables hold what a system of either kind wrote.
class TestCells : public QObject
{
    Q_OBJECT

private slots:
    // The data locale is the default one while no locale is kept, as in every test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // Builds the same six rows for both locales, because money takes a comma or a point whatever
    // the system uses. Units are ten-thousandths: 2,5 gives 25000.
    void money_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isMoney");
        QTest::addColumn<qint64>("units");
        for (const QString &locale : { u"el_GR"_s, u"en_US"_s }) {
            // Puts the locale in front of the row name, since the same six names come round twice.
            const auto row = [&](const char *name, const QString &text, bool isMoney, qint64 units) {
                QTest::addRow("%s %s", qPrintable(locale), name) << locale << text << isMoney << units;
            };
            row("comma", u"2,5"_s, true, 25000);
            row("point", u"2.5"_s, true, 25000);
            row("whole", u" 300 "_s, true, 3000000);
            row("negative", u"-12,25"_s, true, -122500);
            row("empty", QString(), false, 0);
            row("word", u"ΚΛΕΙΣΤΟ"_s, false, 0);
        }
    }
    void money()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, isMoney);
        QFETCH(qint64, units);
        // Not restored here: Qt Test calls cleanup after each data row, a failing one too.
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(Cells::money(text).has_value(), isMoney);
        // An unreadable cell comes out as zero here, so only the optional from money tells it from
        // a real zero.
        QCOMPARE(Cells::moneyOrZero(text).units(), units);
    }

    // Unlike money, a ticket value goes by the separator of the locale; with the other one it
    // reads as zero.
    void ticketValue_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("units");
        // The casts are needed because a streamed value must have exactly the type its column was
        // declared with.
        QTest::newRow("Greek, comma") << u"el_GR"_s << u"0,5"_s << qint64(5000);
        QTest::newRow("Greek, point") << u"el_GR"_s << u"0.5"_s << qint64(0);
        QTest::newRow("US, point") << u"en_US"_s << u"0.5"_s << qint64(5000);
        QTest::newRow("US, comma") << u"en_US"_s << u"0,5"_s << qint64(0);
        QTest::newRow("whole") << u"el_GR"_s << u"5"_s << qint64(50000);
        QTest::newRow("no value") << u"el_GR"_s << QString() << qint64(0);
    }
    void ticketValue()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(qint64, units);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(Cells::ticketValue(text).units(), units);
    }

    void whole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isWhole");
        QTest::addColumn<qint64>("value");
        QTest::newRow("plain") << u"37"_s << true << qint64(37);
        // Zeros alone are a valid number, not a missing one.
        QTest::newRow("leading zeros") << u"000"_s << true << qint64(0);
        // A leading zero does not mean octal: 049 is forty-nine.
        QTest::newRow("ticket number") << u"049"_s << true << qint64(49);
        QTest::newRow("blanks") << u" 12 "_s << true << qint64(12);
        QTest::newRow("negative") << u"-3"_s << true << qint64(-3);
        QTest::newRow("loose ticket mark") << u"R"_s << false << qint64(0);
        QTest::newRow("fraction") << u"2,5"_s << false << qint64(0);
        QTest::newRow("empty") << QString() << false << qint64(0);
        // Twenty digits are more than a qint64 holds, so the text gives no value instead of a
        // wrapped one.
        QTest::newRow("too large") << u"99999999999999999999"_s << false << qint64(0);
    }
    void whole()
    {
        QFETCH(QString, text);
        QFETCH(bool, isWhole);
        QFETCH(qint64, value);
        QCOMPARE(Cells::whole(text).has_value(), isWhole);
        QCOMPARE(Cells::wholeOrZero(text), value);
    }

    // Quantities may be fractions, so 2,5 is a number here although whole refuses it.
    void quantity_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::newRow("tickets") << u"37"_s << true << 37.0;
        QTest::newRow("bags, comma") << u"2,5"_s << true << 2.5;
        QTest::newRow("bags, point") << u"2.5"_s << true << 2.5;
        QTest::newRow("closed") << u"ΚΛΕΙΣΤΟ"_s << false << 0.0;
        QTest::newRow("empty") << QString() << false << 0.0;
    }
    void quantity()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const std::optional<double> read = Cells::quantity(text);
        QCOMPARE(read.has_value(), isNumber);
        // An empty optional must not be dereferenced; has_value was compared above.
        if (read)
            QCOMPARE(*read, value);
    }

    void date_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        // The day comes first: 05/03 is 5 March, not 3 May.
        QTest::newRow("reception") << u"05/03/2026"_s << QDate(2026, 3, 5);
        QTest::newRow("date change") << u"5/3/2026"_s << QDate(2026, 3, 5);
        QTest::newRow("blanks") << u" 5/3/2026 "_s << QDate(2026, 3, 5);
        // A day the month does not have gives an invalid date and does not roll over into March.
        QTest::newRow("no day") << u"31/2/2026"_s << QDate();
        QTest::newRow("other order") << u"2026-03-05"_s << QDate();
        QTest::newRow("empty") << QString() << QDate();
    }
    void date()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(Cells::date(text), date);
    }

    void dateIsWrittenShort()
    {
        QCOMPARE(Cells::dateText(QDate(2026, 3, 5)), u"5/3/2026"_s);
        // A round trip with day 31, which could not pass if day and month were swapped.
        QCOMPARE(Cells::date(Cells::dateText(QDate(2026, 12, 31))), QDate(2026, 12, 31));
    }

    void moment_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("moment");
        // A fixed offset of two hours keeps the expected moment independent of the time zone of
        // the machine.
        const QDateTime athens(QDate(2026, 3, 5), QTime(21, 0), Qt::OffsetFromUTC, 2 * 3600);
        QTest::newRow("with offset") << u"2026-03-05T21:00:00+02:00"_s << athens;
        QTest::newRow("blanks") << u" 2026-03-05T21:00:00+02:00 "_s << athens;
        QTest::newRow("a date only") << u"5/3/2026"_s << QDateTime();
        QTest::newRow("empty") << QString() << QDateTime();
    }
    void moment()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, moment);
        const QDateTime read = Cells::moment(text);
        QCOMPARE(read.isValid(), moment.isValid());
        if (moment.isValid()) {
            QCOMPARE(read, moment);
            // Comparing two QDateTime values compares instants, so 19:00 UTC would equal
            // 21:00+02:00; the offset needs a check of its own.
            QCOMPARE(read.offsetFromUtc(), moment.offsetFromUtc());
        }
    }

    void momentIsWrittenInItsOwnOffset()
    {
        const QDateTime athens(QDate(2026, 7, 1), QTime(9, 30), Qt::OffsetFromUTC, 3 * 3600);
        // The clock time stays 09:30 with its offset and is not turned into 06:30 UTC.
        QCOMPARE(Cells::momentText(athens), u"2026-07-01T09:30:00+03:00"_s);
        // An invalid moment is written as an empty cell, which reads back as invalid.
        QCOMPARE(Cells::momentText(QDateTime()), QString());
    }
};

QTEST_GUILESS_MAIN(TestCells)
#include "tst_cells.moc"
