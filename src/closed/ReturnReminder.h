#pragma once

#include "packs/Notice.h"

#include <QDate>
#include <QObject>

#include <optional>

class AgencyData;
class SessionState;
class Settings;
class Table;

/// The days since each closed pack was received, in "ΜΕΡΕΣ", and the reminder of the packs
/// due back to OPAP. Runs three seconds after start, and silently after a date change; the
/// days alone are counted when a restore has put other tables in place.
class ReturnReminder : public QObject
{
    Q_OBJECT

public:
    ReturnReminder(AgencyData &data, const SessionState &session, QObject *parent = nullptr);

    /// Counts the days up to the start-up date and lists the packs that reached the reminder
    /// days within the last ten; the notice is shown only while the pop-up is allowed.
    /// Nothing is done with settings row 18 other than "1". Changes no file.
    void run();
    /// The days and their marks of run(), without the notice and the list of packs due.
    void countDays();
    /// From a date change on, the reminder runs without showing the notice.
    void silence() { m_popUp = false; }

    static QString caption();

    /// The reminder days of settings row 19; 90 when it is not a whole number.
    static int reminderDays(const Settings &settings);
    /// The days between the reception of the closed pack in row @p row and @p start, without
    /// sign; nothing for a row without a pack or with a reception date that cannot be read.
    static std::optional<qint64> daysSinceReception(const Table &closedPacks, int row, QDate start);
    /// A pack is listed for return during the ten days after it reaches the reminder days.
    static bool isDue(qint64 days, int reminderDays)
    {
        return days >= reminderDays && days < reminderDays + 10;
    }

signals:
    void noticeChanged(const NoticeUpdate &update);

private:
    /// The days and marks of every closed pack; the notice lines of the packs due.
    QStringList count();

    AgencyData &m_data;
    const SessionState &m_session;
    bool m_popUp = true;
};
