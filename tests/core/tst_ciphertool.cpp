// The cipher tool checked against the openssl command: whoever reads the enciphered files
// elsewhere has only standard AES to go by.

#include "HostTools.h"
#include "TestSupport.h"
#include "config/AppConfig.h"
#include "model/TextCipher.h"
#include "till/TillFigure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What one run of a program left behind. The streams are raw bytes, so that line endings and
// encodings can be checked exactly.
struct Run
{
    // Stays -1 when the program did not start, finish or exit normally, so such a run cannot match
    // an expected code of 0, 1 or 2.
    int exitCode = -1;
    QByteArray out;
    // Holds the reason instead when runProgram itself gives up.
    QByteArray err;
};

// Starts the program, hands over the whole input, waits for the end and collects both streams.
// Each way of failing returns early with exitCode still -1 and the reason in err and in the test
// log.
Run runProgram(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    process.start(program, arguments);
    Run run;
    if (!process.waitForStarted()) {
        run.err = process.errorString().toUtf8();
        qWarning("did not start: %s", run.err.constData());
        return run;
    }
    process.write(input);
    // Marks the end of the input. A program that reads standard input to its end would otherwise
    // wait until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        // Waits for the killed process to be gone before the QProcess is destroyed.
        process.waitForFinished();
        run.err = "did not finish";
        qWarning("did not finish");
        return run;
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        // As an unsigned number a negative code prints as eight hexadecimal digits: -1073741819
        // gives c0000005.
        run.err = "crashed with code 0x" + QByteArray::number(quint32(process.exitCode()), 16) + ": "
            + process.readAllStandardError();
        qWarning("%s", run.err.constData());
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

/// The single output line of the tool.
// The tool writes text lines as its system does.
#ifdef Q_OS_WIN
constexpr QLatin1StringView LineEnding("\r\n");
#else
constexpr QLatin1StringView LineEnding("\n");
#endif

// Takes off one line ending and no more, so a text that itself ends in a newline keeps it and can
// be compared.
QString line(const Run &run)
{
    QByteArray out = run.out;
    if (out.endsWith(LineEnding.data()))
        out.chop(LineEnding.size());
    return QString::fromUtf8(out);
}

// Upper case like the output of the tool, because the results are compared as text.
QString hex(const QByteArray &data)
{
    return QString::fromLatin1(data.toHex().toUpper());
}

} // namespace

// Runs the built tool as a separate process and compares it with openssl in both directions. The
// path of openssl and the default key are set once in initTestCase; init gives each data row a
// fresh data folder, which tool passes on the command line, and cleanup checks that no
// configuration was written there.
class TestCipherTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The three comparisons with openssl share one set of texts.
    void deterministicMatchesOpensslEcb_data() { texts(); }
    void deterministicMatchesOpensslEcb();
    void randomisedDecipheredByOpenssl_data() { texts(); }
    void randomisedDecipheredByOpenssl();
    void opensslCbcDecipheredByTool_data() { texts(); }
    void opensslCbcDecipheredByTool();
    void standardInput_data();
    void standardInput();
    void errors_data();
    void errors();
    void otherKeyFromConfig();
    void answersOnStandardOutput_data();
    void answersOnStandardOutput();
    void tillSales_data();
    void tillSales();
    void encryptIntoFile();

private:
    // Kept out of the slots, or Qt Test would run it as a test by itself.
    void texts();
    Run tool(const QStringList &arguments, const QByteArray &input = {});
    QByteArray openssl(const QStringList &arguments, const QByteArray &input);

    QString m_openssl;
    // The raw key bytes; openssl gets them in hexadecimal.
    QByteArray m_key;
    // A pointer, so that init can put a new folder in place of the old one.
    std::unique_ptr<QTemporaryDir> m_dataDir;
};

void TestCipherTool::initTestCase()
{
    m_openssl = hostProgram(u"openssl"_s);
    // A program that was not found comes back without an absolute path. Skipping in initTestCase
    // skips the whole class.
    if (!QFileInfo(m_openssl).isAbsolute())
        QSKIP("openssl is not on PATH");
    QVERIFY2(QFileInfo::exists(QStringLiteral(VELKARO_CIPHER_TOOL)), "build the velkaro-cipher target first");
    // The data folder holds no configuration, so the tool has to fall back on this same default
    // key.
    m_key = AppConfig::defaults().cipherKey;
}

