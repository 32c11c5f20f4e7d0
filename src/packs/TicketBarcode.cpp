/*
 * Checks a scanned text by its length and its three ticket digits, then cuts it by position.
 * split() and faultText() both ask faultOf(), so a text is refused exactly when there is a message
 * for it.
 */
#include "packs/TicketBarcode.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Counted from 0, right after the 4 + 7 characters of code and pack: "1021010000100599" gives
// "1021", "0100001" and "005".
constexpr int TicketAt = 11;
constexpr int TicketLength = 3;

/// A scanner sends the digits 0-9 only; other scripts' digits and full-width ones come from a
/// keyboard, and a count must not be read from them.
bool scannerDigits(QStringView text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

TicketBarcode::Fault TicketBarcode::faultOf(const QString &text)
{
    // The length goes first: a short text could leave nothing to cut, and scannerDigits() is true
    // for an empty text.
    if (text.size() != Length)
        return Fault::WrongLength;
    if (!scannerDigits(QStringView(text).mid(TicketAt, TicketLength)))
        return Fault::TicketNotNumber;
    return Fault::None;
}

std::optional<TicketBarcode> TicketBarcode::split(const QString &text)
{
    if (faultOf(text) != Fault::None)
        return std::nullopt;
    return TicketBarcode { text.mid(0, 4), text.mid(4, 7), text.mid(TicketAt, TicketLength) };
}

QString TicketBarcode::faultText(const QString &text)
{
    switch (faultOf(text)) {
    case Fault::WrongLength:
        return text.size() == 1 ? u"ΛΑΘΟΣ ΜΗΚΟΣ ΚΩΔΙΚΟΥ: 1 ΧΑΡΑΚΤΗΡΑΣ ΑΝΤΙ ΓΙΑ 16"_s
                                : u"ΛΑΘΟΣ ΜΗΚΟΣ ΚΩΔΙΚΟΥ: %1 ΧΑΡΑΚΤΗΡΕΣ ΑΝΤΙ ΓΙΑ 16"_s.arg(text.size());
    case Fault::TicketNotNumber:
        return u"ΛΑΘΟΣ ΑΡΙΘΜΟΣ ΕΙΣΙΤΗΡΙΟΥ «%1» ΑΝΤΙ ΓΙΑ 3 ΨΗΦΙΑ"_s.arg(text.mid(TicketAt, TicketLength));
    case Fault::None:
        break;
    }
    return QString();
}
