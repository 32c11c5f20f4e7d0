/*
 * Exports small sheets as CSV and XLSX and compares the result with what a spreadsheet user should
 * see. Most tests take one path: build a sheet, write it to a temporary folder, read it back
 * through readExport as JSON, and compare that with the expected text, number, date or time. The
 * CSV tests also compare the exact bytes. Others run the export under a Greek decimal comma, over
 * an existing file and on a read-only file system, where the old content has to survive. Tests
 * that use the shared folder write their own file names there, so they do not depend on the order
 * they run in.
 */
#include "ExportReader.h"
#include "TestSupport.h"
#include "Tmpfs.h"
#include "model/Table.h"
#include "store/FileError.h"
#include "store/TableExport.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <string>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using TableExport::CellType;

// Test columns store their values as QVariant, so the enum has to be known to Qt's meta-type
// system. The macro specialises a Qt template and therefore stands outside any namespace.
Q_DECLARE_METATYPE(TableExport::CellType)

class TestTableExport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first, then runs the slot of the same name once for
    // each row it added.
    void csvFields_data();
    void csvFields();
    void xlsxCells_data();
    void xlsxCells();
    void workbookKeepsRowsHeaderAndTitle();
    void workbookIsValidUnderAGreekNumericLocale_data();
    void workbookIsValidUnderAGreekNumericLocale();
    void blankRowsAreLeftOut();
    void writeReplacesTheFileWhole_data();
    void writeReplacesTheFileWhole();
    void readOnlyFolderKeepsItsFiles();

private:
    // One folder for the whole run, removed with the test object. Data rows of one test write to
    // the same name, so later rows also replace an existing file.
    QTemporaryDir m_dir;
};

namespace {

/// A sheet of one data row: the cell under test, then a plain last column.
TableExport::Sheet oneCell(CellType type, const QString &text)
{
    // The last column shows that the field under test ended where it should: an unquoted semicolon
    // or line break in the first cell would push Ω to another place.
    return { .title = u"ΔΟΚΙΜΗ"_s,
             .header = { u"ΣΤΗΛΗ"_s, u"ΤΕΛΟΣ"_s },
             .types = { type, CellType::Text },
             .rows = { { text, u"Ω"_s } } };
}

// toString gives an empty string for a JSON value that is not a string, so a number in the row
// would show up as an empty text and fail the comparison.
QStringList texts(const QJsonArray &row)
{
    QStringList result;
    for (const QJsonValue &v : row)
        result << v.toString();
    return result;
}

/// The C library's numbers in the Greek way (a decimal comma) for the whole process, as a
/// Greek system's environment sets them at start, until the end of the scope.
class GreekNumbers
{
public:
    // With a null name setlocale changes nothing and returns the current setting. The result is
    // copied into a std::string because a later setlocale call may overwrite the C library's own
    // buffer.
    GreekNumbers()
        : m_previous(std::setlocale(LC_NUMERIC, nullptr))
    {
        // Windows' C library names the locale its own way.
        for (const char *name : { "el_GR.UTF-8", "el-GR", "Greek_Greece.1253" }) {
            // An unknown name returns null and leaves the locale as it was, so the loop can go on
            // to the next one.
            if (std::setlocale(LC_NUMERIC, name)) {
                m_set = true;
                break;
            }
        }
    }
    // Runs on every way out of the scope, also when a failed QCOMPARE returns early from the test.
    // Otherwise the tests that follow would run with the Greek setting.
    ~GreekNumbers() { std::setlocale(LC_NUMERIC, m_previous.c_str()); }
    // A copy would restore the old locale when it is destroyed and so end the Greek setting while
    // the original is still in scope.
    GreekNumbers(const GreekNumbers &) = delete;
    GreekNumbers &operator=(const GreekNumbers &) = delete;

