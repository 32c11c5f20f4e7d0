#pragma once

#include "catalogue/tables/CatalogueTable.h"
#include "model/TableRow.h"

#include <QStringView>

/// One game of the catalogue, read in place (or a downloaded record of the same fields).
class CatalogueRow : public TableRowView
{
public:
    using TableRowView::TableRowView;

    /// The game code, exactly as written: "0123" is not "123".
    QStringView code() const { return at(CatalogueTable::Code); }
    QStringView description() const { return at(CatalogueTable::Description); }
    /// The ticket value as written ("5"), as it is copied into the packs' rows.
    QStringView value() const { return at(CatalogueTable::Value); }
    /// The bag flag as written: "1", "0", or empty in a catalogue of three columns.
    QStringView bag() const { return at(CatalogueTable::Bag); }
    /// A game sold in bags carries the flag "1".
    bool isBagGame() const { return bag() == u"1"; }
};

/// Writes the cells of one game.
class CatalogueRowWriter : public TableRowWriter
{
public:
    using TableRowWriter::TableRowWriter;

    /// Code, description, ticket value and the bag flag ("1" or "0").
    void setGame(QStringView code, QStringView description, QStringView value, bool bag)
    {
        setAt(CatalogueTable::Code, code);
        setAt(CatalogueTable::Description, description);
        setAt(CatalogueTable::Value, value);
        setAt(CatalogueTable::Bag, bag ? u"1" : u"0");
    }
};
