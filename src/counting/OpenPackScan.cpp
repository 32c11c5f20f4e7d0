#include "counting/OpenPackScan.h"

#include "agency/AgencyData.h"
#include "agency/AgencyTransaction.h"
#include "catalogue/Catalogue.h"
#include "catalogue/tables/CatalogueRow.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closing/tables/ShiftTillTable.h"
#include "corrections/CorrectionsRecord.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPackRow.h"
#include "counting/tables/OpenPacksTable.h"
#include "packs/PackRegistry.h"
#include "packs/TicketBarcode.h"
#include "store/Changeset.h"
#include "store/DataStore.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString yellow = u"#ffff00"_s;
const QString white = u"#ffffff"_s;
// The table shows 20 data rows; past them the newest row is kept in view.
constexpr int VisibleRows = 20;

/// The row a new pack goes to: the last row when it is still unused, otherwise a new one.
int appendTarget(Table &open)
{
    const int last = open.rowCount() - 1;
    if (last >= 1 && !OpenPackRow(open, last).isNumbered())
        return last;
    open.appendRow();
    if (open.rowCount() > VisibleRows + 1)
        open.setTopRow(open.rowCount() - VisibleRows);
    return open.rowCount() - 1;
}

/// Running number, game and pack, and the game's description and value.
void writePack(Table &open, int row, const TicketBarcode &barcode, const Table &catalogue, int catalogueRow)
{
    const CatalogueRow game(catalogue, catalogueRow);
    OpenPackRowWriter writer(open, row);
    writer.setNumber(row);
    writer.setPack(barcode.gameCode, barcode.packNumber);
    writer.setGame(game.description(), game.value());
}

/// Directions 0 and 1: the pack's newest row, or a new one, takes the scanned number.
int placeRange(Table &open, const TicketBarcode &barcode, SellingDirection direction, const Table &catalogue,
               int catalogueRow)
{
    int row = -1;
    for (int r = open.rowCount() - 1; r >= 1; --r) {
        const OpenPackRow pack(open, r);
        if (pack.code() == barcode.gameCode && pack.pack() == barcode.packNumber) {
            row = r;
            break;
        }
    }
    if (row < 0)
        row = appendTarget(open);

    const OpenPackRow before(open, row);
    const QString oldFrom = before.from().toString();
    const QString oldTo = before.to().toString();
    const qint64 a = before.fromNumber();
    const qint64 e = before.toNumber();
    const qint64 t = barcode.ticketNumber();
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
    OpenPackRowWriter writer(open, row);
    writer.setFrom(from);
    writer.setTo(to);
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
    if (last >= 1 && OpenPackRow(open, last).isLoose()) {
        const OpenPackRow waiting(open, last);
        if (waiting.code() != barcode.gameCode || waiting.pack() != barcode.packNumber) {
            refused = true;
            waitingPack = u"%1 %2"_s.arg(waiting.code(), waiting.pack());
            return last;
        }
        const CatalogueRow game(catalogue, catalogueRow);
        OpenPackRowWriter writer(open, last);
        writer.setNumber(last);
        writer.setGame(game.description(), game.value());
        const OpenPackRow before(open, last);
        if (barcode.ticketNumber() < before.fromNumber()) {
            const QString oldFrom = before.from().toString();
            writer.setTo(oldFrom);
            writer.setFrom(barcode.ticketText);
        } else {
            writer.setTo(barcode.ticketText);
        }
        return last;
    }
    const int row = appendTarget(open);
    writePack(open, row, barcode, catalogue, catalogueRow);
    OpenPackRowWriter writer(open, row);
    writer.setFrom(barcode.ticketText);
    writer.markLoose();
    return row;
}

/// An empty "ΑΠΟ" or "ΕΩΣ" is shown yellow, a filled one white.
void colourRange(Table &open, int row)
{
    const OpenPackRow pack(open, row);
    const bool noFrom = pack.from().isEmpty();
    const bool noTo = pack.to().isEmpty();
    OpenPackRowWriter writer(open, row);
    writer.setFromColour(noFrom ? yellow : white);
    writer.setToColour(noTo ? yellow : white);
}

