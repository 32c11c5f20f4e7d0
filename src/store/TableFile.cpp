#include "store/TableFile.h"

#include "model/Table.h"
#include "store/TableFileInternal.h"

#include <QCborStreamReader>
#include <QIODevice>
#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace TableFile {

namespace Internal {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString numberedError(const QString &what, qsizetype index, const QString &problem)
{
    return QStringLiteral("%1 %2: %3").arg(what).arg(index).arg(problem);
}

QLatin1StringView memberName(ColourList list)
{
    return memberNames[list == ColourList::Cells ? CellColours : RowColours];
}

qsizetype maxEntries(ColourList list)
{
    return list == ColourList::Cells ? MaxCells : MaxRows;
}

qsizetype entrySize(ColourList list)
{
    return list == ColourList::Cells ? 3 : 2;
}

QString entryError(ColourList list, qsizetype index, const QString &problem)
{
    return numberedError(list == ColourList::Cells ? QStringLiteral("cell colour")
                                                   : QStringLiteral("row colour"),
                         index, problem);
}

QString entryShapeProblem(ColourList list)
{
    return list == ColourList::Cells ? QStringLiteral("not a [row, column, colour] entry")
                                     : QStringLiteral("not a [row, colour] entry");
}

bool placeColours(ColourList list, QVector<ColourEntry> &entries, Table::Content &content, QString *error)
{
    if (entries.isEmpty())
        return true;
    const bool cells = list == ColourList::Cells;
    // Only rows that carry a cell colour get a colour list; the others stay empty.
    if (cells)
        content.colours.resize(content.rows);
    else
        content.rowColours = QStringList(content.rows, QString());
    for (ColourEntry &entry : entries) {
        const auto bad = [&](const QString &problem) {
            setError(error, entryError(list, entry.index, problem));
            return false;
        };
        if (entry.row < 0 || entry.row >= content.rows
            || (cells && (entry.column < 0 || entry.column >= content.columns)))
            return bad(QStringLiteral("outside the table"));
        if (entry.colour.isEmpty())
            return bad(QStringLiteral("no colour text"));
        QString *place = nullptr;
        if (cells) {
            QStringList &rowColours = content.colours[entry.row];
            if (rowColours.isEmpty())
                rowColours = QStringList(content.columns, QString());
            place = &rowColours[entry.column];
        } else {
            place = &content.rowColours[entry.row];
        }
        if (!place->isEmpty())
            return bad(cells ? QStringLiteral("cell given twice") : QStringLiteral("row given twice"));
        *place = std::move(entry.colour);
    }
    return true;
}

} // namespace Internal

namespace {

using namespace Internal;

constexpr QLatin1StringView keyFormat = memberNames[Format];
constexpr QLatin1StringView keyVersion = memberNames[Version];
constexpr QLatin1StringView keyRows = memberNames[Rows];
constexpr QLatin1StringView keyColumns = memberNames[Columns];
constexpr QLatin1StringView keyColumnWidths = memberNames[ColumnWidths];
constexpr QLatin1StringView keyRowHeights = memberNames[RowHeights];
constexpr QLatin1StringView keyCells = memberNames[Cells];
constexpr QLatin1StringView keyCellColours = memberNames[CellColours];
constexpr QLatin1StringView keyRowColours = memberNames[RowColours];

int clampExtent(int value)
{
    return qBound(0, value, MaxExtent);
}

QString newerVersionError(quint64 version)
{
    return QStringLiteral("written by a newer version of the program (table format %1, this program reads up "
                          "to %2)")
        .arg(version)
        .arg(FormatVersion);
}

// ---------------------------------------------------------------------------------------------
// Writing (CBOR)

/// Builds the file in one growing byte array, writing each CBOR head (major type and length,
/// big-endian, in the shortest form) directly. QCborStreamWriter through a QBuffer cost more
/// than writing the file; the bytes are the same, which the tests check against it.
class CborWriter
{
public:
    enum MajorType : quint8 { Unsigned = 0, Text = 3, Array = 4, Map = 5, Tag = 6 };

    explicit CborWriter(qsizetype expectedSize) { m_bytes.resize(expectedSize); }

    void head(MajorType type, quint64 value) { m_used += writeHead(room(MaxHead), type, value); }
    void whole(int value) { head(Unsigned, quint64(value)); }

    /// A member name: plain ASCII.
    void text(QLatin1StringView name)
    {
        char *out = room(MaxHead + name.size());
        const qsizetype headSize = writeHead(out, Text, quint64(name.size()));
        std::memcpy(out + headSize, name.data(), size_t(name.size()));
        m_used += headSize + name.size();
    }

