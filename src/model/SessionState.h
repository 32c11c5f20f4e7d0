#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QTime>

/// Date and time formats that the program changes while it runs (they are program state, not
/// the system's settings). Qt notation: "d/M/yyyy" is one- or two-digit day and month.
struct DateFormats
{
    /// The short date with two-digit day and month, which the first reception of a run brings in.
    static inline const QString TwoDigitDate = QStringLiteral("dd/MM/yyyy");

    QString shortDate = QStringLiteral("d/M/yyyy");
    QString shortTime = QStringLiteral("H:mm:ss");
    /// The system's long time format, which the program leaves as it is, without a time zone.
    QString longTime = systemLongTime();

    static QString systemLongTime();
    /// A time of day as the tables hold it: written with the system's long time format, so
    /// 24-hour ("8:30:00", "08:30:00") or 12-hour with a Greek or Latin marker ("8:30:00 πμ",
    /// "8:37:08 π.μ.", "9:00:32 Μ.Μ.", "8:30:00 AM"), whichever the system was set to that day;
    /// seconds may be missing where the system's format leaves them out. Invalid otherwise.
    static QTime timeOfDay(const QString &text);

    friend bool operator==(const DateFormats &, const DateFormats &) = default;
};

/// What the program knows about the current run beyond its tables: today's date as the
/// start-up read it, the date formats in force, and whether the first registration of the
/// starting stock is still due. Widgets follow the signals; nothing reads these back from a
/// widget.
class SessionState : public QObject
{
    Q_OBJECT

public:
    explicit SessionState(QObject *parent = nullptr);

    QDate today() const { return m_today; }
    void setToday(const QDate &date);

    const DateFormats &dateFormats() const { return m_formats; }
    void setDateFormats(const DateFormats &formats);
    /// Today's date in the short date format in force.
    QString todayText() const;
    /// @p date in the short date format in force.
    QString dateText(const QDate &date) const;
    /// @p time in the long time format, as times of day are written into the tables.
    QString timeText(const QTime &time) const;

    /// While true, the shift sales read "0" and the first-registration button replaces the
    /// shift closing.
    bool firstRegistrationPending() const { return m_firstRegistrationPending; }
    void setFirstRegistrationPending(bool pending);

    /// Watching mode: the tables hold another agency's data, shown and never saved. Chosen
    /// once at start-up from settings row 28; a change of the row takes effect at the next
    /// start.
    bool watching() const { return m_watching; }
    void setWatching(bool watching) { m_watching = watching; }

signals:
    void todayChanged();
    void dateFormatsChanged();
    void firstRegistrationPendingChanged(bool pending);

private:
    QDate m_today;
    DateFormats m_formats;
    bool m_firstRegistrationPending = false;
    bool m_watching = false;
};