void TestCipherTool::init()
{
    // A new folder for each data row, so nothing carries over from one run to the next.
    m_dataDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dataDir->isValid());
}

void TestCipherTool::cleanup()
{
    // The tool only ever reads the configuration.
    QVERIFY(!QFileInfo::exists(m_dataDir->filePath(u"velkaro.ini"_s)));
    m_dataDir.reset();
}

void TestCipherTool::texts()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("11 ASCII") << u"Hello World"_s;
    // Padding turns an empty text into one full block, so there is still cipher text to compare.
    QTest::newRow("empty") << QString();
    // Sixteen bytes already fill a block, so padding adds a second one: 32 bytes, or 64
    // hexadecimal digits.
    QTest::newRow("exactly one block") << u"0123456789abcdef"_s;
    // Greek letters and the euro sign take several bytes in UTF-8, so the number of characters
    // differs from the number of bytes enciphered.
    QTest::newRow("Greek") << u"Καλημέρα σας, 5 € η κάρτα"_s;
}

// Puts the data folder before the given arguments, so even a run without a command carries that
// option.
Run TestCipherTool::tool(const QStringList &arguments, const QByteArray &input)
{
    return runProgram(QStringLiteral(VELKARO_CIPHER_TOOL),
                      QStringList { u"--data-dir"_s, m_dataDir->path() } + arguments, input);
}

QByteArray TestCipherTool::openssl(const QStringList &arguments, const QByteArray &input)
{
    const HostRun run = hostRun(m_openssl, QStringList { u"enc"_s } + arguments, QString(), input);
    if (!run.succeeded())
        qWarning("openssl: %s", run.errors.constData());
    // A failure returns a text of its own and not an empty array, which would pass for the right
    // answer when the empty text is deciphered.
    return run.succeeded() ? run.output : QByteArray("openssl failed");
}

// ECB uses no vector, so the same text and key always give the same bytes and the two outputs can
// be compared directly.
void TestCipherTool::deterministicMatchesOpensslEcb()
{
    QFETCH(QString, text);

    const Run run = tool({ u"encrypt"_s, u"--deterministic"_s, text });
    QCOMPARE(run.exitCode, 0);
    const QByteArray expected
        = openssl({ u"-aes-128-ecb"_s, u"-K"_s, QString::fromLatin1(m_key.toHex()) }, text.toUtf8());
    QCOMPARE(line(run), hex(expected));
}

// CBC output depends on its vector, so there is no fixed result to expect; openssl deciphers the
// output instead.
void TestCipherTool::randomisedDecipheredByOpenssl()
{
    QFETCH(QString, text);

    const Run run = tool({ u"encrypt"_s, text });
    QCOMPARE(run.exitCode, 0);
    const QString output = line(run);
    // The first 32 hexadecimal digits are the 16-byte vector and the rest is the cipher text.
    const QByteArray plain = openssl({ u"-d"_s, u"-aes-128-cbc"_s, u"-K"_s,
                                       QString::fromLatin1(m_key.toHex()), u"-iv"_s, output.left(32) },
                                     QByteArray::fromHex(output.mid(32).toLatin1()));
    QCOMPARE(QString::fromUtf8(plain), text);
}

void TestCipherTool::opensslCbcDecipheredByTool()
{
    QFETCH(QString, text);

    // A fixed vector will do here, because the tool takes it from the front of the text it is
    // given.
    const QString iv = u"00112233445566778899AABBCCDDEEFF"_s;
    const QByteArray cipherText = openssl(
        { u"-aes-128-cbc"_s, u"-K"_s, QString::fromLatin1(m_key.toHex()), u"-iv"_s, iv }, text.toUtf8());
    // The vector goes in front of the cipher text, the layout that encrypt writes.
    const Run run = tool({ u"decrypt"_s, iv + hex(cipherText) });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(line(run), text);
}

