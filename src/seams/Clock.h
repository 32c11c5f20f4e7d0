#pragma once

#include <QDateTime>

/// The time as the program sees it; tests set it.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
};
