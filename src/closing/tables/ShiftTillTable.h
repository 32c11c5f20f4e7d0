#pragma once

#include "model/Money.h"
#include "model/TableRow.h"
#include "store/TableDescriptor.h"
#include "store/TableExport.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Table;

/// The shifts beside the till `tameiogrid`: one row per closed shift, saved with the closing's
/// history row, with the sales the count gave, the scratch sales the till recorded, the
/// difference, the operator, and the packs the count check listed and the operator confirmed as
/// sold out.
namespace ShiftTillTable {

enum Column : int {
    Number = 0, // "Α.Α"
    Date = 1, // "ΗΜΕΡΟΜΗΝΙΑ": as the closing's history row has it
    Time = 2, // "ΩΡΑ": as the closing's history row has it
    Operator = 3, // "ΧΕΙΡΙΣΤΗΣ": empty when none was chosen
    Counted = 4, // "ΠΩΛΗΣΕΙΣ ΜΕΤΡΗΣΗΣ": the shift's sales as the history row has them
    Till = 5, // "ΤΑΜΕΙΟ": the till's scratch sales; empty when not given
    Difference = 6, // "ΔΙΑΦΟΡΑ": till less counted, negative when short; empty when not given
    SoldOut = 7, // "ΕΠΙΒΕΒΑΙΩΜΕΝΑ ΠΟΥΛΗΜΕΝΑ": the packs confirmed sold out, see packsText()
    ClosedAt = 8, // "ΚΑΤΑΧΩΡΗΣΗ": the moment of the closing, ISO 8601 with its offset
};

/// "tameio.zel", copied to the cloud, kept by the reset.
const TableDescriptor &descriptor();
/// What each column holds in a spreadsheet.
QList<TableExport::CellType> exportTypes();

/// A pack as the tables name it: game code and pack number.
struct Pack
{
    QString code;
    QString number;
    friend bool operator==(const Pack &, const Pack &) = default;
};

/// The packs of one cell: each as its game code, "-" and its pack number, separated by ", ":
/// "1021-0012345, 1033-0004567". A game code holds letters and digits only, so the first "-"
/// ends it.
QString packsText(const QList<Pack> &packs);
QList<Pack> packsOf(QStringView text);

/// What a closing knows of its shift, for its row.
struct Closing
{
    QString date; // as the history row has it
    QString time; // as the history row has it
    QString operatorName;
    QString counted; // the sales as the history row has them
    std::optional<Money> till; // nothing when not given
    QList<Pack> soldOut;
    QDateTime at; // the real moment, which the early-morning rule leaves alone
};

/// The texts of the row for @p closing, running number aside (columns 1 to 8). The difference is
/// written only when the till's figure is given and the counted sales are an amount.
QStringList rowTexts(const Closing &closing);
/// Fills the blank row of an empty table or appends one, numbered with its index, as the sales
/// history does. Returns the row.
int append(Table &table, const Closing &closing);

/// One row, read typed; the texts stay as the file holds them.
class Row : public TableRowView
{
public:
    using TableRowView::TableRowView;

    bool isPresent() const { return !at(Number).isEmpty(); }
    QString date() const;
    QString time() const;
    QString operatorName() const;
    std::optional<Money> counted() const;
    std::optional<Money> till() const;
    std::optional<Money> difference() const;
    QList<Pack> soldOut() const;
    /// Invalid when the cell holds no moment.
    QDateTime closedAt() const;
};

/// The operator of the newest shift: the one last chosen, offered first at the next closing.
/// Empty when none.
QString lastOperator(const Table &table);
/// The moment of the newest closing with one; invalid when there is none.
QDateTime previousClosing(const Table &table);
/// @p configured in their order, the last one chosen moved to the front when it is among them.
QStringList operatorChoices(const QStringList &configured, const Table &table);

} // namespace ShiftTillTable
