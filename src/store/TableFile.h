#pragma once

#include "model/Table.h"

#include <QString>

#include <optional>

class QIODevice;

/// Reads and writes one table as one file in the program's table format (a versioned CBOR
/// document, described in docs/table-format.md; files of format version 1 are JSON and are
/// still read). Readers and writers work on any device so that tests can fail a device on purpose.
namespace TableFile {

/// The "format" member every table file carries.
inline const QString FormatName = QStringLiteral("velkaro-table");
/// The newest format version this program writes and reads; files of a newer version are refused.
inline constexpr int FormatVersion = 2;
/// Limits a reader accepts; a file beyond them is damaged rather than large.
inline constexpr int MaxRows = 1'000'000;
inline constexpr int MaxColumns = 1'000;
inline constexpr qint64 MaxCells = 10'000'000;
/// Column widths and row heights are whole pixels in [0, MaxExtent].
inline constexpr int MaxExtent = 100'000;

/// Writes the whole table (header row included): row and column counts, column widths, row
/// heights, texts, cell colours and row colours. Returns false with @p error on a write error.
[[nodiscard]] bool write(const Table &table, QIODevice *device, QString *error);

/// Reads a table file and replaces the table's content by it. The table is left untouched
/// when the data is not a complete, valid table file; returns false with @p error then.
[[nodiscard]] bool read(Table &table, QIODevice *device, QString *error);

/// Serialised form, the bytes a save writes: DataStore::commit() puts them in a temporary beside
/// the file, unbuffered and synced to the disk, and renames it over the old file (DurableFile);
/// the cloud copy is written the same way. Empty when the table exceeds the limits above (no
/// reader would accept it).
QByteArray toBytes(const Table &table);
[[nodiscard]] bool fromBytes(Table &table, const QByteArray &bytes, QString *error);
/// True when fromBytes() would read @p bytes; false with its @p error otherwise. A file written
/// by this program is checked without making its texts, so checking costs no table's memory.
[[nodiscard]] bool check(const QByteArray &bytes, QString *error);
/// What fromBytes() puts into a table, without a table: it touches nothing, so files can be
/// decoded on worker threads and put into their tables on the tables' thread. Nothing, with
/// @p error, when the data is not a complete, valid table file.
std::optional<Table::Content> contentFromBytes(const QByteArray &bytes, QString *error);

} // namespace TableFile