    void text(QStringView text)
    {
        const qsizetype length = text.size();
        char *out = room(MaxHead + m_encoder.requiredSpace(length));
        // Most cells are numbers and codes: ASCII, which is its own UTF-8 and needs no encoder.
        const qsizetype headSize = writeHead(out, Text, quint64(length));
        char *ascii = out + headSize;
        const char16_t *in = text.utf16();
        qsizetype i = 0;
        while (i < length && in[i] < 0x80) {
            ascii[i] = char(in[i]);
            ++i;
        }
        if (i == length) {
            m_used += headSize + length;
            return;
        }
        // Encoded behind the largest head it could need, then moved up to its real head.
        // Unpaired surrogates come out as U+FFFD, so the file is always valid UTF-8.
        const qsizetype largestHead = headLength(quint64(m_encoder.requiredSpace(length)));
        char *encoded = out + largestHead;
        const qsizetype encodedLength = m_encoder.appendToBuffer(encoded, text) - encoded;
        const qsizetype realHead = writeHead(out, Text, quint64(encodedLength));
        if (realHead != largestHead)
            std::memmove(out + realHead, encoded, size_t(encodedLength));
        m_used += realHead + encodedLength;
    }

    /// Bytes encoded before, as they are.
    void raw(QByteArrayView bytes)
    {
        std::memcpy(room(bytes.size()), bytes.data(), size_t(bytes.size()));
        m_used += bytes.size();
    }
    qsizetype size() const { return m_used; }
    QByteArrayView bytesFrom(qsizetype start) const
    {
        return QByteArrayView(m_bytes.constData() + start, m_used - start);
    }

    QByteArray take()
    {
        m_bytes.truncate(m_used);
        return std::move(m_bytes);
    }

private:
    static constexpr qsizetype MaxHead = 9;

    static qsizetype headLength(quint64 value)
    {
        return value < 24 ? 1 : value <= 0xff ? 2 : value <= 0xffff ? 3 : value <= 0xffffffff ? 5 : 9;
    }

    static qsizetype writeHead(char *out, MajorType type, quint64 value)
    {
        const auto major = quint8(type << 5);
        const qsizetype length = headLength(value);
        switch (length) {
        case 1:
            out[0] = char(major | value);
            break;
        case 2:
            out[0] = char(major | 24);
            out[1] = char(value);
            break;
        case 3:
            out[0] = char(major | 25);
            qToBigEndian(quint16(value), out + 1);
            break;
        case 5:
            out[0] = char(major | 26);
            qToBigEndian(quint32(value), out + 1);
            break;
        default:
            out[0] = char(major | 27);
            qToBigEndian(value, out + 1);
            break;
        }
        return length;
    }

    /// Room for @p size more bytes at the end; the array at least doubles when it grows.
    char *room(qsizetype size)
    {
        if (m_used + size > m_bytes.size())
            m_bytes.resize(std::max(m_used + size, 2 * m_bytes.size()));
        return m_bytes.data() + m_used;
    }

    QByteArray m_bytes;
    qsizetype m_used = 0;
    QStringEncoder m_encoder { QStringEncoder::Utf8, QStringEncoder::Flag::Stateless };
};

// ---------------------------------------------------------------------------------------------
// Reading (CBOR)

/// The members of a table file as decoded, before they are checked against each other.
struct DecodedMembers
{
    /// Checks the members against each other and moves them into @p content; false with
    /// @p problem otherwise.
    bool checkInto(Table::Content &content, QString *problem);

    std::array<bool, memberNames.size()> m_seen {};
    std::optional<int> m_rows;
    std::optional<int> m_columns;
    std::optional<QVector<int>> m_columnWidths;
    std::optional<QVector<int>> m_rowHeights;
    std::optional<QVector<RowTexts>> m_texts;
    /// The number of cells of each row, in place of the texts when a file is only checked.
    std::optional<QVector<int>> m_rowWidths;
    QVector<ColourEntry> m_cellColours;
    QVector<ColourEntry> m_rowColours;
};

/// Reads a CBOR table file in one pass. Members may come in any order, so everything that
/// depends on the row and column counts is checked once the whole map has been read.
class CborParser : private DecodedMembers
{
public:
    explicit CborParser(const QByteArray &bytes)
        : m_size(bytes.size())
        , m_reader(bytes)
    { }

    std::optional<Table::Content> parse(QString *error);

private:
    bool fail(const QString &problem);
    bool readMap();
    std::optional<QString> readText();
    std::optional<int> readWhole(int max);
    std::optional<qsizetype> enterArray(qsizetype maxLength);
    bool readMember(Member member);
    bool readExtents(Member member, int maxLength);
    bool readCells();
    bool readColours(ColourList list);
    bool check(Table::Content &content);

