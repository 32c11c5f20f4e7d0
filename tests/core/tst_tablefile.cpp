/*
 * Checks the table file format in both directions: tables become bytes and come back the same, and
 * damaged bytes are refused without touching the table they were meant for. Helper functions build
 * tables of telling shapes, fill a target with unrelated content, and spoil a valid CBOR document
 * one place at a time. The bytes are also compared with those of a second writer,
 * StreamWriterTableFile, to hold the format still, even after changes to a table that was already
 * saved once. The older JSON form is still read, and devices that fail, take short writes or are
 * not open are tried as well.
 */
#include "StreamWriterTableFile.h"
#include "model/Table.h"
#include "store/TableFile.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborMap>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

/// A buffer that accepts at most @p chunk bytes per write call and fails once @p failAfter
/// bytes have been written (negative: never), like a full disk or a lost network share.
class FailDevice : public QBuffer
{
public:
    // A limit of 0 fails at the first write. A chunk of 0 sets no limit on the size of a single
    // write.
    FailDevice(qint64 failAfter, qint64 chunk)
        : m_failAfter(failAfter)
        , m_chunk(chunk)
    { }

protected:
    // QIODevice::write ends up here. The result may be less than asked for, and the caller has to
    // offer the rest again. With failAfter 10 and chunk 7, a long write takes 7 bytes, the next 3,
    // and the one after that returns -1.
    qint64 writeData(const char *data, qint64 length) override
    {
        if (m_failAfter >= 0 && m_written >= m_failAfter) {
            setErrorString(u"No space left on device"_s);
            return -1;
        }
        qint64 n = length;
        if (m_chunk > 0)
            n = qMin(n, m_chunk);
        // Cut to what is left, so that exactly m_failAfter bytes are accepted before the failure,
        // whatever sizes the caller writes in.
        if (m_failAfter >= 0)
            n = qMin(n, m_failAfter - m_written);
        // The accepted bytes really are stored, so a test can compare data() with the expected
        // file afterwards.
        n = QBuffer::writeData(data, n);
        m_written += n;
        return n;
    }

private:
    qint64 m_failAfter;
    qint64 m_chunk;
    qint64 m_written = 0;
};

// The table shapes that several tests share; makeShape builds them.
enum class Shape { Sample, HeaderOnly, NoRows, NoColumns, Large, LongTexts };

/// Greek captions and texts, empty cells, quotes, backslashes, control characters and a
/// character outside the basic plane, both kinds of colour.
void makeSample(Table &table)
{
    // Four data rows after the header make rows 0 to 4. The loop below fills rows 1 to 3, so row 4
    // stays blank and has just a colour.
    table.reset({ u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"Τ.ΜΕΤΡΗΣΗ"_s, u"A.Α"_s }, 4);
    const QStringList rows[] = {
        { u"1001"_s, u"Χρυσό Τριφύλλι"_s, u"150"_s, u"A.Α12"_s },
        { u"1002"_s, QString(), u"0"_s, QString() },
        { u"1003"_s, u"\"εισαγωγικά\" \\ και\nνέα γραμμή\t"_s, u"  "_s, u"🎟 €"_s },
    };
    // Table row 0 is the header, so rows[r] goes into table row r + 1. The setters take the column
    // first and then the row.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            table.setCell(c, r + 1, rows[r][c]);
    table.setCellColour(3, 1, u"#ffff00"_s);
    table.setCellColour(0, 3, Table::WindowColour);
    // Capital letters on purpose: the colour has to come back as it was given, not in lower case.
    // It also sits on the header row.
    table.setCellColour(2, 0, u"#FF8000"_s);
    table.setRowColour(2, Table::WindowColour);
    table.setRowColour(4, u"#00ff00"_s);
    table.setColumnWidth(1, 180);
    // A width of zero is a valid value and must not be taken for "not set" and replaced by the
    // default.
    table.setColumnWidth(3, 0);
    table.setRowHeight(0, 30);
    table.setRowHeight(3, 48);
}

