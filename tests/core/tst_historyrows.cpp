/*
 * Pins down how SalesHistoryRow interpets one row of texts and how SalesHistory::appendRow adds a
 * shift to a history. The reading cases run under a Greek and an American default locale with the
 * same expected values, so the results must not depend on the decimal separator of the machine.
 * The writing cases load rows under a heading, append one shift and compare the whole table with
 * the expected rows. The default locale is process-wide state, which is why it is put back after
 * each run.
 */
#include "history/SalesHistory.h"
#include "history/tables/SalesHistoryTable.h"
#include "model/Table.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

/// The rows of the sales history as the rules read them and as the program writes them. The
/// rows hold what systems with either decimal separator wrote, and both date forms.
class TestHistoryRows : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each data row as well as after each function, so the locale set in
    // reading() does not leak into the next run, even when a check fails halfway.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void reading_data();
    void reading();
    void writing_data();
    void writing();
};

void TestHistoryRows::reading_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<qint64>("number"); // -1: no number
    QTest::addColumn<bool>("written");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("hasTotal");
    // Units are ten-thousandths of the amount: "37,5" gives 375000 and "300" gives 3000000.
    QTest::addColumn<qint64>("salesUnits"); // -1: no amount

    const QDate march7(2026, 3, 7);
    for (const QString &locale : { u"el_GR"_s, u"en_US"_s }) {
        const auto row = [&](const char *name, const QStringList &texts, qint64 number, bool written,
                             QDate date, bool hasTotal, qint64 sales) {
            QTest::addRow("%s %s", qPrintable(locale), name)
                << locale << texts << number << written << date << hasTotal << sales;
        };
        // Of the nine texts, index 0 is the number, 1 the date, 7 the total and 8 the sales
        // amount. The columns between them do not affect the values checked here, apart from
        // entry().
        row("closed shift, comma",
            { u"12"_s, u"7/3/2026"_s, u"21:14:05"_s, u"3"_s, u"450"_s, u"2"_s, u"600"_s, u"1050"_s,
              u"37,5"_s },
            12, true, march7, true, 375000);
        row("closed shift, point",
            { u"12"_s, u"7/3/2026"_s, u"21:14:05"_s, u"3"_s, u"450"_s, u"2"_s, u"600"_s, u"1050.5"_s,
              u"37.5"_s },
            12, true, march7, true, 375000);
        row("two-digit date",
            { u"3"_s, u"07/03/2026"_s, u"9:00 π.μ."_s, u"0"_s, u"0"_s, u"1"_s, u"300"_s, u"300"_s, u"0"_s },
            3, true, march7, true, 0);
        // Words in place of counts and amounts must not disturb the number, the date, the total or
        // the sales.
        row("pack sold whole",
            { u"4"_s, u"7/3/2026"_s, u"10:00:00"_s, u"ΠΩΛΗΣΗ"_s, u"ΟΛΟΚΛΗΡΟ"_s, u"ΠΩΛΗΣΗ"_s, u"ΟΛΟΚΛΗΡΟ"_s,
              u"750"_s, u"300"_s },
            4, true, march7, true, 3000000);
        // Surrounding blanks are ignored when values are read, so " 2,5 " gives 25000, yet
        // dateText() and entry() must still return the texts with their blanks.
        row("date and sales in blanks",
            { u" 5 "_s, u" 7/3/2026 "_s, QString(), QString(), QString(), QString(), QString(), u"10"_s,
              u" 2,5 "_s },
            5, true, march7, true, 25000);
        // Blanks alone are no total, and an empty sales text is no amount at all, which differs
        // from the "0" above that reads as zero.
        row("total of blanks",
            { u"6"_s, u"7/3/2026"_s, QString(), QString(), QString(), QString(), QString(), u"  "_s,
              QString() },
            6, true, march7, false, -1);
        // Text that cannot be read still counts as written. hasTotal is true because of the "1",
        // although neither number, date nor sales can be made out.
        row("edited by hand",
            { u"Α"_s, u"7 Μαρτίου"_s, QString(), QString(), QString(), QString(), QString(), u"1"_s,
              u"πολλές"_s },
            -1, true, QDate(), true, -1);
        row("the empty row", QStringList(9), -1, false, QDate(), false, -1);
        // Columns beyond the end of a short row read as empty.
        row("narrower than the history", { u"8"_s, u"7/3/2026"_s }, 8, true, march7, false, -1);
    }
}

