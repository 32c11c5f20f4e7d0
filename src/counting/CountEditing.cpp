#include "counting/CountEditing.h"

#include "agency/AgencyData.h"
#include "agency/AgencyTransaction.h"
#include "corrections/CorrectionsRecord.h"
#include "counting/tables/OpenPackRow.h"
#include "counting/tables/OpenPacksTable.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "store/FileError.h"
#include "store/TableFile.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace CountEditing {

NewCountOutcome newCount(AgencyData &data, const DataStore &store, bool firstRegistrationPending)
{
    NewCountOutcome outcome;
    Table &open = data.openPacks;
    Changeset changes;
    // A table of one row is not worth a backup: the previous count stays restorable.
    if (open.rowCount() > 2) {
        changes.addTable(OpenPacksTable::backup(), open);
        outcome.backupWritten = true;
    }
    // A count the backup could not take is not thrown away: on a failed save the table
    // comes back as it was.
    AgencyTransaction transaction(data);
    open.clearData();
    changes.addTable(OpenPacksTable::descriptor(), open);
    outcome.stock = StockComputation::computeInto(changes, data, firstRegistrationPending);
    // The backup, the empty count and the closed packs are saved together: a new count never
    // stands on disk without the backup of the old one.
    store.commit(changes);
    transaction.commit();
    return outcome;
}

UndoOutcome undoClearing(AgencyData &data, const DataStore &store, bool firstRegistrationPending)
{
    UndoOutcome outcome;
    // The count read back from the backup goes again when the computation's save fails.
    AgencyTransaction transaction(data);
    const QString path = store.dataPath(OpenPacksTable::backup().file);
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw FileError(path, u"Το αρχείο δεν ανοίγει."_s, file.errorString());
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw FileError(path, u"Το αρχείο δεν διαβάζεται."_s, file.errorString());
        // The table changes only when the whole file is a valid table.
        QString error;
        if (!TableFile::fromBytes(data.openPacks, bytes, &error))
            throw FileError(path, u"Το αντίγραφο είναι κατεστραμμένο ή ατελές· ο πίνακας έμεινε όπως ήταν."_s,
                            error);
        outcome.restored = true;
    }
    outcome.stock = StockComputation::run(data, store, firstRegistrationPending);
    transaction.commit();
    return outcome;
}

std::optional<StockTotals> deleteRow(AgencyData &data, const DataStore &store, const SessionState &session,
                                     int selectedRow, bool firstRegistrationPending)
{
    Table &open = data.openPacks;
    if (selectedRow <= 0 || !OpenPackRow(open, selectedRow).isNumbered() || open.rowCount() <= 2)
        return std::nullopt;
    // A count row that goes leaves its trace, and on a failed save comes back with it.
    AgencyTransaction transaction(data);
    Changeset changes;
    CorrectionsRecord::add(data, changes, session, QDateTime::currentDateTime(),
                           CorrectionsTable::Kind::CountRowDeleted, open,
                           CorrectionsRecord::rowsOf(open, { selectedRow }), {});
    open.removeRow(selectedRow);
    const StockTotals stock = StockComputation::computeInto(changes, data, firstRegistrationPending);
    changes.addTable(OpenPacksTable::descriptor(), open);
    store.commit(changes);
    transaction.commit();
    return stock;
}

} // namespace CountEditing