    qint64 m_size;
    QCborStreamReader m_reader;
    QString m_error;
    bool m_mapRead = false;
};

/// Always false. A problem found where the data ran out or broke is reported as such: the
/// item in question is then not really of the wrong type.
bool CborParser::fail(const QString &problem)
{
    const QCborError cborError = m_reader.lastError();
    if (!m_mapRead && cborError.c != QCborError::NoError)
        m_error = QStringLiteral("not a complete table file (%1 at byte %2)")
                      .arg(cborError.toString())
                      .arg(m_reader.currentOffset());
    else
        m_error = problem;
    return false;
}

/// A text string of known length; nothing for any other item.
std::optional<QString> CborParser::readText()
{
    if (!m_reader.isString() || !m_reader.isLengthKnown())
        return std::nullopt;
    QString text;
    auto chunk = m_reader.readString();
    while (chunk.status == QCborStreamReader::Ok) {
        text += chunk.data;
        chunk = m_reader.readString();
    }
    if (chunk.status != QCborStreamReader::EndOfString)
        return std::nullopt; // cut off, or not valid UTF-8
    return text;
}

/// An unsigned integer in [0, max]; nothing for negative numbers, floats and anything else.
std::optional<int> CborParser::readWhole(int max)
{
    if (!m_reader.isUnsignedInteger() || m_reader.toUnsignedInteger() > quint64(max))
        return std::nullopt;
    const int value = int(m_reader.toUnsignedInteger());
    if (!m_reader.next())
        return std::nullopt;
    return value;
}

/// Enters an array of known length up to @p maxLength and returns its length.
std::optional<qsizetype> CborParser::enterArray(qsizetype maxLength)
{
    if (!m_reader.isArray() || !m_reader.isLengthKnown() || m_reader.length() > quint64(maxLength))
        return std::nullopt;
    const auto length = qsizetype(m_reader.length());
    if (!m_reader.enterContainer())
        return std::nullopt;
    return length;
}

/// Room for @p length entries, but no more than the rest of the data can hold (each entry
/// takes at least a byte), so that a damaged length cannot claim gigabytes.
template<typename List> void reserveFor(List &list, qsizetype length, qint64 remaining)
{
    list.reserve(qsizetype(qMin(qint64(length), remaining)));
}

bool CborParser::readExtents(Member member, int maxLength)
{
    const QLatin1StringView key = memberNames[member];
    // Longer than the largest table: the file is damaged whatever the counts say.
    const std::optional<qsizetype> length = enterArray(maxLength);
    if (!length)
        return fail(QStringLiteral("\"%1\" is not a list of at most %2 entries").arg(key).arg(maxLength));
    QVector<int> extents;
    reserveFor(extents, *length, m_size - m_reader.currentOffset());
    for (qsizetype i = 0; i < *length; ++i) {
        const std::optional<int> extent = readWhole(MaxExtent);
        if (!extent)
            return fail(
                numberedError(QStringLiteral("\"%1\" entry").arg(key), i, QStringLiteral("not a size")));
        extents.append(*extent);
    }
    if (!m_reader.leaveContainer())
        return fail(QStringLiteral("\"%1\" is damaged").arg(key));
    (member == ColumnWidths ? m_columnWidths : m_rowHeights) = std::move(extents);
    return true;
}

bool CborParser::readCells()
{
    const std::optional<qsizetype> rows = enterArray(MaxRows);
    if (!rows)
        return fail(QStringLiteral("\"cells\" is not a list of at most %1 rows").arg(MaxRows));
    QVector<RowTexts> texts;
    reserveFor(texts, *rows, m_size - m_reader.currentOffset());
    RowTexts::Builder row;
    for (qsizetype r = 0; r < *rows; ++r) {
        const std::optional<qsizetype> columns = enterArray(MaxColumns);
        if (!columns)
            return fail(numberedError(QStringLiteral("row"), r,
                                      QStringLiteral("not a list of at most %1 cells").arg(MaxColumns)));
        for (qsizetype c = 0; c < *columns; ++c) {
            std::optional<QString> text = readText();
            if (!text)
                return fail(
                    numberedError(QStringLiteral("row"), r, QStringLiteral("cell %1 is not a text").arg(c)));
            row.append(*text);
        }
        if (!m_reader.leaveContainer())
            return fail(numberedError(QStringLiteral("row"), r, QStringLiteral("damaged")));
        texts.append(row.take());
    }
    if (!m_reader.leaveContainer())
        return fail(QStringLiteral("\"cells\" is damaged"));
    m_texts = std::move(texts);
    return true;
}

/// Decodes the entries of a colour list; check() places them once the counts are known.
bool CborParser::readColours(ColourList list)
{
    const QLatin1StringView key = memberName(list);
    const std::optional<qsizetype> length = enterArray(maxEntries(list));
    if (!length)
        return fail(
            QStringLiteral("\"%1\" is not a list of at most %2 entries").arg(key).arg(maxEntries(list)));
    QVector<ColourEntry> &entries = list == ColourList::Cells ? m_cellColours : m_rowColours;
    reserveFor(entries, *length, m_size - m_reader.currentOffset());
    for (qsizetype i = 0; i < *length; ++i) {
        const auto bad = [&](const QString &problem) { return fail(entryError(list, i, problem)); };
        if (enterArray(entrySize(list)) != entrySize(list))
            return bad(entryShapeProblem(list));
        // Rows and columns beyond the limits lie outside any table; the real counts are
        // checked at the end.
        const std::optional<int> row = readWhole(MaxRows);
        const std::optional<int> column = !row ? std::nullopt
            : list == ColourList::Cells        ? readWhole(MaxColumns)
                                               : std::optional<int>(0);
        if (!row || !column)
            return bad(QStringLiteral("outside the table"));
        std::optional<QString> colour = readText();
        if (!colour)
            return bad(QStringLiteral("no colour text"));
        if (!m_reader.leaveContainer())
            return bad(QStringLiteral("damaged"));
        entries.append({ i, *row, *column, std::move(*colour) });
    }
    if (!m_reader.leaveContainer())
        return fail(QStringLiteral("\"%1\" is damaged").arg(key));
    return true;
}

bool CborParser::readMember(Member member)
{
    switch (member) {
    case Format: {
        const std::optional<QString> name = readText();
        if (name != FormatName)
            return fail(QStringLiteral("not a table file (wrong format name)"));
        return true;
    }
    case Version: {
        if (!m_reader.isUnsignedInteger())
            return fail(QStringLiteral("bad format version"));
        // Refused here already, before the rest of a newer file is misread: the program writes
        // the version as the second member.
        const quint64 version = m_reader.toUnsignedInteger();
        if (version > quint64(FormatVersion))
            return fail(newerVersionError(version));
        if (version < quint64(FirstCborVersion) || !m_reader.next())
            return fail(QStringLiteral("bad format version"));
        return true;
    }
    case Rows:
        m_rows = readWhole(MaxRows);
        return m_rows ? true : fail(QStringLiteral("bad row count"));
    case Columns:
        m_columns = readWhole(MaxColumns);
        return m_columns ? true : fail(QStringLiteral("bad column count"));
    case ColumnWidths:
        return readExtents(member, MaxColumns);
    case RowHeights:
        return readExtents(member, MaxRows);
    case Cells:
        return readCells();
    case CellColours:
        return readColours(ColourList::Cells);
    case RowColours:
        return readColours(ColourList::Rows);
    }
    return false;
}

bool DecodedMembers::checkInto(Table::Content &content, QString *problem)
{
    const auto fail = [problem](const QString &text) {
        setError(problem, text);
        return false;
    };
    if (!m_seen[Format])
        return fail(QStringLiteral("not a table file (wrong format name)"));
    if (!m_seen[Version])
        return fail(QStringLiteral("bad format version"));
    if (!m_rows)
        return fail(QStringLiteral("bad row count"));
    if (!m_columns)
        return fail(QStringLiteral("bad column count"));
    if (qint64(*m_rows) * *m_columns > MaxCells)
        return fail(QStringLiteral("too many cells"));
    content.rows = *m_rows;
    content.columns = *m_columns;

    for (const Member member : { ColumnWidths, RowHeights }) {
        const QLatin1StringView key = memberNames[member];
        const std::optional<QVector<int>> &extents = member == ColumnWidths ? m_columnWidths : m_rowHeights;
        const int count = member == ColumnWidths ? content.columns : content.rows;
        if (!extents)
            return fail(QStringLiteral("\"%1\" is missing").arg(key));
        if (extents->size() != count)
            return fail(QStringLiteral("\"%1\" has %2 entries instead of %3")
                            .arg(key)
                            .arg(extents->size())
                            .arg(count));
    }
    content.columnWidths = std::move(*m_columnWidths);
    content.rowHeights = std::move(*m_rowHeights);

    if (!m_texts && !m_rowWidths)
        return fail(QStringLiteral("\"cells\" is missing"));
    const qsizetype textRows = m_texts ? m_texts->size() : m_rowWidths->size();
    if (textRows != content.rows)
        return fail(QStringLiteral("\"cells\" has %1 rows instead of %2").arg(textRows).arg(content.rows));
    for (qsizetype r = 0; r < textRows; ++r) {
        const qsizetype cells = m_texts ? m_texts->at(r).size() : m_rowWidths->at(r);
        if (cells != content.columns)
            return fail(
                numberedError(QStringLiteral("row"), r,
                              QStringLiteral("%1 cells instead of %2").arg(cells).arg(content.columns)));
    }
    if (m_texts)
        content.texts = std::move(*m_texts);

    if (!placeColours(ColourList::Cells, m_cellColours, content, problem)
        || !placeColours(ColourList::Rows, m_rowColours, content, problem))
        return false;
    return true;
}

/// Checks the members against each other and moves them into @p content.
bool CborParser::check(Table::Content &content)
{
    return checkInto(content, &m_error);
}

std::optional<Table::Content> CborParser::parse(QString *error)
{
    Table::Content content;
    if (readMap() && check(content))
        return content;
    setError(error, m_error);
    return std::nullopt;
}

bool CborParser::readMap()
{
    // The self-describe tag the program writes in front; a file without it reads as well.
    if (m_reader.isTag() && (m_reader.toTag() != QCborTag(QCborKnownTags::Signature) || !m_reader.next()))
        return fail(QStringLiteral("not a table file"));
    if (!m_reader.isMap() || !m_reader.isLengthKnown() || !m_reader.enterContainer())
        return fail(QStringLiteral("not a table file"));
    while (m_reader.hasNext()) {
        const std::optional<QString> key = readText();
        if (!key)
            return fail(QStringLiteral("not a table file (a member name is not a text)"));
        const auto found = std::find(memberNames.begin(), memberNames.end(), *key);
        if (found == memberNames.end()) {
            // A member of a later version that this one may skip.
            if (!m_reader.next())
                return fail(QStringLiteral("member \"%1\" is damaged").arg(*key));
            continue;
        }
        const auto member = Member(found - memberNames.begin());
        if (m_seen[member])
            return fail(QStringLiteral("\"%1\" given twice").arg(*found));
        m_seen[member] = true;
        if (!readMember(member))
            return false;
    }
    if (!m_reader.leaveContainer() || m_reader.lastError().c != QCborError::NoError)
        return fail(QStringLiteral("not a complete table file"));
    m_mapRead = true;
    // Two files glued together, or anything else after the map, is not one table.
    if (m_reader.currentOffset() != m_size)
        return fail(
            QStringLiteral("data after the end of the table (at byte %1)").arg(m_reader.currentOffset()));
    return true;
}

/// Reads the forms the program's own writer emits straight from the bytes: heads of definite
/// length, the known members only, texts that are plain ASCII or UTF-8 that no decoder could read
/// another way. The stream reader costs more per cell than building the cell's text does, and a
/// table file is mostly cells. Anything else (another encoding, a damaged file) makes it give up
/// without a reason; the stream reader then reads the file and words the error. A file it reads
/// gives exactly the table the stream reader gives.
class DirectDecoder : private DecodedMembers
{
public:
    /// With @p keepTexts false every text is checked as it would be read but none is made: the
    /// content then has no texts (a backup's tables are checked so, without the memory of them).
    explicit DirectDecoder(QByteArrayView bytes, bool keepTexts = true)
        : m_at(reinterpret_cast<const uchar *>(bytes.data()))
        , m_end(m_at + bytes.size())
        , m_keepTexts(keepTexts)
    { }

