#include "model/Money.h"

#include "model/DataLocale.h"

#include <QLocale>

#include <array>
#include <mutex>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr quint64 maxMagnitude = quint64(std::numeric_limits<qint64>::max());
// The magnitude of the most negative count, one more than the largest positive one.
constexpr quint64 minMagnitude = maxMagnitude + 1;

/// Applies a sign to a magnitude, saturating at the limits of qint64.
qint64 signedSaturated(quint64 magnitude, bool negative)
{
    if (negative)
        return magnitude >= minMagnitude ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    return magnitude >= maxMagnitude ? std::numeric_limits<qint64>::max() : qint64(magnitude);
}

quint64 magnitudeOf(qint64 value)
{
    return value < 0 ? quint64(0) - quint64(value) : quint64(value);
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

/// Consumes @p prefix at the start of @p text.
bool consume(QStringView &text, QStringView prefix)
{
    if (prefix.isEmpty() || !text.startsWith(prefix))
        return false;
    text = text.mid(prefix.size());
    return true;
}

QStringView digitRun(QStringView &text)
{
    qsizetype n = 0;
    while (n < text.size() && isAsciiDigit(text[n]))
        ++n;
    const QStringView run = text.first(n);
    text = text.mid(n);
    return run;
}

/// |a| * |b| / 10000 rounded half up, in portable 128-bit arithmetic (four 32-bit limbs), so
/// that no intermediate product can overflow. Returns more than maxMagnitude when the result
/// does not fit.
quint64 mulDivMagnitude(quint64 a, quint64 b)
{
    const quint64 a0 = a & 0xffffffffu, a1 = a >> 32;
    const quint64 b0 = b & 0xffffffffu, b1 = b >> 32;
    // Schoolbook product into limbs, least significant first.
    std::array<quint64, 4> limb {};
    const quint64 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    limb[0] = p00 & 0xffffffffu;
    quint64 carry = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    limb[1] = carry & 0xffffffffu;
    carry = (carry >> 32) + (p01 >> 32) + (p10 >> 32) + (p11 & 0xffffffffu);
    limb[2] = carry & 0xffffffffu;
    carry = (carry >> 32) + (p11 >> 32);
    limb[3] = carry;

    // Long division by 10000 from the most significant limb down.
    quint64 remainder = 0;
    std::array<quint64, 4> quotient {};
    for (int i = 3; i >= 0; --i) {
        const quint64 current = (remainder << 32) | limb[size_t(i)];
        quotient[size_t(i)] = current / quint64(Money::UnitsPerEuro);
        remainder = current % quint64(Money::UnitsPerEuro);
    }
    if (quotient[3] != 0 || quotient[2] != 0)
        return std::numeric_limits<quint64>::max();
    quint64 result = (quotient[1] << 32) | quotient[0];
    if (remainder * 2 >= quint64(Money::UnitsPerEuro) && result != std::numeric_limits<quint64>::max())
        ++result;
    return result;
}

/// The data locale's signs and separator. Asking the system locale for them is slow (a query
/// under a lock each time), so they are fetched again only when the data locale changes.
/// One copy for all threads: a thread_local one would be destroyed after its storage is freed
/// on the threads MinGW's runtime did not start (Qt's).
struct Symbols
{
    QLocale locale;
    QString decimal;
    QString minus;
    QString plus;
};

Symbols currentSymbols()
{
    static std::mutex mutex;
    static std::optional<Symbols> cached;
    const QLocale locale = DataLocale::current();
    const std::lock_guard lock(mutex);
    if (!cached || cached->locale != locale)
        cached = Symbols { locale, locale.decimalPoint(), locale.negativeSign(), locale.positiveSign() };
    return *cached;
}

} // namespace