void TestCipherTool::standardInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("text");

    QTest::newRow("no line ending") << QByteArray("Hello") << u"Hello"_s;
    QTest::newRow("one newline dropped") << QByteArray("Hello\n") << u"Hello"_s;
    QTest::newRow("CR LF dropped") << QByteArray("Hello\r\n") << u"Hello"_s;
    // Just the final newline goes; the one before it belongs to the text.
    QTest::newRow("only one of two dropped") << QByteArray("Hello\n\n") << u"Hello\n"_s;
    QTest::newRow("inner lines kept") << QByteArray("a\nb\n") << u"a\nb"_s;
    QTest::newRow("inner CR LF kept") << QByteArray("a\r\nb\n") << u"a\r\nb"_s;
    // Written as two literals, because the hexadecimal escape would otherwise take in the b that
    // follows.
    QTest::newRow("Ctrl+Z kept") << QByteArray("a\x1a"
                                               "b")
                                 << u"a\x1a"
                                    "b"_s;
    QTest::newRow("UTF-8") << u"Ωμέγα\n"_s.toUtf8() << u"Ωμέγα"_s;
}

void TestCipherTool::standardInput()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, text);

    // Without a text argument the tool reads standard input.
    const Run deterministic = tool({ u"encrypt"_s, u"--deterministic"_s }, input);
    QCOMPARE(deterministic.exitCode, 0);
    // openssl enciphers the expected text, so a line ending that was not dropped, or one dropped
    // too many, changes the result.
    QCOMPARE(line(deterministic),
             hex(openssl({ u"-aes-128-ecb"_s, u"-K"_s, QString::fromLatin1(m_key.toHex()) }, text.toUtf8())));

    const Run encrypted = tool({ u"encrypt"_s }, input);
    QCOMPARE(encrypted.exitCode, 0);
    // The output goes back in with its line ending, as it would through a pipe, so decrypt has to
    // put up with it.
    const Run decrypted = tool({ u"decrypt"_s }, encrypted.out);
    QCOMPARE(decrypted.exitCode, 0);
    QCOMPARE(line(decrypted), text);
}

// Exit code 1 stands for input or settings that cannot be used, 2 for a command line that is
// itself wrong.
void TestCipherTool::errors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("iniText");
    QTest::addColumn<int>("exitCode");

    // 64 digits are 32 bytes: a vector and one block of cipher text. The rows below spoil this
    // length or its digits one at a time.
    const QString oneBlock = QString(64, u'A');
    QTest::newRow("odd length") << QStringList { u"decrypt"_s, oneBlock.left(63) } << QByteArray() << 1;
    // The length stays at 64, so the two letters alone are at fault.
    QTest::newRow("not hexadecimal") << QStringList { u"decrypt"_s, oneBlock.left(62) + u"ZZ"_s }
                                     << QByteArray() << 1;
    // 32 digits make a whole vector with no cipher text after it.
    QTest::newRow("vector only") << QStringList { u"decrypt"_s, oneBlock.left(32) } << QByteArray() << 1;
    QTest::newRow("key of 15 bytes in the INI")
        << QStringList { u"encrypt"_s, u"x"_s } << QByteArray("[cipher]\nkey=VelkaroZel2016!\n") << 1;
    QTest::newRow("no command") << QStringList() << QByteArray() << 2;
    QTest::newRow("unknown command") << QStringList { u"scramble"_s, u"x"_s } << QByteArray() << 2;
    QTest::newRow("unknown option") << QStringList { u"encrypt"_s, u"--fast"_s, u"x"_s } << QByteArray() << 2;
    QTest::newRow("too many texts") << QStringList { u"encrypt"_s, u"a"_s, u"b"_s } << QByteArray() << 2;
    QTest::newRow("deterministic decrypt")
        << QStringList { u"decrypt"_s, u"--deterministic"_s, oneBlock } << QByteArray() << 2;
    // The amount must be an argument; unlike the text for encrypt, it is not taken from standard
    // input.
    QTest::newRow("till sales without an amount") << QStringList { u"till-sales"_s } << QByteArray() << 2;
    QTest::newRow("till sales with a thousands separator")
        << QStringList { u"till-sales"_s, u"1.234,50"_s, u"--output"_s, u"x.zel"_s } << QByteArray() << 1;
    // The date lacks a time of day, which the figure needs.
    QTest::newRow("till sales taken at no time")
        << QStringList { u"till-sales"_s, u"10"_s, u"--taken"_s, u"3/1/2027"_s, u"--output"_s, u"x.zel"_s }
        << QByteArray() << 1;
    QTest::newRow("till sales into a missing exchange folder")
        << QStringList { u"--exchange-dir"_s, u"/nonexistent/tamiodata"_s, u"till-sales"_s, u"10"_s }
        << QByteArray() << 1;
    // Of the three commands just encrypt takes this option.
    QTest::newRow("deterministic till sales")
        << QStringList { u"till-sales"_s, u"--deterministic"_s, u"10"_s } << QByteArray() << 2;
    QTest::newRow("decrypt into a file")
        << QStringList { u"decrypt"_s, u"--output"_s, u"x.zel"_s, oneBlock } << QByteArray() << 2;
}