/// The newest of the last shifts whose confirmed sold-out packs hold @p pack: its row in the
/// shifts beside the till, or 0. The packs a check lists are found again within days, not years,
/// and a scan reads no more than these rows.
int shiftThatConfirmedSoldOut(const Table &shifts, const ShiftTillTable::Pack &pack)
{
    constexpr int ShiftsLookedAt = 60;
    for (int r = shifts.rowCount() - 1, seen = 0; r >= 1 && seen < ShiftsLookedAt; --r) {
        const ShiftTillTable::Row shift(shifts, r);
        if (!shift.isPresent())
            continue;
        ++seen;
        if (shift.soldOut().contains(pack))
            return r;
    }
    return 0;
}

bool isOpen(const Table &open, const TicketBarcode &barcode)
{
    for (int r = 1; r < open.rowCount(); ++r) {
        const OpenPackRow row(open, r);
        if (row.code() == barcode.gameCode && row.pack() == barcode.packNumber)
            return true;
    }
    return false;
}

ScanOutcome scanImpl(AgencyData &data, const DataStore *store, const SessionState *session,
                     const TextCipher &crypt2, const QString &text, int direction,
                     bool firstRegistrationPending, StockMemo *memo)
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

    // A scan that is saved and fails to save leaves the tables as they were: the operator
    // scans the ticket again once there is room.
    std::optional<AgencyTransaction> transaction;
    if (store)
        transaction.emplace(data);
    Table &open = data.openPacks;
    const bool wasOpen = !store || isOpen(open, *barcode);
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
        outcome.stock
            = StockComputation::computeAfterScan(data, firstRegistrationPending, outcome.row, *memo);
    else if (memo)
        outcome.stock = StockComputation::compute(data, firstRegistrationPending, *memo);
    else
        outcome.stock = StockComputation::compute(data, firstRegistrationPending);
    if (open.rowCount() > 2) {
        for (int r = 1; r < open.rowCount(); ++r)
            OpenPackRowWriter(open, r).setNumber(r);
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
        const int confirmedIn = wasOpen || outcome.status != ScanOutcome::Status::Placed
            ? 0
            : shiftThatConfirmedSoldOut(data.shiftTill, { barcode->gameCode, barcode->packNumber });
        if (confirmedIn > 0) {
            const ShiftTillTable::Row shift(data.shiftTill, confirmedIn);
            const QString confirmer
                = shift.operatorName().isEmpty() ? u"ΧΩΡΙΣ ΧΕΙΡΙΣΤΗ"_s : shift.operatorName();
            CorrectionsRecord::add(
                data, changes, *session, QDateTime::currentDateTime(),
                CorrectionsTable::Kind::PackConfirmedSoldOutFoundOpen, open, {},
                CorrectionsRecord::rowsOf(open, { outcome.row }),
                u"ΕΠΙΒΕΒΑΙΩΣΗ: %1, ΒΑΡΔΙΑ %2 %3"_s.arg(confirmer, shift.date(), shift.time()));
        }
        store->commit(changes);
        transaction->commit();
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
    return scanImpl(data, nullptr, nullptr, crypt2, text, direction, firstRegistrationPending, memo);
}

ScanOutcome scanAndSave(AgencyData &data, const DataStore &store, const TextCipher &crypt2,
                        const SessionState &session, const QString &text, int direction,
                        bool firstRegistrationPending, StockMemo *memo)
{
    return scanImpl(data, &store, &session, crypt2, text, direction, firstRegistrationPending, memo);
}

void saveSellingDirection(AgencyData &data, const DataStore &store, int index)
{
    // No transaction: the operator's choice stays in force after a failed save, and the next
    // choice saves it.
    data.sellingDirectionLines = QStringList { QString::number(index) };
    Changeset changes;
    changes.addLines(CountFiles::sellingDirection(), data.sellingDirectionLines);
    store.commit(changes);
}

} // namespace OpenPackScan
