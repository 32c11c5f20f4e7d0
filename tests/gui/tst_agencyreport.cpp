/*
 * Checks the agency's printed report from a table built in memory to text read back out of a PDF.
 * Tests fill the agency snapshot with hand-made rows and compare what AgencyReport builds from it.
 * The printing tests then send that report through QtLinePrinter to a temporary file and run
 * pdftotext on it, for its text or for the position of each word. The last test drives the same
 * path from the main window's button, through the modal preview, to the saved file.
 */
#include "HostTools.h"
#include "ProgramFixture.h"
#include "TableCaptions.h"
#include "agency/AgencyData.h"
#include "counting/StockComputation.h"
#include "counting/tables/OpenPacksTable.h"
#include "reports/AgencyReport.h"
#include "reports/ui/AgencyTab.h"
#include "seams/ui/QtLinePrinter.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

using namespace Qt::Literals::StringLiterals;

namespace {

/// Rows of the agency snapshot: Α.Α, code, description, pack, value, from, to, tickets, money.
void fillSnapshot(Table &snapshot, const QList<QStringList> &rows)
{
    // Row 0 is the header, so data row r goes to table row r + 1. At least one data row is kept
    // even when the list is empty: 42 rows give a row count of 43, none gives 2.
    snapshot.setRowCount(1 + std::max<qsizetype>(rows.size(), 1));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            snapshot.setCell(c, r + 1, rows[r][c]);
}

// A pack the report must recognise as closed: "from" is empty and the money is 300, here 150
// tickets at 2 euros. Neither sign is enough alone, as the open rows of titleAndClosedRows() show.
QStringList closedRow(const QString &number, const QString &pack)
{
    return { number, u"0200"_s, u"ΧΡΥΣΟ"_s, pack, u"2"_s, QString(), u"149"_s, u"150"_s, u"300"_s };
}

/// The text of @p path, laid out as on the page or, without @p layout, in reading order.
QString pdfText(const QString &path, bool layout = true)
{
    // With -layout the cells of one table row stay on one text line, which the row patterns rely
    // on. Without it the lines of a wrapped cell follow one another, which the search for a whole
    // description relies on. The final "-" sends the text to standard output.
    const QStringList options = layout ? QStringList { u"-layout"_s } : QStringList();
    return QString::fromUtf8(
        hostRun(u"pdftotext"_s, options + QStringList { hostPath(path), u"-"_s }, {}, {}, {}, 30000).output);
}

/// The first page of a PDF as pdftotext sees it: its width and its words, in points.
struct PdfPage
{
    double width = 0;
    QList<std::pair<QString, QRectF>> words;
};

PdfPage firstPage(const QString &path)
{
    // The -bbox option makes pdftotext write XHTML, with a page element holding one word element
    // per word and its corners as attributes. The -f and -l options limit it to page 1.
    QXmlStreamReader xml(hostRun(u"pdftotext"_s,
                                 { u"-bbox"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, hostPath(path), u"-"_s }, {},
                                 {}, {}, 30000)
                             .output);
    PdfPage page;
    // atEnd() also turns true on a parse error, so output that is no XML ends the loop and leaves
    // the words read so far, possibly none. The callers' checks then fail.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"page" && page.width == 0)
            page.width = xml.attributes().value(u"width"_s).toDouble();
        if (xml.isStartElement() && xml.name() == u"word") {
            // The attributes are taken before readElementText(), which moves the reader on to the
            // word's end tag.
            const QXmlStreamAttributes a = xml.attributes();
            const QPointF topLeft(a.value(u"xMin"_s).toDouble(), a.value(u"yMin"_s).toDouble());
            const QPointF bottomRight(a.value(u"xMax"_s).toDouble(), a.value(u"yMax"_s).toDouble());
            page.words.append({ xml.readElementText(), QRectF(topLeft, bottomRight) });
        }
    }
    return page;
}

} // namespace

class TestAgencyReport : public QObject
{
    Q_OBJECT

private slots:
    void titleAndClosedRows();
    void emptySnapshot();
    void orderForPrinting_data();
    void orderForPrinting();
    void printedToPdf();
    void printedWhole_data();
    void printedWhole();
    void previewAndSaveAsPdf_data();
    void previewAndSaveAsPdf();
};

