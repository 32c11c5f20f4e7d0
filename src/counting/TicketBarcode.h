#pragma once

#include <QString>
#include <optional>

/// A ticket barcode as the scanner types it: 16 characters taken by position. Characters 1-4
/// are the game code, 5-11 the pack number, 12-14 the ticket number ("000" is the first ticket
/// of a pack); 15 and 16 carry nothing the program uses. Which characters they are is not
/// checked: the catalogue and the registry decide whether a barcode is known.
struct TicketBarcode
{
    static constexpr int Length = 16;

    QString gameCode; // 4 characters
    QString packNumber; // 7 characters
    QString ticketText; // 3 characters, as scanned

    /// Splits @p text; nothing when it is not exactly Length characters long.
    static std::optional<TicketBarcode> split(const QString &text);

    /// The ticket number as a whole number, 0 when it is not one.
    int ticketNumber() const { return wholeNumber(ticketText); }
    /// Game code followed by pack number: the text that identifies the pack.
    QString packKey() const { return gameCode + packNumber; }

    /// A cell read as a whole number, 0 when it is not one (empty, "R", "12a", out of range).
    static int wholeNumber(QStringView text);
};
