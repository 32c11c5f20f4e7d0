// The vendor's code list as the catalogue download reads it: which lists may replace the
// catalogue, what a record cut short or a wrong record does, and what the status bar shows of
// the server's count.

#include "catalogue/CatalogueDownload.h"
#include "catalogue/CodeList.h"
#include "catalogue/tables/CatalogueTable.h"
#include "model/Table.h"
#include "online/HttpClient.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Verdict = CodeList::Checked::Verdict;
using Outcome = CatalogueDownload::Outcome;

namespace {

// Each record is four fields, each closed by its own @, with nothing between records, so these
// eight @ make two records. As the text ends in @, a case can append a third record straight to
// it.
const QString TwoGames = u"0123@ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ@2@0@A5B7@ΑΣΤΡΟ 300@5@1@"_s;

// Fills text and body from the same string, like a reply whose bytes were decoded without trouble.
// The error fields keep their defaults; cases that need them set them by hand.
HttpReply replyOf(int status, const QString &text)
{
    HttpReply reply;
    reply.status = status;
    reply.text = text;
    reply.body = text.toUtf8();
    return reply;
}

} // namespace

class TestCodeList : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs check() once for each row that check_data() adds; the other pairs work the same
    // way.
    void check_data();
    void check();
    void fieldsTakenAsTheyStand();
    void judge_data();
    void judge();
    void widensAnOldCatalogue();
    void countStatus_data();
    void countStatus();
};

void TestCodeList::check_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<QStringList>("codes");

    // The codes of TwoGames, expected again wherever an incomplete last record is dropped and the
    // two before it stay.
    const QStringList both { u"0123"_s, u"A5B7"_s };
    QTest::newRow("two records") << TwoGames << Verdict::Accepted << both;
    QTest::newRow("final line break") << TwoGames + u"\r\n"_s << Verdict::Accepted << both;
    // 1 and 300 are the ends of the accepted range; the cases for 0 and 301 below lie just outside
    // it.
    QTest::newRow("one record and lowest and highest value")
        << u"0001@ΕΝΑ@1@0@0300@ΤΡΙΑΚΟΣΙΑ@300@1@"_s << Verdict::Accepted
        << QStringList { u"0001"_s, u"0300"_s };
    // The last record lost its end on the way: left out, never a game without a value.
    QTest::newRow("last record without its last two @")
        << TwoGames + u"0456@ΝΕΟ ΠΑΙΧΝΙΔΙ"_s << Verdict::Accepted << both;
    // Three fields are closed here but the fourth is missing, so the record is incomplete and not
    // wrong: the list is still accepted.
    QTest::newRow("last record without its flag") << TwoGames + u"0456@ΝΕΟ@5@"_s << Verdict::Accepted << both;
    QTest::newRow("last record's flag without its @")
        << TwoGames + u"0456@ΝΕΟ@5@1"_s << Verdict::Accepted << both;

    QTest::newRow("empty body") << QString() << Verdict::NoRecord << QStringList();
    QTest::newRow("error page") << u"<html><body>Service Unavailable</body></html>"_s << Verdict::NoRecord
                                << QStringList();
    // The same cut as above, but with no whole record before it nothing is left to accept, and the
    // verdict changes to NoRecord.
    QTest::newRow("only a record cut short") << u"0123@ΧΡΥΣΗ@2@"_s << Verdict::NoRecord << QStringList();

    // Puts the record after two good ones and still expects no codes: one wrong record refuses the
    // whole list, not just itself.
    const auto bad = [&](const char *name, const QString &record) {
        QTest::newRow(name) << TwoGames + record << Verdict::BadRecord << QStringList();
    };
    bad("code of three characters", u"012@ΝΕΟ@2@0@"_s);
    bad("code of five characters", u"01234@ΝΕΟ@2@0@"_s);
    // Four characters long, so the length is right and the letters alone must cause the refusal.
    // The Greek Α and Β look like Latin ones but are other characters.
    bad("code in Greek letters", u"ΑΒΓΔ@ΝΕΟ@2@0@"_s);
    // With no separator between records, the line break becomes part of the next code, giving six
    // characters. Only after the last record is a line break accepted.
    bad("line break before the code", u"\r\n0456@ΝΕΟ@2@0@"_s);
    bad("empty description", u"0456@@2@0@"_s);
    bad("blank description", u"0456@   @2@0@"_s);
    bad("description with a control character", u"0456@ΝΕ\u0007Ο@2@0@"_s);
    bad("value with decimals", u"0456@ΝΕΟ@2.5@0@"_s);
    bad("value with a decimal comma", u"0456@ΝΕΟ@2,5@0@"_s);
    bad("value zero", u"0456@ΝΕΟ@0@0@"_s);
    bad("negative value", u"0456@ΝΕΟ@-2@0@"_s);
    bad("value above a pack", u"0456@ΝΕΟ@301@0@"_s);
    // As a number this would be 2 and in range, so the written form has to be checked as well as
    // the value.
    bad("value with a leading zero", u"0456@ΝΕΟ@02@0@"_s);
    bad("value with a blank", u"0456@ΝΕΟ@ 2@0@"_s);
    bad("empty value", u"0456@ΝΕΟ@@0@"_s);
    bad("flag 2", u"0456@ΝΕΟ@2@2@"_s);
    bad("flag in words", u"0456@ΝΕΟ@2@ΝΑΙ@"_s);
    // A bad record anywhere refuses the list, not only at its end.
    QTest::newRow("bad first record") << u"01@ΝΕΟ@2@0@"_s + TwoGames << Verdict::BadRecord << QStringList();
}