    std::optional<Table::Content> decode();

private:
    enum MajorType : uchar { Unsigned = 0, Text = 3, Array = 4, Map = 5, Tag = 6 };

    bool head(MajorType type, quint64 *value);
    bool whole(quint64 max, int *value);
    bool array(quint64 maxLength, qsizetype *length);
    bool text(QString *out);
    /// A cell's text, decoded straight into the row being made.
    bool appendText(RowTexts::Builder &row);
    /// A text read and checked but not made.
    bool skipText();
    bool name(Member *member);
    bool member(Member member);
    bool extents(std::optional<QVector<int>> &extents, int maxLength);
    bool cells();
    bool colours(ColourList list);

    const uchar *m_at;
    const uchar *m_end;
    bool m_keepTexts;
};

/// A head of @p type with a definite value or length.
bool DirectDecoder::head(MajorType type, quint64 *value)
{
    if (m_at == m_end || (*m_at >> 5) != type)
        return false;
    const uchar info = *m_at & 0x1f;
    if (info < 24) {
        *value = info;
        ++m_at;
        return true;
    }
    if (info > 27)
        return false; // reserved, or an indefinite length
    const qsizetype size = qsizetype(1) << (info - 24);
    if (m_end - m_at - 1 < size)
        return false;
    const uchar *bytes = m_at + 1;
    quint64 read = 0;
    for (qsizetype i = 0; i < size; ++i)
        read = (read << 8) | bytes[i];
    *value = read;
    m_at += 1 + size;
    return true;
}

bool DirectDecoder::whole(quint64 max, int *value)
{
    quint64 read = 0;
    if (!head(Unsigned, &read) || read > max)
        return false;
    *value = int(read);
    return true;
}

bool DirectDecoder::array(quint64 maxLength, qsizetype *length)
{
    quint64 read = 0;
    // Each entry takes at least a byte: a longer length cannot be true.
    if (!head(Array, &read) || read > maxLength || read > quint64(m_end - m_at))
        return false;
    *length = qsizetype(read);
    return true;
}

/// Length in bytes of the UTF-8 sequence at @p at (1 to 4), or 0 where a decoder might read
/// it otherwise: broken, overlong, a surrogate, beyond U+10FFFF, or a noncharacter.
qsizetype utf8SequenceLength(const uchar *at, const uchar *end)
{
    const uchar lead = at[0];
    qsizetype length = 0;
    char32_t point = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        point = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        point = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        point = lead & 0x07;
    } else {
        return 0;
    }
    if (end - at < length)
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        if ((at[i] & 0xc0) != 0x80)
            return 0;
        point = (point << 6) | (at[i] & 0x3f);
    }
    const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (point < smallest || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)
        || (point >= 0xfdd0 && point <= 0xfdef) || (point & 0xfffe) == 0xfffe)
        return 0;
    return length;
}

