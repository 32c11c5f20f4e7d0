/*
 * Turns the till's enciphered file into a Reading, and builds the same text the other way. read()
 * deals with the file itself and hands its bytes to fromBytes(), which deciphers them, splits the
 * text at the ";" and then holds the time against the closing's clock and the previous closing.
 * The first check that fails decides the status and the reason. plainText() and fileBytes() use
 * the same time format and amount rule as the reading side.
 */
#include "till/TillFigure.h"

#include "model/TextCipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace TillFigure {

namespace {

/// No till writes more than one short line; anything larger is not that file.
constexpr qint64 MaxFileBytes = 4096;

// Serves both parsing and writing, so a change here alters which files are accepted as well as
// those produced.
const QString TakenFormat = u"yyyy-MM-ddTHH:mm:ss"_s;

// The amount stays unset; the time is passed on only by checks that come after it was parsed.
Reading failed(Status status, const QString &reason, const QDateTime &taken = {})
{
    Reading reading;
    reading.status = status;
    reading.reason = reason;
    reading.taken = taken;
    return reading;
}

QDateTime takenOf(const QString &text)
{
    // In "2027-01-03 21:55:00" the blank is at index 10, right after the ten characters of the
    // date; the size test keeps at(10) within the text.
    QString trimmed = text.trimmed();
    // A blank for the "T", as many write it.
    if (trimmed.size() > 10 && trimmed.at(10) == u' ')
        trimmed[10] = u'T';
    // The local time of the computer, as the closing's clock.
    return QDateTime::fromString(trimmed, TakenFormat);
}

QString shown(const QDateTime &time)
{
    return time.toString(TakenFormat);
}

} // namespace

std::optional<Money> amountOf(const QString &text)
{
    // One separator at most, followed by one or two digits: "1234,5" passes, while "1.234" and
    // "1.234,50" are refused. No sign is allowed, and at most 12 digits before the separator.
    static const QRegularExpression form(u"^[0-9]{1,12}(?:[.,][0-9]{1,2})?$"_s);
    const QString trimmed = text.trimmed();
    if (!form.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const Money amount = Money::parseEitherSeparator(trimmed, &ok);
    return ok ? std::optional<Money>(amount) : std::nullopt;
}

Reading fromBytes(const QByteArray &bytes, const TextCipher &crypt1, const QDateTime &previousClosing,
                  const QDateTime &now)
{
    // Trimming comes first, so a line break at the end is gone and any "\n" still found lies
    // between two pieces of text.
    QByteArray line = bytes.trimmed();
    if (line.isEmpty())
        return failed(Status::Damaged, u"empty"_s);
    if (line.contains('\n'))
        return failed(Status::Damaged, u"more than one line"_s);
    QString error;
    const std::optional<QString> plain = crypt1.decrypt(QString::fromLatin1(line), &error);
    if (!plain)
        return failed(Status::Damaged, u"cannot be deciphered: "_s + error);
    // Exactly one ";" is required; with none or a second one the split would be ambiguous.
    const qsizetype separator = plain->indexOf(u';');
    if (separator < 0 || plain->indexOf(u';', separator + 1) >= 0)
        return failed(Status::Damaged, u"not \"TIME;AMOUNT\": \"%1\""_s.arg(*plain));
    const QDateTime taken = takenOf(plain->left(separator));
    if (!taken.isValid())
        return failed(Status::Damaged,
                      u"not a time of the form %1: \"%2\""_s.arg(TakenFormat, plain->left(separator)));
    const std::optional<Money> amount = amountOf(plain->mid(separator + 1));
    if (!amount) {
        return failed(
            Status::Damaged,
            u"not an amount with at most two decimals: \"%1\""_s.arg(plain->mid(separator + 1).trimmed()),
            taken);
    }
    // For a closing at 22:00:00, a figure stamped 22:10:00 still passes and 22:10:01 does not.
    if (taken > now.addSecs(ClockSkewSeconds))
        return failed(Status::Damaged,
                      u"taken at %1, after the closing at %2"_s.arg(shown(taken), shown(now)), taken);
    // A figure stamped at the very second of the previous closing counts as used up. Without a
    // previous closing the time is invalid and this check is skipped.
    if (previousClosing.isValid() && taken <= previousClosing) {
        return failed(
            Status::Stale,
            u"taken at %1, before the previous closing at %2"_s.arg(shown(taken), shown(previousClosing)),
            taken);
    }
    // Exactly 24 hours old is still accepted.
    if (taken < now.addSecs(-MaxAgeSeconds)) {
        return failed(Status::Stale,
                      u"taken at %1, more than %2 hours before the closing at %3"_s.arg(
                          shown(taken), QString::number(MaxAgeSeconds / 3600), shown(now)),
                      taken);
    }
    Reading reading;
    reading.status = Status::Given;
    reading.amount = amount;
    reading.taken = taken;
    return reading;
}

Reading read(const QString &exchangeFolder, const TextCipher &crypt1, const QDateTime &previousClosing,
             const QDateTime &now)
{
    if (exchangeFolder.isEmpty())
        return failed(Status::Missing, u"no exchange folder"_s);
    const QString path = QDir(exchangeFolder).filePath(FileName);
    const QString name = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists())
        return failed(Status::Missing, name + u" is not there"_s);
    // Something else under that name, such as a folder, is Unreadable and not Missing.
    if (!info.isFile())
        return failed(Status::Unreadable, name + u" is not a file"_s);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(Status::Unreadable, name + u": "_s + file.errorString());
    // One byte beyond the limit is enough to tell: 4097 bytes back means too large, without
    // loading the rest.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return failed(Status::Unreadable, name + u": "_s + file.errorString());
    if (bytes.size() > MaxFileBytes)
        return failed(Status::Damaged, name + u": larger than %1 bytes"_s.arg(MaxFileBytes));
    Reading reading = fromBytes(bytes, crypt1, previousClosing, now);
    // fromBytes() knows no file name, so it is put before the reason here; a given figure keeps
    // its reason empty.
    if (!reading.given())
        reading.reason = name + u": "_s + reading.reason;
    return reading;
}

QString plainText(const QDateTime &taken, const QString &amount)
{
    if (!taken.isValid() || !amountOf(amount))
        return {};
    // The amount keeps its own decimal separator, as amountOf() accepts either when the text is
    // read back.
    return shown(taken) + u';' + amount.trimmed();
}

QByteArray fileBytes(const QDateTime &taken, const QString &amount, const TextCipher &crypt1)
{
    const QString plain = plainText(taken, amount);
    if (plain.isEmpty())
        return {};
    return crypt1.encrypt(plain).toLatin1();
}

QString describe(const Reading &reading)
{
    switch (reading.status) {
    case Status::Given:
        // Dereferences the amount unchecked, so a Reading marked Given must hold one, as
        // fromBytes() ensures.
        return u"given %1, taken at %2"_s.arg(reading.amount->toString(), shown(reading.taken));
    case Status::Missing:
        return u"missing: "_s + reading.reason;
    case Status::Unreadable:
        return u"unreadable: "_s + reading.reason;
    case Status::Damaged:
        return u"damaged: "_s + reading.reason;
    case Status::Stale:
        return u"stale: "_s + reading.reason;
    }
    // Each Status returns above; a new one needs its own case, since reaching this point is
    // undefined behaviour.
    Q_UNREACHABLE();
    return {};
}

} // namespace TillFigure
