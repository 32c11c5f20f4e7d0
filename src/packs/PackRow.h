#pragma once

#include "model/TableRow.h"
#include "packs/PackKey.h"

/// What the row views of the packs' tables (the open-packs layout, the closed packs, the
/// reception history) share: running number, game code, description, pack number and ticket
/// value, at the columns the table's @p Column names Number, Code, Description, Pack, Value.
template<typename Column> class PackRowView : public TableRowView
{
public:
    using TableRowView::TableRowView;

    QStringView number() const { return at(Column::Number); }
    /// The game code, exactly as written: "0123" is not "123".
    QStringView code() const { return at(Column::Code); }
    QStringView description() const { return at(Column::Description); }
    QStringView pack() const { return at(Column::Pack); }
    /// The ticket value as written ("5"), as it is copied from the catalogue.
    QStringView value() const { return at(Column::Value); }

    /// A row holds a pack when its game code is filled; it is numbered, and so counted,
    /// renumbered or taken by a new entry, when its running number is filled (as
    /// Table::isPresent() says of any table). Every row a scan or a reception writes has both
    /// or neither; a stock snapshot's closed packs have a code and no number.
    bool isPack() const { return !code().isEmpty(); }
    bool isNumbered() const { return !number().isEmpty(); }
    PackKey key() const { return { code(), pack() }; }
};

/// Writes the cells every pack table has, the texts as every version has written them.
template<typename Column> class PackRowWriter : public TableRowWriter
{
public:
    using TableRowWriter::TableRowWriter;

    void setNumber(qint64 number) { setNumberAt(Column::Number, number); }
    void setPack(QStringView code, QStringView pack)
    {
        setAt(Column::Code, code);
        setAt(Column::Pack, pack);
    }
    /// Description and ticket value, as the catalogue has them.
    void setGame(QStringView description, QStringView value)
    {
        setAt(Column::Description, description);
        setAt(Column::Value, value);
    }
};