enum class TextBytes { Ascii, Utf8, Unreadable };

/// Whether the direct decoder can read @p size bytes as a text, and how.
TextBytes classifyText(const uchar *bytes, qsizetype size)
{
    qsizetype i = 0;
    while (i < size && bytes[i] < 0x80)
        ++i;
    if (i == size)
        return TextBytes::Ascii;
    // A byte-order mark in front: some versions of the stream reader drop it, so it is left to it.
    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        return TextBytes::Unreadable;
    while (i < size) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const qsizetype sequence = utf8SequenceLength(bytes + i, bytes + size);
        if (sequence == 0)
            return TextBytes::Unreadable;
        i += sequence;
    }
    return TextBytes::Utf8;
}

bool DirectDecoder::text(QString *out)
{
    quint64 length = 0;
    if (!head(Text, &length) || length > quint64(m_end - m_at))
        return false;
    const auto *bytes = m_at;
    const qsizetype size = qsizetype(length);
    m_at += size;
    if (size == 0) {
        *out = QString();
        return true;
    }
    const char *chars = reinterpret_cast<const char *>(bytes);
    switch (classifyText(bytes, size)) {
    case TextBytes::Ascii:
        *out = QString::fromLatin1(chars, size);
        return true;
    case TextBytes::Utf8:
        *out = QString::fromUtf8(chars, size);
        return true;
    case TextBytes::Unreadable:
        break;
    }
    return false;
}