    bool isSet() const { return m_set; }
    /// One half as the C library's printf writes it on the calling thread.
    static QString half()
    {
        // Room for "0,5" and its terminator with plenty to spare; snprintf would cut a longer text
        // rather than write past the end.
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", 0.5);
        return QString::fromLatin1(text);
    }

private:
    std::string m_previous;
    bool m_set = false;
};

} // namespace

void TestTableExport::csvFields_data()
{
    QTest::addColumn<CellType>("type");
    QTest::addColumn<QString>("text");
    // The bytes expected between the start of the line and the separator, with any quotes around
    // them.
    QTest::addColumn<QByteArray>("field");

    QTest::newRow("Greek text") << CellType::Text << u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s << "ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_ba;
    QTest::newRow("semicolon") << CellType::Text << u"ΑΘΗΝΑ;ΠΕΙΡΑΙΑΣ"_s << "\"ΑΘΗΝΑ;ΠΕΙΡΑΙΑΣ\""_ba;
    // Inner quotes are doubled and the whole field is wrapped in one more pair. That is why it
    // ends in three: two for the quote after ΑΣΤΕΡΙ and one that closes the field.
    QTest::newRow("quotes") << CellType::Text << u"ΤΟ \"ΑΣΤΕΡΙ\""_s << "\"ΤΟ \"\"ΑΣΤΕΡΙ\"\"\""_ba;
    QTest::newRow("line feed") << CellType::Text << u"ΠΡΩΤΗ\nΔΕΥΤΕΡΗ"_s << "\"ΠΡΩΤΗ\nΔΕΥΤΕΡΗ\""_ba;
    QTest::newRow("CR LF") << CellType::Text << u"ΠΡΩΤΗ\r\nΔΕΥΤΕΡΗ"_s << "\"ΠΡΩΤΗ\r\nΔΕΥΤΕΡΗ\""_ba;
    QTest::newRow("all at once") << CellType::Text << u"Α;\"Β\"\nΓ"_s << "\"Α;\"\"Β\"\"\nΓ\""_ba;
    // In a Money column a decimal point becomes a comma and a comma stays, so both spellings give
    // 150,5.
    QTest::newRow("money with a point") << CellType::Money << u"150.5"_s << "150,5"_ba;
    QTest::newRow("money with a comma") << CellType::Money << u"150,5"_s << "150,5"_ba;
    QTest::newRow("money with four decimals") << CellType::Money << u"-0.1234"_s << "-0,1234"_ba;
    QTest::newRow("word in a money column") << CellType::Money << u"ΟΛΟΚΛΗΡΟ"_s << "ΟΛΟΚΛΗΡΟ"_ba;
    // The column type decides, not the look of the text: 1.5 in a Text column keeps its point.
    QTest::newRow("point in a text column") << CellType::Text << u"1.5"_s << "1.5"_ba;
    QTest::newRow("date as shown") << CellType::Date << u"7/3/2026"_s << "7/3/2026"_ba;
    // An empty cell gives no bytes at all, not a pair of quotes, so the data line begins with the
    // semicolon.
    QTest::newRow("empty") << CellType::Money << QString() << QByteArray();
}

void TestTableExport::csvFields()
{
    QFETCH(CellType, type);
    QFETCH(QString, text);
    QFETCH(QByteArray, field);

    const TableExport::Sheet sheet = oneCell(type, text);
    const QByteArray csv = TableExport::toCsv(sheet);
    // The whole output is fixed here: byte order mark, header line, data line, with CR LF after
    // the last line too. The field has to fit exactly between the line start and ";Ω".
    QCOMPARE(csv,
             "\xEF\xBB\xBF"
             "ΣΤΗΛΗ;ΤΕΛΟΣ\r\n"_ba
                 + field + ";Ω\r\n"_ba);

    // What a spreadsheet user's tools read back: the text as the table shows it, money with a
    // decimal comma.
    const QString path = m_dir.filePath(u"fields.csv"_s);
    TableExport::write(path, sheet, TableExport::Format::Csv);
    const QJsonObject read = readExport(u"csv"_s, path);
    QVERIFY(read.value(u"bom"_s).toBool());
    const QJsonArray rows = read.value(u"rows"_s).toArray();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(texts(rows.at(0).toArray()), (QStringList { u"ΣΤΗΛΗ"_s, u"ΤΕΛΟΣ"_s }));
    // The reader undoes the quoting, so quoted texts must come back as they went in. Just Money
    // changes: "150.5" is expected as "150,5", while a word without a point is left alone by the
    // replacement.
    QString expected = text;
    if (type == CellType::Money)
        expected.replace(u'.', u',');
    QCOMPARE(texts(rows.at(1).toArray()), (QStringList { expected, u"Ω"_s }));
}

