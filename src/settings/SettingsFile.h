#pragma once

class AgencyData;
class Changeset;
class DataStore;
class TextCipher;

/// The settings table on disk: "gridoset.zel", every cell enciphered.
namespace SettingsFile {

/// Saves the settings table enciphered cell by cell, into the data folder and, with the
/// cloud flag and folder the store holds now, into the cloud folder. The table in memory
/// stays plain. Throws FileError.
void save(const AgencyData &data, const DataStore &store, const TextCipher &crypt1);
/// The same file added to @p changes, for an action that saves the settings with other files.
void addTo(Changeset &changes, const AgencyData &data, const TextCipher &crypt1);

} // namespace SettingsFile
