/*
 * Adds and removes games of the catalogue by hand. addGame() and the removeGame() that takes a
 * table change only the table in memory, so saving is left to their caller. The other removeGame()
 * wraps that removal in a transaction, together with an entry in the record of corrections and the
 * save. RemovalGuard touches no data: it counts double-clicks and tells its caller when one should
 * remove a row.
 */
#include "catalogue/CatalogueEditing.h"

#include "agency/AgencyData.h"
#include "agency/AgencyTransaction.h"
#include "catalogue/Catalogue.h"
#include "catalogue/tables/CatalogueRow.h"
#include "catalogue/tables/CatalogueTable.h"
#include "corrections/CorrectionsRecord.h"
#include "model/Cells.h"
#include "model/Money.h"
#include "model/Table.h"
#include "store/Changeset.h"
#include "store/DataStore.h"

namespace CatalogueEditing {

namespace {

int wholeNumber(const QString &text)
{
    // Text that is no int becomes -1, so the caller's single test for <= 0 refuses "12a", a number
    // too large for int, "0" and "-3" alike.
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : -1;
}

} // namespace

AddResult addGame(Table &catalogue, const QString &code, const QString &description, const QString &value,
                  bool bag)
{
    if (wholeNumber(code) <= 0)
        return AddResult::BadCode;
    if (description.isEmpty())
        return AddResult::NoDescription;
    if (Cells::ticketValue(value) <= Money())
        return AddResult::BadValue;
    // A code is never entered twice by hand, whatever its description or value.
    for (int r = 1; r < catalogue.rowCount(); ++r) {
        // Compared as text and not as a number: "0123" is accepted beside an existing "123".
        if (CatalogueRow(catalogue, r).code() == code)
            return AddResult::Duplicate;
    }

    catalogue.appendRow();
    const int row = catalogue.rowCount() - 1;
    // Written before the sort, which may move the row and leave this index pointing at another
    // game.
    CatalogueRowWriter(catalogue, row).setGame(code, description, value, bag);
    CatalogueTable::sortByValue(catalogue);
    return AddResult::Added;
}

QString refusalText(AddResult result, const QString &code)
{
    switch (result) {
    case AddResult::BadCode:
        return QStringLiteral("Ο ΚΩΔΙΚΟΣ ΠΡΕΠΕΙ ΝΑ ΕΙΝΑΙ ΑΡΙΘΜΟΣ ΠΑΝΩ ΑΠΟ 0");
    case AddResult::NoDescription:
        return QStringLiteral("ΛΕΙΠΕΙ Η ΠΕΡΙΓΡΑΦΗ ΤΟΥ ΠΑΙΧΝΙΔΙΟΥ");
    case AddResult::BadValue:
        return QStringLiteral("Η ΑΞΙΑ ΠΡΕΠΕΙ ΝΑ ΕΙΝΑΙ ΠΟΣΟ ΠΑΝΩ ΑΠΟ 0");
    case AddResult::Duplicate:
        return QStringLiteral("Ο ΚΩΔΙΚΟΣ %1 ΥΠΑΡΧΕΙ ΗΔΗ").arg(code);
    case AddResult::Added:
        break;
    }
    return QString();
}

bool removeGame(Table &catalogue, int row)
{
    if (row < 1 || row >= catalogue.rowCount())
        return false;
    // Two rows are the header and one last game. Its cells are blanked and the result is still
    // true, as it is when the row was blank already.
    if (catalogue.rowCount() == 2) {
        for (int c = 0; c < catalogue.columnCount(); ++c)
            catalogue.setCell(c, row, QString());
        return true;
    }
    catalogue.removeRow(row);
    return true;
}

bool removeGame(AgencyData &data, const DataStore &store, const SessionState &session, const QDateTime &at,
                int row)
{
    Table &catalogue = data.catalogue;
    // Tested before anything is recorded, so a wrong row leaves no entry behind; the result of the
    // inner removeGame() can then be ignored.
    if (row < 1 || row >= catalogue.rowCount())
        return false;
    AgencyTransaction transaction(data);
    Changeset changes;
    // The entry must be made while the row still holds the game; after removeGame() its cells
    // would be gone or belong to the next row.
    CorrectionsRecord::add(data, changes, session, at, CorrectionsTable::Kind::CatalogueRemoval, catalogue,
                           CorrectionsRecord::rowsOf(catalogue, { row }), {});
    removeGame(catalogue, row);
    changes.addTable(CatalogueTable::descriptor(), catalogue);
    store.commit(changes);
    transaction.commit();
    return true;
}

bool RemovalGuard::doubleClick()
{
    // The test reads the counter before this click lowers it. After rearm() it goes from 5 down to
    // -6 in eleven clicks, and the twelfth removes. It is then set to 0 and lowered to -1, so
    // without a new rearm() the sixth click after that removes again. A new guard starts at 0 and
    // removes on the seventh.
    const bool remove = m_counter < -5;
    if (remove)
        m_counter = 0;
    --m_counter;
    return remove;
}

} // namespace CatalogueEditing
