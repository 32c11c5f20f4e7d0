#pragma once

#include <QObject>
#include <QStringList>

class AgencyData;
class Backups;
class DataStore;
class Messenger;
class TextCipher;

/// What the operator does with the settings table behind the admin lock: unlocking, saving,
/// and the reset that deletes the count and history data after a second click.
class SettingsEditing : public QObject
{
    Q_OBJECT

public:
    SettingsEditing(AgencyData &data, DataStore &store, const TextCipher &crypt1, Backups &backups,
                    QObject *parent = nullptr);

    /// True when @p code is the admin code of settings row 1.
    bool isAdminCode(const QString &code) const;

    /// The settings save: warns through @p messenger when watching mode has no watched folder,
    /// completes names and separators, writes "gridoset.zel" enciphered (its cloud copy goes
    /// where the settings pointed before this save) and then takes the cloud settings over.
    /// Returns false when the file could not be written; the error box was shown then.
    bool save(Messenger &messenger);

    /// The operator changed a value in the settings table; it waits for a save.
    void noteEdited();
    /// A value the operator changed has not been written by any save since.
    bool hasUnsavedEdits() const;
    /// The changes are given up: the program ends without them (the reset-all).
    void forgetUnsavedEdits();
    /// Asked when the window closes with unsaved changes.
    static QString unsavedEditsQuestion();

    /// The reset asks for a second click before it asks its question.
    bool resetArmed() const { return m_resetArmed; }
    void armReset();
    void disarmReset();
    /// Takes a backup of the agency, then deletes the count and history files. Returns the
    /// names of those that could not be deleted (empty on success). Throws FileError, deleting
    /// nothing, when the backup cannot be written.
    QStringList resetAll();
    /// Said with the reason when the backup before the reset could not be written.
    static QString resetNotDoneMessage();

signals:
    void resetArmedChanged(bool armed);

private:
    AgencyData &m_data;
    DataStore &m_store;
    const TextCipher &m_crypt1;
    Backups &m_backups;
    bool m_resetArmed = false;
};
