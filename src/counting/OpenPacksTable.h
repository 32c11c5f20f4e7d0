#pragma once

/// The columns of the open-packs table `skratsgrid` (and of the tables that share its layout:
/// the count backup, the stock snapshot and the agency snapshot).
namespace OpenPacksTable {

enum Column : int {
    Number = 0, // "Α.Α", running number; a row is present when it is filled
    Code = 1, // "ΚΩΔΙΚΟΣ", game code
    Description = 2, // "ΠΕΡΙΓΡΑΦΗ"
    Pack = 3, // "ΠΑΚΕΤΟ", pack number
    Value = 4, // "ΑΞΙΑ", ticket value
    From = 5, // "ΑΠΟ"
    To = 6, // "ΕΩΣ", or "R" on a loose-ticket row
    Tickets = 7, // "ΤΕΜΑΧΙΑ", or bags of a bag game
    MoneyLeft = 8, // "ΧΡΗΜΑΤΑ"
};

} // namespace OpenPacksTable
