#pragma once

#include "counting/tables/OpenPacksTable.h"
#include "model/Cells.h"
#include "model/Money.h"
#include "packs/PackRow.h"

#include <QList>
#include <QStringList>
#include <QStringView>

#include <optional>

/// One row of a table of the open-packs layout (the open packs, their backup, the stock
/// snapshots), read in place: the texts as written and what the rules need of them, typed.
class OpenPackRow : public PackRowView<OpenPacksTable::Column>
{
public:
    using PackRowView::PackRowView;

    /// "ΕΩΣ" of a loose-ticket row: the pack is sold a ticket at a time.
    static constexpr QStringView LooseMark = u"R";

    QStringView from() const { return at(OpenPacksTable::From); }
    QStringView to() const { return at(OpenPacksTable::To); }
    /// The tickets left as written: "37", or bags of a bag game ("2,5").
    QStringView tickets() const { return at(OpenPacksTable::Tickets); }
    QStringView moneyLeft() const { return at(OpenPacksTable::MoneyLeft); }

    /// The ticket value the stock is counted with.
    Money ticketValue() const { return Cells::ticketValue(value()); }
    /// "ΑΠΟ" and "ΕΩΣ" as ticket numbers ("000" is the first ticket); 0 when not a number.
    qint64 fromNumber() const { return Cells::wholeOrZero(from()); }
    qint64 toNumber() const { return Cells::wholeOrZero(to()); }
    bool isLoose() const { return to() == LooseMark; }
    /// The tickets left, bags of a bag game with their fraction; empty when not a number.
    std::optional<double> ticketsLeft() const { return Cells::quantity(tickets()); }
    /// The tickets left as a whole count, 0 when not one (a fraction of bags included).
    qint64 wholeTicketsLeft() const { return Cells::wholeOrZero(tickets()); }
};

/// Writes the cells of one open-packs row, the texts as every version has written them.
class OpenPackRowWriter : public PackRowWriter<OpenPacksTable::Column>
{
public:
    using PackRowWriter::PackRowWriter;

    void setFrom(QStringView text) { setAt(OpenPacksTable::From, text); }
    void setTo(QStringView text) { setAt(OpenPacksTable::To, text); }
    void markLoose() { setTo(OpenPackRow::LooseMark); }
    /// The computed cells: tickets (or bags) left and their money.
    void setCount(qint64 pieces, Money money);
    void setFromColour(const QString &colour) { setColourAt(OpenPacksTable::From, colour); }
    void setToColour(const QString &colour) { setColourAt(OpenPacksTable::To, colour); }
};

/// The texts of a row of the open-packs layout made from other tables' cells (a closed pack as
/// a full pack in a snapshot), for Table::rebuildDataRows(); unnamed cells stay empty.
struct OpenPackTexts
{
    QStringView number;
    QStringView code;
    QStringView description;
    QStringView pack;
    QStringView value;
    QStringView from;
    QStringView to;
    QStringView tickets;
    QStringView moneyLeft;

    /// Fills the first cells of @p out (as many as it has, up to the layout's) and returns how
    /// many it filled.
    qsizetype fill(QList<QStringView> &out) const;
    /// The row as @p columns texts (for Table::replaceDataRows()).
    QStringList toList(qsizetype columns) const;
    /// Puts @p number in the running-number cell of a row being made, when it has one.
    static void setNumber(QList<QStringView> &out, QStringView number);
};
