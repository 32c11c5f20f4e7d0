// The till's scratch sales of a shift, as a till program leaves them in the exchange folder: read
// from real files, enciphered by the program's cipher and by the openssl command, which is all a
// till's writer has to go by.

#include "HostTools.h"
#include "TestSupport.h"
#include "model/DataLocale.h"
#include "model/TextCipher.h"
#include "till/TillFigure.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks which till figures TillFigure accepts, from the bytes in the file to the amount or the
// reason for turning it down. The rows of reads_data() are enciphered by openssl, written to a
// real exchange folder by reads() and judged against two fixed closing times, so no result depends
// on the day the test runs. missingOrUnreadable() covers the states of the file itself, and
// writtenAsTheReaderReads() goes the other way, from fileBytes() back through openssl and the
// reader. Both sides must use the default cipher key.
Q_DECLARE_METATYPE(TillFigure::Status)

namespace {

// The moment of the closing being made. Stamps are judged relative to it: 22:05, seven minutes
// ahead, still counts, while 22:58, an hour ahead, is Damaged.
const QDateTime Closing(QDate(2027, 1, 3), QTime(21, 58, 0));
// The lower bound for a stamp: a figure has to be later than this, as one taken at exactly 14:05
// is already Stale.
const QDateTime PreviousClosing(QDate(2027, 1, 3), QTime(14, 5, 0));

/// @p plain as a till writes it with nothing but openssl: a random vector, AES-128-CBC with the
/// default key, uppercase hexadecimal.
QByteArray enciphered(const QByteArray &plain)
{
    // Fixed, so a row has the same bytes on every run. These 16 bytes go in front of the
    // ciphertext and become the first 32 hexadecimal digits.
    const QByteArray vector = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    // With no -in option openssl takes the text from standard input, and it pads to whole 16-byte
    // blocks: the 27 bytes of "2027-01-03T21:55:00;1234,50" become 32, which with the vector make
    // 48 bytes or 96 digits.
    const HostRun run = hostRun(hostProgram(u"openssl"_s),
                                { u"enc"_s, u"-aes-128-cbc"_s, u"-K"_s,
                                  QString::fromLatin1(AppConfig::defaults().cipherKey.toHex()), u"-iv"_s,
                                  QString::fromLatin1(vector.toHex()) },
                                {}, plain);
    // QVERIFY cannot be used in a function that returns a value, so a failed run is only logged
    // here.
    if (!run.succeeded())
        qWarning("openssl failed: %s", run.errors.constData());
    return QByteArray(vector + run.output).toHex().toUpper();
}

} // namespace

class TestTillFigure : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reads_data();
    void reads();
    void missingOrUnreadable();
    void writtenAsTheReaderReads_data();
    void writtenAsTheReaderReads();

private:
    // Has the key that enciphered() hands to openssl; with a different one the Given rows could
    // not be read.
    TextCipher m_crypt1 { AppConfig::defaults().cipherKey, TextCipher::Mode::Randomised };
};

void TestTillFigure::initTestCase()
{
    // A path that is not absolute means the program was not found. Skipping in initTestCase()
    // skips every test of the class.
    if (!QFileInfo(hostProgram(u"openssl"_s)).isAbsolute() && !runsUnderWine())
        QSKIP("openssl is not on PATH");
}

