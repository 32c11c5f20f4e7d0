#pragma once

#include <QString>

class Table;

/// The copies of the stock that shift closing and the first registration keep, both in the
/// open-packs layout.
namespace Snapshots {

/// The tickets of a full pack, 300 euro, of ticket value @p value, and the number of its last
/// ticket, as written into a snapshot ("150" and "149" for "2"). A value that is not a positive
/// whole number counts as 1, so that a damaged value never divides by nothing.
struct FullPack
{
    QString tickets;
    QString lastTicket;
};
FullPack fullPack(const QString &value);

/// Every pack in stock into @p out: the open packs exactly as counted, row for row, then
/// every closed pack as a full pack (ΑΠΟ "0", Α.Α empty). Rows of the closed packs with no
/// game code are no pack and are left out.
void buildStock(const Table &openPacks, const Table &closedPacks, Table &out);

/// The agency snapshot into @p out: the closed packs first, as full packs with ΑΠΟ empty,
/// then the open packs, only rows with an Α.Α, renumbered from 1.
void buildAgency(const Table &openPacks, const Table &closedPacks, Table &out);

} // namespace Snapshots
