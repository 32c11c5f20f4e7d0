/*
 * Cuts a scanned barcode into fields by fixed position and reads cells as decimal numbers, with 0
 * for anything unreadable.
 */
#include "counting/TicketBarcode.h"

std::optional<TicketBarcode> TicketBarcode::split(const QString &text)
{
    if (text.size() != Length)
        return std::nullopt;
    return TicketBarcode { text.mid(0, 4), text.mid(4, 7), text.mid(11, 3) };
}

int TicketBarcode::wholeNumber(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}
