#pragma once

#include "model/Cells.h"

#include <QString>

#include <optional>

/// A ticket barcode as the scanner types it: 16 characters taken by position. Characters 1-4
/// are the game code, 5-11 the pack number, 12-14 the ticket number ("000" is the first ticket
/// of a pack); 15 and 16 carry nothing the program uses. The ticket number is counted with, so
/// it must be three digits; which characters the game code and the pack number are is not
/// checked: the catalogue and the registry decide whether a barcode is known.
struct TicketBarcode
{
    static constexpr int Length = 16;

    /// Why a text is not a ticket barcode.
    enum class Fault {
        None,
        WrongLength, // not exactly Length characters
        TicketNotNumber, // characters 12-14 are not three of the digits 0-9
    };

    QString gameCode; // 4 characters
    QString packNumber; // 7 characters
    QString ticketText; // 3 digits, as scanned

    /// What keeps @p text from being a ticket barcode, None when nothing does.
    static Fault faultOf(const QString &text);
    /// Splits @p text; nothing when faultOf() finds a fault.
    static std::optional<TicketBarcode> split(const QString &text);
    /// Why @p text was refused, for the status bar in the program's capitals; empty when it is
    /// a ticket barcode.
    static QString faultText(const QString &text);

    /// The ticket number as a whole number: three digits, read as a ticket number cell is.
    int ticketNumber() const { return int(Cells::wholeOrZero(ticketText)); }
    /// Game code followed by pack number: the text that identifies the pack.
    QString packKey() const { return gameCode + packNumber; }
    /// Game code and pack number as the operator reads them: "1021 0100001".
    QString packText() const { return gameCode + u' ' + packNumber; }
};
