/*
 * Stores each new value before emitting its signal, so a slot that reads the state back already
 * sees it; setting an equal value returns early, so listeners are not woken for nothing.
 */
#include "store/SessionState.h"

SessionState::SessionState(QObject *parent)
    : QObject(parent)
{
}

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
    return m_today.toString(m_formats.shortDate);
}

void SessionState::setFirstRegistrationPending(bool pending)
{
    if (m_firstRegistrationPending == pending)
        return;
    m_firstRegistrationPending = pending;
    emit firstRegistrationPendingChanged(pending);
}