Money Money::parse(const QString &text, bool *ok)
{
    if (ok)
        *ok = false;
    const Symbols locale = currentSymbols();
    QStringView rest = QStringView(text).trimmed();

    bool negative = false;
    if (consume(rest, u"-") || consume(rest, locale.minus))
        negative = true;
    else if (!consume(rest, u"+"))
        consume(rest, locale.plus);

    const QStringView whole = digitRun(rest);
    QStringView fraction;
    if (consume(rest, locale.decimal))
        fraction = digitRun(rest);
    if (whole.isEmpty() && fraction.isEmpty())
        return {};

    long long exponent = 0;
    if (!rest.isEmpty() && (rest.front() == u'e' || rest.front() == u'E')) {
        rest = rest.mid(1);
        bool negativeExponent = false;
        if (consume(rest, u"-") || consume(rest, locale.minus))
            negativeExponent = true;
        else if (!consume(rest, u"+"))
            consume(rest, locale.plus);
        const QStringView digits = digitRun(rest);
        if (digits.isEmpty())
            return {};
        for (QChar c : digits) {
            // Anything beyond this overflows or rounds to zero anyway.
            if (exponent < 100000)
                exponent = exponent * 10 + (c.unicode() - u'0');
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (!rest.isEmpty())
        return {}; // trailing text, a group separator or a second separator

    // The value is digits x 10^scale in ten-thousandths.
    QString digits = whole.toString() + fraction.toString();
    long long scale = exponent - fraction.size() + 4;
    qsizetype leading = 0;
    while (leading < digits.size() && digits[leading] == u'0')
        ++leading;
    digits.remove(0, leading);

    quint64 magnitude = 0;
    if (!digits.isEmpty()) {
        qsizetype kept = digits.size();
        bool roundUp = false;
        if (scale < 0) {
            // Drop the digits below a ten-thousandth; the first dropped one decides the rounding.
            const long long drop = -scale;
            if (drop > digits.size()) {
                kept = 0;
            } else {
                kept = digits.size() - qsizetype(drop);
                roundUp = digits[kept] >= u'5';
            }
            scale = 0;
        }
        // Zeros appended by a positive scale can only make an overflowing number larger.
        if (kept + scale > 19)
            return {};
        for (qsizetype i = 0; i < kept; ++i) {
            const quint64 d = quint64(digits[i].unicode() - u'0');
            if (magnitude > (std::numeric_limits<quint64>::max() - d) / 10)
                return {};
            magnitude = magnitude * 10 + d;
        }
        for (long long i = 0; i < scale; ++i) {
            if (magnitude > std::numeric_limits<quint64>::max() / 10)
                return {};
            magnitude *= 10;
        }
        if (roundUp)
            ++magnitude;
        if (magnitude > (negative ? minMagnitude : maxMagnitude))
            return {};
    }
    if (ok)
        *ok = true;
    return Money(signedSaturated(magnitude, negative));
}

QString Money::toString() const
{
    const bool negative = m_units < 0;
    const quint64 magnitude = magnitudeOf(m_units);
    const quint64 euro = magnitude / quint64(UnitsPerEuro);
    quint64 cents = magnitude % quint64(UnitsPerEuro);

    QString text;
    if (negative)
        text += u'-';
    text += QString::number(euro);
    if (cents != 0) {
        int decimals = 4;
        while (cents % 10 == 0) {
            cents /= 10;
            --decimals;
        }
        text += currentSymbols().decimal;
        text += QString::number(cents).rightJustified(decimals, u'0');
    }
    return text;
}

Money operator+(Money a, Money b)
{
    constexpr qint64 hi = std::numeric_limits<qint64>::max();
    constexpr qint64 lo = std::numeric_limits<qint64>::min();
    if (b.m_units > 0 && a.m_units > hi - b.m_units)
        return Money::max();
    if (b.m_units < 0 && a.m_units < lo - b.m_units)
        return Money::min();
    return Money(a.m_units + b.m_units);
}

Money operator-(Money a, Money b)
{
    constexpr qint64 hi = std::numeric_limits<qint64>::max();
    constexpr qint64 lo = std::numeric_limits<qint64>::min();
    if (b.m_units < 0 && a.m_units > hi + b.m_units)
        return Money::max();
    if (b.m_units > 0 && a.m_units < lo + b.m_units)
        return Money::min();
    return Money(a.m_units - b.m_units);
}

Money Money::operator-() const
{
    return m_units == std::numeric_limits<qint64>::min() ? max() : Money(-m_units);
}

Money Money::times(qint64 count) const
{
    const bool negative = (m_units < 0) != (count < 0);
    const quint64 a = magnitudeOf(m_units);
    const quint64 b = magnitudeOf(count);
    if (a != 0 && b > std::numeric_limits<quint64>::max() / a)
        return negative ? min() : max();
    return Money(signedSaturated(a * b, negative));
}

Money Money::times(Money other) const
{
    const bool negative = (m_units < 0) != (other.m_units < 0);
    const quint64 magnitude = mulDivMagnitude(magnitudeOf(m_units), magnitudeOf(other.m_units));
    return Money(signedSaturated(magnitude, negative));
}

Money Money::parseEitherSeparator(const QString &text, bool *ok)
{
    bool parsed = false;
    const Money value = parse(text, &parsed);
    if (parsed) {
        if (ok)
            *ok = true;
        return value;
    }
    QString swapped = text;
    for (QChar &c : swapped) {
        if (c == u',')
            c = u'.';
        else if (c == u'.')
            c = u',';
    }
    return parse(swapped, ok);
}