void TestTableExport::xlsxCells_data()
{
    QTest::addColumn<CellType>("type");
    QTest::addColumn<QString>("text");
    // What the reader takes the cell for. The value column is text for every kind; numbers are
    // turned into doubles before they are compared.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");

    QTest::newRow("money with a comma") << CellType::Money << u"150,5"_s << u"number"_s << u"150.5"_s;
    QTest::newRow("money with a point") << CellType::Money << u"750.25"_s << u"number"_s << u"750.25"_s;
    QTest::newRow("negative money") << CellType::Money << u"-12"_s << u"number"_s << u"-12"_s;
    QTest::newRow("word in a money column") << CellType::Money << u"ΟΛΟΚΛΗΡΟ"_s << u"text"_s << u"ΟΛΟΚΛΗΡΟ"_s;
    QTest::newRow("count") << CellType::Count << u"12"_s << u"number"_s << u"12"_s;
    QTest::newRow("zero") << CellType::Count << u"0"_s << u"number"_s << u"0"_s;
    // As a number 0123456 would lose its leading zero, so it stays text even in a Count column. A
    // single 0 has nothing to lose and is a number.
    QTest::newRow("pack number in a count column")
        << CellType::Count << u"0123456"_s << u"text"_s << u"0123456"_s;
    QTest::newRow("word in a count column") << CellType::Count << u"ΠΩΛΗΣΗ"_s << u"text"_s << u"ΠΩΛΗΣΗ"_s;
    // The day comes first: 7/3/2026 is 7 March. The row below has 08/11, which must become 8
    // November and not 11 August.
    QTest::newRow("date d/m/yyyy") << CellType::Date << u"7/3/2026"_s << u"date"_s << u"2026-03-07"_s;
    QTest::newRow("date dd/mm/yyyy") << CellType::Date << u"08/11/2026"_s << u"date"_s << u"2026-11-08"_s;
    // February has no 31st, so the cell keeps the typed text instead of rolling over into March.
    QTest::newRow("no such date") << CellType::Date << u"31/2/2026"_s << u"text"_s << u"31/2/2026"_s;
    QTest::newRow("time") << CellType::Time << u"13:05:09"_s << u"time"_s << u"13:05:09"_s;
    QTest::newRow("early-morning time") << CellType::Time << u"23:59:59"_s << u"time"_s << u"23:59:59"_s;
    // Missing seconds count as zero and the hour is filled to two digits: 7:30 becomes 07:30:00.
    QTest::newRow("time without seconds") << CellType::Time << u"7:30"_s << u"time"_s << u"07:30:00"_s;
    // The history holds times in the system's long format, 12-hour on a Greek system.
    QTest::newRow("12-hour Greek morning")
        << CellType::Time << u"8:37:08 π.μ."_s << u"time"_s << u"08:37:08"_s;
    // An evening marker adds 12 to the hour: 9 + 12 = 21. The rows below expect the same for
    // capitals, for the marker without points and for PM.
    QTest::newRow("12-hour Greek evening")
        << CellType::Time << u"9:00:32 μ.μ."_s << u"time"_s << u"21:00:32"_s;
    QTest::newRow("12-hour Greek capitals")
        << CellType::Time << u"9:00:32 Μ.Μ."_s << u"time"_s << u"21:00:32"_s;
    QTest::newRow("12-hour Greek, no points")
        << CellType::Time << u"9:00:32 μμ"_s << u"time"_s << u"21:00:32"_s;
    // Twelve is the special hour. In the morning it means 0, and in the evening it stays 12, since
    // adding 12 would give 24.
    QTest::newRow("twelve past midnight")
        << CellType::Time << u"12:05:00 π.μ."_s << u"time"_s << u"00:05:00"_s;
    QTest::newRow("twelve past noon") << CellType::Time << u"12:05:00 μ.μ."_s << u"time"_s << u"12:05:00"_s;
    QTest::newRow("12-hour without seconds")
        << CellType::Time << u"9:00 μ.μ."_s << u"time"_s << u"21:00:00"_s;
    QTest::newRow("12-hour Latin") << CellType::Time << u"9:00:32 PM"_s << u"time"_s << u"21:00:32"_s;
    // With a marker the hour can be 12 at most, so 13:00:00 μ.μ. is no time and is kept as text,
    // marker included.
    QTest::newRow("13 in the 12-hour form")
        << CellType::Time << u"13:00:00 μ.μ."_s << u"text"_s << u"13:00:00 μ.μ."_s;
    QTest::newRow("unknown marker") << CellType::Time << u"9:00:32 ΒΡ"_s << u"text"_s << u"9:00:32 ΒΡ"_s;
    QTest::newRow("no such time") << CellType::Time << u"24:00:00"_s << u"text"_s << u"24:00:00"_s;
    QTest::newRow("Greek text") << CellType::Text << u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s << u"text"_s << u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s;
    QTest::newRow("game code") << CellType::Text << u"0123"_s << u"text"_s << u"0123"_s;
}

