#pragma once

// The actions the commit child (CommitChild.cpp) saves over and over until it is killed, and
// what the kill test checks after each kill. Each action is one mode of the child.

#include "model/Money.h"
#include "model/Table.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace CommitChildActions {

/// "six-tables": six table files of very different sizes, saved in one commit, every one
/// stamped with the same generation number.
inline const QString SixTables = QStringLiteral("six-tables");

struct TableShape
{
    QString fileName;
    int rows;
    int columns;
};

inline const std::array<TableShape, 6> sixTableShapes { {
    { QStringLiteral("kleista.zel"), 2000, 8 },
    { QStringLiteral("trexon.zel"), 500, 7 },
    { QStringLiteral("istoriko.zel"), 1000, 9 },
    { QStringLiteral("skratscode.zel"), 500, 4 },
    { QStringLiteral("gridoset.zel"), 50, 2 },
    { QStringLiteral("polisismeras.zel"), 1, 3 },
} };

/// The generation is written in the first and the last cell, the rest is filler of its size.
inline void fillTable(Table &table, const TableShape &shape)
{
    Table::Content content;
    content.rows = shape.rows;
    content.columns = shape.columns;
    for (int r = 0; r < shape.rows; ++r) {
        QStringList texts;
        for (int c = 0; c < shape.columns; ++c)
            texts.append(QStringLiteral("Πακέτο %1/%2").arg(r).arg(c));
        content.texts.append(texts);
    }
    table.setContent(content);
}

inline void stamp(Table &table, qint64 generation)
{
    const QString text = QString::number(generation);
    table.setCell(0, 0, text);
    table.setCell(table.columnCount() - 1, table.rowCount() - 1, text);
}

/// The generation of a loaded table; nothing when its two stamps differ or its shape is wrong.
inline std::optional<qint64> generationOf(const Table &table, const TableShape &shape)
{
    if (table.rowCount() != shape.rows || table.columnCount() != shape.columns)
        return std::nullopt;
    const QString first = table.cell(0, 0);
    if (first != table.cell(shape.columns - 1, shape.rows - 1))
        return std::nullopt;
    bool ok = false;
    const qint64 generation = first.toLongLong(&ok);
    return ok ? std::optional<qint64>(generation) : std::nullopt;
}

/// "scan-opens-closed-pack": the closed packs hold two packs and the count is empty; a scan
/// of the first pack opens it, moving it from the closed packs to the count. The two states
/// alternate, each saved as the program saves it.
inline const QString ScanOpensClosedPack = QStringLiteral("scan-opens-closed-pack");
inline const QString ScannedGame = QStringLiteral("0123");
inline const QString OpenedPack = QStringLiteral("0000017");
inline const QString KeptPack = QStringLiteral("0000018");

/// How often @p pack of the scanned game appears in @p table (column 1 game, column 3 pack).
inline int rowsOfPack(const Table &table, const QString &pack)
{
    int rows = 0;
    for (int r = 1; r < table.rowCount(); ++r)
        rows += table.cell(1, r) == ScannedGame && table.cell(3, r) == pack ? 1 : 0;
    return rows;
}

/// "shift-closing": an agency of two open and two closed packs closes one shift after another,
/// a few tickets sold before each; every closing saves its files in one commit, with the
/// till's stock total.
inline const QString ShiftClosing = QStringLiteral("shift-closing");

/// "shift-closing-till": as "shift-closing", every closing with the till's scratch sales and the
/// operator that tillOf() and operatorOf() give for the history row it writes. With the two
/// tickets of 2 and 5 euro a shift, the till is a euro short, right and a euro over in turn.
inline const QString ShiftClosingWithTill = QStringLiteral("shift-closing-till");
inline Money tillOf(int historyRow)
{
    return Money::fromEuro(6 + historyRow % 3);
}
inline QString operatorOf(int historyRow)
{
    return historyRow % 2 == 0 ? QStringLiteral("Μαρία") : QStringLiteral("Γιώργος");
}

/// "reception": an agency with nothing counted receives one new pack of the received game after
/// another; every reception saves its files in one commit, with the till's counter and stock
/// total. The packs are numbered 1, 2, 3 ... in the order received.
inline const QString Reception = QStringLiteral("reception");

/// "restore": two backup archives of the six tables, generation 1 and generation 2, in the
/// folder "archives" beside the data folder; the child restores one after the other, each in
/// one commit as the program restores.
inline const QString RestoreArchives = QStringLiteral("restore");
inline const QString ReceivedGame = QStringLiteral("0300");

} // namespace CommitChildActions
