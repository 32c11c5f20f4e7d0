#include "model/SessionState.h"

#include <QLocale>
#include <QRegularExpression>

QString DateFormats::systemLongTime()
{
    // Qt's long format carries the time zone ("t"), which no table of the program has room for.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*\\(?t+\\)?")));
    // Qt reads Windows' "tt" (and the locale data's "a" elsewhere) as "AP", which capitalises
    // the marker; the system itself writes it as its locale has it ("9:00:32 μ.μ." on a Greek
    // Windows, "9:00:32 PM" on an English one), and so do the tables the agencies already hold.
    format.replace(QStringLiteral("AP"), QStringLiteral("Ap"));
    return format.trimmed().isEmpty() ? QStringLiteral("HH:mm:ss") : format.trimmed();
}

QTime DateFormats::timeOfDay(const QString &text)
{
    QString compact = text.toLower();
    compact.removeIf([](QChar c) { return c.isSpace() || c == u'.'; });
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?(\\D*)$"));
    const QRegularExpressionMatch match = form.match(compact);
    if (!match.hasMatch())
        return {};
    int hour = match.captured(1).toInt();
    const QString marker = match.captured(4);
    if (!marker.isEmpty()) {
        const bool morning = marker == u"πμ" || marker == u"am";
        if (!morning && marker != u"μμ" && marker != u"pm")
            return {};
        if (hour < 1 || hour > 12)
            return {};
        hour = hour % 12 + (morning ? 0 : 12);
    }
    // QTime refuses hours, minutes or seconds out of range.
    return QTime(hour, match.captured(2).toInt(), match.captured(3).toInt());
}

SessionState::SessionState(QObject *parent)
    : QObject(parent)
{ }

void SessionState::setToday(const QDate &date)
{
    if (m_today == date)
        return;
    m_today = date;
    emit todayChanged();
}

void SessionState::setDateFormats(const DateFormats &formats)
{
    if (m_formats == formats)
        return;
    m_formats = formats;
    emit dateFormatsChanged();
}

QString SessionState::todayText() const
{
    return dateText(m_today);
}

QString SessionState::dateText(const QDate &date) const
{
    return date.toString(m_formats.shortDate);
}

QString SessionState::timeText(const QTime &time) const
{
    return QLocale::system().toString(time, m_formats.longTime);
}

void SessionState::setFirstRegistrationPending(bool pending)
{
    if (m_firstRegistrationPending == pending)
        return;
    m_firstRegistrationPending = pending;
    emit firstRegistrationPendingChanged(pending);
}
