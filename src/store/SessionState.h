#pragma once

#include <QDate>
#include <QObject>
#include <QString>

/// Date and time formats that the program changes while it runs (they are program state, not
/// the system's settings). Qt notation: "d/M/yyyy" is one- or two-digit day and month.
struct DateFormats
{
    QString shortDate = QStringLiteral("d/M/yyyy");
    QString shortTime = QStringLiteral("H:mm:ss");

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

    /// While true, the shift sales read "0" and the first-registration button replaces the
    /// shift closing.
    bool firstRegistrationPending() const { return m_firstRegistrationPending; }
    void setFirstRegistrationPending(bool pending);

signals:
    void todayChanged();
    void dateFormatsChanged();
    void firstRegistrationPendingChanged(bool pending);

private:
    QDate m_today;
    DateFormats m_formats;
    bool m_firstRegistrationPending = false;
};