void TestTillFigure::reads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QDateTime>("previous");
    QTest::addColumn<TillFigure::Status>("status");
    QTest::addColumn<QString>("amount"); // as the data locale writes it; empty when not given

    using S = TillFigure::Status;
    // The expected amounts are put together with the locale's own separator, so they hold whether
    // it is a comma or a point.
    const QString comma = DataLocale::current().decimalPoint();
    const QByteArray crlf = "\r\n";
    // The amount is compared as a number written out again, so the last zero goes: "1234,50" comes
    // back with the single decimal 5.
    QTest::newRow("Greek decimal comma") << enciphered("2027-01-03T21:55:00;1234,50") << PreviousClosing
                                         << S::Given << u"1234"_s + comma + u"5"_s;
    QTest::newRow("decimal point, line break at the end") << enciphered("2027-01-03T21:55:00;1234.5")
            + crlf << PreviousClosing << S::Given << u"1234"_s + comma + u"5"_s;
    QTest::newRow("whole euro, a blank for the T, blanks around")
        << enciphered(" 2027-01-03 21:55:00 ; 980 ") << PreviousClosing << S::Given << u"980"_s;
    // Zero sales is a figure like any other: its expected text is "0", since an empty text stands
    // for not given.
    QTest::newRow("no sales") << enciphered("2027-01-03T21:55:00;0") << PreviousClosing << S::Given << u"0"_s;
    QTest::newRow("lower-case hexadecimal") << enciphered("2027-01-03T21:55:00;15,05").toLower()
                                            << PreviousClosing << S::Given << u"15"_s + comma + u"05"_s;
    // An invalid QDateTime stands for no earlier closing. A stamp 13 hours 58 minutes old is then
    // still taken, while the one of 21:50 the day before, over 24 hours old, is Stale.
    QTest::newRow("no closing before, taken this morning")
        << enciphered("2027-01-03T08:00:00;100") << QDateTime() << S::Given << u"100"_s;
    QTest::newRow("a little ahead of the closing's clock")
        << enciphered("2027-01-03T22:05:00;100") << PreviousClosing << S::Given << u"100"_s;

    QTest::newRow("the previous shift's figure")
        << enciphered("2027-01-03T14:00:00;700") << PreviousClosing << S::Stale << QString();
    QTest::newRow("taken at the previous closing")
        << enciphered("2027-01-03T14:05:00;700") << PreviousClosing << S::Stale << QString();
    QTest::newRow("yesterday's, with no closing since")
        << enciphered("2027-01-02T21:50:00;700") << QDateTime() << S::Stale << QString();

    QTest::newRow("thousands separator and decimal comma")
        << enciphered("2027-01-03T21:55:00;1.234,50") << PreviousClosing << S::Damaged << QString();
    // "1.234" can mean 1234 or a little over one euro, so it is refused rather than guessed.
    QTest::newRow("three decimals, a thousands separator maybe")
        << enciphered("2027-01-03T21:55:00;1.234") << PreviousClosing << S::Damaged << QString();
    QTest::newRow("negative") << enciphered("2027-01-03T21:55:00;-50") << PreviousClosing << S::Damaged
                              << QString();
    QTest::newRow("euro sign") << enciphered("2027-01-03T21:55:00;50€") << PreviousClosing << S::Damaged
                               << QString();
    QTest::newRow("no time") << enciphered("1234,50") << PreviousClosing << S::Damaged << QString();
    QTest::newRow("Greek date") << enciphered("3/1/2027 21:55:00;1234,50") << PreviousClosing << S::Damaged
                                << QString();
    QTest::newRow("two amounts") << enciphered("2027-01-03T21:55:00;10;20") << PreviousClosing << S::Damaged
                                 << QString();
    QTest::newRow("stamped an hour ahead")
        << enciphered("2027-01-03T22:58:00;100") << PreviousClosing << S::Damaged << QString();
    QTest::newRow("not enciphered") << QByteArray("2027-01-03T21:55:00;1234,50") << PreviousClosing
                                    << S::Damaged << QString();
    // 80 digits are 40 bytes: the 16 of the vector and 24 of ciphertext, which is one block and a
    // half.
    QTest::newRow("cut short") << enciphered("2027-01-03T21:55:00;1234,50").left(80) << PreviousClosing
                               << S::Damaged << QString();
    // The file exists with nothing in it, which is Damaged and not Missing.
    QTest::newRow("empty") << QByteArray() << PreviousClosing << S::Damaged << QString();
    // Each line would be accepted alone; together they leave open which figure counts.
    QTest::newRow("two lines") << enciphered("2027-01-03T21:55:00;10") + crlf
            + enciphered("2027-01-03T21:56:00;20")
                               << PreviousClosing << S::Damaged << QString();
}