void TestTableExport::xlsxCells()
{
    QFETCH(CellType, type);
    QFETCH(QString, text);
    QFETCH(QString, kind);
    QFETCH(QString, value);

    const QString path = m_dir.filePath(u"cells.xlsx"_s);
    TableExport::write(path, oneCell(type, text), TableExport::Format::Xlsx);
    const QJsonObject read = readExport(u"xlsx"_s, path);
    // Row 0 is the header, so row 1 is the data row, and its cell 0 is the one under test.
    const QJsonObject cell = read.value(u"rows"_s).toArray().at(1).toArray().at(0).toObject();
    QCOMPARE(cell.value(u"kind"_s).toString(), kind);
    // Numbers are compared by value, because one number can be written in several ways.
    if (kind == u"number")
        QCOMPARE(cell.value(u"value"_s).toDouble(), value.toDouble());
    else
        QCOMPARE(cell.value(u"value"_s).toString(), value);
    // Dates and times carry a format that shows them as such.
    if (kind == u"date")
        QCOMPARE(cell.value(u"format"_s).toString(), u"dd/mm/yyyy"_s);
    if (kind == u"time")
        QCOMPARE(cell.value(u"format"_s).toString(), u"hh:mm:ss"_s);
}

void TestTableExport::workbookKeepsRowsHeaderAndTitle()
{
    // The first column runs 3, 1, 2 on purpose: an export that sorted its rows would show in the
    // comparison below.
    const TableExport::Sheet sheet {
        .title = u"ΙΣΤΟΡΙΚΟ ΠΩΛΗΣΕΩΝ"_s,
        .header = { u"Α.Α"_s, u"ΗΜΕΡΟΜΗΝΙΑ"_s, u"ΠΩΛΗΣΕΙΣ"_s },
        .types = { CellType::Count, CellType::Date, CellType::Money },
        .rows = { { u"3"_s, u"9/3/2026"_s, u"20"_s },
                  { u"1"_s, u""_s, u"300"_s },
                  { u"2"_s, u"8/3/2026"_s, u"0,5"_s } },
    };
    const QString path = m_dir.filePath(u"ΙΣΤΟΡΙΚΟ.xlsx"_s);
    TableExport::write(path, sheet, TableExport::Format::Xlsx);
    const QJsonObject read = readExport(u"xlsx"_s, path);
    QCOMPARE(read.value(u"sheets"_s).toInt(), 1);
    QCOMPARE(read.value(u"sheet"_s).toString(), u"ΙΣΤΟΡΙΚΟ ΠΩΛΗΣΕΩΝ"_s);
    // A freeze at A2 holds everything above that cell in place, which is the header in row 1.
    QCOMPARE(read.value(u"freeze"_s).toString(), u"A2"_s);
    QCOMPARE(read.value(u"bold"_s).toArray(), (QJsonArray { true, true, true }));
    const QJsonArray rows = read.value(u"rows"_s).toArray();
    // The header and three data rows.
    QCOMPARE(rows.size(), 4);
    QStringList header;
    for (const QJsonValue &cell : rows.at(0).toArray())
        header << cell.toObject().value(u"value"_s).toString();
    QCOMPARE(header, sheet.header);
    // The rows in the order given, an empty cell left empty.
    QList<double> numbers;
    for (int r = 1; r < rows.size(); ++r)
        numbers << rows.at(r).toArray().at(0).toObject().value(u"value"_s).toDouble();
    QCOMPARE(numbers, (QList<double> { 3, 1, 2 }));
    QCOMPARE(rows.at(2).toArray().at(1).toObject().value(u"kind"_s).toString(), u"empty"_s);
    // Row 3 is the third data row; its "0,5" has to arrive as the number 0.5.
    QCOMPARE(rows.at(3).toArray().at(2).toObject().value(u"value"_s).toDouble(), 0.5);
}

