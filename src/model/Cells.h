#pragma once

#include "model/Money.h"

#include <QDate>
#include <QDateTime>
#include <QStringView>

#include <optional>

/// How the program reads the texts of the agency's tables: one rule per kind of cell. The
/// tables keep their texts as written (a row view reads them, it never rewrites them), so
/// every rule that reads a cell of a kind reads it the same way.
namespace Cells {

/// A money cell (a ticket value, a pack's money, a shift's sales): the system's decimal
/// separator, or else the other one, which a watched agency on another system writes. Blanks
/// around are ignored. Empty when the text is no amount.
std::optional<Money> money(QStringView text);
/// money(), 0 when the text is no amount.
Money moneyOrZero(QStringView text);

/// A ticket value (the catalogue's, copied into every pack's row): the system's decimal
/// separator only, 0 when it is no amount. Where the other separator groups digits, "0.5" is no
/// amount, and a pack of such a value counts for nothing rather than for a guess; the catalogue
/// takes a value only when it reads so.
Money ticketValue(QStringView text);

/// A whole number (a ticket number, a count of tickets, a running number): an optional sign
/// and decimal digits, leading zeros allowed ("000"), blanks around ignored. Empty when the
/// text is no whole number or does not fit.
std::optional<qint64> whole(QStringView text);
/// whole(), 0 when the text is no whole number.
qint64 wholeOrZero(QStringView text);

/// A quantity that may have a fraction (the bags of a bag game: "2,5"), with either decimal
/// separator. Empty when the text is no number.
std::optional<double> quantity(QStringView text);

/// A date cell: "dd/MM/yyyy" as a reception writes it, "d/M/yyyy" as a date change writes it;
/// blanks around ignored. Invalid when the text is neither.
QDate date(QStringView text);
/// How a date is written into a cell (a date change, the reception history's entries).
QString dateText(QDate date);

/// A moment cell (when a shift was closed, when a correction was made): ISO 8601 with the
/// offset from UTC it was written with, blanks around ignored. Invalid when it is none.
QDateTime moment(QStringView text);
/// How a moment is written into a cell, in its own offset: "2026-03-05T21:00:00+02:00".
/// Empty for an invalid moment.
QString momentText(const QDateTime &at);

} // namespace Cells
