#pragma once

#include "model/Money.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

class TextCipher;

/// The scratch sales the agency's till recorded for a shift, as the till program leaves them in
/// the exchange folder for the closing to set beside the counted sales. The file is the till's,
/// so nothing about it may stop a closing: whatever is wrong with it, the figure is "not given"
/// and the reason goes to the log.
///
/// The file: "tamiopoliseis.zel", one line (a line break at its end is allowed), the text below
/// enciphered with the randomised cipher like the program's own files for the till, in
/// hexadecimal. The text is the moment the till took the figure, in its local time, a ";", and
/// the amount: "2027-01-03T21:55:00;1234,50". The amount has no thousands separator and either
/// decimal separator with at most two decimals, so that a thousands separator is never taken for
/// a decimal one. A figure counts for the first closing after it was taken and for none later.
namespace TillFigure {

inline const QString FileName = QStringLiteral("tamiopoliseis.zel");

/// How far ahead of the closing's clock a figure may be stamped (a till on another computer
/// whose clock runs a little ahead).
constexpr qint64 ClockSkewSeconds = 10 * 60;
/// A figure older than this belongs to no shift still open.
constexpr qint64 MaxAgeSeconds = 24 * 60 * 60;

enum class Status {
    Given,
    Missing, // no file
    Unreadable, // there, but it cannot be read
    Damaged, // read, but not a figure: not deciphered, not of the form above, stamped ahead
    Stale, // a figure of an earlier shift
};

struct Reading
{
    Status status = Status::Missing;
    /// Only when given.
    std::optional<Money> amount;
    /// When the till took it; invalid when the file is not of the form above.
    QDateTime taken;
    /// What was found, for the log (English); empty when given.
    QString reason;

    bool given() const { return status == Status::Given; }
};

/// An amount of the form above (blanks around it aside), as the till writes it and as the
/// operator types it; nothing for any other text.
std::optional<Money> amountOf(const QString &text);

/// The figure in @p bytes, for a closing at @p now whose previous closing was at
/// @p previousClosing (invalid when there was none).
Reading fromBytes(const QByteArray &bytes, const TextCipher &crypt1, const QDateTime &previousClosing,
                  const QDateTime &now);
/// The file in @p exchangeFolder, read as fromBytes() says. Never throws.
Reading read(const QString &exchangeFolder, const TextCipher &crypt1, const QDateTime &previousClosing,
             const QDateTime &now);

/// The text a till writes before enciphering: @p taken to the second, then @p amount as written
/// (trimmed); empty when @p amount is not an amount of the form above.
QString plainText(const QDateTime &taken, const QString &amount);
/// The whole file for @p amount taken at @p taken; empty when the amount is refused.
QByteArray fileBytes(const QDateTime &taken, const QString &amount, const TextCipher &crypt1);

/// A few words for the log: "given 1234,5", "missing", "stale: taken ... before the previous
/// closing ...".
QString describe(const Reading &reading);

} // namespace TillFigure
