// velkaro-cipher: enciphers and deciphers single texts with the key of a Velkaro installation,
// for whoever writes a reader of the enciphered files and for support.

#include "config/AppConfig.h"
#include "model/TextCipher.h"
#include "store/DurableFile.h"
#include "store/FileError.h"
#include "till/TillFigure.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// The standard streams carry a text's bytes unchanged, with lines ended as the system ends them.
#ifdef Q_OS_WIN
const QString LineEnding = u"\r\n"_s;
#else
const QString LineEnding = u"\n"_s;
#endif

void write(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

void writeLine(FILE *stream, const QString &text)
{
    write(stream, text + LineEnding);
}

int usageError(const QString &message)
{
    writeLine(stderr, message);
    writeLine(stderr, u"Try 'velkaro-cipher --help'."_s);
    return ExitUsage;
}

/// All of standard input as UTF-8, without one trailing line ending.
QString readStandardInput()
{
    QFile input;
    // A stream that cannot be opened yields a null string, which main() treats just like empty
    // input.
    if (!input.open(stdin, QIODevice::ReadOnly))
        return {};
    QByteArray data = input.readAll();
    // CRLF has to be tested first, since it also ends with '\n': otherwise "abc\r\n" would keep
    // its '\r' and that would be enciphered too. Only one ending goes, so "abc\n\n" becomes
    // "abc\n".
    if (data.endsWith("\r\n"))
        data.chop(2);
    else if (data.endsWith('\n'))
        data.chop(1);
    // Bytes that are not valid UTF-8 turn into replacement characters here, so binary input does
    // not survive a round trip.
    return QString::fromUtf8(data);
}

/// @p bytes as the whole of @p path, replaced in one step: a till that reads it meanwhile finds
/// the old file or the new one, never half of one.
int writeWhole(const QString &path, const QByteArray &bytes)
{
    try {
        DurableFile::replaceAtomically(path, bytes);
    } catch (const FileError &error) {
        writeLine(stderr,
                  u"Cannot write %1: %2"_s.arg(QDir::toNativeSeparators(path),
                                               error.detail().isEmpty() ? error.reason() : error.detail()));
        return ExitFailure;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    // In the C library's text mode Windows would turn a deciphered text's line feeds into CR LF
    // and drop the CRs of one read, and take a Ctrl+Z byte for the end of the input.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"velkaro-cipher"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(VELKARO_VERSION_TEXT));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Enciphers or deciphers one text with the cipher key of a Velkaro installation.\n"
        "Output is uppercase hexadecimal; 'encrypt' writes a random 16-byte vector in front\n"
        "of the ciphertext (AES-128-CBC), 'encrypt --deterministic' uses AES-128-ECB without one.\n"
        "Without TEXT, all of standard input is read (one trailing line ending is dropped).\n"
        "'till-sales AMOUNT' writes the till's scratch sales of the shift, stamped with the\n"
        "time (now unless --taken), enciphered into tamiopoliseis.zel of the exchange folder\n"
        "(or --output), for the closing to read."_s);
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption deterministicOption(
        u"deterministic"_s, u"encrypt: AES-128-ECB without a vector (the registry form)."_s);
    parser.addOption(deterministicOption);
    const QCommandLineOption outputOption(
        u"output"_s,
        u"encrypt, till-sales: write the result into FILE, replaced whole in one step, without a line break."_s,
        u"FILE"_s);
    parser.addOption(outputOption);
    const QCommandLineOption takenOption(
        u"taken"_s,
        u"till-sales: when the till took the figure, local time YYYY-MM-DDTHH:MM:SS (default now)."_s,
        u"TIME"_s);
    parser.addOption(takenOption);
    ConfigOptions::addTo(parser);
    parser.addPositionalArgument(u"command"_s, u"encrypt, decrypt or till-sales"_s,
                                 u"encrypt|decrypt|till-sales"_s);
    parser.addPositionalArgument(u"text"_s, u"The text; standard input when absent."_s, u"[TEXT]"_s);

    // parse() rather than process(): usage errors get their own exit code.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    // Written here rather than by showHelp() and showVersion(), which on Windows open a message
    // box instead whenever the program has no console window, as when a script starts it.
    if (parser.isSet(helpOption)) {
        write(stdout, parser.helpText().replace(u'\n', LineEnding));
        return 0;
    }
    if (parser.isSet(versionOption)) {
        writeLine(stdout,
                  QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion());
        return 0;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(u"Missing command: encrypt or decrypt."_s);
    if (positional.size() > 2)
        return usageError(u"Too many arguments; quote a TEXT that contains spaces."_s);
    const QString command = positional.first();
    const bool encrypt = command == "encrypt"_L1;
    const bool tillSales = command == "till-sales"_L1;
    if (!encrypt && !tillSales && command != "decrypt"_L1)
        return usageError(u"Unknown command '%1': use encrypt, decrypt or till-sales."_s.arg(command));
    if (parser.isSet(outputOption) && !encrypt && !tillSales)
        return usageError(u"--output applies to encrypt and till-sales only."_s);
    if (parser.isSet(takenOption) && !tillSales)
        return usageError(u"--taken applies to till-sales only."_s);
    if (tillSales && positional.size() != 2)
        return usageError(u"till-sales takes the amount, for example: till-sales 1234,50"_s);
    const bool deterministic = parser.isSet(deterministicOption);
    if (deterministic && tillSales)
        return usageError(u"--deterministic does not apply to till-sales, which the closing deciphers."_s);
    if (deterministic && !encrypt)
        return usageError(u"--deterministic only applies to encrypt; registry texts are never deciphered."_s);

    // The tool only reads the configuration: a missing INI means the defaults.
    AppConfig config;
    QString error;
    if (!ConfigOptions::fromArguments(parser).resolve(config, false, &error)) {
        writeLine(stderr, error);
        return ExitFailure;
    }

    if (tillSales) {
        const TextCipher crypt1(config.cipherKey, TextCipher::Mode::Randomised);
        QDateTime taken = QDateTime::currentDateTime();
        if (parser.isSet(takenOption)) {
            QString given = parser.value(takenOption).trimmed();
            if (given.size() > 10 && given.at(10) == u' ')
                given[10] = u'T';
            taken = QDateTime::fromString(given, u"yyyy-MM-ddTHH:mm:ss"_s);
            if (!taken.isValid()) {
                writeLine(stderr,
                          u"Not a time of the form YYYY-MM-DDTHH:MM:SS: %1"_s.arg(parser.value(takenOption)));
                return ExitFailure;
            }
        }
        const QByteArray bytes = TillFigure::fileBytes(taken, positional.at(1), crypt1);
        if (bytes.isEmpty()) {
            writeLine(stderr,
                      u"Not an amount of euro with at most two decimals and no thousands separator: %1"_s.arg(
                          positional.at(1)));
            return ExitFailure;
        }
        QString target = parser.value(outputOption);
        if (target.isEmpty()) {
            if (!QFileInfo(config.exchangeDir).isDir()) {
                writeLine(stderr,
                          u"The exchange folder %1 does not exist."_s.arg(
                              QDir::toNativeSeparators(config.exchangeDir)));
                return ExitFailure;
            }
            target = QDir(config.exchangeDir).filePath(TillFigure::FileName);
        }
        if (const int failed = writeWhole(target, bytes))
            return failed;
        writeLine(stdout, QDir::toNativeSeparators(target));
        return 0;
    }

    const QString text = positional.size() == 2 ? positional.at(1) : readStandardInput();
    const TextCipher cipher(config.cipherKey,
                            deterministic ? TextCipher::Mode::Deterministic : TextCipher::Mode::Randomised);
    if (encrypt) {
        const QString result = cipher.encrypt(text);
        if (result.isEmpty()) {
            writeLine(stderr, u"Enciphering failed."_s);
            return ExitFailure;
        }
        if (parser.isSet(outputOption))
            return writeWhole(parser.value(outputOption), result.toLatin1());
        writeLine(stdout, result);
        return 0;
    }

    const std::optional<QString> result = cipher.decrypt(text, &error);
    if (!result) {
        writeLine(stderr, u"Cannot decipher: %1."_s.arg(error));
        return ExitFailure;
    }
    writeLine(stdout, *result);
    return 0;
}