bool DirectDecoder::appendText(RowTexts::Builder &row)
{
    quint64 length = 0;
    if (!head(Text, &length) || length > quint64(m_end - m_at))
        return false;
    const QByteArrayView bytes(m_at, qsizetype(length));
    m_at += bytes.size();
    switch (classifyText(reinterpret_cast<const uchar *>(bytes.data()), bytes.size())) {
    case TextBytes::Ascii:
        row.appendLatin1(bytes);
        return true;
    case TextBytes::Utf8:
        row.appendUtf8(bytes);
        return true;
    case TextBytes::Unreadable:
        break;
    }
    return false;
}

bool DirectDecoder::skipText()
{
    quint64 length = 0;
    if (!head(Text, &length) || length > quint64(m_end - m_at))
        return false;
    const uchar *bytes = m_at;
    m_at += qsizetype(length);
    return classifyText(bytes, qsizetype(length)) != TextBytes::Unreadable;
}

/// A member name this version knows.
bool DirectDecoder::name(Member *member)
{
    quint64 length = 0;
    if (!head(Text, &length) || length > quint64(m_end - m_at))
        return false;
    const QLatin1StringView read(reinterpret_cast<const char *>(m_at), qsizetype(length));
    const auto found = std::find(memberNames.begin(), memberNames.end(), read);
    if (found == memberNames.end())
        return false;
    m_at += length;
    *member = Member(found - memberNames.begin());
    return true;
}

bool DirectDecoder::extents(std::optional<QVector<int>> &extents, int maxLength)
{
    qsizetype length = 0;
    if (!array(quint64(maxLength), &length))
        return false;
    QVector<int> read(length);
    for (qsizetype i = 0; i < length; ++i) {
        if (!whole(MaxExtent, &read[i]))
            return false;
    }
    extents = std::move(read);
    return true;
}

bool DirectDecoder::cells()
{
    qsizetype rows = 0;
    if (!array(MaxRows, &rows))
        return false;
    if (!m_keepTexts) {
        QVector<int> widths(rows);
        for (int &width : widths) {
            qsizetype columns = 0;
            if (!array(MaxColumns, &columns))
                return false;
            for (qsizetype c = 0; c < columns; ++c) {
                if (!skipText())
                    return false;
            }
            width = int(columns);
        }
        m_rowWidths = std::move(widths);
        return true;
    }
    QVector<RowTexts> texts;
    texts.reserve(rows);
    RowTexts::Builder row;
    for (qsizetype r = 0; r < rows; ++r) {
        qsizetype columns = 0;
        if (!array(MaxColumns, &columns))
            return false;
        for (qsizetype c = 0; c < columns; ++c) {
            if (!appendText(row))
                return false;
        }
        texts.append(row.take());
    }
    m_texts = std::move(texts);
    return true;
}

