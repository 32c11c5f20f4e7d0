/*
 * Finds games in the catalogue by walking its rows, leaving out row 0, the header. Searches for
 * one game run from the bottom up, so the last of several rows with the same code wins. contains()
 * and lookup() share lastRowOf(), and containsTrimmed() relies on lookupTrimmed(), so a test and
 * its lookup cannot disagree.
 */
#include "catalogue/Catalogue.h"

#include "catalogue/tables/CatalogueRow.h"
#include "model/Table.h"

namespace Catalogue {

int lastRowOf(const Table &catalogue, const QString &code)
{
    for (int r = catalogue.rowCount() - 1; r >= 1; --r) {
        if (CatalogueRow(catalogue, r).code() == code)
            return r;
    }
    return -1;
}

bool contains(const Table &catalogue, const QString &code)
{
    return lastRowOf(catalogue, code) > 0;
}

std::optional<Game> lookup(const Table &catalogue, const QString &code)
{
    const int row = lastRowOf(catalogue, code);
    if (row < 1)
        return std::nullopt;
    const CatalogueRow game(catalogue, row);
    return Game { game.description().toString(), game.value().toString() };
}

bool isBagGame(const Table &catalogue, const QString &code)
{
    // Looks at every row of the code, not just the last: with the code on rows 3 and 7 and the
    // flag on row 3 alone, the answer is true although lookup() reads row 7.
    for (int r = 1; r < catalogue.rowCount(); ++r) {
        const CatalogueRow game(catalogue, r);
        if (game.code() == code && game.isBagGame())
            return true;
    }
    return false;
}

bool containsTrimmed(const Table &catalogue, const QString &code)
{
    return lookupTrimmed(catalogue, code).has_value();
}

std::optional<Game> lookupTrimmed(const Table &catalogue, const QString &code)
{
    for (int r = catalogue.rowCount() - 1; r >= 1; --r) {
        const CatalogueRow game(catalogue, r);
        // Only the table's side is trimmed, so a code passed in with blanks around it matches
        // nothing.
        if (game.code().trimmed() == code)
            return Game { game.description().toString(), game.value().toString() };
    }
    return std::nullopt;
}

} // namespace Catalogue
