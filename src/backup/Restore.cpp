#include "backup/Restore.h"

#include "agency/AgencyData.h"
#include "backup/Backups.h"
#include "closing/tables/ShiftTillTable.h"
#include "corrections/tables/CorrectionsTable.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPacksTable.h"
#include "model/SessionState.h"
#include "model/Table.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "store/FileError.h"
#include "store/TableDescriptor.h"
#include "store/TableFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace Restore {

QString damagedMessage()
{
    return u"Το αντίγραφο ασφαλείας είναι χαλασμένο και δεν επαναφέρθηκε. Τα δεδομένα του προγράμματος "
           u"έμειναν όπως "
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

namespace {

/// @p table as its file in the data folder is now; designed when the file is missing. Throws
/// FileError when it is there and cannot be read.
void readCurrent(Table &table, const TableDescriptor &descriptor, const DataStore &store)
{
    descriptor.design(table);
    const QString path = store.dataPath(descriptor.file);
    if (!QFileInfo::exists(path))
        return;
    QString error;
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (!opened)
        error = file.errorString();
    if (!opened || !TableFile::fromBytes(table, file.readAll(), &error)
        || (&descriptor == &CorrectionsTable::descriptor() && !CorrectionsTable::hasShape(table))) {
        throw FileError(
            path,
            u"Το αρχείο των αλλαγών «%1» δεν διαβάζεται, οπότε η επαναφορά δεν έγινε, για να μη χαθεί. "
            u"Τα δεδομένα του προγράμματος έμειναν όπως ήταν."_s.arg(descriptor.file),
            error.isEmpty() ? u"not a record of corrections"_s : error);
    }
}

/// The record as it is now, what the archive's adds, and the restore's own entry.
QByteArray keptRecord(const Backup::Snapshot &snapshot, const DataStore &store, const QDateTime &at,
                      const QString &archiveName)
{
    const TableDescriptor &descriptor = CorrectionsTable::descriptor();
    Table record(descriptor.name);
    readCurrent(record, descriptor, store);
    for (const auto &[name, bytes] : snapshot.files) {
        if (name != descriptor.file)
            continue;
        Table archived(descriptor.name);
        QString error;
        // An archive's record of another shape adds nothing; the one kept here is whole.
        if (TableFile::fromBytes(archived, bytes, &error) && CorrectionsTable::hasShape(archived))
            CorrectionsTable::addMissing(record, archived);
    }
    QString operatorName;
    try {
        Table shifts(ShiftTillTable::descriptor().name);
        readCurrent(shifts, ShiftTillTable::descriptor(), store);
        operatorName = ShiftTillTable::lastOperator(shifts);
    } catch (const FileError &) {
        // Who last closed a shift is not worth a restore.
    }
    CorrectionsTable::append(
        record,
        { .at = at,
          .operatorName = operatorName,
          .action = CorrectionsTable::actionText(CorrectionsTable::Kind::Restore),
          .tableName = {},
          .before = {},
          .after = archiveName.isEmpty() ? QList<QStringList>() : QList<QStringList> { { archiveName } } },
        DateFormats());
    return TableFile::toBytes(record);
}

} // namespace

Changeset changesetFor(const Backup::Snapshot &snapshot, const DataStore &store, const QDateTime &at,
                       const QString &archiveName)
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
        const QStringList lines
            = descriptor->file == CountFiles::lastCount().file ? QStringList { u"0"_s } : QStringList();
        changes.addBytes(descriptor->file, DataStore::linesToBytes(lines), descriptor->cloud);
    }
    // In its place, whether the archive holds one or not.
    changes.addBytes(CorrectionsTable::descriptor().file, keptRecord(snapshot, store, at, archiveName),
                     CorrectionsTable::descriptor().cloud);
    return changes;
}

void apply(const QString &path, const DataStore &store, Backups &backups)
{
    const Backup::Checked checked = Backup::read(path);
    if (!checked.good)
        throw FileError(path, damagedMessage(), checked.problem);
    const Changeset changes
        = changesetFor(checked.snapshot, store, QDateTime::currentDateTime(), QFileInfo(path).fileName());
    // The data as they are now can be brought back in their turn.
    try {
        backups.takeNow(Backup::Kind::BeforeRestore);
    } catch (const FileError &error) {
        throw FileError(error.path(), error.reason() + u'\n' + notBackedUpMessage(), error.detail());
    }
    store.commit(changes);
}

} // namespace Restore