void TestTableExport::workbookIsValidUnderAGreekNumericLocale_data()
{
    // Some C libraries can set a locale for a single thread as well as for the process, so the
    // export is tried on both kinds of thread.
    QTest::addColumn<bool>("onWorker");
    QTest::newRow("on this thread") << false;
    QTest::newRow("on a worker thread") << true;
}

void TestTableExport::workbookIsValidUnderAGreekNumericLocale()
{
    QFETCH(bool, onWorker);
    // Column widths, page margins and cell values are numbers in the workbook's XML: with a
    // decimal comma in them a spreadsheet refuses the file.
    const TableExport::Sheet sheet {
        .title = u"ΙΣΤΟΡΙΚΟ ΠΩΛΗΣΕΩΝ"_s,
        .header = { u"ΧΡΗΜΑΤΑ ΑΝΟΙΧΤΑ"_s, u"ΩΡΑ"_s },
        .types = { CellType::Money, CellType::Time },
        .rows = { { u"1500,5"_s, u"21:00:32"_s } },
    };
    // Lives until the end of the function, so writing and reading back both happen with the comma
    // in force.
    GreekNumbers greek;
    QVERIFY2(greek.isSet(), "the locale el_GR.UTF-8 is not on this system (scripts/deps.sh test makes it)");
    // Proves that printf really writes a comma now. Without this check the test could pass without
    // having tried anything.
    QCOMPARE(GreekNumbers::half(), u"0,5"_s);

    const QString path = m_dir.filePath(u"greek.xlsx"_s);
    QString failure;
    // The exception is caught inside the function because one that left a std::thread's function
    // would end the whole program. Its detail is kept for the comparison below.
    const auto write = [&] {
        try {
            TableExport::write(path, sheet, TableExport::Format::Xlsx);
        } catch (const FileError &e) {
            failure = e.detail();
        }
    };
    if (onWorker)
        std::thread(write).join();
    else
        write();
    QCOMPARE(failure, QString());
    // The process keeps the numbers its environment asked for.
    QCOMPARE(GreekNumbers::half(), u"0,5"_s);

    const QJsonObject read = readExport(u"xlsx"_s, path);
    QCOMPARE(read.value(u"sheet"_s).toString(), u"ΙΣΤΟΡΙΚΟ ΠΩΛΗΣΕΩΝ"_s);
    const QJsonArray cells = read.value(u"rows"_s).toArray().at(1).toArray();
    QCOMPARE(cells.at(0).toObject().value(u"value"_s).toDouble(), 1500.5);
    QCOMPARE(cells.at(1).toObject().value(u"kind"_s).toString(), u"time"_s);
    QCOMPARE(cells.at(1).toObject().value(u"value"_s).toString(), u"21:00:32"_s);
}

