#include "catalogue/Catalogue.h"

#include "store/Table.h"

namespace Catalogue {

namespace {

/// A cell as the table keeps it, without a copy: thousands of rows are looked through at a
/// scan or a reception.
QStringView cellView(const Table &catalogue, int column, int row)
{
    const QStringList &texts = catalogue.rowView(row).texts;
    return column < texts.size() ? QStringView(texts.at(column)) : QStringView();
}

} // namespace

int lastRowOf(const Table &catalogue, const QString &code)
{
    for (int r = catalogue.rowCount() - 1; r >= 1; --r) {
        if (cellView(catalogue, Code, r) == code)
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
    for (int r = 1; r < catalogue.rowCount(); ++r) {
        if (cellView(catalogue, Code, r) == code && cellView(catalogue, Bag, r) == u"1")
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
        if (cellView(catalogue, Code, r).trimmed() == code)
            return Game {catalogue.cell(Description, r), catalogue.cell(Value, r)};
    }
    return std::nullopt;
}

} // namespace Catalogue