bool DirectDecoder::colours(ColourList list)
{
    qsizetype length = 0;
    if (!array(quint64(maxEntries(list)), &length))
        return false;
    QVector<ColourEntry> &entries = list == ColourList::Cells ? m_cellColours : m_rowColours;
    entries.reserve(length);
    for (qsizetype i = 0; i < length; ++i) {
        qsizetype size = 0;
        ColourEntry entry { i, 0, 0, QString() };
        if (!array(quint64(entrySize(list)), &size) || size != entrySize(list) || !whole(MaxRows, &entry.row)
            || (list == ColourList::Cells && !whole(MaxColumns, &entry.column)) || !text(&entry.colour))
            return false;
        entries.append(std::move(entry));
    }
    return true;
}

bool DirectDecoder::member(Member member)
{
    quint64 version = 0;
    QString format;
    switch (member) {
    case Format:
        return text(&format) && format == FormatName;
    case Version:
        return head(Unsigned, &version) && version >= quint64(FirstCborVersion)
            && version <= quint64(FormatVersion);
    case Rows:
        m_rows.emplace();
        return whole(MaxRows, &*m_rows);
    case Columns:
        m_columns.emplace();
        return whole(MaxColumns, &*m_columns);
    case ColumnWidths:
        return extents(m_columnWidths, MaxColumns);
    case RowHeights:
        return extents(m_rowHeights, MaxRows);
    case Cells:
        return cells();
    case CellColours:
        return colours(ColourList::Cells);
    case RowColours:
        return colours(ColourList::Rows);
    }
    return false;
}

std::optional<Table::Content> DirectDecoder::decode()
{
    quint64 value = 0;
    if (m_at != m_end && (*m_at >> 5) == Tag
        && (!head(Tag, &value) || value != quint64(QCborKnownTags::Signature)))
        return std::nullopt;
    if (!head(Map, &value) || value > memberNames.size())
        return std::nullopt;
    for (quint64 i = 0; i < value; ++i) {
        Member found {};
        if (!name(&found) || m_seen[found])
            return std::nullopt;
        m_seen[found] = true;
        if (!member(found))
            return std::nullopt;
    }
    Table::Content content;
    if (m_at != m_end || !checkInto(content, nullptr))
        return std::nullopt;
    return content;
}

} // namespace

std::optional<Table::Content> Internal::decodeDirect(QByteArrayView bytes)
{
    return DirectDecoder(bytes).decode();
}

bool Internal::checkDirect(QByteArrayView bytes)
{
    return DirectDecoder(bytes, false).decode().has_value();
}

std::optional<Table::Content> Internal::parseWithStreamReader(const QByteArray &bytes, QString *error)
{
    return CborParser(bytes).parse(error);
}

namespace {

/// Parses and checks a whole file; the table is not touched here.
std::optional<Table::Content> parse(const QByteArray &bytes, QString *error)
{
    const QByteArrayView trimmed = QByteArrayView(bytes).trimmed();
    if (trimmed.isEmpty()) {
        setError(error, QStringLiteral("empty file"));
        return std::nullopt;
    }
    // A CBOR table file starts with a tag or a map, never with '{' (a text string in CBOR).
    if (trimmed.front() == '{')
        return parseJson(bytes, error);
    if (std::optional<Table::Content> content = decodeDirect(bytes))
        return content;
    return parseWithStreamReader(bytes, error);
}

} // namespace

