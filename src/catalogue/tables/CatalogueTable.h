#pragma once

#include "store/TableDescriptor.h"

class Table;

/// The game catalogue `DATAGRID`: one row per game.
namespace CatalogueTable {

enum Column : int {
    Code = 0, // "ΚΩΔΙΚΟΣ", game code
    Description = 1, // "ΠΕΡΙΓΡΑΦΗ"
    Value = 2, // "ΑΞΙΑ", ticket value
    Bag = 3, // "ΣΑΚΟΥΛΕΣ", "1" for a game sold in bags; added by an upgrade
};

/// "skratscode.zel". As first shipped: the first three columns and nine empty rows.
const TableDescriptor &descriptor();

/// Sorts the games by ticket value, as a game entered by hand leaves the catalogue.
void sortByValue(Table &catalogue);
/// Adds the bag column to a catalogue of the first three columns; false when it has another
/// number of columns.
bool addBagColumn(Table &catalogue);

} // namespace CatalogueTable
