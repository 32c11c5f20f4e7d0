#include "store/Table.h"
#include "store/TableFile.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

/// A buffer that accepts at most @p chunk bytes per write call and fails once @p failAfter
/// bytes have been written (negative: never), like a full disk or a lost network share.
class FailDevice : public QBuffer
{
public:
    FailDevice(qint64 failAfter, qint64 chunk)
        : m_failAfter(failAfter)
        , m_chunk(chunk)
    { }

protected:
    qint64 writeData(const char *data, qint64 length) override
    {
        if (m_failAfter >= 0 && m_written >= m_failAfter) {
            setErrorString(u"No space left on device"_s);
            return -1;
        }
        qint64 n = length;
        if (m_chunk > 0)
            n = qMin(n, m_chunk);
        if (m_failAfter >= 0)
            n = qMin(n, m_failAfter - m_written);
        n = QBuffer::writeData(data, n);
        m_written += n;
        return n;
    }

private:
    qint64 m_failAfter;
    qint64 m_chunk;
    qint64 m_written = 0;
};

enum class Shape { Sample, HeaderOnly, NoRows, NoColumns, Large };

/// Greek captions and texts, empty cells, characters JSON must escape, both kinds of colour.
void makeSample(Table &table)
{
    table.reset({ u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"Τ.ΜΕΤΡΗΣΗ"_s, u"A.Α"_s }, 4);
    const QStringList rows[] = {
        { u"1001"_s, u"Χρυσό Τριφύλλι"_s, u"150"_s, u"A.Α12"_s },
        { u"1002"_s, QString(), u"0"_s, QString() },
        { u"1003"_s, u"\"εισαγωγικά\" \\ και\nνέα γραμμή\t"_s, u"  "_s, u"🎟 €"_s },
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            table.setCell(c, r + 1, rows[r][c]);
    table.setCellColour(3, 1, u"#ffff00"_s);
    table.setCellColour(0, 3, Table::WindowColour);
    table.setCellColour(2, 0, u"#FF8000"_s);
    table.setRowColour(2, Table::WindowColour);
    table.setRowColour(4, u"#00ff00"_s);
    table.setColumnWidth(1, 180);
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
        table.setRowCount(1);
        break;
    case Shape::NoRows:
        makeSample(table);
        table.setRowCount(0);
        break;
    case Shape::NoColumns:
        table.reset({}, 3);
        table.setRowHeight(2, 40);
        break;
    case Shape::Large: {
        QStringList header;
        for (int c = 0; c < 9; ++c)
            header.append(u"ΣΤΗΛΗ %1"_s.arg(c));
        table.reset(header, 10'000);
        Table::Content content = table.content();
        for (int r = 1; r < content.rows; ++r) {
            for (int c = 0; c < 9; ++c)
                content.texts[r][c] = c % 2 ? u"Πακέτο %1/%2"_s.arg(r).arg(c) : QString::number(r * 9 + c);
        }
        table.setContent(content);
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

QByteArray toJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

Q_DECLARE_METATYPE(Shape)

class TestTableFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void keepsSingleCellsApart();
    void oddTableStillReadable();
    void truncatedAtEveryByteIsRejected();
    void rejectsMalformed_data();
    void rejectsMalformed();
    void acceptsOptionalAndUnknownMembers();
    void writeFailure_data();
    void writeFailure();
    void writesInShortChunks();
    void closedDevices();
};

void TestTableFile::roundTrip_data()
{
    QTest::addColumn<Shape>("shape");

    QTest::newRow("sample") << Shape::Sample;
    QTest::newRow("header only") << Shape::HeaderOnly;
    QTest::newRow("no rows") << Shape::NoRows;
    QTest::newRow("no columns") << Shape::NoColumns;
    QTest::newRow("10000 x 9") << Shape::Large;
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
    QCOMPARE(file.data(), TableFile::toBytes(source));

    Table target(u"kleistagrid"_s);
    makeOther(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(TableFile::read(target, &file, &error), qPrintable(error));
    compareContent(target.content(), source.content());

    // Written again, the file is byte for byte the same (nothing drifts between saves).
    QCOMPARE(TableFile::toBytes(target), file.data());
}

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
    QCOMPARE(target.cell(0, 4), QString());
    QCOMPARE(target.cellColour(3, 1), u"#ffff00"_s);
    QCOMPARE(target.cellColour(2, 0), u"#FF8000"_s);
    QCOMPARE(target.cellColour(0, 3), Table::WindowColour);
    QCOMPARE(target.cellColour(2, 1), QString());
    QCOMPARE(target.cellColour(3, 3), QString());
    QCOMPARE(target.rowColour(2), Table::WindowColour);
    QCOMPARE(target.rowColour(4), u"#00ff00"_s);
    QCOMPARE(target.rowColour(1), QString());
    QCOMPARE(target.columnWidth(1), 180);
    QCOMPARE(target.columnWidth(3), 0);
    QCOMPARE(target.columnWidth(0), Table::DefaultColumnWidth);
    QCOMPARE(target.rowHeight(3), 48);
    QCOMPARE(target.rowHeight(1), Table::DefaultRowHeight);
}

void TestTableFile::oddTableStillReadable()
{
    // Whatever the table holds, a saved file must load again; otherwise the next start loses it.
    Table source(u"t"_s);
    source.reset({ u"A"_s, u"B"_s }, 2);
    source.setColumnWidth(0, -5);
    source.setColumnWidth(1, std::numeric_limits<int>::max());
    source.setRowHeight(1, -1);
    source.setCellColour(1, 2, u"red"_s);
    source.setCellColour(0, 2, u"#ff0000"_s);
    source.setCellColour(0, 2, QString()); // a row whose colours were all cleared again

    Table target(u"t"_s);
    QString error;
    QVERIFY2(TableFile::fromBytes(target, TableFile::toBytes(source), &error), qPrintable(error));
    QCOMPARE(target.rowCount(), 3);
    QCOMPARE(target.columnWidth(0), 0);
    QVERIFY(target.columnWidth(1) > 0);
    QCOMPARE(target.rowHeight(1), 0);
    QCOMPARE(target.cellColour(1, 2), u"red"_s);
    QCOMPARE(target.cellColour(0, 2), QString());
}

void TestTableFile::truncatedAtEveryByteIsRejected()
{
    Table source(u"t"_s);
    makeSample(source);
    const QByteArray bytes = TableFile::toBytes(source);
    QVERIFY(bytes.size() > 100);

    Table target(u"t"_s);
    makeOther(target);
    const Table::Content before = target.content();
    QSignalSpy resets(&target, &Table::aboutToReset);
    QSignalSpy cells(&target, &Table::cellChanged);

    for (qsizetype length = 0; length < bytes.size(); ++length) {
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

    QVERIFY2(TableFile::fromBytes(target, bytes, &error), qPrintable(error));
    compareContent(target.content(), source.content());
}

void TestTableFile::rejectsMalformed_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("errorPart"); // empty: any error will do

    // A valid 3 x 2 table to spoil one member at a time.
    Table sample(u"t"_s);
    sample.reset({ u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s }, 2);
    sample.setCell(0, 1, u"1001"_s);
    sample.setCell(1, 1, u"Q"_s);
    sample.setCellColour(1, 1, u"#ffff00"_s);
    sample.setRowColour(2, Table::WindowColour);
    const QByteArray validBytes = TableFile::toBytes(sample);
    const QJsonObject valid = QJsonDocument::fromJson(validBytes).object();
    QVERIFY(!valid.isEmpty());

    const auto with = [&](const QString &key, const QJsonValue &value) {
        QJsonObject object = valid;
        object.insert(key, value);
        return toJson(object);
    };
    const auto without = [&](const QString &key) {
        QJsonObject object = valid;
        object.remove(key);
        return toJson(object);
    };
    const QJsonArray cells = valid.value(u"cells"_s).toArray();
    const auto withCell = [&](int row, int column, const QJsonValue &value) {
        QJsonArray rows = cells;
        QJsonArray cellsOfRow = rows.at(row).toArray();
        cellsOfRow.replace(column, value);
        rows.replace(row, cellsOfRow);
        return with(u"cells"_s, rows);
    };
    const auto withRow = [&](int row, const QJsonValue &value) {
        QJsonArray rows = cells;
        rows.replace(row, value);
        return with(u"cells"_s, rows);
    };

    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("blank file") << QByteArray(" \r\n") << QString();
    QTest::newRow("not JSON") << QByteArray("ΚΩΔΙΚΟΣ;ΠΕΡΙΓΡΑΦΗ\r\n1001;Q\r\n") << QString();
    QTest::newRow("array, not an object") << QJsonDocument(cells).toJson() << QString();
    QTest::newRow("empty object") << toJson({}) << QString();
    QTest::newRow("garbage after the end") << validBytes + "x" << QString();
    QTest::newRow("file written twice") << validBytes + validBytes << QString();
    QByteArray badUtf8 = validBytes;
    badUtf8.replace("\"Q\"", "\"\xff\"");
    QTest::newRow("invalid UTF-8") << badUtf8 << QString();

    QTest::newRow("no format name") << without(u"format"_s) << QString();
    QTest::newRow("wrong format name") << with(u"format"_s, u"velkaro-settings"_s) << QString();
    QTest::newRow("newer version") << with(u"version"_s, TableFile::FormatVersion + 1) << u"newer version"_s;
    QTest::newRow("much newer version") << with(u"version"_s, 1000) << u"newer version"_s;
    QTest::newRow("version 0") << with(u"version"_s, 0) << QString();
    QTest::newRow("version as text") << with(u"version"_s, u"1"_s) << QString();
    QTest::newRow("fractional version") << with(u"version"_s, 1.5) << QString();
    QTest::newRow("no version") << without(u"version"_s) << QString();

    QTest::newRow("negative rows") << with(u"rows"_s, -1) << QString();
    QTest::newRow("too many rows") << with(u"rows"_s, TableFile::MaxRows + 1) << QString();
    QTest::newRow("rows as text") << with(u"rows"_s, u"3"_s) << QString();
    QTest::newRow("fractional rows") << with(u"rows"_s, 3.5) << QString();
    QTest::newRow("no rows") << without(u"rows"_s) << QString();
    QTest::newRow("negative columns") << with(u"columns"_s, -2) << QString();
    QTest::newRow("too many columns") << with(u"columns"_s, TableFile::MaxColumns + 1) << QString();
    QTest::newRow("huge columns") << with(u"columns"_s, 1e300) << QString();
    QTest::newRow("no columns") << without(u"columns"_s) << QString();

    QTest::newRow("more rows than cells") << with(u"rows"_s, 4) << QString();
    QTest::newRow("fewer rows than cells") << with(u"rows"_s, 2) << QString();
    QTest::newRow("more columns than cells") << with(u"columns"_s, 3) << QString();
    QTest::newRow("no cells") << without(u"cells"_s) << QString();
    QTest::newRow("cells not a list") << with(u"cells"_s, u"1001"_s) << QString();
    QTest::newRow("row not a list") << withRow(1, u"1001"_s) << QString();
    QTest::newRow("short row") << withRow(2, QJsonArray { u"x"_s }) << QString();
    QTest::newRow("long row") << withRow(1, QJsonArray { u"a"_s, u"b"_s, u"c"_s }) << QString();
    QTest::newRow("number in a cell") << withCell(1, 0, 1001) << QString();
    QTest::newRow("null in a cell") << withCell(2, 1, QJsonValue::Null) << QString();
    QTest::newRow("bool in a cell") << withCell(0, 0, true) << QString();
    QTest::newRow("list in a cell") << withCell(1, 1, QJsonArray { u"Q"_s }) << QString();

    QTest::newRow("too few widths") << with(u"columnWidths"_s, QJsonArray { 64 }) << QString();
    QTest::newRow("too many widths") << with(u"columnWidths"_s, QJsonArray { 64, 64, 64 }) << QString();
    QTest::newRow("negative width") << with(u"columnWidths"_s, QJsonArray { 64, -1 }) << QString();
    QTest::newRow("width as text") << with(u"columnWidths"_s, QJsonArray { 64, u"64"_s }) << QString();
    QTest::newRow("no widths") << without(u"columnWidths"_s) << QString();
    QTest::newRow("too few heights") << with(u"rowHeights"_s, QJsonArray { 24, 24 }) << QString();
    QTest::newRow("fractional height") << with(u"rowHeights"_s, QJsonArray { 24, 24.5, 24 }) << QString();
    QTest::newRow("no heights") << without(u"rowHeights"_s) << QString();

    const auto cellColours = [&](std::initializer_list<QJsonValue> entries) {
        return with(u"cellColours"_s, QJsonArray(entries));
    };
    QTest::newRow("cell colour below the table")
        << cellColours({ QJsonArray { 3, 0, u"#ffff00"_s } }) << QString();
    QTest::newRow("cell colour right of the table")
        << cellColours({ QJsonArray { 1, 2, u"#ffff00"_s } }) << QString();
    QTest::newRow("cell colour negative row")
        << cellColours({ QJsonArray { -1, 0, u"#ffff00"_s } }) << QString();
    QTest::newRow("cell colour negative column")
        << cellColours({ QJsonArray { 0, -1, u"#ffff00"_s } }) << QString();
    QTest::newRow("cell colour without colour") << cellColours({ QJsonArray { 1, 1 } }) << QString();
    QTest::newRow("cell colour empty") << cellColours({ QJsonArray { 1, 1, u""_s } }) << QString();
    QTest::newRow("cell colour as number") << cellColours({ QJsonArray { 1, 1, 0xffff00 } }) << QString();
    QTest::newRow("cell colour not a list") << cellColours({ u"#ffff00"_s }) << QString();
    QTest::newRow("cell colour twice")
        << cellColours({ QJsonArray { 1, 1, u"#ffff00"_s }, QJsonArray { 1, 1, u"#00ff00"_s } }) << QString();
    QTest::newRow("cell colours not a list") << with(u"cellColours"_s, u"#ffff00"_s) << QString();

    const auto rowColours = [&](std::initializer_list<QJsonValue> entries) {
        return with(u"rowColours"_s, QJsonArray(entries));
    };
    QTest::newRow("row colour below the table") << rowColours({ QJsonArray { 3, u"window"_s } }) << QString();
    QTest::newRow("row colour negative") << rowColours({ QJsonArray { -1, u"window"_s } }) << QString();
    QTest::newRow("row colour fractional row")
        << rowColours({ QJsonArray { 1.5, u"window"_s } }) << QString();
    QTest::newRow("row colour without colour") << rowColours({ QJsonArray { 1 } }) << QString();
    QTest::newRow("row colour twice")
        << rowColours({ QJsonArray { 1, u"window"_s }, QJsonArray { 1, u"#ffffff"_s } }) << QString();
    QTest::newRow("row colours not a list") << with(u"rowColours"_s, QJsonObject()) << QString();
}

void TestTableFile::rejectsMalformed()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, errorPart);

    Table target(u"t"_s);
    makeOther(target);
    const Table::Content before = target.content();
    QSignalSpy resets(&target, &Table::aboutToReset);

    QString error;
    QVERIFY(!TableFile::fromBytes(target, document, &error));
    QVERIFY(!error.isEmpty());
    if (!errorPart.isEmpty())
        QVERIFY2(error.contains(errorPart), qPrintable(error));
    QCOMPARE(resets.count(), 0);
    compareContent(target.content(), before);
}

void TestTableFile::acceptsOptionalAndUnknownMembers()
{
    Table source(u"t"_s);
    makeSample(source);
    QJsonObject object = QJsonDocument::fromJson(TableFile::toBytes(source)).object();

    // A later version may add members an older program can skip.
    object.insert(u"comment"_s, u"από άλλο πρατήριο"_s);
    Table target(u"t"_s);
    QString error;
    QVERIFY2(TableFile::fromBytes(target, toJson(object), &error), qPrintable(error));
    compareContent(target.content(), source.content());

    // Without colour lists the table simply has no colours.
    object.remove(u"cellColours"_s);
    object.remove(u"rowColours"_s);
    makeOther(target);
    QVERIFY2(TableFile::fromBytes(target, toJson(object), &error), qPrintable(error));
    QCOMPARE(target.content().texts, source.content().texts);
    for (int r = 0; r < target.rowCount(); ++r) {
        QCOMPARE(target.rowColour(r), QString());
        for (int c = 0; c < target.columnCount(); ++c)
            QCOMPARE(target.cellColour(c, r), QString());
    }
}

void TestTableFile::writeFailure_data()
{
    QTest::addColumn<qint64>("failAfter");
    QTest::addColumn<qint64>("chunk");

    Table sample(u"t"_s);
    makeSample(sample);
    const qint64 size = TableFile::toBytes(sample).size();

    QTest::newRow("at once") << qint64(0) << qint64(0);
    QTest::newRow("after one byte") << qint64(1) << qint64(0);
    QTest::newRow("halfway") << size / 2 << qint64(0);
    QTest::newRow("one byte short") << size - 1 << qint64(0);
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
    QBuffer buffer;
    QString error;
    QVERIFY(!TableFile::write(table, &buffer, &error));
    QVERIFY(!error.isEmpty());

    buffer.setData(TableFile::toBytes(table));
    QVERIFY(buffer.open(QIODevice::WriteOnly | QIODevice::Append));
    error.clear();
    QVERIFY(!TableFile::read(table, &buffer, &error));
    QVERIFY(!error.isEmpty());
    compareContent(table.content(), before);
}

QTEST_GUILESS_MAIN(TestTableFile)
#include "tst_tablefile.moc"