QByteArray toBytes(const Table &table)
{
    const int rows = table.rowCount();
    const int columns = table.columnCount();
    if (rows > MaxRows || columns > MaxColumns || qint64(rows) * columns > MaxCells)
        return {}; // a file no reader would accept is never written

    // Every list is written with its length in front (a cut-off file then always misses
    // items), so the colours are counted first; the text lengths on the way give the size.
    qsizetype cellColourCount = 0;
    qsizetype rowColourCount = 0;
    qsizetype expectedSize = 256 + 6 * qsizetype(columns) + 8 * qsizetype(rows);
    for (int r = 0; r < rows; ++r) {
        const Table::RowView row = table.rowView(r);
        if (!row.encoded.isEmpty()) {
            expectedSize += row.encoded.bytes().size();
        } else {
            for (int c = 0; c < columns && c < row.texts.size(); ++c)
                expectedSize += 1 + row.texts.at(c).size();
        }
        for (int c = 0; c < columns && c < row.colours.size(); ++c) {
            if (!row.colours.at(c).isEmpty()) {
                ++cellColourCount;
                expectedSize += 8 + row.colours.at(c).size();
            }
        }
        if (!row.rowColour.isEmpty()) {
            ++rowColourCount;
            expectedSize += 6 + row.rowColour.size();
        }
    }

    CborWriter writer(expectedSize);
    writer.head(CborWriter::Tag, quint64(QCborKnownTags::Signature));
    writer.head(CborWriter::Map, memberNames.size());
    // Format and version first, so that a reader can refuse a newer file before the rest.
    writer.text(keyFormat);
    writer.text(FormatName);
    writer.text(keyVersion);
    writer.whole(FormatVersion);
    writer.text(keyRows);
    writer.whole(rows);
    writer.text(keyColumns);
    writer.whole(columns);

    // Built from the counts, not from the list sizes, so that the file always agrees with itself.
    const QVector<int> widths = table.columnWidths();
    writer.text(keyColumnWidths);
    writer.head(CborWriter::Array, quint64(columns));
    for (int c = 0; c < columns; ++c)
        writer.whole(clampExtent(widths.value(c, Table::DefaultColumnWidth)));
    writer.text(keyRowHeights);
    writer.head(CborWriter::Array, quint64(rows));
    for (int r = 0; r < rows; ++r)
        writer.whole(clampExtent(table.rowView(r).height));

    writer.text(keyCells);
    writer.head(CborWriter::Array, quint64(rows));
    for (int r = 0; r < rows; ++r) {
        const Table::RowView row = table.rowView(r);
        if (!row.encoded.isEmpty() && !row.encoded.firstCellChanged()) {
            writer.raw(row.encoded.bytes());
            continue;
        }
        const qsizetype start = writer.size();
        writer.head(CborWriter::Array, quint64(columns));
        if (columns > 0)
            writer.text(row.texts.isEmpty() ? QStringView() : QStringView(row.texts.at(0)));
        const qsizetype tail = writer.size() - start;
        if (!row.encoded.isEmpty()) {
            // Renumbered: the other cells as they were encoded.
            writer.raw(row.encoded.bytes().sliced(row.encoded.tail()));
        } else {
            for (int c = 1; c < columns; ++c)
                writer.text(c < row.texts.size() ? QStringView(row.texts.at(c)) : QStringView());
        }
        row.encoded.assign(writer.bytesFrom(start), tail);
    }

    writer.text(keyCellColours);
    writer.head(CborWriter::Array, quint64(cellColourCount));
    for (int r = 0; r < rows && cellColourCount > 0; ++r) {
        const QStringList &colours = table.rowView(r).colours;
        for (int c = 0; c < columns && c < colours.size(); ++c) {
            if (colours.at(c).isEmpty())
                continue;
            writer.head(CborWriter::Array, 3);
            writer.whole(r);
            writer.whole(c);
            writer.text(colours.at(c));
        }
    }

    writer.text(keyRowColours);
    writer.head(CborWriter::Array, quint64(rowColourCount));
    for (int r = 0; r < rows && rowColourCount > 0; ++r) {
        const QString &colour = table.rowView(r).rowColour;
        if (colour.isEmpty())
            continue;
        writer.head(CborWriter::Array, 2);
        writer.whole(r);
        writer.text(colour);
    }
    return writer.take();
}

std::optional<Table::Content> contentFromBytes(const QByteArray &bytes, QString *error)
{
    return parse(bytes, error);
}

bool check(const QByteArray &bytes, QString *error)
{
    const QByteArrayView trimmed = QByteArrayView(bytes).trimmed();
    // What the direct decoder declines is read whole, so that the error is worded as by fromBytes().
    if (!trimmed.isEmpty() && trimmed.front() != '{' && checkDirect(bytes))
        return true;
    return parse(bytes, error).has_value();
}

bool fromBytes(Table &table, const QByteArray &bytes, QString *error)
{
    std::optional<Table::Content> content = parse(bytes, error);
    if (!content)
        return false;
    table.setContent(*content);
    return true;
}

bool write(const Table &table, QIODevice *device, QString *error)
{
    if (!device || !device->isWritable()) {
        setError(error, QStringLiteral("not open for writing"));
        return false;
    }
    const QByteArray bytes = toBytes(table);
    if (bytes.isEmpty()) {
        setError(error, QStringLiteral("table too large to store"));
        return false;
    }
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = device->write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            const QString reason = device->errorString();
            setError(error,
                     QStringLiteral("write failed: %1")
                         .arg(reason.isEmpty() ? QStringLiteral("unknown error") : reason));
            return false;
        }
        written += n;
    }
    return true;
}

bool read(Table &table, QIODevice *device, QString *error)
{
    if (!device || !device->isReadable()) {
        setError(error, QStringLiteral("not open for reading"));
        return false;
    }
    return fromBytes(table, device->readAll(), error);
}

} // namespace TableFile
