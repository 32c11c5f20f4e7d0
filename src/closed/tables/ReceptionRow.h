#pragma once

#include "closed/tables/ReceptionHistoryTable.h"
#include "model/Cells.h"
#include "packs/PackRow.h"

#include <QDate>
#include <QStringView>

/// One row of the reception history, read in place. The blank row of an empty history holds
/// no pack.
class ReceptionRow : public PackRowView<ReceptionHistoryTable::Column>
{
public:
    using PackRowView::PackRowView;

    QStringView dateText() const { return at(ReceptionHistoryTable::Date); }
    /// In either form a date cell is written; invalid when it cannot be read.
    QDate date() const { return Cells::date(dateText()); }
    /// The time of day as written, in the 24-hour or the 12-hour form.
    QStringView time() const { return at(ReceptionHistoryTable::Time); }
    /// "ΚΛΕΙΣΤΟ", the tickets left of an open pack, "0" for a pack gone, "ΠΟΥΛΗΜΕΝΟ" or
    /// "ΕΠΙΣΤΡΟΦΗ" for one that left since the last closing; empty before the first closing.
    QStringView state() const { return at(ReceptionHistoryTable::State); }
};

/// Writes the cells of one reception-history row.
class ReceptionRowWriter : public PackRowWriter<ReceptionHistoryTable::Column>
{
public:
    using PackRowWriter::PackRowWriter;

    /// Date and time as the reception writes them.
    void setWhen(QStringView date, QStringView time)
    {
        setAt(ReceptionHistoryTable::Date, date);
        setAt(ReceptionHistoryTable::Time, time);
    }
    void setState(QStringView state) { setAt(ReceptionHistoryTable::State, state); }
};
