#pragma once

#include "store/TableDescriptor.h"

/// Copies of the open packs that shift closing keeps, in the open-packs layout.
namespace StockSnapshotTables {

/// `skratsback`, "skratsback.zel": the stock at the last closing.
const TableDescriptor &stock();
/// `skratsbacknew`: the stock being built by a closing; never saved.
const TableDescriptor &newStock();
/// `olagrid`, "ola.zel": every pack of the agency, open and closed, at the last closing.
const TableDescriptor &agency();

} // namespace StockSnapshotTables
