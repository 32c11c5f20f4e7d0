/*
 * Enciphers short texts with TextCipher, checks the hexadecimal result and deciphers it again. A
 * test function with a _data partner runs once for each row of that table. The checks rest on one
 * layout: in randomised mode 32 digits of vector, then 32 digits for each 16-byte block, and in
 * deterministic mode the blocks alone. Where the padding byte must have a chosen value,
 * craftedRandomised builds the text, because encrypt would add correct padding of its own.
 */
#include "model/TextCipher.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Key = QByteArrayLiteral("VelkaroZel2016!K");

/// A randomised text whose single block deciphers to @p block (16 ASCII bytes): with an
/// all-zero vector, CBC deciphering of one block is plain AES deciphering, which ECB undoes.
QString craftedRandomised(const QByteArray &block)
{
    const TextCipher ecb(Key, TextCipher::Mode::Deterministic);
    // A full block is followed by a block of padding, so encrypt returns 64 digits here and
    // left(32) keeps the block itself. The bytes must be ASCII: the cipher works on UTF-8, where a
    // character above 0x7F takes two bytes and would push the last byte out of the first block.
    return QString(32, u'0') + ecb.encrypt(QString::fromLatin1(block)).left(32);
}

} // namespace

class TestTextCipher : public QObject
{
    Q_OBJECT

private slots:
    void lengthsAndDigits_data();
    void lengthsAndDigits();
    void randomisedDiffersEachTime();
    void deterministicRepeats();
    void roundTrip_data();
    void roundTrip();
    void paddingCountOnly_data();
    void paddingCountOnly();
    void decryptFailures_data();
    void decryptFailures();
};

void TestTextCipher::lengthsAndDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("deterministic");
    QTest::addColumn<int>("length");

    // Padding adds 1 to 16 bytes, so n bytes fill n / 16 + 1 blocks: 15 bytes give one block, 32 +
    // 32 = 64 digits, and 16 bytes give two, 32 + 64 = 96.
    QTest::newRow("empty") << QString() << false << 64;
    QTest::newRow("1 byte") << u"a"_s << false << 64;
    QTest::newRow("15 bytes") << QString(15, u'x') << false << 64;
    QTest::newRow("16 bytes") << QString(16, u'x') << false << 96;
    QTest::newRow("17 bytes") << QString(17, u'x') << false << 96;
    QTest::newRow("32 bytes") << QString(32, u'x') << false << 128;
    QTest::newRow("8 Greek letters = 16 bytes") << u"ΑΒΓΔΕΖΗΘ"_s << false << 96;
    // Without a vector the empty text is just one block of padding, 32 digits, and 16 bytes make
    // two blocks, 64 digits.
    QTest::newRow("deterministic empty") << QString() << true << 32;
    QTest::newRow("deterministic 11 ASCII") << u"Hello World"_s << true << 32;
    QTest::newRow("deterministic 16 bytes") << QString(16, u'x') << true << 64;
}

void TestTextCipher::lengthsAndDigits()
{
    QFETCH(QString, text);
    QFETCH(bool, deterministic);
    QFETCH(int, length);

    const TextCipher cipher(Key,
                            deterministic ? TextCipher::Mode::Deterministic : TextCipher::Mode::Randomised);
    const QString result = cipher.encrypt(text);
    QCOMPARE(result.size(), length);
    static const QRegularExpression upperHex(u"^[0-9A-F]+$"_s);
    QVERIFY2(upperHex.match(result).hasMatch(), qPrintable(result));
}

void TestTextCipher::randomisedDiffersEachTime()
{
    const TextCipher cipher(Key, TextCipher::Mode::Randomised);
    const QString text = u"Ίδιο κείμενο"_s;
    const QString first = cipher.encrypt(text);
    const QString second = cipher.encrypt(text);
    QVERIFY(first != second);
    QVERIFY2(first.left(32) != second.left(32), "the vector must be fresh each time");
    // A failed deciphering becomes an empty string here, which cannot equal the text, so it fails
    // the comparison.
    QCOMPARE(cipher.decrypt(first).value_or(QString()), text);
    QCOMPARE(cipher.decrypt(second).value_or(QString()), text);
}

