#pragma once

class AgencyData;
class Table;

/// Corrections applied at every start to tables that files of older versions left behind.
namespace Upgrades {

/// Rewrites the header captions of the reception history and the closed packs, gives every
/// closed-pack row the window colour, and adds the "ΜΕΡΕΣ" column to a closed-packs table
/// of seven columns.
void rewriteHeaders(AgencyData &data);

/// Adds the fourth column "ΣΑΚΟΥΛΕΣ" to a three-column catalogue. Returns true when it did,
/// which means the catalogue has to be downloaded again.
bool widenCatalogue(Table &catalogue);

} // namespace Upgrades
