#pragma once

#include "counting/StockComputation.h"

#include <optional>

class AgencyData;
class DataStore;
class SessionState;

/// Editing of the current count in `skratsgrid`: a new count after a backup, the undo of the
/// last clearing, and the deletion of one row. Each call is one handler of the tab
/// "ΑΝΟΙΧΤΑ ΠΑΚΕΤΑ" without its widgets and returns the bottom-bar texts to show. File
/// errors propagate as FileError and end the action at that save (or load).
namespace CountEditing {

struct NewCountOutcome
{
    /// "trexonbackup.zel" was rewritten (the table had more than one data row).
    bool backupWritten = false;
    StockTotals stock;
};

/// "ΚΑΘΑΡΙΣΜΟΣ ΓΙΑ ΝΕΑ ΜΕΤΡΗΣΗ": backs the table up to "trexonbackup.zel" (no
/// cloud copy) when it has more than one data row, empties it to one empty row and runs the
/// stock computation; the backup, "trexon.zel" (with its cloud copy) and "kleista.zel" when it
/// changed are saved in one commit. When that fails the table is put back as it was and
/// FileError is thrown. The caller then enables
/// "ΚΑΤΑΧΩΡΗΣΗ ΠΩΛΗΣΕΩΝ", hides the arrow and focuses the scan field.
NewCountOutcome newCount(AgencyData &data, const DataStore &store, bool firstRegistrationPending);

struct UndoOutcome
{
    /// A backup was found and loaded into the table.
    bool restored = false;
    StockTotals stock;
};

/// "ΑΝΑΙΡΕΣΗ ΚΑΘΑΡΙΣΜΟΣ": loads "trexonbackup.zel", when it exists, into the table
/// and runs the stock computation. The table is not saved. A backup that exists but cannot
/// be read leaves the table as it was (and the file where it is) and throws FileError.
UndoOutcome undoClearing(AgencyData &data, const DataStore &store, bool firstRegistrationPending);

/// "ΔΙΑΓΡΑΦΗ ΕΠΙΛΕΓΜΕΝΟ": removes @p selectedRow (the rows below keep their running
/// numbers), runs the stock computation and saves "trexon.zel" with its cloud copy (and
/// "kleista.zel" when it changed) in one commit, with an entry in the record of corrections
/// holding the row as it was. When the save fails the row and the record come back and
/// FileError is thrown. Nothing
/// at all happens, and nothing is returned, unless the row is a present data row and the
/// table has more than one data row.
std::optional<StockTotals> deleteRow(AgencyData &data, const DataStore &store, const SessionState &session,
                                     int selectedRow, bool firstRegistrationPending);

} // namespace CountEditing
