#pragma once

#include <QString>
#include <QtGlobal>

#include <limits>

/// An amount of euro in fixed point with four decimals (a count of ten-thousandths).
/// Texts use the data locale (DataLocale: the system's decimal separator), no group separator.
///
/// Arithmetic saturates at the limits of the count (about ±922 337 203 685 477 euro) instead
/// of wrapping around, so an absurd cell can give an absurd total but never a sign flip.
class Money
{
public:
    static constexpr qint64 UnitsPerEuro = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 tenThousandths) { return Money(tenThousandths); }
    /// Saturates like the arithmetic.
    static constexpr Money fromEuro(qint64 euro)
    {
        constexpr qint64 limit = std::numeric_limits<qint64>::max() / UnitsPerEuro;
        return euro > limit ? max() : euro < -limit ? min() : Money(euro * UnitsPerEuro);
    }

    /// Reads a money text with the system's decimal separator: optional sign, digits, an
    /// optional decimal part and an optional exponent ("1e3"); surrounding blanks are ignored.
    /// Group separators are refused. More than four decimals are rounded to the nearest
    /// ten-thousandth, halves away from zero. 0 (and @p ok false) when the text is not a
    /// number, and also when its value lies beyond the range of Money (it is not clamped).
    static Money parse(const QString &text, bool *ok = nullptr);
    /// parse(), and when that fails the same text with "," and "." swapped: money written on a
    /// system with the other decimal separator (a watched agency's files) reads the same.
    static Money parseEitherSeparator(const QString &text, bool *ok = nullptr);
    /// The short general form: "150", "12,5", "-3,25"; no trailing zeros, no group separator.
    QString toString() const;

    constexpr qint64 units() const { return m_units; }

    friend constexpr bool operator==(Money a, Money b) { return a.m_units == b.m_units; }
    friend constexpr auto operator<=>(Money a, Money b) { return a.m_units <=> b.m_units; }

    friend Money operator+(Money a, Money b);
    friend Money operator-(Money a, Money b);
    Money operator-() const;
    Money &operator+=(Money other) { return *this = *this + other; }
    Money &operator-=(Money other) { return *this = *this - other; }
    /// Amount times a whole count (tickets, bags, packs).
    Money times(qint64 count) const;
    friend Money operator*(Money a, qint64 count) { return a.times(count); }
    friend Money operator*(qint64 count, Money a) { return a.times(count); }
    /// Amount times amount, rounded to the nearest ten-thousandth, halves away from zero.
    Money times(Money other) const;

    static constexpr Money max() { return Money(std::numeric_limits<qint64>::max()); }
    static constexpr Money min() { return Money(std::numeric_limits<qint64>::min()); }

private:
    constexpr explicit Money(qint64 units)
        : m_units(units)
    { }
    qint64 m_units = 0;
};
