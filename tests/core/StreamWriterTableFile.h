#pragma once

#include <QByteArray>

class Table;

/// The table file as the program wrote it through Qt's QCborStreamWriter, from a copy of the
/// table's content, before TableFile wrote the CBOR heads itself. Kept beside the tests and
/// the benchmark as the yardstick: TableFile::toBytes must give the same bytes, faster.
namespace StreamWriterTableFile {

QByteArray toBytes(const Table &table);

} // namespace StreamWriterTableFile
