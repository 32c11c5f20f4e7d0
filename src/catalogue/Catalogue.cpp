/*
 * Finds games by scanning the catalogue row by row, with no index kept, so each call sees the
 * table as it is now. The scans start or stop at row 1: row 0 is never taken for a game.
 */
#include "catalogue/Catalogue.h"

#include "store/Table.h"

namespace Catalogue {

int lastRowOf(const Table &catalogue, const QString &code)
{
    // Going backwards makes the last duplicate win: with the code in rows 2 and 5, the result is
    // 5.
    for (int r = catalogue.rowCount() - 1; r >= 1; --r) {
        if (catalogue.cellView(Code, r) == code)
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
    return Game {catalogue.cell(Description, row), catalogue.cell(Value, row)};
}

bool isBagGame(const Table &catalogue, const QString &code)
{
    // Looks at all rows of the code, unlike lookup(): a flag in row 2 counts even when row 5
    // repeats the code without it.
    for (int r = 1; r < catalogue.rowCount(); ++r) {
        if (catalogue.cellView(Code, r) == code && catalogue.cellView(Bag, r) == u"1")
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
    // Only the cell is trimmed: " 0123 " matches the code "0123", but a code passed with blanks
    // around it matches nothing.
    for (int r = catalogue.rowCount() - 1; r >= 1; --r) {
        if (catalogue.cellView(Code, r).trimmed() == code)
            return Game {catalogue.cell(Description, r), catalogue.cell(Value, r)};
    }
    return std::nullopt;
}

} // namespace Catalogue
