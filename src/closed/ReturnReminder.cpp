#include "closed/ReturnReminder.h"

#include "agency/AgencyData.h"
#include "closed/tables/ClosedPackRow.h"
#include "config/Settings.h"
#include "model/SessionState.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString White = u"#ffffff"_s;
const QString Pink = u"#ff80c0"_s; // red 255, green 128, blue 192

} // namespace

ReturnReminder::ReturnReminder(AgencyData &data, const SessionState &session, QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_session(session)
{ }

QString ReturnReminder::caption()
{
    return u"ΕΝΗΜΕΡΩΣΗ ΕΠΙΣΤΡΟΦΗΣ ΠΑΚΕΤΩΝ"_s;
}

int ReturnReminder::reminderDays(const Settings &settings)
{
    bool ok = false;
    const int days = settings.value(SettingsRow::ReminderDays).toInt(&ok);
    return ok ? days : 90;
}

std::optional<qint64> ReturnReminder::daysSinceReception(const Table &closedPacks, int row, QDate start)
{
    const ClosedPackRow pack(closedPacks, row);
    // A row with no pack keeps the date of an opened pack; a date that cannot be read counts
    // no days.
    if (!pack.isPack())
        return std::nullopt;
    const QDate date = pack.received();
    if (!date.isValid())
        return std::nullopt;
    return qAbs(date.daysTo(start));
}

QStringList ReturnReminder::count()
{
    const int reminderDays = ReturnReminder::reminderDays(m_data.settings);
    const QDate start = m_session.today();
    Table &closed = m_data.closedPacks;
    QStringList lines;
    for (int r = 1; r < closed.rowCount(); ++r) {
        const std::optional<qint64> counted = daysSinceReception(closed, r, start);
        if (!counted)
            continue;
        const qint64 days = *counted;
        ClosedPackRowWriter writer(closed, r);
        writer.setDays(days);
        writer.setReceivedColour(White);
        writer.setDaysColour(White);
        if (isDue(days, reminderDays)) {
            const ClosedPackRow pack(closed, r);
            lines << u"%1 [%2] %3€ ΠΑΡΑΛΑΒΗ:%4 (%5 ΜΕΡΕΣ)"_s.arg(
                pack.description(), pack.pack(), pack.value(), pack.receivedText(), QString::number(days));
            lines << QString(83, u'-');
        }
        // Pink from 90 days on, whatever the reminder days, once they are reached.
        if (days >= reminderDays && days >= 90)
            writer.setDaysColour(Pink);
    }
    return lines;
}

void ReturnReminder::countDays()
{
    if (m_data.settings.isOn(SettingsRow::ReturnReminder))
        count();
}

void ReturnReminder::run()
{
    if (!m_data.settings.isOn(SettingsRow::ReturnReminder))
        return;
    const QStringList lines = count();
    // The notice text is the reminder's from now on; the window shows it only at the run after
    // start, when there is something to return.
    NoticeUpdate notice;
    notice.text = lines.join(u'\n');
    if (!lines.isEmpty() && m_popUp) {
        notice.caption = caption();
        notice.background = NoticeUpdate::Background::MoneyGreen;
        notice.show = true;
    }
    emit noticeChanged(notice);
}
