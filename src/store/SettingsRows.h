#pragma once

#include <QString>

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

/// The text of the warning shown by the save when watchFolderMissing() holds.
QString watchFolderWarning();

} // namespace SettingsRows
