#pragma once

#include <QString>

class Table;

/// The rows of the settings table `grido` that the program reads, by their number (1 to 50).
namespace SettingsRow {
enum : int {
    AdminCode = 1,
    MailUser = 2,
    MailPassword = 3,
    ContactEmail = 4,
    MailReport = 5,
    ManualHistory = 6,
    OrderSuggestion = 7,
    TargetOneEuro = 8,
    TargetTwentyEuro = 13,
    CellarReport = 14,
    Registry = 15,
    EarlyShift = 17,
    ReturnReminder = 18,
    ReminderDays = 19,
    ClosedReturns = 20,
    VendingMachine = 21,
    AgencyNumber = 22,
    HistoryDeletion = 23,
    CloudSave = 24,
    CloudFolder = 25,
    AutoPrint = 27,
    WatchingMode = 28,
    ClosedPackCounter = 29,
    Uploader = 30,
    FirstWatchedFolder = 31,
    LastWatchedFolder = 40,
    FirstWatchedName = 41,
    LastWatchedName = 50,
};
inline constexpr int Count = 50;
} // namespace SettingsRow

/// The one way to read and write settings values: column 1 of the row numbered 1 to 50
/// (table row number - 1). Reads happen at the moment a value is needed.
class Settings
{
public:
    explicit Settings(Table &settingsTable)
        : m_settingsTable(settingsTable)
    { }

    /// The value of row @p number as text; empty for a row that does not exist.
    QString value(int number) const;
    /// True when the value of row @p number is exactly "1".
    bool isOn(int number) const;
    /// The value read as a whole number, 0 when it is not one.
    long long number(int number) const;
    void setValue(int number, const QString &value);

    Table &table() const { return m_settingsTable; }

private:
    Table &m_settingsTable;
};
