#pragma once

#include "store/TableDescriptor.h"

/// The settings table `grido`: label and value, one row per setting, no header row.
namespace SettingsTable {

enum Column : int {
    Label = 0,
    Value = 1,
};

/// "gridoset.zel", every cell enciphered. Until completed: 30 empty rows.
const TableDescriptor &descriptor();

} // namespace SettingsTable
