#pragma once

#include "backup/BackupArchive.h"

#include <QDateTime>
#include <QString>

class Backups;
class Changeset;
class DataStore;

/// Puts an archive's agency back in the data folder, all or nothing.
namespace Restore {

/// The changeset that makes the data folder hold what @p snapshot holds: each of its files as
/// it is, and each other file of the program now in the data folder back to what a new
/// agency starts with (a table in its designed state, a last count of "0", an empty text), so
/// that nothing newer than the archive is left beside it.
///
/// The record of corrections is the exception: it is never put back. The record now in the data
/// folder stays as it is, with the entries of the archive's record that it lacks added after its
/// own, and an entry for the restore itself at @p at, naming @p archiveName. Throws FileError
/// when the record now in the data folder cannot be read, rather than lose it.
Changeset changesetFor(const Backup::Snapshot &snapshot, const DataStore &store,
                       const QDateTime &at = QDateTime::currentDateTime(), const QString &archiveName = {});

/// Reads the archive at @p path whole and checks every file in it; then takes an archive of
/// the data as they are now through @p backups, and only then replaces the data files in one
/// commit of the store. Throws FileError: an archive that does not check, or a backup that
/// cannot be written, changes nothing.
void apply(const QString &path, const DataStore &store, Backups &backups);

/// The operator's messages: an archive that does not check; no backup of the data as they are;
/// the restore done.
QString damagedMessage();
QString notBackedUpMessage();
QString doneMessage();

} // namespace Restore