// Covers how packs are told apart and counted: 30 closed rows, 11 open rows with an empty "from"
// but money 100, and one with money 300 but "from" filled. That makes 12 open and 30 closed, 42 in
// all.
void TestAgencyReport::titleAndClosedRows()
{
    AgencyData data;
    QList<QStringList> rows;
    // The pack number is the row number padded to seven digits, so row 1 has pack "0000001", which
    // the first report row is compared with.
    for (int i = 1; i <= 30; ++i)
        rows.append(closedRow(QString::number(i), u"%1"_s.arg(i, 7, 10, QChar(u'0'))));
    for (int i = 31; i <= 41; ++i)
        rows.append({ QString::number(i), u"0500"_s, u"ΑΣΤΕΡΙ"_s, u"0000100"_s, u"5"_s, QString(), u"019"_s,
                      u"20"_s, u"100"_s });
    // A full 1-euro pack counted open: "ΑΠΟ" filled, money 300. It stays an open pack.
    rows.append(
        { u"42"_s, u"0100"_s, u"ΜΙΚΡΟ"_s, u"0000200"_s, u"1"_s, u"000"_s, QString(), u"300"_s, u"300"_s });
    fillSnapshot(data.agencySnapshot, rows);
    // The title takes its amounts from these totals and only its counts from the rows: the open
    // rows here add up to 11 × 100 + 300 = 1400, yet the title must show 1520.
    const StockTotals totals { u"1520"_s, u"9000"_s, u"10520"_s, u"0"_s, false };

    const PrintedTable report = AgencyReport::build(data.agencySnapshot, totals, QDate(2026, 3, 7));
    QCOMPARE(report.title, u"12 ΑΝΟΙΧΤΑ:1520 -- 30 KΛΕΙΣΤΑ:9000  --42 ΣΥΝΟΛΟ:10520"_s);
    QCOMPARE(report.date, u"07/03/2026"_s);
    QCOMPARE(report.header, TableCaptions::openPacks);
    QCOMPARE(report.rows.size(), 42);
    // A closed pack loses its "to" and ticket cells in the report and shows ΚΛΕΙΣΤΟ in place of
    // its money.
    QCOMPARE(report.rows.first(),
             (QStringList { u"1"_s, u"0200"_s, u"ΧΡΥΣΟ"_s, u"0000001"_s, u"2"_s, QString(), QString(),
                            QString(), u"ΚΛΕΙΣΤΟ"_s }));
    QCOMPARE(report.rows.last().value(OpenPacksTable::MoneyLeft), u"300"_s);
    QCOMPARE(report.rows.last().value(OpenPacksTable::Tickets), u"300"_s);
    // The snapshot itself is not touched.
    QCOMPARE(data.agencySnapshot.cell(OpenPacksTable::MoneyLeft, 1), u"300"_s);
}

// The snapshot stays as AgencyData creates it. Its report still has one row, but that row must not
// be counted as a pack, open or closed.
void TestAgencyReport::emptySnapshot()
{
    AgencyData data;
    const PrintedTable report = AgencyReport::build(data.agencySnapshot, {}, QDate(2026, 3, 7));
    QCOMPARE(report.title, u"0 ΑΝΟΙΧΤΑ:0 -- 0 KΛΕΙΣΤΑ:0  --0 ΣΥΝΟΛΟ:0"_s);
    QCOMPARE(report.rows.size(), 1);
}

void TestAgencyReport::orderForPrinting_data()
{
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("ordered");
    // The first row decides: a list that starts with 1 keeps its order, even with 3 before 2,
    // while one that starts with another number is sorted by number.
    QTest::newRow("numbered from 1") << QStringList { u"1"_s, u"3"_s, u"2"_s }
                                     << QStringList { u"1"_s, u"3"_s, u"2"_s };
    QTest::newRow("not from 1") << QStringList { u"3"_s, u"1"_s, u"2"_s }
                                << QStringList { u"1"_s, u"2"_s, u"3"_s };
}

void TestAgencyReport::orderForPrinting()
{
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, ordered);
    AgencyData data;
    QList<QStringList> rows;
    for (const QString &n : numbers)
        rows.append(closedRow(n, n));
    fillSnapshot(data.agencySnapshot, rows);
    AgencyReport::orderForPrinting(data.agencySnapshot);
    QStringList after;
    // Reads exactly three rows, so each data set has to hold three numbers.
    for (int r = 1; r <= 3; ++r)
        after << data.agencySnapshot.cell(OpenPacksTable::Number, r);
    QCOMPARE(after, ordered);
}

