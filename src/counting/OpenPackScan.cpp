#include "counting/OpenPackScan.h"

#include "agency/AgencyData.h"
#include "catalogue/Catalogue.h"
#include "closed/PackRegistry.h"
#include "closed/tables/ClosedPacksTable.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPacksTable.h"
#include "counting/TicketBarcode.h"
#include "store/Changeset.h"
#include "store/DataStore.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using OpenPacksTable::Code;
using OpenPacksTable::Description;
using OpenPacksTable::From;
using OpenPacksTable::Number;
using OpenPacksTable::Pack;
using OpenPacksTable::To;
using OpenPacksTable::Value;

const QString yellow = u"#ffff00"_s;
const QString white = u"#ffffff"_s;
const QString looseMark = u"R"_s;
// The table shows 20 data rows; past them the newest row is kept in view.
constexpr int VisibleRows = 20;

/// The row a new pack goes to: the last row when it is still unused, otherwise a new one.
int appendTarget(Table &open)
{
    const int last = open.rowCount() - 1;
    if (last >= 1 && !open.isPresent(last))
        return last;
    open.appendRow();
    if (open.rowCount() > VisibleRows + 1)
        open.setTopRow(open.rowCount() - VisibleRows);
    return open.rowCount() - 1;
}

/// Running number, game and pack, and the game's description and value.
void writePack(Table &open, int row, const TicketBarcode &barcode, const Table &catalogue, int catalogueRow)
{
    open.setCell(Number, row, QString::number(row));
    open.setCell(Code, row, barcode.gameCode);
    open.setCell(Pack, row, barcode.packNumber);
    open.setCell(Description, row, catalogue.cell(Catalogue::Description, catalogueRow));
    open.setCell(Value, row, catalogue.cell(Catalogue::Value, catalogueRow));
}

/// Directions 0 and 1: the pack's newest row, or a new one, takes the scanned number.
int placeRange(Table &open, const TicketBarcode &barcode, SellingDirection direction, const Table &catalogue,
               int catalogueRow)
{
    int row = -1;
    for (int r = open.rowCount() - 1; r >= 1; --r) {
        if (open.cellView(Code, r) == barcode.gameCode && open.cellView(Pack, r) == barcode.packNumber) {
            row = r;
            break;
        }
    }
    if (row < 0)
        row = appendTarget(open);

    const QString oldFrom = open.cell(From, row);
    const QString oldTo = open.cell(To, row);
    const int a = TicketBarcode::wholeNumber(oldFrom);
    const int e = TicketBarcode::wholeNumber(oldTo);
    const int t = barcode.ticketNumber();
    const QString &scanned = barcode.ticketText;
    writePack(open, row, barcode, catalogue, catalogueRow);

    QString from = oldFrom;
    QString to = oldTo;
    if (direction == SellingDirection::EndToZero) {
        // A second scan makes the range between the old "ΕΩΣ" and the new number.
        if (e > 0) {
            if (t < e) {
                from = scanned;
                to = oldTo;
            } else if (t > e) {
                from = oldTo;
                to = scanned;
            }
        }
        if (a == 0 && e == 0)
            to = scanned;
    } else {
        // A second scan makes the range between the old "ΑΠΟ" and the new number.
        if (a > 0) {
            if (t < a) {
                from = scanned;
                to = oldFrom;
            } else if (t > a) {
                from = oldFrom;
                to = scanned;
            }
        }
        if (a == 0 && e == 0) {
            if (oldFrom.isEmpty())
                from = scanned;
            else if (oldFrom == u"000")
                to = scanned;
        }
    }
    open.setCell(From, row, from);
    open.setCell(To, row, to);
    return row;
}

/// Direction 2: an open loose-ticket row of the same pack at the end takes a second number
/// and becomes a range; otherwise a new loose-ticket row is started. Sets @p refused when the
/// last row is an open loose-ticket row of another pack (then nothing is written) and names that
/// pack in @p waitingPack.
int placeLoose(Table &open, const TicketBarcode &barcode, const Table &catalogue, int catalogueRow,
               bool &refused, QString &waitingPack)
{
    refused = false;
    const int last = open.rowCount() - 1;
    if (last >= 1 && open.cell(To, last) == looseMark) {
        if (open.cell(Code, last) != barcode.gameCode || open.cell(Pack, last) != barcode.packNumber) {
            refused = true;
            waitingPack = open.cell(Code, last) + u' ' + open.cell(Pack, last);
            return last;
        }
        open.setCell(Number, last, QString::number(last));
        open.setCell(Description, last, catalogue.cell(Catalogue::Description, catalogueRow));
        open.setCell(Value, last, catalogue.cell(Catalogue::Value, catalogueRow));
        const QString oldFrom = open.cell(From, last);
        if (barcode.ticketNumber() < TicketBarcode::wholeNumber(oldFrom)) {
            open.setCell(To, last, oldFrom);
            open.setCell(From, last, barcode.ticketText);
        } else {
            open.setCell(To, last, barcode.ticketText);
        }
        return last;
    }
    const int row = appendTarget(open);
    writePack(open, row, barcode, catalogue, catalogueRow);
    open.setCell(From, row, barcode.ticketText);
    open.setCell(To, row, looseMark);
    return row;
}

/// An empty "ΑΠΟ" or "ΕΩΣ" is shown yellow, a filled one white.
void colourRange(Table &open, int row)
{
    open.setCellColour(From, row, open.cell(From, row).isEmpty() ? yellow : white);
    open.setCellColour(To, row, open.cell(To, row).isEmpty() ? yellow : white);
}

