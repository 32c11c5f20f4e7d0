#include "backup/Restore.h"

#include "agency/AgencyData.h"
#include "backup/Backups.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "store/FileError.h"
#include "store/Table.h"
#include "store/TableDescriptor.h"
#include "store/TableFile.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPacksTable.h"

#include <QFileInfo>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace Restore {

QString damagedMessage()
{
    return u"Το αντίγραφο ασφαλείας είναι χαλασμένο και δεν επαναφέρθηκε. Τα δεδομένα του προγράμματος έμειναν όπως "
           u"ήταν."_s;
}

QString notBackedUpMessage()
{
    return u"Η ΕΠΑΝΑΦΟΡΑ ΔΕΝ ΕΓΙΝΕ: ΔΕΝ ΓΡΑΦΤΗΚΕ ΑΝΤΙΓΡΑΦΟ ΑΣΦΑΛΕΙΑΣ ΤΩΝ ΤΩΡΙΝΩΝ ΔΕΔΟΜΕΝΩΝ, ΟΠΟΤΕ ΔΕΝ ΑΛΛΑΞΕ "
           u"ΤΙΠΟΤΑ."_s;
}

QString doneMessage()
{
    return u"Η ΕΠΑΝΑΦΟΡΑ ΕΓΙΝΕ: ΤΑ ΔΕΔΟΜΕΝΑ ΕΙΝΑΙ ΟΠΩΣ ΗΤΑΝ ΣΤΟ ΑΝΤΙΓΡΑΦΟ."_s;
}

Changeset changesetFor(const Backup::Snapshot &snapshot, const DataStore &store)
{
    Changeset changes;
    QSet<QString> held;
    QHash<QString, DataStore::Cloud> cloudOf;
    for (const TableDescriptor *descriptor : Backup::tables())
        cloudOf.insert(descriptor->file, descriptor->cloud);
    for (const TextDescriptor *descriptor : AgencyData::textDescriptors())
        cloudOf.insert(descriptor->file, descriptor->cloud);

    for (const auto &[name, bytes] : snapshot.files) {
        changes.addBytes(name, bytes, cloudOf.value(name, DataStore::Cloud::Copy));
        held.insert(name);
    }
    // A file the archive does not hold did not exist then: what a start shows for a missing
    // file is written in its place, so no newer data stays beside the archive's.
    // An archive without the table a clearing's undo puts back: the undo then gives back the
    // restored count, not a count newer than the archive.
    const QString undoFile = OpenPacksTable::backup().file;
    if (!held.contains(undoFile) && QFileInfo::exists(store.dataPath(undoFile))) {
        for (const auto &[name, bytes] : snapshot.files) {
            if (name == OpenPacksTable::descriptor().file) {
                changes.addBytes(undoFile, bytes, OpenPacksTable::backup().cloud);
                held.insert(undoFile);
            }
        }
    }
    for (const TableDescriptor *descriptor : Backup::tables()) {
        if (descriptor->file.isEmpty() || held.contains(descriptor->file)
            || !QFileInfo::exists(store.dataPath(descriptor->file)))
            continue;
        Table designed(descriptor->name);
        descriptor->design(designed);
        changes.addBytes(descriptor->file, TableFile::toBytes(designed), descriptor->cloud);
    }
    for (const TextDescriptor *descriptor : AgencyData::textDescriptors()) {
        if (held.contains(descriptor->file) || !QFileInfo::exists(store.dataPath(descriptor->file)))
            continue;
        const QStringList lines = descriptor->file == CountFiles::lastCount().file ? QStringList {u"0"_s} : QStringList();
        changes.addBytes(descriptor->file, DataStore::linesToBytes(lines), descriptor->cloud);
    }
    return changes;
}

void apply(const QString &path, const DataStore &store, Backups &backups)
{
    const Backup::Checked checked = Backup::read(path);
    if (!checked.good)
        throw FileError(path, damagedMessage(), checked.problem);
    const Changeset changes = changesetFor(checked.snapshot, store);
    // The data as they are now can be brought back in their turn.
    try {
        backups.takeNow(Backup::Kind::BeforeRestore);
    } catch (const FileError &error) {
        throw FileError(error.path(), error.reason() + u'\n' + notBackedUpMessage(), error.detail());
    }
    store.commit(changes);
}

} // namespace Restore
