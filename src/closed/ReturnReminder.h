#pragma once

#include "closing/Notice.h"

#include <QObject>

class AgencyData;
class SessionState;

/// The days since each closed pack was received, in "ΜΕΡΕΣ", and the reminder of the packs
/// due back to OPAP. Runs three seconds after start, and silently after a date change.
class ReturnReminder : public QObject
{
    Q_OBJECT

public:
    ReturnReminder(AgencyData &data, const SessionState &session, QObject *parent = nullptr);

    /// Counts the days up to the start-up date and lists the packs that reached the reminder
    /// days within the last ten; the notice is shown only while the pop-up is allowed.
    /// Nothing is done with settings row 18 other than "1". Changes no file.
    void run();
    /// From a date change on, the reminder runs without showing the notice.
    void silence() { m_popUp = false; }

    static QString caption();

signals:
    void noticeChanged(const NoticeUpdate &update);

private:
    AgencyData &m_data;
    const SessionState &m_session;
    bool m_popUp = true;
};