void TestAgencyReport::printedToPdf()
{
    QTemporaryDir dir;
    AgencyData data;
    fillSnapshot(
        data.agencySnapshot,
        { closedRow(u"1"_s, u"0000001"_s),
          { u"2"_s, u"0500"_s, u"ΑΣΤΕΡΙ"_s, u"0000100"_s, u"5"_s, QString(), u"019"_s, u"20"_s, u"100"_s } });
    const PrintedTable report = AgencyReport::build(
        data.agencySnapshot, { u"100"_s, u"300"_s, u"400"_s, u"0"_s, false }, QDate(2026, 3, 7));
    const QString pdf = dir.filePath(u"report.pdf"_s);
    QVERIFY(QtLinePrinter(pdf).printTable(report));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(u"07/03/2026"_s), qPrintable(text));
    // Either spacing before "--2" is accepted, because pdftotext works out the spaces from
    // positions on the page and may give one where the title has two.
    QVERIFY(text.contains(u"1 ΑΝΟΙΧΤΑ:100 -- 1 KΛΕΙΣΤΑ:300 --2 ΣΥΝΟΛΟ:400"_s)
            || text.contains(u"1 ΑΝΟΙΧΤΑ:100 -- 1 KΛΕΙΣΤΑ:300  --2 ΣΥΝΟΛΟ:400"_s));
    QVERIFY(text.contains(u"ΚΛΕΙΣΤΟ"_s));
    QVERIFY(text.contains(u"ΑΣΤΕΡΙ"_s));
    QVERIFY(text.contains(u"ΠΕΡΙΓΡΑΦΗ"_s));
    // A printer that cannot make its output says so.
    QVERIFY(!QtLinePrinter(dir.filePath(u"missing/report.pdf"_s)).printTable(report));
}

void TestAgencyReport::printedWhole_data()
{
    QTest::addColumn<QString>("description");
    QTest::newRow("short") << u"ΑΣΤΕΡΙ"_s;
    // 60 characters: wider than the description's share of the page at the printing font.
    QTest::newRow("60 characters") << u"ΤΟ ΜΕΓΑΛΟ ΑΣΗΜΕΝΙΟ ΛΑΧΕΙΟ ΤΟΥ ΑΠΡΙΛΗ ΜΕ ΔΙΠΛΑ ΚΕΡΔΗ ΚΑΙ ΔΩΡΑ"_s;
    // Too long for one line at any legible size: it wraps within its cell.
    QTest::newRow("wider than the page")
        << u"ΤΟ ΜΕΓΑΛΟ ΑΣΗΜΕΝΙΟ ΛΑΧΕΙΟ ΤΗΣ ΑΝΟΙΞΗΣ ΜΕ ΔΙΠΛΑ ΚΕΡΔΗ ΚΑΙ ΔΩΡΑ ΣΕ ΚΑΘΕ ΔΕΥΤΕΡΟ ΔΕΛΤΙΟ ΓΙΑ ΟΛΟΥΣ "
           u"ΤΟΥΣ ΠΑΙΚΤΕΣ ΤΩΝ ΠΡΑΚΤΟΡΕΙΩΝ ΤΗΣ ΧΩΡΑΣ ΚΑΙ ΤΩΝ ΝΗΣΙΩΝ ΕΩΣ ΤΟ ΤΕΛΟΣ ΤΟΥ ΚΑΛΟΚΑΙΡΙΟΥ"_s;
}