void TestCipherTool::errors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, iniText);
    QFETCH(int, exitCode);

    QTemporaryDir configDir;
    // Rows without INI text run on the default settings and get no extra option.
    if (!iniText.isEmpty()) {
        const QString ini = configDir.filePath(u"bad.ini"_s);
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(iniText);
        // Closed before the tool starts, so that the text is on disk when it is read.
        file.close();
        arguments += { u"--config"_s, ini };
    }
    const Run run = tool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    // The message goes to standard error and standard output stays empty, so a script that uses
    // the output never takes an error for a result.
    QVERIFY(!run.err.trimmed().isEmpty());
    QVERIFY(run.out.isEmpty());
}

void TestCipherTool::otherKeyFromConfig()
{
    const QByteArray otherKey = "Another16ByteKey";
    QTemporaryDir configDir;
    // Another folder and another file name than in the data folder, so the tool can find this file
    // just through the option.
    const QString ini = configDir.filePath(u"elsewhere/other.ini"_s);
    QVERIFY(QDir().mkpath(QFileInfo(ini).absolutePath()));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[cipher]\nkey=" + otherKey + "\n");
    file.close();

    const QString text = u"Ρυθμίσεις αλλού"_s;
    const Run withDefault = tool({ u"encrypt"_s, u"--deterministic"_s, text });
    const Run withOther = tool({ u"--config"_s, ini, u"encrypt"_s, u"--deterministic"_s, text });
    QCOMPARE(withOther.exitCode, 0);
    // Equal output would mean that the configuration was ignored and the default key used.
    QVERIFY(line(withOther) != line(withDefault));
    QCOMPARE(
        line(withOther),
        hex(openssl({ u"-aes-128-ecb"_s, u"-K"_s, QString::fromLatin1(otherKey.toHex()) }, text.toUtf8())));

    const Run randomised = tool({ u"--config"_s, ini, u"encrypt"_s, text });
    QCOMPARE(randomised.exitCode, 0);
    const QString output = line(randomised);
    const QByteArray plain = openssl({ u"-d"_s, u"-aes-128-cbc"_s, u"-K"_s,
                                       QString::fromLatin1(otherKey.toHex()), u"-iv"_s, output.left(32) },
                                     QByteArray::fromHex(output.mid(32).toLatin1()));
    QCOMPARE(QString::fromUtf8(plain), text);

    QCOMPARE(line(tool({ u"--config"_s, ini, u"decrypt"_s, output })), text);
    // No exit code is checked: a wrong key mostly leaves bad padding, but now and then the padding
    // fits by chance and garbled text comes out. Either way the text must not appear.
    QVERIFY(!line(tool({ u"decrypt"_s, output })).contains(text));
}

void TestCipherTool::tillSales_data()
{
    QTest::addColumn<QString>("amount");
    QTest::newRow("decimal comma") << u"1234,50"_s;
    QTest::newRow("decimal point") << u"1234.5"_s;
    QTest::newRow("whole euro") << u"980"_s;
}

