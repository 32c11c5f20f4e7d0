// The table file reader reads the program's own files with a direct decoder and leaves every
// other file to Qt's CBOR stream reader: whatever a file holds, both must give the same table,
// or the same error; checking a file without reading its texts must say the same.

#include "model/Table.h"
#include "store/TableFile.h"
#include "store/TableFileInternal.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

/// A text of @p bytes UTF-8 bytes: ASCII, or two-byte Greek letters (plus one ASCII letter
/// when @p bytes is odd).
QString textOfBytes(qsizetype bytes, bool greek)
{
    if (!greek)
        return QString(bytes, u'7');
    QString text(bytes / 2, u'Ω');
    if (bytes % 2)
        text += u'x';
    return text;
}

/// Five rows of four columns with the header row; @p fill sets texts and colours.
QByteArray tableFile(const std::function<void(Table &)> &fill)
{
    Table table(u"t"_s);
    table.reset({ u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΤΙΜΗ"_s, u"ΚΑΤΑΣΤΑΣΗ"_s }, 4);
    fill(table);
    return TableFile::toBytes(table);
}

/// The program's file with one item's bytes replaced by @p to.
QByteArray replaced(QByteArray bytes, const QByteArray &from, const QByteArray &to)
{
    const qsizetype at = bytes.indexOf(from);
    Q_ASSERT(at >= 0);
    return bytes.replace(at, from.size(), to);
}

QByteArray documentWith(const std::function<void(QCborMap &)> &change)
{
    const QByteArray bytes = tableFile([](Table &t) { t.setCell(0, 1, u"1001"_s); });
    QCborMap document = QCborValue::fromCbor(bytes).taggedValue().toMap();
    change(document);
    return QCborValue(QCborKnownTags::Signature, document).toCbor();
}

} // namespace

class TestTableFileReader : public QObject
{
    Q_OBJECT

private slots:
    void sameTableAsStreamReader_data();
    void sameTableAsStreamReader();
};

void TestTableFileReader::sameTableAsStreamReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Whether the direct decoder reads it itself: every file the program writes.
    QTest::addColumn<bool>("direct");

    QTest::newRow("empty cells, Greek, a character outside the basic plane") << tableFile([](Table &t) {
        t.setCell(0, 1, u"1001"_s);
        t.setCell(1, 1, u"Χρυσό Τριφύλλι"_s);
        t.setCell(3, 2, u"🎟 €"_s);
        t.setCell(1, 3, u"\"εισαγωγικά\" \\ και\nνέα γραμμή\t"_s);
    }) << true;
    // Around the lengths where a text's head grows a byte (24, 256, 65536).
    for (const qsizetype length : { 23, 24, 255, 256, 65535, 65536, 70001 }) {
        for (const bool greek : { false, true }) {
            QTest::addRow("%s text of %lld bytes", greek ? "Greek" : "ASCII", qlonglong(length))
                << tableFile([=](Table &t) {
                       t.setCell(1, 1, textOfBytes(length, greek));
                       t.setCell(1, 2, textOfBytes(length, greek));
                   })
                << true;
        }
    }
    QTest::newRow("texts repeated in many cells, one changed") << tableFile([](Table &t) {
        for (int r = 1; r < 5; ++r) {
            t.setCell(2, r, u"5"_s);
            t.setCell(3, r, u"ΚΛΕΙΣΤΟ"_s);
        }
        t.setCell(3, 4, u"ΚΛΕΙΣΤΟ "_s);
    }) << true;
    QTest::newRow("cell and row colours") << tableFile([](Table &t) {
        t.setCell(0, 1, u"1001"_s);
        t.setCellColour(3, 1, u"#ffff00"_s);
        t.setCellColour(0, 0, Table::WindowColour);
        t.setRowColour(2, Table::WindowColour);
        t.setRowColour(4, u"#00ff00"_s);
    }) << true;
    QTest::newRow("no colours") << tableFile([](Table &t) { t.setCell(0, 4, u"9"_s); }) << true;
    QTest::newRow("only the header row") << tableFile([](Table &t) { t.setRowCount(1); }) << true;

    // A byte-order mark at the start of a text: some versions of the stream reader drop it.
    QTest::newRow("text starting with a byte-order mark")
        << tableFile([](Table &t) { t.setCell(1, 1, u"\uFEFFΑΒΓ"_s); }) << false;
    QTest::newRow("byte-order mark inside a text")
        << tableFile([](Table &t) { t.setCell(1, 1, u"ΑΒ\uFEFFΓ"_s); }) << true;
    QTest::newRow("noncharacters") << tableFile([](Table &t) {
        t.setCell(1, 1, u"α\uFFFE"_s);
        t.setCell(2, 1, u"\uFDD0"_s);
        t.setCell(3, 1, QString::fromUcs4(U"\U0010FFFF"));
    }) << false;

    // Encodings the program's writer never makes: left to the stream reader.
    const QByteArray plain = tableFile([](Table &t) { t.setCell(0, 1, u"1001"_s); });
    QTest::newRow("without the tag") << plain.mid(3) << true;
    QTest::newRow("a count in a longer form than needed")
        << replaced(plain, "\x64rows\x05", QByteArray("\x64rows\x1a\x00\x00\x00\x05", 10)) << true;
    QTest::newRow("a text of indefinite length")
        << replaced(plain, "\x64\x31\x30\x30\x31", "\x7f\x62\x31\x30\x62\x30\x31\xff") << false;
    QTest::newRow("overlong UTF-8") << replaced(plain, "\x64\x31\x30\x30\x31", "\x64\x31\xc0\xb0\x31")
                                    << false;
    QTest::newRow("an encoded surrogate")
        << replaced(plain, "\x64\x31\x30\x30\x31", "\x64\x31\xed\xa0\x80") << false;
    QTest::newRow("a cut-off UTF-8 sequence")
        << replaced(plain, "\x64\x31\x30\x30\x31", "\x64\x31\x30\x31\xce") << false;
    QTest::newRow("a number where a text belongs")
        << replaced(plain, "\x64\x31\x30\x30\x31", "\x19\x03\xe9") << false;
    QTest::newRow("members in another order") << documentWith([](QCborMap &d) {
        const QCborValue cells = d.take(u"cells"_s);
        d.insert(u"cells"_s, cells);
    }) << true;
    QTest::newRow("an unknown member") << documentWith([](QCborMap &d) {
        d.insert(u"comment"_s, QCborArray { 1, u"δύο"_s });
    }) << false;
    QTest::newRow("without colour lists") << documentWith([](QCborMap &d) {
        d.remove(u"cellColours"_s);
        d.remove(u"rowColours"_s);
    }) << true;
    QTest::newRow("a row too short") << documentWith([](QCborMap &d) {
        QCborArray cells = d.value(u"cells"_s).toArray();
        QCborArray row = cells.at(1).toArray();
        row.removeLast();
        cells[1] = row;
        d.insert(u"cells"_s, cells);
    }) << false;
    QTest::newRow("a colour outside the table") << documentWith([](QCborMap &d) {
        d.insert(u"rowColours"_s, QCborArray { QCborArray { 9, u"#ffffff"_s } });
    }) << false;
    QTest::newRow("a newer version") << documentWith([](QCborMap &d) { d.insert(u"version"_s, 3); }) << false;
    QTest::newRow("data after the table") << plain + plain << false;
    QTest::newRow("cut off") << plain.left(plain.size() - 1) << false;
}