void TestTableExport::blankRowsAreLeftOut()
{
    Table table(u"kleistagrid"_s);
    // Four data rows follow the header. Rows 2 and 4 stay blank and are dropped; row 1 is full and
    // row 3 has just its second cell, so two rows remain.
    table.reset({ u"Α.Α"_s, u"ΚΩΔΙΚΟΣ"_s }, 4);
    table.setCell(0, 1, u"1"_s);
    table.setCell(1, 1, u"0123"_s);
    table.setCell(1, 3, u"0456"_s); // no Α.Α, yet not blank
    const TableExport::Sheet sheet
        = TableExport::fromTable(table, u"ΚΛΕΙΣΤΑ"_s, { CellType::Count, CellType::Text });
    QCOMPARE(sheet.header, (QStringList { u"Α.Α"_s, u"ΚΩΔΙΚΟΣ"_s }));
    // A blank cell in a row that is kept still holds its place as an empty string, so the columns
    // do not shift.
    QCOMPARE(sheet.rows, (QList<QStringList> { { u"1"_s, u"0123"_s }, { QString(), u"0456"_s } }));
}

void TestTableExport::writeReplacesTheFileWhole_data()
{
    QTest::addColumn<TableExport::Format>("format");
    QTest::newRow("csv") << TableExport::Format::Csv;
    QTest::newRow("xlsx") << TableExport::Format::Xlsx;
}

void TestTableExport::writeReplacesTheFileWhole()
{
    QFETCH(TableExport::Format, format);
    // A folder of its own, because the listing below must show every file the export leaves
    // behind.
    QTemporaryDir folder;
    // The name has no suffix, so the format can come from the argument alone.
    const QString path = folder.filePath(u"export"_s);
    // Far longer than the export, so a write over the old bytes without cutting the file would
    // leave a tail of x.
    QVERIFY(writeFile(path, QByteArray(100000, 'x')));
    TableExport::write(path, oneCell(CellType::Text, u"ΝΕΟ"_s), format);
    // Only the export itself, in place of the old file: no temporary left beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), (QStringList { u"export"_s }));
    const QByteArray bytes = readFile(path);
    QVERIFY(bytes.size() < 100000);
    // The CSV starts with its byte order mark, and an XLSX file is a ZIP archive, which starts
    // with PK.
    QVERIFY(format == TableExport::Format::Csv ? bytes.startsWith("\xEF\xBB\xBF") : bytes.startsWith("PK"));
}

void TestTableExport::readOnlyFolderKeepsItsFiles()
{
    // A small file system of its own that can be made read-only. Where it cannot be mounted the
    // test is skipped, not failed.
    Tmpfs disk(1024 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.problem()));
    // The old file has to be written before the remount, which ends all writing.
    QVERIFY(writeFile(disk.path() + u"old.csv"_s, "ΠΑΛΙΟ"_ba));
    QVERIFY(disk.remountReadOnly());
    for (const auto format : { TableExport::Format::Csv, TableExport::Format::Xlsx }) {
        QVERIFY_THROWS_EXCEPTION(
            FileError,
            TableExport::write(disk.path() + u"old.csv"_s, oneCell(CellType::Text, u"ΝΕΟ"_s), format));
    }
    // Names and contents are both compared, so a half-written temporary file would fail the test
    // as much as a changed old.csv.
    QCOMPARE(filesIn(disk.path()), (QMap<QString, QByteArray> { { u"old.csv"_s, "ΠΑΛΙΟ"_ba } }));
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestTableExport)
#include "tst_tableexport.moc"
