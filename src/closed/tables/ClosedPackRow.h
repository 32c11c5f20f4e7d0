#pragma once

#include "closed/tables/ClosedPacksTable.h"
#include "model/Cells.h"
#include "model/Money.h"
#include "packs/PackRow.h"

#include <QDate>
#include <QStringView>

/// One row of the closed packs, read in place: the texts as written and what the rules need
/// of them, typed. The only row left when the last pack goes keeps just its date and days.
class ClosedPackRow : public PackRowView<ClosedPacksTable::Column>
{
public:
    using PackRowView::PackRowView;

    QStringView packMoney() const { return at(ClosedPacksTable::PackMoney); }
    /// The reception date as written: "dd/MM/yyyy" by a reception, "d/M/yyyy" by a date change.
    QStringView receivedText() const { return at(ClosedPacksTable::Received); }
    QStringView days() const { return at(ClosedPacksTable::Days); }
    /// Invalid when the date cannot be read.
    QDate received() const { return Cells::date(receivedText()); }
};

/// Writes the cells of one closed-packs row, the texts as every version has written them.
class ClosedPackRowWriter : public PackRowWriter<ClosedPacksTable::Column>
{
public:
    using PackRowWriter::PackRowWriter;

    void setPackMoney(Money money) { setAt(ClosedPacksTable::PackMoney, money.toString()); }
    /// The date as a reception writes it, text and all.
    void setReceivedText(QStringView text) { setAt(ClosedPacksTable::Received, text); }
    /// The date as a date change writes it.
    void setReceived(QDate date) { setAt(ClosedPacksTable::Received, Cells::dateText(date)); }
    void setDays(qint64 days) { setNumberAt(ClosedPacksTable::Days, days); }
    void setReceivedColour(const QString &colour) { setColourAt(ClosedPacksTable::Received, colour); }
    void setDaysColour(const QString &colour) { setColourAt(ClosedPacksTable::Days, colour); }
    /// Empties the pack's cells; the reception date and the days stay.
    void clearPack()
    {
        for (int c = 0; c < ClosedPacksTable::Received; ++c)
            setAt(c, QStringView());
    }
};