void TestCodeList::check()
{
    QFETCH(QString, text);
    QFETCH(Verdict, verdict);
    QFETCH(QStringList, codes);

    const CodeList::Checked checked = CodeList::check(text);
    QCOMPARE(checked.verdict, verdict);
    QStringList gotCodes;
    for (const QStringList &row : checked.rows) {
        QCOMPARE(row.size(), 4);
        gotCodes << row.first();
    }
    QCOMPARE(gotCodes, codes);
    // Both NoRecord and BadRecord must come with a detail.
    if (verdict != Verdict::Accepted)
        QVERIFY2(!checked.detail.isEmpty(), "the log is told why");
}

void TestCodeList::fieldsTakenAsTheyStand()
{
    // The blanks around the description must survive, and value and flag stay strings: nothing is
    // trimmed or converted on the way into the row.
    const CodeList::Checked checked = CodeList::check(u"0123@  ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ @20@1@"_s);
    QCOMPARE(checked.verdict, Verdict::Accepted);
    QCOMPARE(checked.rows, (QList<QStringList> { { u"0123"_s, u"  ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ "_s, u"20"_s, u"1"_s } }));
}

void TestCodeList::judge_data()
{
    QTest::addColumn<HttpReply>("reply");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<int>("rows");

    QTest::newRow("list") << replyOf(200, TwoGames) << Outcome::Ready << 2;
    // The body alone would pass as a good list, so this row fails if the status is not looked at
    // first.
    QTest::newRow("server error with a list in its body")
        << replyOf(500, TwoGames) << Outcome::ConnectionProblem << 0;
    QTest::newRow("not found") << replyOf(404, QString()) << Outcome::ConnectionProblem << 0;
    // A reply of 200 with no record counts as a connection problem; BadList is kept for content
    // that arrived but is wrong.
    QTest::newRow("success without a record") << replyOf(200, u"\r\n"_s) << Outcome::ConnectionProblem << 0;
    QTest::newRow("wrong record") << replyOf(200, TwoGames + u"0456@ΝΕΟ@2.5@0@"_s) << Outcome::BadList << 0;

    HttpReply noConnection;
    noConnection.error = u"Couldn't connect to server"_s;
    QTest::newRow("no connection") << noConnection << Outcome::ConnectionProblem << 0;

    // The text is empty because the bytes could not be decoded. Judged by the text alone it would
    // look like a reply without a record, so textError has to be considered before that.
    HttpReply unreadable = replyOf(200, QString());
    unreadable.body = "0123@\xff\xfe@2@0@";
    unreadable.textError = u"the bytes are not valid UTF-8"_s;
    QTest::newRow("text in no known character set") << unreadable << Outcome::BadList << 0;

    // A cancelled reply carries an error text too, so the cancelled flag must win over the error
    // or the user's cancel would be reported as a connection problem.
    HttpReply cancelled;
    cancelled.error = u"cancelled"_s;
    cancelled.cancelled = true;
    QTest::newRow("cancelled") << cancelled << Outcome::Cancelled << 0;
}

void TestCodeList::judge()
{
    QFETCH(HttpReply, reply);
    QFETCH(Outcome, outcome);
    QFETCH(int, rows);

    const CatalogueDownload::Result result = CatalogueDownload::judge(reply);
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.rows.size(), rows);
}

void TestCodeList::widensAnOldCatalogue()
{
    // A catalogue of an older version: three columns.
    Table catalogue(u"DATAGRID"_s);
    catalogue.reset({ u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΑΞΙΑ"_s }, 1);
    // Cells are addressed as column, row. Row 0 holds the headings, so this is the first catalogue
    // row.
    catalogue.setCell(0, 1, u"9999"_s);
    CodeList::replaceCatalogue(catalogue, CodeList::check(TwoGames).rows);

    QCOMPARE(catalogue.columnCount(), 4);
    // The headings and two records make three rows: the old 9999 row is replaced, not kept beside
    // the new ones.
    QCOMPARE(catalogue.rowCount(), 3);
    QCOMPARE(catalogue.cell(3, 0), u"ΣΑΚΟΥΛΕΣ"_s);
    QCOMPARE(catalogue.cell(0, 1), u"0123"_s);
    QCOMPARE(catalogue.cell(1, 2), u"ΑΣΤΡΟ 300"_s);
    QCOMPARE(catalogue.cell(3, 2), u"1"_s);
}

void TestCodeList::countStatus_data()
{
    QTest::addColumn<HttpReply>("reply");
    QTest::addColumn<QString>("status");

    const QString program = u" -- Κωδικοί Σκρατς στο πρόγραμμα: 7"_s;
    // The first letter is a Latin K.
    QTest::newRow("count") << replyOf(200, u"57"_s) << u"Kωδικοί Σκρατς στο Σέρβερ: 57"_s + program;
    QTest::newRow("count with a line break")
        << replyOf(200, u"57\r\n"_s) << u"Kωδικοί Σκρατς στο Σέρβερ: 57"_s + program;
    // The server's text must not reach the status bar: its number stays blank while the program's
    // own count is still shown.
    QTest::newRow("error status") << replyOf(404, u"Not Found"_s)
                                  << u"Kωδικοί Σκρατς στο Σέρβερ: "_s + program;
    HttpReply noConnection;
    noConnection.error = u"Connection refused"_s;
    QTest::newRow("no connection") << noConnection << u"Kωδικοί Σκρατς στο Σέρβερ: "_s + program;
}

void TestCodeList::countStatus()
{
    QFETCH(HttpReply, reply);
    QFETCH(QString, status);
    QCOMPARE(CodeList::countStatus(CatalogueDownload::serverCount(reply), 7), status);
}

QTEST_GUILESS_MAIN(TestCodeList)
#include "tst_codelist.moc"
