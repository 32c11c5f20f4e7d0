#include "settings/SettingsFile.h"

#include "agency/AgencyData.h"
#include "config/SettingsTable.h"
#include "model/TextCipher.h"
#include "store/Changeset.h"
#include "store/DataStore.h"

namespace SettingsFile {

void save(const AgencyData &data, const DataStore &store, const TextCipher &crypt1)
{
    Changeset changes;
    addTo(changes, data, crypt1);
    store.commit(changes);
}

void addTo(Changeset &changes, const AgencyData &data, const TextCipher &crypt1)
{
    // Encipher a copy, so that the table on screen never shows ciphertext, not even when the
    // write fails half-way.
    Table file(data.settingsTable.name());
    file.setContent(data.settingsTable.content());
    for (int r = 0; r < file.rowCount(); ++r) {
        for (int c = 0; c < file.columnCount(); ++c) {
            const QString text = file.cell(c, r);
            if (!text.isEmpty() && data.undecipheredSettings.contains(text))
                continue;
            file.setCell(c, r, crypt1.encrypt(text));
        }
    }
    changes.addTable(SettingsTable::descriptor(), file);
}

} // namespace SettingsFile
