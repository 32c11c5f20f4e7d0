#pragma once

#include <QString>

class DataStore;
class Settings;
class Table;

/// The fixed rows of the settings table: their labels, their defaults, and the rules applied
/// at start and before every save.
namespace SettingsRows {

/// "1.Admin Κωδικός" ... "50.ΑΡΙΘΜΟΣ ΠΡΑΚΤΟΡΕΙΟΥ 10"; empty outside 1..50.
QString label(int number);
/// The value written into an empty cell at start; empty for rows without one.
QString defaultValue(int number);

/// Start-up completion: exactly 50 rows, every label rewritten, both columns 245 px wide,
/// defaults in empty value cells.
void complete(Table &settingsTable);

/// Start-up: a value of row 23 longer than one character becomes "0".
void resetLongHistoryDeletion(Settings &settings);

/// True when watching mode is on but no watched folder is given in row 31 (the save warns).
bool watchFolderMissing(const Settings &settings);

/// Before a save: names "1".."10" for watched folders that have none, and a final separator
/// for the watched folders and the cloud folder.
void prepareForSave(Settings &settings);

/// Start-up and settings save: the store's cloud flag is row 24 == "1", its folder row 25; an
/// empty folder clears the flag; a missing folder is created when the flag is set.
void applyCloud(const Settings &settings, DataStore &store);
/// Tab change: only when row 24 is "1" is anything taken over; otherwise the flag stays.
void applyCloudOnTabChange(const Settings &settings, DataStore &store);

/// The text of the warning shown by the save when watchFolderMissing() holds.
QString watchFolderWarning();

/// Why @p value in row @p number will not be read as the operator means it: a switch other
/// than "0" or "1", which reads as off; a count that is no whole number, which reads as 0 (or
/// as its default). Empty for a value read as written, and for an empty row that has no
/// default. The value is kept as it is either way.
QString misreadReason(int number, const QString &value);

} // namespace SettingsRows
