/*
 * Encodes a table's content as one CBOR map and returns its bytes, or an empty array when the
 * table's size is outside the limits of TableFile. The content is copied once, its colours are
 * counted, and then a single writer emits the header, the extents, the texts and the sparse
 * colours in a fixed order. Keys and numbers go straight to the writer and table texts go through
 * TextWriter, which shares that writer, so the order of the statements is the order of the bytes.
 */
#include "StreamWriterTableFile.h"

#include "model/Table.h"
#include "store/TableFile.h"

#include <QCborStreamWriter>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace StreamWriterTableFile {

namespace {

/// Appends texts as UTF-8 through one reused buffer; unpaired surrogates become U+FFFD.
class TextWriter
{
public:
    explicit TextWriter(QCborStreamWriter &writer)
        : m_writer(writer)
    { }

    void append(QStringView text)
    {
        // requiredSpace gives an upper bound, not the exact length, so the buffer only ever grows
        // and the length written comes from the end pointer.
        const qsizetype space = m_encoder.requiredSpace(text.size());
        if (m_buffer.size() < space)
            m_buffer.resize(space);
        const char *end = m_encoder.appendToBuffer(m_buffer.data(), text);
        m_writer.appendTextString(m_buffer.constData(), end - m_buffer.constData());
    }

private:
    QCborStreamWriter &m_writer;
    // Stateless, so that a surrogate left at the end of one text cannot carry over into the next.
    QStringEncoder m_encoder { QStringEncoder::Utf8, QStringEncoder::Flag::Stateless };
    QByteArray m_buffer;
};

int clampExtent(int value)
{
    return qBound(0, value, TableFile::MaxExtent);
}

} // namespace

QByteArray toBytes(const Table &table)
{
    const Table::Content content = table.content();
    // The product is taken in 64 bits, because two ints that each pass their own limit could still
    // overflow when multiplied as int.
    if (content.rows < 0 || content.rows > TableFile::MaxRows || content.columns < 0
        || content.columns > TableFile::MaxColumns
        || qint64(content.rows) * content.columns > TableFile::MaxCells)
        return {};

    // Array lengths are written before their items, so these loops must skip just what the writing
    // loops below skip. A row of colours { "", "red" } counts 1 and later writes one triple.
    qsizetype cellColourCount = 0;
    for (int r = 0; r < content.rows && r < content.colours.size(); ++r) {
        const QStringList &colours = content.colours.at(r);
        for (int c = 0; c < content.columns && c < colours.size(); ++c)
            cellColourCount += colours.at(c).isEmpty() ? 0 : 1;
    }
    qsizetype rowColourCount = 0;
    for (qsizetype r = 0; r < content.rows && r < content.rowColours.size(); ++r)
        rowColourCount += content.rowColours.at(r).isEmpty() ? 0 : 1;

    QByteArray bytes;
    QCborStreamWriter writer(&bytes);
    TextWriter text(writer);
    writer.append(QCborKnownTags::Signature);
    writer.startMap(9);
    writer.append("format"_L1);
    text.append(TableFile::FormatName);
    writer.append("version"_L1);
    writer.append(TableFile::FormatVersion);
    writer.append("rows"_L1);
    writer.append(content.rows);
    writer.append("columns"_L1);
    writer.append(content.columns);

    writer.append("columnWidths"_L1);
    writer.startArray(quint64(content.columns));
    // A width list shorter than the table is filled up with the default, so that the number of
    // items matches the length announced.
    for (int c = 0; c < content.columns; ++c)
        writer.append(clampExtent(content.columnWidths.value(c, Table::DefaultColumnWidth)));
    writer.endArray();
    writer.append("rowHeights"_L1);
    writer.startArray(quint64(content.rows));
    for (int r = 0; r < content.rows; ++r)
        writer.append(clampExtent(content.rowHeights.value(r, Table::DefaultRowHeight)));
    writer.endArray();

    writer.append("cells"_L1);
    writer.startArray(quint64(content.rows));
    for (int r = 0; r < content.rows; ++r) {
        const RowTexts texts = content.texts.value(r);
        writer.startArray(quint64(content.columns));
        for (int c = 0; c < content.columns; ++c)
            text.append(texts.value(c));
        writer.endArray();
    }
    writer.endArray();

    writer.append("cellColours"_L1);
    writer.startArray(quint64(cellColourCount));
    for (int r = 0; r < content.rows && r < content.colours.size(); ++r) {
        const QStringList &colours = content.colours.at(r);
        for (int c = 0; c < content.columns && c < colours.size(); ++c) {
            if (colours.at(c).isEmpty())
                continue;
            // Row, column, colour: a coloured cell carries its own position, since uncoloured ones
            // are left out.
            writer.startArray(3);
            writer.append(r);
            writer.append(c);
            text.append(colours.at(c));
            writer.endArray();
        }
    }
    writer.endArray();

    writer.append("rowColours"_L1);
    writer.startArray(quint64(rowColourCount));
    for (int r = 0; r < content.rows && r < content.rowColours.size(); ++r) {
        if (content.rowColours.at(r).isEmpty())
            continue;
        writer.startArray(2);
        writer.append(r);
        text.append(content.rowColours.at(r));
        writer.endArray();
    }
    writer.endArray();
    writer.endMap();
    return bytes;
}

} // namespace StreamWriterTableFile
