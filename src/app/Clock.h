#pragma once

#include <QDateTime>

/// The time as the program sees it; tests set it.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
};

/// Date and time formats that the program changes while it runs (they are program state, not
/// the system's settings). Qt notation: "d/M/yyyy" is one- or two-digit day and month.
struct DateFormats
{
    QString shortDate = QStringLiteral("d/M/yyyy");
    QString shortTime = QStringLiteral("H:mm:ss");
};