void TestTillFigure::reads()
{
    QFETCH(QByteArray, content);
    QFETCH(QDateTime, previous);
    QFETCH(TillFigure::Status, status);
    QFETCH(QString, amount);

    TempFolders folders;
    QVERIFY(writeFile(folders.exchangeDir() + TillFigure::FileName, content));
    const TillFigure::Reading reading = TillFigure::read(folders.exchangeDir(), m_crypt1, previous, Closing);
    QCOMPARE(reading.status, status);
    // An empty amount column is the mark for a figure that must not be given, whatever the status
    // says.
    QCOMPARE(reading.given(), !amount.isEmpty());
    if (reading.given()) {
        QCOMPARE(reading.amount->toString(), amount);
        QVERIFY(reading.reason.isEmpty());
    } else {
        QVERIFY(!reading.amount);
        // The log names the file and what was wrong with it.
        QVERIFY2(reading.reason.contains(TillFigure::FileName), qPrintable(reading.reason));
    }
}

void TestTillFigure::missingOrUnreadable()
{
    TempFolders folders;
    const QString path = folders.exchangeDir() + TillFigure::FileName;
    TillFigure::Reading reading = TillFigure::read(folders.exchangeDir(), m_crypt1, PreviousClosing, Closing);
    QCOMPARE(reading.status, TillFigure::Status::Missing);

    // A folder that does not exist is reported just like a folder without the file.
    reading = TillFigure::read(folders.exchangeDir() + u"gone/"_s, m_crypt1, PreviousClosing, Closing);
    QCOMPARE(reading.status, TillFigure::Status::Missing);

    // A directory under the file's name exists but cannot be read as a file, which gives
    // Unreadable without touching permissions. It has to go again before the next step writes a
    // file at the same path.
    QVERIFY(QDir().mkpath(path));
    reading = TillFigure::read(folders.exchangeDir(), m_crypt1, PreviousClosing, Closing);
    QCOMPARE(reading.status, TillFigure::Status::Unreadable);
    QVERIFY(QDir().rmdir(path));

    // Valid hexadecimal digits throughout, but the 2500 bytes they stand for are not a whole
    // number of 16-byte blocks.
    QVERIFY(writeFile(path, QByteArray(5000, 'A')));
    reading = TillFigure::read(folders.exchangeDir(), m_crypt1, PreviousClosing, Closing);
    QCOMPARE(reading.status, TillFigure::Status::Damaged);
}

void TestTillFigure::writtenAsTheReaderReads_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("taken");

    QTest::newRow("comma") << u"1234,50"_s << true;
    QTest::newRow("point") << u"0.5"_s << true;
    QTest::newRow("three decimals") << u"12,345"_s << false;
    QTest::newRow("words") << u"χίλια"_s << false;
}

// What the cipher tool writes for a till is what the closing reads, and openssl reads it too.
void TestTillFigure::writtenAsTheReaderReads()
{
    QFETCH(QString, amount);
    QFETCH(bool, taken);

    const QDateTime at(QDate(2027, 1, 3), QTime(21, 55, 7));
    const QByteArray bytes = TillFigure::fileBytes(at, amount, m_crypt1);
    // fileBytes() refuses an amount by returning no bytes, so there is nothing further to check
    // for those rows.
    QCOMPARE(!bytes.isEmpty(), taken);
    if (!taken)
        return;
    // The amount is enciphered exactly as typed: "0.5" keeps its point and "1234,50" its last
    // zero.
    QCOMPARE(opensslDecrypt(QString::fromLatin1(bytes)), u"2027-01-03T21:55:07;"_s + amount);
    const TillFigure::Reading reading = TillFigure::fromBytes(bytes, m_crypt1, PreviousClosing, Closing);
    QVERIFY2(reading.given(), qPrintable(TillFigure::describe(reading)));
    QCOMPARE(reading.taken, at);
    // Compared as money, because the text may use either separator.
    QCOMPARE(reading.amount, Money::parseEitherSeparator(amount));
}

QTEST_GUILESS_MAIN(TestTillFigure)
#include "tst_tillfigure.moc"
