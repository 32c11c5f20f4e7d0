#pragma once

#include <QString>

#include <optional>

class Table;

/// Lookups in the game catalogue `DATAGRID`. A game code matches a row only when its code
/// holds exactly the same text: no trimming, no case folding, so "123" never matches "0123".
namespace Catalogue {

struct Game
{
    QString description;
    QString value;
};

/// The last data row whose game code equals @p code, or -1.
int lastRowOf(const Table &catalogue, const QString &code);
/// True when some data row holds the game code @p code.
bool contains(const Table &catalogue, const QString &code);
/// Description and value of the game; with several rows of the same code the last one wins.
std::optional<Game> lookup(const Table &catalogue, const QString &code);
/// True when any row of the game carries the bag flag "1".
bool isBagGame(const Table &catalogue, const QString &code);
/// True when some data row's game code, stripped of surrounding blanks, equals @p code
/// (the test the reception scan uses).
bool containsTrimmed(const Table &catalogue, const QString &code);
/// Description and value by the same rule as containsTrimmed(), so that a pack the reception
/// accepts always gets its game's value; with several such rows the last one wins.
std::optional<Game> lookupTrimmed(const Table &catalogue, const QString &code);

} // namespace Catalogue
