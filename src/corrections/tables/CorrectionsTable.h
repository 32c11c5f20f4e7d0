#pragma once

#include "store/TableDescriptor.h"
#include "store/TableExport.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Table;
struct DateFormats;

/// The record of corrections `allagesgrid`: one entry for every action that changed what was
/// recorded outside the counting flow, added in the same commit as the change. It is only ever
/// added to: no action of the program removes or rewrites an entry, the reset of everything
/// keeps it, and a restore keeps it too and adds what the archive's record holds besides.
namespace CorrectionsTable {

enum Column : int {
    Number = 0, // "Α.Α"
    Date = 1, // "ΗΜΕΡΟΜΗΝΙΑ"
    Time = 2, // "ΩΡΑ"
    Operator = 3, // "ΧΕΙΡΙΣΤΗΣ": the operator last chosen; empty when none
    Action = 4, // "ΕΝΕΡΓΕΙΑ": what was done, in the operator's words
    TableName = 5, // "ΠΙΝΑΚΑΣ": the table changed, by its caption ("ΙΣΤΟΡΙΚΟ ΠΩΛΗΣΕΩΝ")
    Before = 6, // "ΠΡΙΝ": the rows before, see rowsText()
    After = 7, // "ΜΕΤΑ": the rows after
    At = 8, // "ΚΑΤΑΧΩΡΗΣΗ": the moment, ISO 8601 with its offset
};

/// "allages.zel", copied to the cloud, kept by the reset.
const TableDescriptor &descriptor();
QList<TableExport::CellType> exportTypes();

/// What was done, in the operator's words.
enum class Kind {
    CountEdit, // a count cell changed by hand
    CountRowDeleted, // "ΔΙΑΓΡΑΦΗ ΕΠΙΛΕΓΜΕΝΟ"
    HistoryEdit, // a history cell changed by hand
    HistorySaved, // "AΠΟΘΗΚΕΥΣΗ" of the history
    HistoryTrimmed, // "ΔΙΑΓΡΑΦΗ ΙΣΤΟΡΙΚΟΥ"
    SoldPacksDeleted, // "ΔΙΑΓΡΑΦΗ ΠΟΥΛΗΜΕΝΑ ΠΑΚΕΤΑ"
    ReceptionDateChanged, // "ΑΛΛΑΓΗ ΗΜΕΡΟΜΗΝΙΑΣ"
    SoldWhole, // "ΠΩΛΗΣΗ ΟΛΟΚΛΗΡΟ ΠΑΚΕΤΟ"
    Returned, // "ΕΠΙΣΤΡΟΦΗ ΠΑΚΕΤΟ ΟΠΑΠ"
    VendingMachine, // "ΠΑΚΕΤΟ ΣΤΟΝ ΑΥΤΟΜΑΤΟ ΠΩΛΗΤΗ"
    PackConfirmedSoldOutFoundOpen, // a pack confirmed sold out at a closing scanned open again
    CatalogueRemoval, // "ΔΙΑΓΡΑΦΗ" in the catalogue
    ResetAll, // "ΑΡΧΙΚΟΠΟΙΗΣΗ ΔΙΑΓΡΑΦΗ ΟΛΩΝ"
    Restore, // "ΕΠΑΝΑΦΟΡΑ ΑΝΤΙΓΡΑΦΟΥ"
};
QString actionText(Kind kind);

/// Rows in one cell: one line per row (LF between them), the cells of a row separated by " | ".
/// A "|" or "\" inside a cell is written "\|" or "\\", a line break "\n", so that every cell
/// comes back as it was. No rows is the empty text; one row of one empty cell is "\0".
QString rowsText(const QList<QStringList> &rows);
QList<QStringList> rowsOf(QStringView text);

struct Entry
{
    QDateTime at;
    QString operatorName;
    QString action;
    QString tableName;
    QList<QStringList> before;
    QList<QStringList> after;
};

/// Appends @p entry as a new row (the blank row of an empty record is filled), numbered with its
/// index, its date and time written with @p formats as the tables write them. Returns the row.
int append(Table &record, const Entry &entry, const DateFormats &formats);

/// Adds to @p record, in their order, the entries of @p other that it does not hold (the same
/// texts in every column but the running number). Returns how many. Nothing in @p record
/// changes but the rows added.
int addMissing(Table &record, const Table &other);

/// Whether @p table has the record's shape: a file of another computer read for the view, or an
/// archive's, is refused otherwise.
bool hasShape(const Table &table);

/// What the record calls the table @p name (a table's object name): the caption the operator
/// knows it by ("ΙΣΤΟΡΙΚΟ ΠΩΛΗΣΕΩΝ" for istorikogrid); a name it does not know stays as it is.
QString tableCaption(const QString &name);

/// When the entry of @p row was made; invalid when its cell holds no moment.
QDateTime momentOf(const Table &record, int row);

} // namespace CorrectionsTable