void TestTableFileReader::sameTableAsStreamReader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, direct);

    QString streamError;
    const std::optional<Table::Content> streamRead
        = TableFile::Internal::parseWithStreamReader(bytes, &streamError);
    QCOMPARE(TableFile::Internal::decodeDirect(bytes).has_value(), direct);
    // Checked without making the texts (a backup's tables): the same verdict and words.
    QCOMPARE(TableFile::Internal::checkDirect(bytes), direct);
    QString checkError;
    QCOMPARE(TableFile::check(bytes, &checkError), streamRead.has_value());
    QCOMPARE(checkError, streamRead ? QString() : streamError);

    Table read(u"read"_s);
    read.reset({ u"ΠΡΙΝ"_s }, 2);
    const QByteArray before = TableFile::toBytes(read);
    QString error;
    const bool ok = TableFile::fromBytes(read, bytes, &error);
    QCOMPARE(ok, streamRead.has_value());
    if (!ok) {
        // The same words, and the table untouched.
        QCOMPARE(error, streamError);
        QCOMPARE(TableFile::toBytes(read), before);
        return;
    }
    Table expected(u"expected"_s);
    expected.setContent(*streamRead);
    QCOMPARE(read.content(), expected.content());
    for (int r = 0; r < read.rowCount(); ++r)
        QCOMPARE(read.rowTexts(r), expected.rowTexts(r));
    // Saved again, byte for byte what the stream reader's table gives.
    QCOMPARE(TableFile::toBytes(read), TableFile::toBytes(expected));
}

QTEST_GUILESS_MAIN(TestTableFileReader)
#include "tst_tablefilereader.moc"