ScanOutcome scanImpl(AgencyData &data, const DataStore *store, const TextCipher &crypt2, const QString &text,
                     int direction, bool firstRegistrationPending, StockMemo *memo)
{
    ScanOutcome outcome;
    outcome.scanned = text;
    const std::optional<TicketBarcode> barcode = TicketBarcode::split(text);
    if (!barcode) {
        if (TicketBarcode::faultOf(text) == TicketBarcode::Fault::TicketNotNumber)
            outcome.status = ScanOutcome::Status::TicketNotNumber;
        return outcome;
    }

    const int catalogueRow = Catalogue::lastRowOf(data.catalogue, barcode->gameCode);
    outcome.unknownGame = catalogueRow < 1;
    if (data.settings.isOn(SettingsRow::Registry))
        outcome.notRegistered
            = !PackRegistry::contains(data.registry, crypt2, barcode->gameCode, barcode->packNumber);
    if (outcome.unknownGame || outcome.notRegistered) {
        outcome.status = ScanOutcome::Status::Refused;
        return outcome;
    }

    Table &open = data.openPacks;
    // Asked before the row is written: then only that row changed since the last computation.
    const bool memoHolds = memo && StockComputation::memoHolds(*memo, data);
    const SellingDirection sellingDirection = OpenPackScan::directionFromIndex(direction);
    bool refused = false;
    if (sellingDirection == SellingDirection::LooseTickets)
        outcome.row = placeLoose(open, *barcode, data.catalogue, catalogueRow, refused, outcome.waitingPack);
    else
        outcome.row = placeRange(open, *barcode, sellingDirection, data.catalogue, catalogueRow);
    outcome.status = refused ? ScanOutcome::Status::LooseTicketRefused : ScanOutcome::Status::Placed;

    colourRange(open, outcome.row);
    if (memoHolds)
        outcome.stock = StockComputation::computeAfterScan(data, firstRegistrationPending, outcome.row, *memo);
    else if (memo)
        outcome.stock = StockComputation::compute(data, firstRegistrationPending, *memo);
    else
        outcome.stock = StockComputation::compute(data, firstRegistrationPending);
    if (open.rowCount() > 2) {
        for (int r = 1; r < open.rowCount(); ++r)
            open.setNumber(Number, r, r);
    }
    if (memo)
        StockComputation::settleMemo(*memo, data);
    if (store) {
        // A pack opened from the closed packs leaves one table and enters the other: both files
        // change together or not at all. The count's cloud copy follows at the next clearing
        // or closing.
        Changeset changes;
        if (outcome.stock->closedPacksChanged)
            changes.addTable(ClosedPacksTable::descriptor(), data.closedPacks);
        changes.addTable(OpenPacksTable::descriptor(), open, DataStore::Cloud::Skip);
        store->commit(changes);
    }
    return outcome;
}

} // namespace

int ScanOutcome::warningSounds() const
{
    switch (status) {
    case Status::WrongLength:
    case Status::TicketNotNumber:
    case Status::LooseTicketRefused:
        return 1;
    case Status::Refused:
        return int(unknownGame) + int(notRegistered);
    case Status::Placed:
        return 0;
    }
    return 0;
}

QString ScanOutcome::refusalText() const
{
    switch (status) {
    case Status::WrongLength:
    case Status::TicketNotNumber:
        return TicketBarcode::faultText(scanned);
    case Status::Refused:
        if (const std::optional<TicketBarcode> barcode = TicketBarcode::split(scanned)) {
            // Both can hold; the message box tells of the registry.
            if (unknownGame)
                return u"ΑΓΝΩΣΤΟΣ ΚΩΔΙΚΟΣ ΠΑΙΧΝΙΔΙΟΥ "_s + barcode->gameCode;
            return u"ΤΟ ΠΑΚΕΤΟ %1 ΔΕΝ ΕΧΕΙ ΠΑΡΑΛΗΦΘΕΙ"_s.arg(barcode->packText());
        }
        break;
    case Status::LooseTicketRefused:
        return u"ΡΕΤΑΛΙΑ: ΑΝΑΜΕΝΕΤΑΙ ΤΟ ΠΑΚΕΤΟ "_s + waitingPack;
    case Status::Placed:
        break;
    }
    return QString();
}

QString ScanOutcome::notRegisteredMessage()
{
    return u"ΤΟ ΣΥΓΚΕΚΡΙΜΕΝΟ ΠΑΚΕΤΟ ΔΕΝ ΤΟ ΕΧΕΤΕ ΚΑΤΑΧΩΡΗΣΕΙ ΣΤΑ ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ."_s;
}

namespace OpenPackScan {

SellingDirection directionFromIndex(int index)
{
    switch (index) {
    case 1:
        return SellingDirection::ZeroToEnd;
    case 2:
        return SellingDirection::LooseTickets;
    default:
        return SellingDirection::EndToZero;
    }
}

ScanOutcome scan(AgencyData &data, const TextCipher &crypt2, const QString &text, int direction,
                 bool firstRegistrationPending, StockMemo *memo)
{
    return scanImpl(data, nullptr, crypt2, text, direction, firstRegistrationPending, memo);
}

ScanOutcome scanAndSave(AgencyData &data, const DataStore &store, const TextCipher &crypt2,
                        const QString &text, int direction, bool firstRegistrationPending, StockMemo *memo)
{
    return scanImpl(data, &store, crypt2, text, direction, firstRegistrationPending, memo);
}

void saveSellingDirection(AgencyData &data, const DataStore &store, int index)
{
    data.sellingDirectionLines = QStringList { QString::number(index) };
    Changeset changes;
    changes.addLines(CountFiles::sellingDirection(), data.sellingDirectionLines);
    store.commit(changes);
}

} // namespace OpenPackScan