void makeShape(Table &table, Shape shape)
{
    switch (shape) {
    case Shape::Sample:
        makeSample(table);
        break;
    case Shape::HeaderOnly:
        makeSample(table);
        // Leaves row 0, the header, alone.
        table.setRowCount(1);
        break;
    case Shape::NoRows:
        makeSample(table);
        // Takes away the header row too, so the list of cells is empty although the table had
        // captions.
        table.setRowCount(0);
        break;
    case Shape::NoColumns:
        // No captions means no columns, yet the four rows and their heights remain and have to be
        // saved.
        table.reset({}, 3);
        table.setRowHeight(2, 40);
        break;
    case Shape::LongTexts:
        // Rows of more characters than a 16-bit count reaches: one long cell, and short cells
        // after a long one.
        makeSample(table);
        // Seven characters 10'000 times make 70,000, more than the 65,535 a 16-bit count can hold.
        table.setCell(1, 2, u"Πακέτο "_s.repeated(10'000));
        // In row 3 no cell passes 65,535 characters alone, but two of 40,000 make 80,000 together,
        // and a short text comes after them.
        table.setCell(1, 3, u"α"_s.repeated(40'000));
        table.setCell(2, 3, u"β"_s.repeated(40'000));
        table.setCell(3, 3, u"τέλος"_s);
        break;
    case Shape::Large: {
        QStringList header;
        for (int c = 0; c < 9; ++c)
            header.append(u"ΣΤΗΛΗ %1"_s.arg(c));
        table.reset(header, 10'000);
        // The rows are filled in a copy of the content and set in one go, which avoids some 90,000
        // separate cell changes.
        Table::Content content = table.content();
        for (int r = 1; r < content.rows; ++r) {
            QStringList texts;
            for (int c = 0; c < 9; ++c)
                texts.append(c % 2 ? u"Πακέτο %1/%2"_s.arg(r).arg(c) : QString::number(r * 9 + c));
            content.texts[r] = texts;
        }
        table.setContent(content);
        // Steps of 97 spread the colours over rows and columns: row 1 colours column 1, row 98
        // column 8, row 195 column 6.
        for (int r = 1; r < content.rows; r += 97) {
            table.setCellColour(r % 9, r, u"#ffff00"_s);
            table.setRowColour(r, Table::WindowColour);
        }
        break;
    }
    }
}

/// A table with other content, to show that a failed read leaves it alone and that a good
/// one replaces everything.
void makeOther(Table &table)
{
    // Five columns and seven rows, more than the sample's four and five, all with colours.
    // Whatever a read failed to replace would be left standing at the edges.
    table.reset({ u"X"_s, u"Y"_s, u"Z"_s, u"W"_s, u"V"_s }, 6);
    for (int r = 0; r < table.rowCount(); ++r) {
        table.setRowColour(r, u"#010203"_s);
        table.setRowHeight(r, 77);
        for (int c = 0; c < table.columnCount(); ++c) {
            table.setCell(c, r, u"old %1,%2"_s.arg(c).arg(r));
            table.setCellColour(c, r, u"#040506"_s);
        }
    }
    table.setColumnWidth(4, 11);
}

// A failed QCOMPARE returns from this helper alone. The failure is recorded, but the calling test
// goes on with its next line.
void compareContent(const Table::Content &actual, const Table::Content &expected)
{
    QCOMPARE(actual.rows, expected.rows);
    QCOMPARE(actual.columns, expected.columns);
    QCOMPARE(actual.columnWidths, expected.columnWidths);
    QCOMPARE(actual.rowHeights, expected.rowHeights);
    QCOMPARE(actual.texts, expected.texts);
    QCOMPARE(actual.colours, expected.colours);
    QCOMPARE(actual.rowColours, expected.rowColours);
}

/// A file as the program writes it: the self-describe tag, then the document.
QByteArray toCbor(const QCborValue &document)
{
    return QCborValue(QCborKnownTags::Signature, document).toCbor();
}

// The reverse of toCbor. Bytes that do not start with a tag give an empty map, which callers can
// check for.
QCborMap documentOf(const QByteArray &bytes)
{
    return QCborValue::fromCbor(bytes).taggedValue().toMap();
}

/// The document with one container written without its length in front: the top-level map
/// when @p member is empty, else that member's list, or only its entry @p entry.
QByteArray withIndefiniteLength(const QCborMap &document, const QString &member = {}, int entry = -1)
{
    QByteArray bytes;
    QCborStreamWriter writer(&bytes);
    // Written by hand with the stream writer because a QCborMap or QCborArray puts its length in
    // front when it is saved.
    writer.append(QCborKnownTags::Signature);
    if (member.isEmpty())
        writer.startMap();
    else
        writer.startMap(quint64(document.size()));
    for (auto it = document.cbegin(); it != document.cend(); ++it) {
        it.key().toCbor(writer);
        // With an empty member no name matches, so all values are copied as they are and the map
        // alone lacks its length.
        if (it.key().toString() != member) {
            it.value().toCbor(writer);
            continue;
        }
        const QCborArray list = it.value().toArray();
        if (entry < 0)
            writer.startArray();
        else
            writer.startArray(quint64(list.size()));
        for (qsizetype i = 0; i < list.size(); ++i) {
            // An entry of -1 matches no index. The list itself then has no length in front, while
            // its entries keep theirs.
            if (i != entry) {
                list.at(i).toCbor(writer);
                continue;
            }
            // The chosen entry is opened without a count and its items are copied one by one, so
            // nothing but the length differs.
            writer.startArray();
            for (const QCborValue &item : list.at(i).toArray())
                item.toCbor(writer);
            writer.endArray();
        }
        // For a list opened without a count this writes the break byte that ends it; for a counted
        // one it writes nothing.
        writer.endArray();
    }
    writer.endMap();
    return bytes;
}

/// The document with @p member written a second time at the end (a map cannot hold that).
QByteArray withMemberTwice(const QCborMap &document, const QString &member)
{
    QByteArray bytes;
    QCborStreamWriter writer(&bytes);
    writer.append(QCborKnownTags::Signature);
    // The count includes the extra pair. The file is then well-formed CBOR, and the repeated name
    // is all a reader can object to.
    writer.startMap(quint64(document.size() + 1));
    for (auto it = document.cbegin(); it != document.cend(); ++it) {
        it.key().toCbor(writer);
        it.value().toCbor(writer);
    }
    writer.append(member);
    document.value(member).toCbor(writer);
    writer.endMap();
    return bytes;
}

/// A table file as the JSON version of the program wrote it (format version 1), members in
/// alphabetical order, with texts JSON had to escape.
const char versionOneFile[]
    = R"({"cellColours":[[1,3,"#ffff00"],[0,1,"window"]],)"
      R"("cells":[["ΚΩΔΙΚΟΣ","ΠΕΡΙΓΡΑΦΗ","ΠΑΚΕΤΟ","Τ.ΜΕΤΡΗΣΗ"],)"
      R"(["1001","Χρυσό \u0022Τριφύλλι\u0022","A.Α12","150"],["1002","a\\b\nc","","\u20ac"]],)"
      R"("columnWidths":[64,180,0,90],"columns":4,"format":"velkaro-table",)"
      R"("rowColours":[[2,"window"]],"rowHeights":[30,24,24],"rows":3,"version":1})";

} // namespace

using TableMaker = std::function<void(Table &)>;

// Both types are used as test columns. The macros specialise a Qt template at global scope, so
// they stand after the unnamed namespace.
Q_DECLARE_METATYPE(Shape)
Q_DECLARE_METATYPE(TableMaker)

class TestTableFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void keepsSingleCellsApart();
    void oddTableStillReadable();
    void sameBytesAsStreamWriter_data();
    void sameBytesAsStreamWriter();
    void changesAfterASaveReachTheNextOne_data();
    void changesAfterASaveReachTheNextOne();
    void truncatedAtEveryByteIsRejected();
    void rejectsMalformed_data();
    void rejectsMalformed();
    void acceptsOptionalAndUnknownMembers();
    void startsWithFormatAndVersion();
    void readsVersionOneJson();
    void writeFailure_data();
    void writeFailure();
    void writesInShortChunks();
    void closedDevices();
};

void TestTableFile::roundTrip_data()
{
    // The shape is stored rather than a finished table, so a table is built when its row runs.
    QTest::addColumn<Shape>("shape");

    QTest::newRow("sample") << Shape::Sample;
    QTest::newRow("header only") << Shape::HeaderOnly;
    QTest::newRow("no rows") << Shape::NoRows;
    QTest::newRow("no columns") << Shape::NoColumns;
    QTest::newRow("10000 x 9") << Shape::Large;
    QTest::newRow("rows over 65535 characters") << Shape::LongTexts;
}

void TestTableFile::roundTrip()
{
    QFETCH(Shape, shape);

    Table source(u"kleistagrid"_s);
    makeShape(source, shape);
    QBuffer file;
    QVERIFY(file.open(QIODevice::WriteOnly));
    QString error;
    QVERIFY2(TableFile::write(source, &file, &error), qPrintable(error));
    file.close();
    // Writing to a device and asking for the bytes must give the same file.
    QCOMPARE(file.data(), TableFile::toBytes(source));

    // The target starts full of other content, so the comparison also shows that a read clears
    // what was there.
    Table target(u"kleistagrid"_s);
    makeOther(target);
    // Opening the buffer again starts at its first byte, so the read sees the whole file.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(TableFile::read(target, &file, &error), qPrintable(error));
    compareContent(target.content(), source.content());

    // Written again, the file is byte for byte the same (nothing drifts between saves).
    QCOMPARE(TableFile::toBytes(target), file.data());
}

// Looks at cells through the getters one at a time. A mix-up of row and column, or of header and
// data, then shows at a known place and not as two unequal lists.
void TestTableFile::keepsSingleCellsApart()
{
    Table source(u"t"_s);
    makeSample(source);
    Table target(u"t"_s);
    makeOther(target);
    QString error;
    QVERIFY2(TableFile::fromBytes(target, TableFile::toBytes(source), &error), qPrintable(error));

    QCOMPARE(target.cell(1, 1), u"Χρυσό Τριφύλλι"_s);
    QCOMPARE(target.cell(3, 0), u"A.Α"_s);
    QCOMPARE(target.cell(1, 3), u"\"εισαγωγικά\" \\ και\nνέα γραμμή\t"_s);
    QCOMPARE(target.cell(2, 3), u"  "_s);
    QCOMPARE(target.cell(3, 3), u"🎟 €"_s);
    QCOMPARE(target.cell(1, 2), QString());
    // Row 4 was never filled; its blank cells have to come back empty and not with the "old" texts
    // of the target.
    QCOMPARE(target.cell(0, 4), QString());
    QCOMPARE(target.cellColour(3, 1), u"#ffff00"_s);
    QCOMPARE(target.cellColour(2, 0), u"#FF8000"_s);
    QCOMPARE(target.cellColour(0, 3), Table::WindowColour);
    // The target had a colour on this cell before the read. No colour in the file means none
    // afterwards.
    QCOMPARE(target.cellColour(2, 1), QString());
    QCOMPARE(target.cellColour(3, 3), QString());
    QCOMPARE(target.rowColour(2), Table::WindowColour);
    QCOMPARE(target.rowColour(4), u"#00ff00"_s);
    QCOMPARE(target.rowColour(1), QString());
    QCOMPARE(target.columnWidth(1), 180);
    QCOMPARE(target.columnWidth(3), 0);
    // Column 0 was not given a width by the sample, so the default must be stored and read back,
    // replacing what the target had.
    QCOMPARE(target.columnWidth(0), Table::DefaultColumnWidth);
    QCOMPARE(target.rowHeight(3), 48);
    QCOMPARE(target.rowHeight(1), Table::DefaultRowHeight);
}

void TestTableFile::oddTableStillReadable()
{
    // Whatever the table holds, a saved file must load again; otherwise the next start loses it.
    Table source(u"t"_s);
    source.reset({ u"A"_s, u"B"_s }, 2);
    // A negative size would be refused on reading, so it has to be brought into range on the way
    // out; the checks below expect 0.
    source.setColumnWidth(0, -5);
    // The reader refuses sizes above TableFile::MaxExtent. The check below asks just for a
    // positive width, whatever limit the writer applies.
    source.setColumnWidth(1, std::numeric_limits<int>::max());
    source.setRowHeight(1, -1);
    source.setCellColour(1, 2, u"red"_s);
    source.setCellColour(0, 2, u"#ff0000"_s);
    source.setCellColour(0, 2, QString()); // a row whose colours were all cleared again
    source.setCell(0, 1, u"ab"_s + QChar(0xd800)); // half a surrogate pair, as a cut paste leaves it

    Table target(u"t"_s);
    QString error;
    QVERIFY2(TableFile::fromBytes(target, TableFile::toBytes(source), &error), qPrintable(error));
    // The header and two data rows.
    QCOMPARE(target.rowCount(), 3);
    QCOMPARE(target.columnWidth(0), 0);
    QVERIFY(target.columnWidth(1) > 0);
    QCOMPARE(target.rowHeight(1), 0);
    QCOMPARE(target.cellColour(1, 2), u"red"_s);
    QCOMPARE(target.cellColour(0, 2), QString());
    // UTF-8 cannot hold half a surrogate pair, so the replacement character U+FFFD is stored in
    // its place and the two letters before it survive.
    QCOMPARE(target.cell(0, 1), u"ab\ufffd"_s);
}

void TestTableFile::sameBytesAsStreamWriter_data()
{
    // The column holds functions that run later, in the test itself. They must own copies of
    // whatever they need, since the local variables of this function are gone by then.
    QTest::addColumn<TableMaker>("make");

    // Files already on disk and at other installations were written by Qt's CBOR stream writer;
    // the writer that replaced it must give the same bytes, head lengths at every size included.
    for (const auto &[name, shape] : { std::pair { "sample", Shape::Sample },
                                       { "header only", Shape::HeaderOnly },
                                       { "no rows", Shape::NoRows },
                                       { "no columns", Shape::NoColumns },
                                       { "10000 x 9", Shape::Large },
                                       { "rows over 65535 characters", Shape::LongTexts } })
        QTest::newRow(name) << TableMaker([shape = shape](Table &table) { makeShape(table, shape); });

    QTest::newRow("odd sizes and cleared colours") << TableMaker([](Table &table) {
        table.reset({ u"A"_s, u"B"_s }, 2);
        table.setColumnWidth(0, -5);
        table.setColumnWidth(1, std::numeric_limits<int>::max());
        table.setRowHeight(1, -1);
        table.setCellColour(1, 2, u"red"_s);
        // Set and cleared again, so that a row which once had a colour is written like one that
        // never had any.
        table.setCellColour(0, 1, u"#ff0000"_s);
        table.setCellColour(0, 1, QString());
    });

    // Text lengths on both sides of each head size: 23/24, 255/256, 65535/65536 bytes.
    const auto textsOfLengths = [](QChar letter, std::initializer_list<int> lengths) {
        // The lengths are copied into a QList because an initializer_list just points at an array
        // that ends with the call, while the function is run much later.
        return TableMaker([letter, lengths = QList<int>(lengths)](Table &table) {
            // One column for each length, all in a single data row.
            table.reset(QStringList(lengths.size(), u"X"_s), 1);
            for (int c = 0; c < lengths.size(); ++c)
                table.setCell(c, 1, QString(lengths[c], letter));
        });
    };
    QTest::newRow("ASCII texts at head sizes")
        << textsOfLengths(u'7', { 0, 1, 23, 24, 255, 256, 65535, 65536 });
    // Two UTF-8 bytes per letter; 9 letters fit a one-byte head though 27 bytes might not.
    QTest::newRow("Greek texts at head sizes")
        << textsOfLengths(u'Ω', { 1, 9, 11, 12, 85, 127, 128, 21845, 32767, 32768 });
    // Three bytes a letter: 7 and 8 letters make 21 and 24 bytes, 85 and 86 make 255 and 258,
    // 21845 and 21846 make 65535 and 65538. Each pair lies on the two sides of a head size.
    QTest::newRow("three-byte letters at head sizes") << textsOfLengths(u'€', { 7, 8, 85, 86, 21845, 21846 });

    QTest::newRow("mixed and broken texts") << TableMaker([](Table &table) {
        // The two halves of the ticket sign 🎟, used below both as a pair and apart.
        const QChar high(0xd83c);
        const QChar low(0xdf9f);
        // Covers plain letters before and after Greek ones, a half at the end, at the start, on
        // both sides of a letter, and in the wrong order. In high, high, low the first half is
        // broken and the other two form a valid pair. One text has a zero character inside, which
        // must not end it.
        const QStringList texts {
            u"1001 Χρυσό Τριφύλλι"_s,
            u"Τριφύλλι 1001"_s,
            u"🎟 €"_s,
            QString(u"ab"_s + high),
            QString(low + u"x"_s),
            QString(high + u"a"_s + low),
            QString(high) + high + low,
            QString(low) + high,
            QString(u"\0\x7f\x80"_s),
            u"ﻼ﷽"_s,
        };
        table.reset(QStringList(texts.size(), QString()), 1);
        for (int c = 0; c < texts.size(); ++c)
            table.setCell(c, 1, texts[c]);
        table.setCellColour(0, 1, u"κόκκινο"_s);
        // Colours are texts too, so a broken half has to be treated there as it is in a cell.
        table.setRowColour(1, QString(high));
    });

    QTest::newRow("sizes and counts at head sizes") << TableMaker([](Table &table) {
        table.reset({ u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s, u"H"_s }, 299);
        // Sizes are stored as integers, whose heads grow at 24, 256 and 65536. The list has values
        // on both sides of those steps.
        const int sizes[] = { 23, 24, 255, 256, 65535, 65536, 100'000, 100'001 };
        for (int c = 0; c < 8; ++c) {
            table.setColumnWidth(c, sizes[c]);
            // Heights take the sizes in reverse, so a file with widths and heights exchanged would
            // differ.
            table.setRowHeight(c, sizes[7 - c]);
        }
        // 300 row colours need a two-byte count. Every eleventh row from 0 to 297 gets a cell
        // colour, which makes 28 entries and a one-byte count.
        for (int r = 0; r < 300; ++r) {
            table.setRowColour(r, r % 2 ? Table::WindowColour : u"#00ff00"_s);
            if (r % 11 == 0)
                table.setCellColour(r % 8, r, u"#ffff00"_s);
        }
    });
    // 69'999 data rows and the header make 70,000, past the two-byte limit for a count. The
    // coloured rows 65530 to 65539 take the row numbers across the same step at 65536.
    QTest::newRow("70000 rows") << TableMaker([](Table &table) {
        table.reset({ u"ΚΩΔΙΚΟΣ"_s }, 69'999);
        for (int r = 65'530; r < 65'540; ++r) {
            table.setCell(0, r, QString::number(r));
            table.setCellColour(0, r, u"#ffff00"_s);
            table.setRowColour(r, Table::WindowColour);
        }
    });
    // One column over the limit: both writers have to return no bytes, which the last check of the
    // test looks for.
    QTest::newRow("too many columns, no file")
        << TableMaker([](Table &table) { table.reset(QStringList(TableFile::MaxColumns + 1, u"X"_s), 1); });
}

void TestTableFile::changesAfterASaveReachTheNextOne_data()
{
    // The functions get the sample table after it has been saved once, so they start with rows
    // whose encoding is remembered.
    QTest::addColumn<TableMaker>("change");
    QTest::newRow("a cell") << TableMaker([](Table &t) { t.setCell(1, 2, u"Νέα περιγραφή"_s); });
    // Row 0 holds the captions and is stored like the other rows, so it must be encoded anew as
    // well.
    QTest::newRow("a header caption") << TableMaker([](Table &t) { t.setCell(0, 0, u"ΚΩΔ"_s); });
    QTest::newRow("a column added") << TableMaker([](Table &t) { t.appendColumn(); });
    QTest::newRow("a column taken away") << TableMaker([](Table &t) { t.setColumnCount(2); });
    QTest::newRow("a row added") << TableMaker([](Table &t) {
        t.appendRow();
        t.setCell(0, t.rowCount() - 1, u"1004"_s);
    });
    QTest::newRow("a row removed") << TableMaker([](Table &t) { t.removeRow(1); });
    // Sorting moves rows without changing their texts. A remembered encoding has to move with its
    // row or be dropped.
    QTest::newRow("rows sorted") << TableMaker([](Table &t) { t.sortByColumn(2); });
    QTest::newRow("rows cleared") << TableMaker([](Table &t) { t.clearData(); });
    // The new content is smaller than the sample in both directions, so nothing remembered for the
    // old rows may be used for it.
    QTest::newRow("new content") << TableMaker([](Table &t) {
        Table other(u"o"_s);
        other.reset({ u"Α"_s, u"Β"_s }, 1);
        other.setCell(0, 1, u"ένα"_s);
        t.setContent(other.content());
    });
    QTest::newRow("reset") << TableMaker([](Table &t) { t.reset({ u"Α"_s }, 2); });
    // A rebuilt table keeps the encoding of the rows found where they were; every row must
    // come out right wherever it lands.
    QTest::newRow("rows rebuilt in another order") << TableMaker([](Table &t) {
        // Rows 4, 3, 2, 1: none of them stays where it was.
        QList<QStringList> rows;
        for (int r = t.rowCount() - 1; r >= 1; --r)
            rows << t.rowTexts(r);
        t.replaceDataRows(rows);
    });
    QTest::newRow("rows rebuilt, one changed, one twice, one new") << TableMaker([](Table &t) {
        // Row 1 comes twice, row 2 is changed and moves to third place, and the new last row has
        // two texts for four columns.
        QList<QStringList> rows { t.rowTexts(1), t.rowTexts(1), t.rowTexts(2) };
        rows[2][1] = u"Άλλη"_s;
        rows << QStringList { u"9999"_s, u"Καινούργιο"_s };
        t.replaceDataRows(rows);
    });
    QTest::newRow("rows rebuilt, one gone in the middle") << TableMaker([](Table &t) {
        QList<QStringList> rows;
        for (int r = 1; r < t.rowCount(); ++r) {
            // Without row 2 the rows 3 and 4 each move up by one.
            if (r != 2)
                rows << t.rowTexts(r);
        }
        t.replaceDataRows(rows);
    });
    QTest::newRow("rows rebuilt, one new in the middle, the next changed") << TableMaker([](Table &t) {
        QList<QStringList> rows;
        for (int r = 1; r < t.rowCount(); ++r) {
            rows << t.rowTexts(r);
            if (r == 1)
                rows << QStringList { u"5555"_s, u"Νέο"_s };
            // At this point the last row in the list is row 2 itself, since the new row was added
            // right after row 1. The new order is 1, 5555, the changed row 2, 3, 4.
            if (r == 2)
                rows.last()[0] = u"7777"_s;
        }
        t.replaceDataRows(rows);
    });
    QTest::newRow("rows rebuilt with more and fewer columns") << TableMaker([](Table &t) {
        // Five texts for four columns, then a row cut to its first text, then one of the right
        // length.
        QStringList longer = t.rowTexts(1);
        longer << u"πέρα από τις στήλες"_s;
        t.replaceDataRows({ longer, t.rowTexts(2).mid(0, 1), t.rowTexts(3) });
    });
    // Renumbering keeps the encoding of the rest of each row; only the numbers are new.
    QTest::newRow("a row removed, the rows below renumbered") << TableMaker([](Table &t) {
        // The old rows 2 to 4 become 1 to 3, and each gets its new position as its number in
        // column 0.
        t.removeRow(1);
        for (int r = 1; r < t.rowCount(); ++r)
            t.setNumber(0, r, r);
    });
    // The second change hits the same row in another column. The result needs both new texts, not
    // the number alone.
    QTest::newRow("a number changed, then another cell of its row") << TableMaker([](Table &t) {
        t.setCell(0, 2, u"42"_s);
        t.setCell(1, 2, u"Άλλη περιγραφή"_s);
    });
    QTest::newRow("a number changed twice") << TableMaker([](Table &t) {
        t.setCell(0, 1, u"8"_s);
        // The long text needs a longer head than "8" does, so the bytes of the rest of the row
        // move twice.
        t.setCell(0, 1, u"ένα πολύ μεγαλύτερο κείμενο από πριν στη στήλη του αριθμού"_s);
    });
    QTest::newRow("renumbered, saved, renumbered again, a cell changed") << TableMaker([](Table &t) {
        t.setNumber(0, 1, 100);
        // The result is thrown away: the call is there so that the encoding with the number 100
        // becomes the remembered one before the next change.
        TableFile::toBytes(t);
        t.setNumber(0, 1, 5);
        t.setNumber(0, 2, 6);
        TableFile::toBytes(t);
        t.setCell(1, 1, u"νέα"_s);
    });
    QTest::newRow("a number changed, then rows rebuilt") << TableMaker([](Table &t) {
        t.setCell(0, 1, u"77"_s);
        // The rows are read after the change, so row 1 already has 77 in it. A rebuild that
        // compared them with the encoding from before the change would go wrong.
        QList<QStringList> rows;
        for (int r = 1; r < t.rowCount(); ++r)
            rows << t.rowTexts(r);
        t.replaceDataRows(rows);
    });
    QTest::newRow("a number changed, then sorted") << TableMaker([](Table &t) {
        // Row 3 had 1003 in this column; with "0" it can sort to another place, so a changed row
        // and a move come together.
        t.setCell(0, 3, u"0"_s);
        t.sortByColumn(0);
    });
    QTest::newRow("rebuilt, then a cell changed") << TableMaker([](Table &t) {
        // After the rebuild the old row 2 stands in row 1, and that is the row whose cell changes
        // next.
        t.replaceDataRows({ t.rowTexts(2), t.rowTexts(1) });
        t.setCell(1, 1, u"Αλλαγή"_s);
    });
}

void TestTableFile::changesAfterASaveReachTheNextOne()
{
    // A save remembers how each row was encoded; whatever changes afterwards must be encoded
    // anew, never written as it was.
    QFETCH(TableMaker, change);
    Table table(u"t"_s);
    makeSample(table);
    // Called for what it leaves behind, the remembered encoding of the rows. Without it the test
    // would compare two first saves.
    TableFile::toBytes(table);
    change(table);
    // A table that was never saved has nothing to reuse, so its bytes are the ones encoded from
    // the texts as they are now.
    Table fresh(u"t"_s);
    fresh.setContent(table.content());
    QCOMPARE(TableFile::toBytes(table), TableFile::toBytes(fresh));
    // The second writer remembers nothing from TableFile, so this also catches an error that both
    // TableFile results share.
    QCOMPARE(TableFile::toBytes(table), StreamWriterTableFile::toBytes(table));
}

void TestTableFile::sameBytesAsStreamWriter()
{
    QFETCH(TableMaker, make);

    Table table(u"t"_s);
    make(table);
    const QByteArray expected = StreamWriterTableFile::toBytes(table);
    const QByteArray actual = TableFile::toBytes(table);
    // Files here can be very large, so the message gives the first differing byte and eight bytes
    // from there on. Where one file is the beginning of the other, that place is the length of the
    // shorter.
    if (actual != expected) {
        qsizetype at = 0;
        while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
            ++at;
        QFAIL(qPrintable(
            u"%1 bytes instead of %2, first difference at byte %3: %4 instead of %5"_s.arg(actual.size())
                .arg(expected.size())
                .arg(at)
                .arg(QString::fromLatin1(actual.mid(at, 8).toHex()),
                     QString::fromLatin1(expected.mid(at, 8).toHex()))));
    }
    // Two empty results would count as equal. This allows them just for a table with too many
    // columns and demands bytes for the rest.
    QCOMPARE(actual.isEmpty(), table.columnCount() > TableFile::MaxColumns);
}

void TestTableFile::truncatedAtEveryByteIsRejected()
{
    Table source(u"t"_s);
    makeSample(source);
    const QByteArray bytes = TableFile::toBytes(source);
    // Makes sure there is a file to cut, since the loop below would pass without a single round on
    // an empty one.
    QVERIFY(bytes.size() > 100);

    Table target(u"t"_s);
    makeOther(target);
    const Table::Content before = target.content();
    // A reader that changed the table and then put it back would leave equal content but send
    // signals. The spies make sure that a refused file does not even do that.
    QSignalSpy resets(&target, &Table::aboutToReset);
    QSignalSpy cells(&target, &Table::cellChanged);

    // Lengths run from 0 to one byte less than the whole file, so even a missing last byte has to
    // be noticed.
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        // New in each round, so a message from an earlier cut cannot stand in for a missing one.
        QString error;
        if (TableFile::fromBytes(target, bytes.left(length), &error))
            QFAIL(
                qPrintable(u"a file cut after %1 of %2 bytes was accepted"_s.arg(length).arg(bytes.size())));
        if (error.isEmpty())
            QFAIL(qPrintable(u"no error for a file cut after %1 bytes"_s.arg(length)));
    }
    QCOMPARE(resets.count(), 0);
    QCOMPARE(cells.count(), 0);
    compareContent(target.content(), before);

    // The same through a device.
    QBuffer cut;
    cut.setData(bytes.left(bytes.size() / 2));
    QVERIFY(cut.open(QIODevice::ReadOnly));
    QString error;
    QVERIFY(!TableFile::read(target, &cut, &error));
    QVERIFY(!error.isEmpty());
    compareContent(target.content(), before);

    // The same target then takes the whole file, which shows that the refused reads left nothing
    // behind in it.
    QVERIFY2(TableFile::fromBytes(target, bytes, &error), qPrintable(error));
    compareContent(target.content(), source.content());
}

void TestTableFile::rejectsMalformed_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("errorPart"); // empty: any error will do

    // A valid 3 x 2 table to spoil one member at a time.
    Table sample(u"t"_s);
    // The header and two data rows give the three rows; the two captions give the columns.
    sample.reset({ u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s }, 2);
    sample.setCell(0, 1, u"1001"_s);
    sample.setCell(1, 1, u"Q"_s);
    sample.setCellColour(1, 1, u"#ffff00"_s);
    sample.setRowColour(2, Table::WindowColour);
    const QByteArray validBytes = TableFile::toBytes(sample);
    const QCborMap valid = documentOf(validBytes);
    // Stops here if the document could not be read back, because every spoilt version below is
    // built from it.
    QVERIFY(!valid.isEmpty());
    // Rebuilt untouched, the document is the file itself: every row below differs from a
    // valid file only by what it spoils.
    QCOMPARE(toCbor(valid), validBytes);

    // Works on a copy, so the valid document stays as it is for the next row. Inserting an
    // existing name replaces its value and keeps its place in the map.
    const auto with = [&](const QString &key, const QCborValue &value) {
        QCborMap document = valid;
        document.insert(key, value);
        return toCbor(document);
    };
    const auto without = [&](const QString &key) {
        QCborMap document = valid;
        document.remove(key);
        return toCbor(document);
    };
    const QCborArray cells = valid.value(u"cells"_s).toArray();
    // The lists are values, not references into the document. The change therefore goes back up
    // step by step: the cell into its row, the row into the list, the list into the document.
    const auto withCell = [&](int row, int column, const QCborValue &value) {
        QCborArray rows = cells;
        QCborArray cellsOfRow = rows.at(row).toArray();
        cellsOfRow[column] = value;
        rows[row] = cellsOfRow;
        return with(u"cells"_s, rows);
    };
    const auto withRow = [&](int row, const QCborValue &value) {
        QCborArray rows = cells;
        rows[row] = value;
        return with(u"cells"_s, rows);
    };
    // The one-letter text "Q" of cell (1, 1), for changes below the level of values.
    const QByteArray textQ("\x61Q");
    // patched replaces every match, so the pattern must occur once; otherwise a row would spoil
    // more than the one cell.
    QCOMPARE(validBytes.count(textQ), 1);
    const auto patched = [&](const QByteArray &from, const QByteArray &to) {
        QByteArray bytes = validBytes;
        return bytes.replace(from, to);
    };

    QTest::newRow("empty file") << QByteArray() << u"empty"_s;
    QTest::newRow("blank file") << QByteArray(" \r\n") << u"empty"_s;
    QTest::newRow("not CBOR") << QByteArray("ΚΩΔΙΚΟΣ;ΠΕΡΙΓΡΑΦΗ\r\n1001;Q\r\n") << QString();
    QTest::newRow("list, not a map") << toCbor(cells) << QString();
    QTest::newRow("empty map") << toCbor(QCborMap()) << QString();
    // The same valid map behind a different tag, so the tag is the sole reason to refuse it.
    QTest::newRow("other tag in front") << QCborValue(QCborTag(1), valid).toCbor() << QString();
    QTest::newRow("garbage after the end") << validBytes + "x" << u"after the end"_s;
    QTest::newRow("zero byte after the end") << validBytes + QByteArray(1, '\0') << u"after the end"_s;
    QTest::newRow("break after the end") << validBytes + "\xff" << u"after the end"_s;
    QTest::newRow("file written twice") << validBytes + validBytes << u"after the end"_s;
    // The length is still right, but 0xff does not occur in UTF-8, so the text itself has to be
    // checked.
    QTest::newRow("invalid UTF-8") << patched(textQ, "\x61\xff") << QString();
    {
        QCborMap document = valid;
        // An integer as the name, while the nine proper members are all still there.
        document.insert(1, u"x"_s);
        QTest::newRow("member name not a text") << toCbor(document) << QString();
    }
    QTest::newRow("member given twice") << withMemberTwice(valid, u"cells"_s) << u"twice"_s;

    // Every container and text carries its length, so that a file can be checked against it.
    QTest::newRow("map of unknown length") << withIndefiniteLength(valid) << QString();
    QTest::newRow("cells of unknown length") << withIndefiniteLength(valid, u"cells"_s) << QString();
    QTest::newRow("row of unknown length") << withIndefiniteLength(valid, u"cells"_s, 1) << QString();
    QTest::newRow("colours of unknown length") << withIndefiniteLength(valid, u"cellColours"_s) << QString();
    QTest::newRow("colour entry of unknown length")
        << withIndefiniteLength(valid, u"rowColours"_s, 0) << QString();
    // 0x7f opens a text made of pieces and 0xff ends it. The one piece is the same "Q", so the
    // text has not changed, just the way it is written.
    QTest::newRow("text of unknown length") << patched(textQ, "\x7f\x61Q\xff") << QString();
    // A damaged length must fail the read, not make it reserve gigabytes.
    const QByteArray cellsKey = QByteArray::fromHex("65") + "cells";
    // 0x83 is the head of a list of three. In its place comes a list with a 32-bit count of
    // 4,294,967,295, followed by the same three rows.
    QTest::newRow("cells claiming 4 billion rows")
        << patched(cellsKey + QByteArray::fromHex("83"), cellsKey + QByteArray::fromHex("9affffffff"))
        << QString();
    QTest::newRow("text claiming 4 GB") << patched(textQ, "\x7a\xff\xff\xff\xffQ") << QString();

    QTest::newRow("no format name") << without(u"format"_s) << QString();
    QTest::newRow("wrong format name") << with(u"format"_s, u"velkaro-settings"_s) << QString();
    // The right letters, but as a byte string and not as a text.
    QTest::newRow("format name as bytes") << with(u"format"_s, QByteArray("velkaro-table")) << QString();
    QTest::newRow("newer version") << with(u"version"_s, TableFile::FormatVersion + 1) << u"newer version"_s;
    QTest::newRow("much newer version") << with(u"version"_s, 1000) << u"newer version"_s;
    {
        // A newer version may change any member; the version is what the reader must report.
        QCborMap document = valid;
        document.insert(u"version"_s, TableFile::FormatVersion + 1);
        document.insert(u"cells"_s, QCborMap { { u"rows"_s, cells } });
        QTest::newRow("newer version, other layout") << toCbor(document) << u"newer version"_s;
    }
    QTest::newRow("version 0") << with(u"version"_s, 0) << QString();
    // Version 1 belongs to the JSON form alone, so a CBOR document with that number is refused.
    QTest::newRow("JSON version in CBOR") << with(u"version"_s, 1) << QString();
    QTest::newRow("negative version") << with(u"version"_s, -2) << QString();
    QTest::newRow("version as text") << with(u"version"_s, u"2"_s) << QString();
    QTest::newRow("fractional version") << with(u"version"_s, 1.5) << QString();
    // The value fits but the type does not: the reader wants an integer, as it does for the row
    // count 3.0 below.
    QTest::newRow("version as float") << with(u"version"_s, 2.0) << QString();
    QTest::newRow("no version") << without(u"version"_s) << QString();

    QTest::newRow("negative rows") << with(u"rows"_s, -1) << QString();
    QTest::newRow("too many rows") << with(u"rows"_s, TableFile::MaxRows + 1) << QString();
    QTest::newRow("rows as text") << with(u"rows"_s, u"3"_s) << QString();
    QTest::newRow("fractional rows") << with(u"rows"_s, 3.5) << QString();
    QTest::newRow("rows as float") << with(u"rows"_s, 3.0) << QString();
    QTest::newRow("no rows") << without(u"rows"_s) << QString();
    QTest::newRow("negative columns") << with(u"columns"_s, -2) << QString();
    QTest::newRow("too many columns") << with(u"columns"_s, TableFile::MaxColumns + 1) << QString();
    QTest::newRow("huge columns") << with(u"columns"_s, 1e300) << QString();
    QTest::newRow("no columns") << without(u"columns"_s) << QString();
    {
        QCborMap document = valid;
        // Either count is allowed alone, but not the two together. The limit on their product has
        // to be checked as well.
        document.insert(u"rows"_s, TableFile::MaxRows);
        document.insert(u"columns"_s, TableFile::MaxColumns);
        QTest::newRow("too many cells") << toCbor(document) << u"too many cells"_s;
    }

    // The document has three rows of cells, so a count of 4 is as wrong as the 2 below. The row
    // heights disagree too, which is why no particular message is asked for.
    QTest::newRow("more rows than cells") << with(u"rows"_s, 4) << QString();
    QTest::newRow("fewer rows than cells") << with(u"rows"_s, 2) << QString();
    QTest::newRow("more columns than cells") << with(u"columns"_s, 3) << QString();
    QTest::newRow("no cells") << without(u"cells"_s) << QString();
    QTest::newRow("cells not a list") << with(u"cells"_s, u"1001"_s) << QString();
    QTest::newRow("row not a list") << withRow(1, u"1001"_s) << QString();
    // Rows must have exactly as many texts as there are columns, here two. A short row is not
    // filled up, and a long one is not cut.
    QTest::newRow("short row") << withRow(2, QCborArray { u"x"_s }) << QString();
    QTest::newRow("long row") << withRow(1, QCborArray { u"a"_s, u"b"_s, u"c"_s }) << QString();
    QTest::newRow("number in a cell") << withCell(1, 0, 1001) << QString();
    QTest::newRow("null in a cell") << withCell(2, 1, QCborValue(nullptr)) << QString();
    QTest::newRow("bool in a cell") << withCell(0, 0, true) << QString();
    QTest::newRow("list in a cell") << withCell(1, 1, QCborArray { u"Q"_s }) << QString();
    QTest::newRow("bytes in a cell") << withCell(1, 0, QByteArray("1001")) << QString();
    // Even a text is refused when a tag stands in front of it.
    QTest::newRow("tagged text in a cell")
        << withCell(1, 0, QCborValue(QCborKnownTags::Base64, u"1001"_s)) << QString();

    // Two columns need exactly two widths, and three rows need three heights.
    QTest::newRow("too few widths") << with(u"columnWidths"_s, QCborArray { 64 }) << QString();
    QTest::newRow("too many widths") << with(u"columnWidths"_s, QCborArray { 64, 64, 64 }) << QString();
    QTest::newRow("negative width") << with(u"columnWidths"_s, QCborArray { 64, -1 }) << QString();
    QTest::newRow("width as text") << with(u"columnWidths"_s, QCborArray { 64, u"64"_s }) << QString();
    QTest::newRow("width too large") << with(u"columnWidths"_s, QCborArray { 64, TableFile::MaxExtent + 1 })
                                     << QString();
    QTest::newRow("no widths") << without(u"columnWidths"_s) << QString();
    QTest::newRow("too few heights") << with(u"rowHeights"_s, QCborArray { 24, 24 }) << QString();
    QTest::newRow("fractional height") << with(u"rowHeights"_s, QCborArray { 24, 24.5, 24 }) << QString();
    QTest::newRow("no heights") << without(u"rowHeights"_s) << QString();

    // Entries are row, column, colour, while the Table methods take the column first. In this
    // table rows run from 0 to 2 and columns from 0 to 1, so row 3 and column 2 are the first ones
    // outside.
    const auto cellColours = [&](std::initializer_list<QCborValue> entries) {
        return with(u"cellColours"_s, QCborArray(entries));
    };
    QTest::newRow("cell colour below the table")
        << cellColours({ QCborArray { 3, 0, u"#ffff00"_s } }) << QString();
    QTest::newRow("cell colour right of the table")
        << cellColours({ QCborArray { 1, 2, u"#ffff00"_s } }) << QString();
    QTest::newRow("cell colour negative row")
        << cellColours({ QCborArray { -1, 0, u"#ffff00"_s } }) << QString();
    QTest::newRow("cell colour negative column")
        << cellColours({ QCborArray { 0, -1, u"#ffff00"_s } }) << QString();
    QTest::newRow("cell colour without colour") << cellColours({ QCborArray { 1, 1 } }) << QString();
    QTest::newRow("cell colour with more")
        << cellColours({ QCborArray { 1, 1, u"#ffff00"_s, 1 } }) << QString();
    // No colour is expressed by leaving the entry out, not by an empty text.
    QTest::newRow("cell colour empty") << cellColours({ QCborArray { 1, 1, u""_s } }) << QString();
    QTest::newRow("cell colour as number") << cellColours({ QCborArray { 1, 1, 0xffff00 } }) << QString();
    QTest::newRow("cell colour as bytes")
        << cellColours({ QCborArray { 1, 1, QByteArray("#ffff00") } }) << QString();
    QTest::newRow("cell colour not a list") << cellColours({ u"#ffff00"_s }) << QString();
    // Two entries for one cell would leave it open which colour counts, so the file is refused
    // even though each entry is valid.
    QTest::newRow("cell colour twice")
        << cellColours({ QCborArray { 1, 1, u"#ffff00"_s }, QCborArray { 1, 1, u"#00ff00"_s } }) << QString();
    QTest::newRow("cell colours not a list") << with(u"cellColours"_s, u"#ffff00"_s) << QString();

    // Entries here are a row and a colour, two items.
    const auto rowColours = [&](std::initializer_list<QCborValue> entries) {
        return with(u"rowColours"_s, QCborArray(entries));
    };
    QTest::newRow("row colour below the table") << rowColours({ QCborArray { 3, u"window"_s } }) << QString();
    QTest::newRow("row colour negative") << rowColours({ QCborArray { -1, u"window"_s } }) << QString();
    QTest::newRow("row colour fractional row")
        << rowColours({ QCborArray { 1.5, u"window"_s } }) << QString();
    QTest::newRow("row colour without colour") << rowColours({ QCborArray { 1 } }) << QString();
    QTest::newRow("row colour twice")
        << rowColours({ QCborArray { 1, u"window"_s }, QCborArray { 1, u"#ffffff"_s } }) << QString();
    QTest::newRow("row colours not a list") << with(u"rowColours"_s, QCborMap()) << QString();

    // Files of the JSON version are read by the old rules.
    const QByteArray json(versionOneFile);
    // The replacement has to match the text of the JSON file exactly. If it did not, the file
    // would stay valid and the test would fail because the read succeeds.
    QTest::newRow("JSON, number in a cell") << QByteArray(json).replace("\"150\"", "150") << QString();
    // Moves the second colour onto the cell of the first, row 1 and column 3.
    QTest::newRow("JSON, cell colour twice")
        << QByteArray(json).replace("[0,1,\"window\"]", "[1,3,\"window\"]") << QString();
    QTest::newRow("JSON claiming version 2")
        << QByteArray(json).replace("\"version\":1", "\"version\":2") << QString();
    QTest::newRow("JSON, garbage after the end") << json + "x" << QString();
}

void TestTableFile::rejectsMalformed()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, errorPart);

    // The target holds other content, so a partial read would be seen as a difference from what
    // was saved in before.
    Table target(u"t"_s);
    makeOther(target);
    const Table::Content before = target.content();
    QSignalSpy resets(&target, &Table::aboutToReset);

    QString error;
    QVERIFY(!TableFile::fromBytes(target, document, &error));
    QVERIFY(!error.isEmpty());
    // The message is compared just where the test data names a part of it. Elsewhere some message
    // is required, but its wording is free.
    if (!errorPart.isEmpty())
        QVERIFY2(error.contains(errorPart), qPrintable(error));
    QCOMPARE(resets.count(), 0);
    compareContent(target.content(), before);
}

void TestTableFile::acceptsOptionalAndUnknownMembers()
{
    Table source(u"t"_s);
    makeSample(source);
    QCborMap document = documentOf(TableFile::toBytes(source));

    // A later version may add members an older program can skip, whatever they hold.
    document.insert(u"comment"_s, u"από άλλο πρατήριο"_s);
    // The inner map has a member called rows too. It must be skipped with the rest and not taken
    // for the row count of the table.
    document.insert(u"sums"_s, QCborMap { { u"rows"_s, QCborArray { 1, 2.5, QByteArray("x"), nullptr } } });
    Table target(u"t"_s);
    QString error;
    QVERIFY2(TableFile::fromBytes(target, toCbor(document), &error), qPrintable(error));
    compareContent(target.content(), source.content());

    // The self-describe tag only marks the file; the map alone reads the same.
    makeOther(target);
    QVERIFY2(TableFile::fromBytes(target, document.toCborValue().toCbor(), &error), qPrintable(error));
    compareContent(target.content(), source.content());

    // Members are found by name: colours ahead of the counts they are checked against.
    QCborMap reversed;
    // cend() points past the last member, so the iterator steps back before it is read. The map
    // keeps the order of insertion, and so the copy comes out reversed.
    for (auto it = document.cend(); it != document.cbegin();) {
        --it;
        reversed.insert(it.key(), it.value());
    }
    // The member added last now comes first, which shows that the order really changed and the
    // read below tests something.
    QCOMPARE(reversed.cbegin().key().toString(), u"sums"_s);
    makeOther(target);
    QVERIFY2(TableFile::fromBytes(target, toCbor(reversed), &error), qPrintable(error));
    compareContent(target.content(), source.content());

    // Without colour lists the table simply has no colours.
    document.remove(u"cellColours"_s);
    document.remove(u"rowColours"_s);
    makeOther(target);
    QVERIFY2(TableFile::fromBytes(target, toCbor(document), &error), qPrintable(error));
    QCOMPARE(target.content().texts, source.content().texts);
    // makeOther coloured every row and cell, so this shows that missing lists clear the colours
    // and do not leave the old ones.
    for (int r = 0; r < target.rowCount(); ++r) {
        QCOMPARE(target.rowColour(r), QString());
        for (int c = 0; c < target.columnCount(); ++c)
            QCOMPARE(target.cellColour(c, r), QString());
    }
}

void TestTableFile::startsWithFormatAndVersion()
{
    // Other installations recognise the file by these bytes: the self-describe tag, a map of
    // nine members, the format name, then the version, before anything else is read.
    // d9 d9 f7: the tag; a9: a map of nine; 66, 6d, 67: texts of 6, 13 and 7 bytes; 02: the version.
    const QByteArray expected = QByteArray::fromHex("d9d9f7a966") + "format" + QByteArray::fromHex("6d")
        + "velkaro-table" + QByteArray::fromHex("67") + "version" + QByteArray::fromHex("02");
    // Fixes the number itself: raising the version also means changing the last byte of the
    // expected start.
    QCOMPARE(TableFile::FormatVersion, 2);
    Table table(u"t"_s);
    // Tables without rows or columns must begin the same way, so the nine members are written even
    // where their lists are empty.
    for (const Shape shape : { Shape::Sample, Shape::NoRows, Shape::NoColumns }) {
        makeShape(table, shape);
        const QByteArray bytes = TableFile::toBytes(table);
        QVERIFY2(bytes.startsWith(expected), bytes.left(expected.size()).toHex().constData());
    }
}

void TestTableFile::readsVersionOneJson()
{
    // Files saved before the switch to CBOR still load, and the next save writes them anew.
    const QByteArray json(versionOneFile);
    Table table(u"kleistagrid"_s);
    makeOther(table);
    QString error;
    QVERIFY2(TableFile::fromBytes(table, json, &error), qPrintable(error));

    const Table::Content content = table.content();
    QCOMPARE(content.rows, 3);
    QCOMPARE(content.columns, 4);
    QCOMPARE(content.texts.at(0),
             (QStringList { u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΠΑΚΕΤΟ"_s, u"Τ.ΜΕΤΡΗΣΗ"_s }));
    QCOMPARE(content.texts.at(1), (QStringList { u"1001"_s, u"Χρυσό \"Τριφύλλι\""_s, u"A.Α12"_s, u"150"_s }));
    QCOMPARE(content.texts.at(2), (QStringList { u"1002"_s, u"a\\b\nc"_s, QString(), u"€"_s }));
    QCOMPARE(content.columnWidths, (QVector<int> { 64, 180, 0, 90 }));
    QCOMPARE(content.rowHeights, (QVector<int> { 30, 24, 24 }));
    // The file says [1,3], row before column, and the getter takes the column first.
    QCOMPARE(table.cellColour(3, 1), u"#ffff00"_s);
    QCOMPARE(table.cellColour(1, 0), Table::WindowColour);
    QCOMPARE(table.cellColour(3, 2), QString());
    QCOMPARE(table.rowColour(2), Table::WindowColour);
    QCOMPARE(table.rowColour(1), QString());

    const QByteArray upgraded = TableFile::toBytes(table);
    QVERIFY(upgraded.startsWith(QByteArray::fromHex("d9d9f7")));
    Table reread(u"kleistagrid"_s);
    QVERIFY2(TableFile::fromBytes(reread, upgraded, &error), qPrintable(error));
    compareContent(reread.content(), content);

    // A torn JSON file is refused as before; the table stays as it was.
    QSignalSpy resets(&table, &Table::aboutToReset);
    for (qsizetype length = 0; length < json.size(); ++length) {
        if (TableFile::fromBytes(table, json.left(length), &error))
            QFAIL(qPrintable(u"a JSON file cut after %1 bytes was accepted"_s.arg(length)));
    }
    QCOMPARE(resets.count(), 0);
    compareContent(table.content(), content);
}

void TestTableFile::writeFailure_data()
{
    QTest::addColumn<qint64>("failAfter");
    QTest::addColumn<qint64>("chunk");

    Table sample(u"t"_s);
    makeSample(sample);
    // Measured from the real file, so "halfway" and "one byte short" stay true when the sample
    // changes.
    const qint64 size = TableFile::toBytes(sample).size();

    QTest::newRow("at once") << qint64(0) << qint64(0);
    QTest::newRow("after one byte") << qint64(1) << qint64(0);
    QTest::newRow("halfway") << size / 2 << qint64(0);
    // All bytes but the last are accepted, so a writer that did not look at the result of its
    // final write would report success.
    QTest::newRow("one byte short") << size - 1 << qint64(0);
    // The device takes 7 bytes at a time until half the file is written, so the failure comes
    // after many short but successful writes.
    QTest::newRow("halfway, short writes") << size / 2 << qint64(7);
    QTest::newRow("one byte short, short writes") << size - 1 << qint64(13);
}

void TestTableFile::writeFailure()
{
    QFETCH(qint64, failAfter);
    QFETCH(qint64, chunk);

    Table table(u"t"_s);
    makeSample(table);
    FailDevice device(failAfter, chunk);
    QVERIFY(device.open(QIODevice::WriteOnly));
    QString error;
    QVERIFY(!TableFile::write(table, &device, &error));
    QVERIFY(!error.isEmpty());
}

void TestTableFile::writesInShortChunks()
{
    Table table(u"t"_s);
    makeSample(table);
    // -1 means the device never fails, and it takes at most 5 bytes a call. The writer has to go
    // on with the rest until the whole table is out.
    FailDevice device(-1, 5);
    QVERIFY(device.open(QIODevice::WriteOnly));
    QString error;
    QVERIFY2(TableFile::write(table, &device, &error), qPrintable(error));
    QCOMPARE(device.data(), TableFile::toBytes(table));
}

void TestTableFile::closedDevices()
{
    Table table(u"t"_s);
    makeSample(table);
    const Table::Content before = table.content();
    // Not opened yet, so the write has to fail with a message and not report success for a file
    // that was never written.
    QBuffer buffer;
    QString error;
    QVERIFY(!TableFile::write(table, &buffer, &error));
    QVERIFY(!error.isEmpty());

    buffer.setData(TableFile::toBytes(table));
    // The buffer now holds a whole valid file but is open for writing alone. The read must fail
    // because of the mode, not because of the content.
    QVERIFY(buffer.open(QIODevice::WriteOnly | QIODevice::Append));
    // Removes the message of the failed write, so the check below sees just what the read reports.
    error.clear();
    QVERIFY(!TableFile::read(table, &buffer, &error));
    QVERIFY(!error.isEmpty());
    compareContent(table.content(), before);
}

QTEST_GUILESS_MAIN(TestTableFile)
#include "tst_tablefile.moc"