// A till program that cannot encipher by itself has the tool write its figure, as the closing
// then reads it; openssl reads it too.
void TestCipherTool::tillSales()
{
    QFETCH(QString, amount);

    QTemporaryDir exchange;
    // The moment is fixed, so the deciphered figure can be compared in full.
    const Run run = tool({ u"--exchange-dir"_s, exchange.path(), u"till-sales"_s, amount, u"--taken"_s,
                           u"2027-01-03 21:55:07"_s });
    QCOMPARE(run.exitCode, 0);
    const QString file = QDir(exchange.path()).filePath(TillFigure::FileName);
    // The tool prints the path of the file it wrote, with the separators of its system.
    QCOMPARE(QDir::fromNativeSeparators(line(run)), file);
    const QByteArray bytes = readFile(file);
    const QByteArray plain
        = openssl({ u"-d"_s, u"-aes-128-cbc"_s, u"-K"_s, QString::fromLatin1(m_key.toHex()), u"-iv"_s,
                    QString::fromLatin1(bytes.left(32)) },
                  QByteArray::fromHex(bytes.mid(32)));
    // The moment is written with a T in the middle, then a semicolon and the amount exactly as
    // typed: 2027-01-03T21:55:07;1234,50.
    QCOMPARE(QString::fromUtf8(plain), u"2027-01-03T21:55:07;"_s + amount);

    const TextCipher crypt1(m_key, TextCipher::Mode::Randomised);
    const QDateTime closing(QDate(2027, 1, 3), QTime(22, 0));
    // The closing is at 22:00 and the span starts eight hours earlier, at 14:00, so a figure from
    // 21:55:07 falls inside it.
    const TillFigure::Reading reading
        = TillFigure::read(exchange.path(), crypt1, closing.addSecs(-8 * 3600), closing);
    QVERIFY2(reading.given(), qPrintable(TillFigure::describe(reading)));
    QCOMPARE(reading.amount, Money::parseEitherSeparator(amount));

    // Stamped now unless told.
    const Run now = tool({ u"--exchange-dir"_s, exchange.path(), u"till-sales"_s, amount });
    QCOMPARE(now.exitCode, 0);
    // The span covers the last minute, which the figure from 2027-01-03 would fall outside of.
    const TillFigure::Reading fresh = TillFigure::read(
        exchange.path(), crypt1, QDateTime::currentDateTime().addSecs(-60), QDateTime::currentDateTime());
    QVERIFY2(fresh.given(), qPrintable(TillFigure::describe(fresh)));
}

void TestCipherTool::encryptIntoFile()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(u"out.zel"_s);
    // The file exists beforehand, so the size check below also shows that it is replaced and not
    // added to.
    QVERIFY(writeFile(file, "older content"));
    const Run run = tool({ u"encrypt"_s, u"--output"_s, file, u"Καλησπέρα"_s });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
    const QByteArray bytes = readFile(file);
    // The 18 bytes are padded to 32 and the vector adds 16; 48 bytes make 96 digits, with no line
    // ending after them.
    QCOMPARE(bytes.size(), 96); // a vector and two blocks: nine Greek letters are 18 bytes
    QCOMPARE(line(tool({ u"decrypt"_s, QString::fromLatin1(bytes) })), u"Καλησπέρα"_s);
}

// May stand before the last two functions, since the class above already declares them.
QTEST_GUILESS_MAIN(TestCipherTool)
void TestCipherTool::answersOnStandardOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("alsoShown");

    QTest::newRow("version") << QStringList { u"--version"_s }
                             << u"velkaro-cipher "_s + QStringLiteral(VELKARO_VERSION_TEXT) << QString();
    // The usage line names the program as it was started (on Windows with its own separators).
    QTest::newRow("help") << QStringList { u"--help"_s }
                          << u"Usage: "_s + QDir::toNativeSeparators(QStringLiteral(VELKARO_CIPHER_TOOL))
            + u" [options] encrypt|decrypt|till-sales [TEXT]"_s
                          << u"--deterministic"_s;
}

// Support runs the tool from scripts: the answers are text on standard output, never a window.
void TestCipherTool::answersOnStandardOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    QFETCH(QString, alsoShown);

    const Run run = tool(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const QString out = QString::fromUtf8(run.out);
    // section cuts at the newline and leaves a carriage return in place, so adding the newline
    // back gives the full first line on either system.
    QCOMPARE(out.section(u'\n', 0, 0) + u'\n', firstLine + LineEnding);
    QVERIFY(out.endsWith(LineEnding));
    QVERIFY2(out.contains(alsoShown), qPrintable(out));
}

#include "tst_ciphertool.moc"