// Prints one open row with the description under test above a closed row, then checks the PDF
// twice: as text, for cells cut short or out of order, and by word positions, for cells that
// overlap.
void TestAgencyReport::printedWhole()
{
    QFETCH(QString, description);
    QTemporaryDir dir;
    AgencyData data;
    fillSnapshot(
        data.agencySnapshot,
        { { u"1"_s, u"0500"_s, description, u"0001234"_s, u"5"_s, u"007"_s, u"019"_s, u"12"_s, u"60"_s },
          closedRow(u"2"_s, u"0000002"_s) });
    const StockTotals totals { u"60"_s, u"300"_s, u"360"_s, u"0"_s, false };
    const PrintedTable report = AgencyReport::build(data.agencySnapshot, totals, QDate(2026, 3, 7));
    const QString pdf = dir.filePath(u"report.pdf"_s);
    QVERIFY(QtLinePrinter(pdf).printTable(report));

    const QString text = pdfText(pdf);
    // An ellipsis would mean that a cell was shortened to fit.
    QVERIFY2(!text.contains(u'…'), qPrintable(text));
    // The header on one line, every caption whole, in order.
    const QRegularExpression header(u"Α\\.Α +ΚΩΔΙΚΟΣ +ΠΕΡΙΓΡΑΦΗ +ΠΑΚΕΤΟ +ΑΞΙΑ +ΑΠΟ +ΕΩΣ +ΤΕΜΑΧΙΑ +ΧΡΗΜΑΤΑ"_s);
    QVERIFY2(text.contains(header), qPrintable(text));
    // The row's other cells whole, in their columns, beside the description wrapped or not.
    QVERIFY2(text.contains(QRegularExpression(u"\\b1 +0500 "_s)), qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression(u" 0001234 +5 +007 +019 +12 +60\\n"_s)), qPrintable(text));
    // The closed row's empty cells leave no text, so its value is followed directly by ΚΛΕΙΣΤΟ.
    QVERIFY2(text.contains(QRegularExpression(u" 0000002 +2 +ΚΛΕΙΣΤΟ\\n"_s)), qPrintable(text));
    // The description whole: read in reading order, its lines follow one another.
    const QString reading = pdfText(pdf, false).simplified();
    QVERIFY2(reading.contains(description), qPrintable(reading));

    // On the page: the captions side by side within the page; the description's words left of
    // the pack number and above the next row.
    const PdfPage page = firstPage(pdf);
    // A word that is not found gives a null rectangle at 0,0. For the next row's pack number this
    // makes the position check below fail, since no description word ends above 0.
    const auto box = [&](const QString &wanted) {
        const auto found = std::find_if(page.words.cbegin(), page.words.cend(),
                                        [&](const auto &word) { return word.first == wanted; });
        return found == page.words.cend() ? QRectF() : found->second;
    };
    // A caption is a word of the header's line: the description may hold the same word ("ΕΩΣ"),
    // and pdftotext may list it first.
    const QRectF firstCaption = box(u"Α.Α"_s);
    const auto caption = [&](const QString &wanted) {
        // Words within one point of the top of "Α.Α" count as being on the header's line.
        const auto found = std::find_if(page.words.cbegin(), page.words.cend(), [&](const auto &word) {
            return word.first == wanted && qAbs(word.second.top() - firstCaption.top()) < 1;
        });
        return found == page.words.cend() ? QRectF() : found->second;
    };
    const QStringList captions { u"Α.Α"_s, u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΠΑΚΕΤΟ"_s, u"ΑΞΙΑ"_s,
                                 u"ΑΠΟ"_s, u"ΕΩΣ"_s,     u"ΤΕΜΑΧΙΑ"_s,   u"ΧΡΗΜΑΤΑ"_s };
    // The loop below cannot notice a missing first caption, as a null rectangle ends at 0, left of
    // everything. Any later caption that is missing fails as the right-hand one of its pair.
    QVERIFY(!firstCaption.isNull());
    for (int c = 0; c + 1 < captions.size(); ++c)
        QVERIFY2(caption(captions[c]).right() < caption(captions[c + 1]).left(), qPrintable(captions[c]));
    QVERIFY(caption(captions.last()).right() <= page.width);
    const QRectF packCaption = caption(u"ΠΑΚΕΤΟ"_s);
    const QRectF nextRow = box(u"0000002"_s);
    const QStringList descriptionWords = description.split(u' ');
    qsizetype placed = 0;
    // Words at or above the bottom of the header line are skipped, so the caption "ΕΩΣ" is not
    // taken for the description's own.
    for (const auto &[word, rect] : page.words) {
        if (!descriptionWords.contains(word) || rect.top() <= packCaption.bottom())
            continue;
        ++placed;
        QVERIFY2(rect.right() < packCaption.left() && rect.bottom() <= nextRow.top(), qPrintable(word));
    }
    // Repeated words count each time on both sides. The 60-character description must give 11
    // words; one lost or broken across two lines would make the count differ.
    QCOMPARE(placed, descriptionWords.size());
}

void TestAgencyReport::previewAndSaveAsPdf_data()
{
    QTest::addColumn<bool>("writable");
    QTest::newRow("saved") << true;
    QTest::newRow("folder missing") << false;
}

void TestAgencyReport::previewAndSaveAsPdf()
{
    QFETCH(bool, writable);
    TempFolders folders;
    Program p(folders);
    fillSnapshot(p.context.data.agencySnapshot, { closedRow(u"1"_s, u"0000001"_s) });
    QTemporaryDir dir;
    // The first name has no suffix, and the file is expected as "αναφορά.pdf", so saving has to
    // add it. The second lies in a folder that does not exist, so saving has to fail with one
    // error message.
    const QString pdf = writable ? dir.filePath(u"αναφορά"_s) : dir.filePath(u"missing/report.pdf"_s);
    auto *tab = child<AgencyTab>(p.window.get(), QString());
    tab->setPdfPathChooser([&] { return pdf; });

    bool previewed = false;
    // Queued before the click, because the click does not return while the modal preview is open;
    // the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // A failure here leaves only the lambda, not the test. The check of previewed after the
        // click is what then stops the test.
        QVERIFY(dialog);
        previewed = dialog->objectName() == u"printPreview";
        child<QAction>(dialog, u"savePdf"_s)->trigger();
        // The dialog must be closed whatever saving did, or click() would never return.
        if (dialog->isVisible())
            dialog->reject();
    });
    p.control<QPushButton>(u"Button21"_s)->click();
    QVERIFY(previewed);
    QCOMPARE(QFileInfo::exists(dir.filePath(u"αναφορά.pdf"_s)), writable);
    QCOMPARE(p.messenger.errors.size(), writable ? 0 : 1);
    if (writable)
        QVERIFY(pdfText(dir.filePath(u"αναφορά.pdf"_s)).contains(u"ΚΛΕΙΣΤΟ"_s));
}

QTEST_MAIN(TestAgencyReport)
#include "tst_agencyreport.moc"
