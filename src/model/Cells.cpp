#include "model/Cells.h"

using namespace Qt::Literals::StringLiterals;

namespace Cells {

std::optional<Money> money(QStringView text)
{
    bool ok = false;
    const Money value = Money::parseEitherSeparator(text.toString(), &ok);
    return ok ? std::optional(value) : std::nullopt;
}

Money moneyOrZero(QStringView text)
{
    return money(text).value_or(Money());
}

Money ticketValue(QStringView text)
{
    return Money::parse(text.toString());
}

std::optional<qint64> whole(QStringView text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

qint64 wholeOrZero(QStringView text)
{
    return whole(text).value_or(0);
}

std::optional<double> quantity(QStringView text)
{
    bool ok = false;
    const double value = text.trimmed().toString().replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

QDate date(QStringView text)
{
    // "d/M/yyyy" also reads two-digit days and months.
    return QDate::fromString(text.trimmed().toString(), u"d/M/yyyy"_s);
}

QString dateText(QDate date)
{
    return date.toString(u"d/M/yyyy"_s);
}

QDateTime moment(QStringView text)
{
    return QDateTime::fromString(text.trimmed().toString(), Qt::ISODate);
}

QString momentText(const QDateTime &at)
{
    return at.isValid() ? at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODate) : QString();
}

} // namespace Cells