void TestHistoryRows::reading()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, texts);
    QFETCH(qint64, number);
    QFETCH(bool, written);
    QFETCH(QDate, date);
    QFETCH(bool, hasTotal);
    QFETCH(qint64, salesUnits);
    QLocale::setDefault(QLocale(locale));

    const RowTexts rowTexts(texts);
    const SalesHistoryRow row(rowTexts);
    QCOMPARE(row.number().value_or(-1), number);
    QCOMPARE(row.isWritten(), written);
    QCOMPARE(row.date(), date);
    QCOMPARE(row.hasTotal(), hasTotal);
    QCOMPARE(row.sales() ? row.sales()->units() : -1, salesUnits);
    // The texts as written, from the date on.
    QCOMPARE(row.dateText(), texts.value(1));
    // Drops the number and brings the rest to eight texts: a row of nine gives eight, and the row
    // of two gives its date followed by seven empty texts.
    QStringList entry = texts.mid(1);
    entry.resize(8);
    QCOMPARE(row.entry(), entry);
}

void TestHistoryRows::writing_data()
{
    QTest::addColumn<QList<QStringList>>("before");
    QTest::addColumn<QList<QStringList>>("after");

    // A shift as a closing gives it, from the date on: texts as they come, never rewritten.
    const QStringList shift { u"07/03/2026"_s, u"9:05 μ.μ."_s, u"3"_s,      u"450,5"_s,
                              u"2"_s,          u"600"_s,       u"1050.5"_s, u"2,5"_s };
    const QStringList earlier { u"1"_s, u"6/3/2026"_s, u"21:00:00"_s, u"1"_s, u"150"_s,
                                u"0"_s, u"0"_s,        u"150"_s,      u"0"_s };
    // The one row of nine empty cells is filled in place, so the history still has a single data
    // row afterwards, numbered 1.
    QTest::newRow("first row of a new history")
        << QList<QStringList> { QStringList(9) } << QList<QStringList> { QStringList { u"1"_s } + shift };
    QTest::newRow("after a written row")
        << QList<QStringList> { earlier } << QList<QStringList> { earlier, QStringList { u"2"_s } + shift };
    // A last row without its "Α.Α" counts as empty and takes the shift, its number by its place.
    QStringList unnumbered = earlier;
    unnumbered[0].clear();
    QTest::newRow("last row without a number")
        << QList<QStringList> { earlier, unnumbered }
        << QList<QStringList> { earlier, QStringList { u"2"_s } + shift };
}

void TestHistoryRows::writing()
{
    QFETCH(QList<QStringList>, before);
    QFETCH(QList<QStringList>, after);
    const TableDescriptor &descriptor = SalesHistoryTable::descriptor();
    Table history(descriptor.name);
    history.reset(descriptor.header);
    history.replaceDataRows(before);

    // These eight texts must stay equal to the shift in writing_data(), because the expected rows
    // are built from that list.
    const int written = SalesHistory::appendRow(
        history,
        { u"07/03/2026"_s, u"9:05 μ.μ."_s, u"3"_s, u"450,5"_s, u"2"_s, u"600"_s, u"1050.5"_s, u"2,5"_s });
    // The returned value is the table row of the shift. The heading takes row 0, so it equals the
    // number of data rows: 2 when one written row was there before.
    QCOMPARE(written, int(after.size()));
    QCOMPARE(history.rowCount(), 1 + int(after.size()));
    QCOMPARE(history.rowTexts(0), descriptor.header);
    for (int r = 1; r < history.rowCount(); ++r)
        QCOMPARE(history.rowTexts(r), after.at(r - 1));
}

QTEST_GUILESS_MAIN(TestHistoryRows)
#include "tst_historyrows.moc"