void TestTextCipher::deterministicRepeats()
{
    const TextCipher cipher(Key, TextCipher::Mode::Deterministic);
    QCOMPARE(cipher.encrypt(u"1234567890"_s), cipher.encrypt(u"1234567890"_s));
    QVERIFY(cipher.encrypt(u"1234567890"_s) != cipher.encrypt(u"1234567891"_s));
    const TextCipher otherKey(QByteArrayLiteral("0123456789ABCDEF"), TextCipher::Mode::Deterministic);
    QVERIFY(cipher.encrypt(u"1234567890"_s) != otherKey.encrypt(u"1234567890"_s));
}

void TestTextCipher::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("lowerCaseHex");

    QTest::newRow("empty") << QString() << false;
    QTest::newRow("ASCII") << u"Hello World"_s << false;
    QTest::newRow("Greek") << u"Καλημέρα, πρακτορείο!"_s << false;
    QTest::newRow("exactly one block") << QString(16, u'z') << false;
    QTest::newRow("several lines and symbols") << u"a\nb\r\nc\t€ 2,50 ✓"_s << false;
    QTest::newRow("lower-case hex accepted") << u"Ελληνικά"_s << true;
}

void TestTextCipher::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(bool, lowerCaseHex);

    const TextCipher cipher(Key, TextCipher::Mode::Randomised);
    QString enciphered = cipher.encrypt(text);
    // This lowers the vector and the blocks alike; encrypt itself writes upper case only.
    if (lowerCaseHex)
        enciphered = enciphered.toLower();
    QString error;
    const std::optional<QString> result = cipher.decrypt(enciphered, &error);
    QVERIFY2(result.has_value(), qPrintable(error));
    QCOMPARE(*result, text);
}

void TestTextCipher::paddingCountOnly_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("text");

    QTest::newRow("count 1") << QByteArray("abcdefghijklmno\x01", 16) << u"abcdefghijklmno"_s;
    // The last byte alone decides how many bytes are dropped: it is 2, so 14 letters remain
    // although the byte before it is an X.
    QTest::newRow("other padding bytes not examined")
        << QByteArray("abcdefghijklmnX\x02", 16) << u"abcdefghijklmn"_s;
    QTest::newRow("whole block of padding") << QByteArray(16, '\x10') << QString();
    QTest::newRow("count 16 with other bytes") << QByteArray("abcdefghijklmno\x10", 16) << QString();
}

void TestTextCipher::paddingCountOnly()
{
    QFETCH(QByteArray, block);
    QFETCH(QString, text);

    const TextCipher cipher(Key, TextCipher::Mode::Randomised);
    QString error;
    const std::optional<QString> result = cipher.decrypt(craftedRandomised(block), &error);
    QVERIFY2(result.has_value(), qPrintable(error));
    QCOMPARE(*result, text);
}

void TestTextCipher::decryptFailures_data()
{
    QTest::addColumn<QString>("text");

    const QString valid = TextCipher(Key, TextCipher::Mode::Randomised).encrypt(u"abc"_s);
    QTest::newRow("odd length") << valid.left(63);
    // Each keeps 64 hexadecimal digits, so only the character check can reject it.
    QTest::newRow("non-hex characters") << valid.left(32) + u"GZ"_s + valid.mid(32);
    QTest::newRow("spaces inside") << valid.left(32) + u"  "_s + valid.mid(32);
    // 64 + 8 = 72 digits are valid hexadecimal of even length, but the 20 bytes after the vector
    // are no multiple of 16.
    QTest::newRow("not whole blocks") << valid + u"00112233"_s;
    QTest::newRow("only the vector") << valid.left(32);
    QTest::newRow("padding count 17") << craftedRandomised(QByteArray("abcdefghijklmno\x11", 16));
    // The explicit size keeps the final zero byte, which a length taken from the C string would
    // lose.
    QTest::newRow("padding count 0") << craftedRandomised(QByteArray("abcdefghijklmno\x00", 16));
}

void TestTextCipher::decryptFailures()
{
    QFETCH(QString, text);

    const TextCipher cipher(Key, TextCipher::Mode::Randomised);
    QString error;
    QVERIFY(!cipher.decrypt(text, &error).has_value());
    QVERIFY(!error.isEmpty());
    // The error pointer is optional: without it a failure must still come back as an empty
    // optional.
    QVERIFY(!cipher.decrypt(text).has_value());
}

// No application object is created, as nothing here needs an event loop. The .moc include that
// follows is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestTextCipher)
#include "tst_textcipher.moc"
