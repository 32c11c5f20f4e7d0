/*
 * Holds the labels and defaults of the settings rows, brings a settings table to its full shape,
 * checks single values and hands the cloud settings to the data store. Most functions reach values
 * through Settings, by numbers starting at 1, while complete() works on the table itself, by rows
 * starting at 0. The checks return a text for the operator, empty when there is nothing to report,
 * and change nothing themselves.
 */
#include "config/SettingsRows.h"

#include "config/Settings.h"
#include "config/SettingsTable.h"
#include "model/Cells.h"
#include "model/Table.h"
#include "store/DataStore.h"
#include "store/TableDescriptor.h"

#include <QDir>

#include <array>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace SettingsRows {

namespace {

// An entry's position is its meaning: settings number n is read from index n - 1, so inserting or
// reordering entries would shift every later label and default.
struct Row
{
    const char16_t *label;
    const char16_t *defaultValue;
};

// Rows 1 to 30; 31 to 50 follow a pattern.
constexpr std::array<Row, 30> fixedRows { {
    { u"1.Admin Κωδικός", u"6284" },
    { u"2.Gmail Username", u"" },
    { u"3.Gmail Password", u"" },
    { u"4.Email Επικοινωνίας", u"" },
    { u"5.Χρήση Επικοινωνίας (0/1)", u"0" },
    { u"6.Ιστορικό Χειροκίνητα (0/1)", u"0" },
    { u"7.Ενημέρωση Διαθεσιμότητας (0/1)", u"1" },
    { u"8.Τεμαχια 1€", u"300" },
    { u"9.Τεμαχια 2€", u"150" },
    { u"10.Τεμαχια 3€", u"100" },
    { u"11.Τεμαχια 5€", u"60" },
    { u"12.Τεμαχια 10€", u"30" },
    { u"13.Τεμαχια 20€", u"15" },
    { u"14.Ενημέρωση Κάβας", u"0" },
    { u"15.Βάση Δεδομένων", u"" },
    { u"16.---", u"" },
    { u"17.Βάρδια Έως 4:59 (0/1)", u"0" },
    { u"18.Μήνυμα Επιστροφής Πακέτου (0/1)", u"1" },
    { u"19.Μέρες Υπενθύμισης", u"90" },
    { u"20.Επιστροφές Κλειστών Πακέτων (0/1)", u"0" },
    { u"21.Αυτόματος Πωλητής", u"" },
    { u"22.Αριθμός Πρακτορείου", u"" },
    { u"23.Διαγραφή Ιστορικού Πωλήσεων", u"0" },
    { u"24.Σώσιμο σε Cloud (0/1)", u"0" },
    { u"25.Φάκελος Cloud Save", u"" },
    { u"26.###", u"0" },
    { u"27.Αυτόματη Εκτύπωση σε Χαρτί", u"0" },
    { u"28.Watching Mode", u"0" },
    { u"29.Μετρητής Ν.Κ.Πακέτων", u"0" },
    { u"30.Uploader", u"" },
} };

bool endsWithSeparator(const QString &text)
{
    return text.endsWith(u'\\') || text.endsWith(u'/');
}

// An empty folder stays empty, since a lone separator would name the root folder and make
// watchFolderMissing() see row 31 as filled in. Either slash counts as an ending, so a repeated
// call adds nothing.
void addSeparator(Settings &settings, int number)
{
    const QString folder = settings.value(number);
    if (!folder.isEmpty() && !endsWithSeparator(folder))
        settings.setValue(number, folder + QDir::separator());
}

} // namespace

QString label(int number)
{
    if (number >= 1 && number <= 30)
        return QString::fromUtf16(fixedRows[number - 1].label);
    // Row 33 is labelled as agency 3, and row 43 below carries the matching number 3.
    if (number >= SettingsRow::FirstWatchedFolder && number <= SettingsRow::LastWatchedFolder)
        return u"%1.ΠΡΑΚΤΟΡΕΙΟ %2 SYNC"_s.arg(number).arg(number - 30);
    if (number >= SettingsRow::FirstWatchedName && number <= SettingsRow::LastWatchedName)
        return u"%1.ΑΡΙΘΜΟΣ ΠΡΑΚΤΟΡΕΙΟΥ %2"_s.arg(number).arg(number - 40);
    return {};
}

