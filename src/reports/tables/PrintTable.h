#pragma once

#include "store/TableDescriptor.h"

namespace PrintTable {

/// `printgrid`: the agency snapshot as it goes to the printer, in the open-packs layout; never
/// saved.
const TableDescriptor &descriptor();

} // namespace PrintTable
