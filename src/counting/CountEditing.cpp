#include "counting/CountEditing.h"

#include "store/AgencyData.h"
#include "store/DataStore.h"
#include "store/FileError.h"
#include "store/TableFile.h"
#include "store/TableNames.h"

#include <QFile>

namespace CountEditing {

NewCountOutcome newCount(AgencyData &data, const DataStore &store, bool firstRegistrationPending)
{
    NewCountOutcome outcome;
    Table &open = data.skratsgrid;
    // A table of one row is not worth a backup: the previous count stays restorable.
    if (open.rowCount() > 2) {
        store.saveTable(open, Tables::trexonBackupFile, DataStore::Cloud::Skip);
        outcome.backupWritten = true;
    }
    open.clearData();
    store.saveTable(open, Tables::trexonFile, DataStore::Cloud::Copy);
    outcome.stock = StockComputation::run(data, store, firstRegistrationPending);
    return outcome;
}

UndoOutcome undoClearing(AgencyData &data, const DataStore &store, bool firstRegistrationPending)
{
    UndoOutcome outcome;
    const QString path = store.dataPath(Tables::trexonBackupFile);
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw FileError(path, file.errorString());
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw FileError(path, file.errorString());
        // The table changes only when the whole file is a valid table.
        QString error;
        if (!TableFile::fromBytes(data.skratsgrid, bytes, &error))
            throw FileError(path, error);
        outcome.restored = true;
    }
    outcome.stock = StockComputation::run(data, store, firstRegistrationPending);
    return outcome;
}

std::optional<StockTotals> deleteRow(AgencyData &data, const DataStore &store, int selectedRow,
                                     bool firstRegistrationPending)
{
    Table &open = data.skratsgrid;
    if (selectedRow <= 0 || !open.isPresent(selectedRow) || open.rowCount() <= 2)
        return std::nullopt;
    open.removeRow(selectedRow);
    const StockTotals stock = StockComputation::run(data, store, firstRegistrationPending);
    store.saveTable(open, Tables::trexonFile, DataStore::Cloud::Copy);
    return stock;
}

} // namespace CountEditing
