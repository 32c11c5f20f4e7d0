#pragma once

#include "counting/StockComputation.h"

#include <QString>

#include <optional>

class AgencyData;
class DataStore;
class SessionState;
class TextCipher;

/// The selling directions of " ΠΟΥΛΑΩ ΣΚΡΑΤΣ ΑΠΟ", by their index.
enum class SellingDirection : int {
    EndToZero = 0, // "ΤΕΛΟΣ ΠΡΟΣ 000": a first scan fills "ΕΩΣ"
    ZeroToEnd = 1, // "000 ΠΡΟΣ ΤΕΛΟΣ": a first scan fills "ΑΠΟ"
    LooseTickets = 2, // "ΡΕΤΑΛΙΑ": each scan records one ticket at the end of the table
};

/// What a scan did, so that the scan field's handler knows what to play and show. The scan
/// field is emptied in every case.
struct ScanOutcome
{
    enum class Status {
        WrongLength, // not exactly 16 characters: warning sound, nothing else
        TicketNotNumber, // characters 12-14 are not three digits: the same
        Refused, // unknown game and/or unregistered pack: see the two flags
        Placed, // recorded in `row`; stock recomputed, table saved
        LooseTicketRefused, // "ΡΕΤΑΛΙΑ" after an open loose-ticket row of another pack:
                            // warning sound, table texts unchanged, stock recomputed and saved
    };

    Status status = Status::WrongLength;
    /// The game code is not in the catalogue: one warning sound.
    bool unknownGame = false;
    /// The registry is in use and does not hold the pack: a warning sound and the message
    /// notRegisteredMessage(). Both flags can be set by one scan.
    bool notRegistered = false;
    /// The row the scan wrote to (Placed) or would have (LooseTicketRefused: the last row).
    int row = 0;
    /// The text that was scanned.
    QString scanned;
    /// LooseTicketRefused: the pack whose loose ticket the last row holds, "1021 0100001".
    QString waitingPack;
    /// The bottom-bar texts, when the stock was recomputed.
    std::optional<StockTotals> stock;

    /// How many times to play the warning sound, in order before the message.
    int warningSounds() const;
    /// Why the scan was refused, for the status bar; empty when it was placed.
    QString refusalText() const;
    static QString notRegisteredMessage();
};

/// Scanning of the open packs (Enter in the scan field) and the selling direction.
namespace OpenPackScan {

/// Maps a selling-direction index to a direction; an index outside 0..2 (a damaged "setbox.zel")
/// counts as the first item, as a missing file does.
SellingDirection directionFromIndex(int index);

/// The scan in memory: checks the barcode against the catalogue and, when settings row 15 is
/// "1", the registry; places it by @p direction, colours "ΑΠΟ"/"ΕΩΣ", runs the stock
/// computation and renumbers the rows. Saves nothing: the caller saves "kleista.zel" when
/// outcome.stock->closedPacksChanged and "trexon.zel" when the status is Placed or
/// LooseTicketRefused. @p firstRegistrationPending: the first registration is still due.
/// With @p memo the computation recounts only the scanned row when the memo still holds, and
/// keeps the memo for the next scan.
ScanOutcome scan(AgencyData &data, const TextCipher &crypt2, const QString &text, int direction,
                 bool firstRegistrationPending, StockMemo *memo = nullptr);

/// The whole handler: scan(), then one commit of "trexon.zel" (without a cloud copy) and,
/// when the closed packs changed, "kleista.zel" (with its cloud copy), so that an opened pack
/// is on disk in one table or the other. A FileError propagates, and every table is put back as
/// it was before the scan.
///
/// A pack that a closing's count check listed as not counted and the operator confirmed sold
/// out, scanned open again (it was not among the open packs), leaves an entry in the record of
/// corrections in the same commit, naming the shift and operator that confirmed it.
ScanOutcome scanAndSave(AgencyData &data, const DataStore &store, const TextCipher &crypt2,
                        const SessionState &session, const QString &text, int direction,
                        bool firstRegistrationPending, StockMemo *memo = nullptr);

/// The chosen direction: `setbox` becomes the single line @p index and is saved to "setbox.zel"
/// with its cloud copy. Throws FileError.
void saveSellingDirection(AgencyData &data, const DataStore &store, int index);

} // namespace OpenPackScan