QString misreadReason(int number, const QString &value)
{
    // The rows read as on when exactly "1", and those read as whole numbers.
    static const QList<int> switches { 5, 6, 7, 14, 15, 17, 18, 20, 21, 23, 24, 27, 28 };
    static const QList<int> counts { 8, 9, 10, 11, 12, 13, 19, 22, 29 };
    // Empty is accepted only where the default is empty too, as in row 22. An empty row 5, whose
    // default is 0, goes on to the switch check and is reported.
    if (value.isEmpty() && defaultValue(number).isEmpty())
        return {};
    if (switches.contains(number)) {
        // The match is exact because isOn() is: "01" would silently read as off.
        if (value == u"0" || value == u"1")
            return {};
        return u"ΣΤΗ ΡΥΘΜΙΣΗ %1 ΔΕΚΤΕΣ ΤΙΜΕΣ 0 Ή 1"_s.arg(number);
    }
    if (counts.contains(number)) {
        // A count of 3000000000 can pass in row 8 but is refused in row 19, being above
        // 2147483647.
        const std::optional<qint64> count = Cells::whole(value);
        // The reminder days are read into a smaller number than the other counts.
        const bool fits = number != SettingsRow::ReminderDays
            || (count && *count >= std::numeric_limits<int>::min()
                && *count <= std::numeric_limits<int>::max());
        if (count && fits)
            return {};
        return u"ΣΤΗ ΡΥΘΜΙΣΗ %1 ΔΕΚΤΟΙ ΜΟΝΟ ΑΚΕΡΑΙΟΙ ΑΡΙΘΜΟΙ"_s.arg(number);
    }
    return {};
}

QString defaultValue(int number)
{
    if (number >= 1 && number <= 30)
        return QString::fromUtf16(fixedRows[number - 1].defaultValue);
    return {};
}

// Labels are rewritten on every call, but values are filled in only when empty, so a cleared row 8
// becomes 300 again while an entered 250 stays.
void complete(Table &settingsTable)
{
    const TableDescriptor &designed = SettingsTable::descriptor();
    const int columns = int(designed.header.size());
    // Columns are only ever added, so a wider table keeps its extra ones.
    if (settingsTable.columnCount() < columns)
        settingsTable.setColumnCount(columns);
    settingsTable.setRowCount(SettingsRow::Count);
    for (int number = 1; number <= SettingsRow::Count; ++number) {
        const int row = number - 1;
        settingsTable.setCell(SettingsTable::Label, row, label(number));
        if (settingsTable.cell(SettingsTable::Value, row).isEmpty())
            settingsTable.setCell(SettingsTable::Value, row, defaultValue(number));
    }
    for (int c = 0; c < designed.widths.size(); ++c)
        settingsTable.setColumnWidth(c, designed.widths[c]);
}

// Judges by length alone: "10" becomes "0", while any single character is kept.
void resetLongHistoryDeletion(Settings &settings)
{
    if (settings.value(SettingsRow::HistoryDeletion).size() > 1)
        settings.setValue(SettingsRow::HistoryDeletion, u"0"_s);
}

// Only row 31 counts; folders in rows 32 to 40 do not make up for it.
bool watchFolderMissing(const Settings &settings)
{
    return settings.isOn(SettingsRow::WatchingMode)
        && settings.value(SettingsRow::FirstWatchedFolder).isEmpty();
}

// Passes the switch on in both states, so turning it off reaches the store as well.
void applyCloud(const Settings &settings, DataStore &store)
{
    store.useCloud(settings.isOn(SettingsRow::CloudSave), settings.value(SettingsRow::CloudFolder));
}

// With the switch off the store is not called and keeps its current cloud state.
void applyCloudOnTabChange(const Settings &settings, DataStore &store)
{
    if (settings.isOn(SettingsRow::CloudSave))
        store.useCloud(true, settings.value(SettingsRow::CloudFolder));
}

QString watchFolderWarning()
{
    return u"Πρέπει να συμπληρώσετε το φάκελο του cloud που θα κάνω load στην ρύθμιση νο.31"_s;
}

// Each folder row n is paired with the name row n + 10: a folder in row 33 with row 43 empty gets
// the name "3". Names already entered are kept.
void prepareForSave(Settings &settings)
{
    for (int n = SettingsRow::FirstWatchedFolder; n <= SettingsRow::LastWatchedFolder; ++n) {
        if (settings.value(n + 10).isEmpty() && !settings.value(n).isEmpty())
            settings.setValue(n + 10, QString::number(n - 30));
        addSeparator(settings, n);
    }
    addSeparator(settings, SettingsRow::CloudFolder);
}

} // namespace SettingsRows
