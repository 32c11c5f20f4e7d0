#include "settings/SettingsEditing.h"

#include "agency/AgencyData.h"
#include "agency/AgencyTransaction.h"
#include "agency/ResetAll.h"
#include "backup/Backups.h"
#include "closing/tables/ShiftTillTable.h"
#include "config/SettingsRows.h"
#include "corrections/tables/CorrectionsTable.h"
#include "model/SessionState.h"
#include "seams/Messenger.h"
#include "settings/SettingsFile.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "store/FileError.h"
#include "store/Guard.h"

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

SettingsEditing::SettingsEditing(AgencyData &data, DataStore &store, const TextCipher &crypt1,
                                 Backups &backups, QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_store(store)
    , m_crypt1(crypt1)
    , m_backups(backups)
{ }

QString SettingsEditing::resetNotDoneMessage()
{
    return u"Η ΑΡΧΙΚΟΠΟΙΗΣΗ ΔΕΝ ΕΓΙΝΕ: ΔΕΝ ΓΡΑΦΤΗΚΕ ΑΝΤΙΓΡΑΦΟ ΑΣΦΑΛΕΙΑΣ ΤΩΝ ΔΕΔΟΜΕΝΩΝ, ΟΠΟΤΕ ΔΕΝ ΔΙΑΓΡΑΦΗΚΕ "
           u"ΤΙΠΟΤΑ."_s;
}

bool SettingsEditing::isAdminCode(const QString &code) const
{
    return code == m_data.settings.value(SettingsRow::AdminCode);
}

bool SettingsEditing::save(Messenger &messenger)
{
    Settings &settings = m_data.settings;
    if (SettingsRows::watchFolderMissing(settings))
        messenger.message(SettingsRows::watchFolderWarning());
    SettingsRows::prepareForSave(settings);
    // No transaction: the table holds what the operator typed, kept for a save once there is room.
    return runGuarded(messenger, [this] {
        // The cloud copy goes where the settings pointed before this save.
        SettingsFile::save(m_data, m_store, m_crypt1);
        m_data.unsavedSettingsEdits = false;
        SettingsRows::applyCloud(m_data.settings, m_store);
    });
}

void SettingsEditing::noteEdited()
{
    m_data.unsavedSettingsEdits = true;
}

bool SettingsEditing::hasUnsavedEdits() const
{
    return m_data.unsavedSettingsEdits;
}

void SettingsEditing::forgetUnsavedEdits()
{
    m_data.unsavedSettingsEdits = false;
}

QString SettingsEditing::unsavedEditsQuestion()
{
    return u"ΟΙ ΑΛΛΑΓΕΣ ΣΤΙΣ ΡΥΘΜΙΣΕΙΣ ΔΕΝ ΕΧΟΥΝ ΣΩΘΕΙ. ΝΑ ΣΩΘΟΥΝ ΠΡΙΝ ΚΛΕΙΣΕΙ ΤΟ ΠΡΟΓΡΑΜΜΑ?"_s;
}

void SettingsEditing::armReset()
{
    if (m_resetArmed)
        return;
    m_resetArmed = true;
    emit resetArmedChanged(true);
}

void SettingsEditing::disarmReset()
{
    if (!m_resetArmed)
        return;
    m_resetArmed = false;
    emit resetArmedChanged(false);
}

QStringList SettingsEditing::resetAll()
{
    // Nothing is deleted that cannot be brought back.
    try {
        m_backups.takeNow(Backup::Kind::BeforeReset);
    } catch (const FileError &error) {
        throw FileError(error.path(), error.reason() + u'\n' + resetNotDoneMessage(), error.detail());
    }
    // The record of corrections stays, and says that everything else went.
    {
        AgencyTransaction transaction(m_data);
        CorrectionsTable::append(m_data.corrections,
                                 { .at = QDateTime::currentDateTime(),
                                   .operatorName = ShiftTillTable::lastOperator(m_data.shiftTill),
                                   .action = CorrectionsTable::actionText(CorrectionsTable::Kind::ResetAll),
                                   .tableName = {},
                                   .before = {},
                                   .after = {} },
                                 DateFormats());
        Changeset changes;
        changes.addTable(CorrectionsTable::descriptor(), m_data.corrections);
        m_store.commit(changes);
        transaction.commit();
    }
    return ResetAll::deleteFiles(m_store);
}
