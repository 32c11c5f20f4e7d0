/*
 * Builds, edits and compares table rows that each keep all their texts in one reference-counted
 * block. New rows pass through a Builder, which gathers characters and cell ends in its own
 * buffers until take() copies them into a block of the exact size. A row of no cells has no block
 * at all. The ends take one unit per cell up to 65,535 characters and two beyond that, so whatever
 * writes a block must choose the width by that same limit. Editing writes in place only when the
 * block is unshared and the length stays the same; otherwise the row moves to a new block and
 * other copies keep the old one.
 */
#include "model/RowTexts.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <new>

RowTexts::RowTexts(qsizetype count)
{
    Builder builder;
    for (qsizetype i = 0; i < count; ++i)
        builder.append(QStringView());
    *this = builder.take();
}

RowTexts::RowTexts(const QStringList &texts)
{
    Builder builder;
    for (const QString &text : texts)
        builder.append(text);
    *this = builder.take();
}

QStringList RowTexts::toList() const
{
    QStringList list;
    const qsizetype count = size();
    list.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const QStringView text = at(i);
        list.append(text.isEmpty() ? QString() : text.toString());
    }
    return list;
}

RowTexts::Block *RowTexts::allocate(qsizetype cells, qsizetype chars, bool wide)
{
    // Three cells with five characters in all take 3 + 5 = 8 units, or 3 * 2 + 5 = 11 with wide
    // ends. The units are left unwritten here, so the caller must fill the ends and the
    // characters.
    const qsizetype units = cells * (wide ? 2 : 1) + chars;
    void *memory = ::operator new(sizeof(Block) + size_t(units) * sizeof(char16_t));
    Block *block = new (memory) Block;
    block->ref.storeRelaxed(1);
    block->cells = quint32(cells) | (wide ? WideEnds : 0);
    block->units = quint32(units);
    return block;
}

void RowTexts::release(Block *block) noexcept
{
    // deref() returns false when the count reaches zero, so the last holder frees the block.
    if (block && !block->ref.deref()) {
        block->~Block();
        ::operator delete(block);
    }
}

void RowTexts::writeEnd(char16_t *ends, qsizetype i, quint32 end, bool wide)
{
    if (wide) {
        // Low half first, as end() reads it: 70,000 is stored as 4,464 and 1.
        ends[2 * i] = char16_t(end & 0xffff);
        ends[2 * i + 1] = char16_t(end >> 16);
    } else {
        ends[i] = char16_t(end);
    }
}

void RowTexts::set(qsizetype i, QStringView text)
{
    const quint32 from = i == 0 ? 0 : end(i - 1);
    const quint32 to = end(i);
    const qsizetype count = size();
    const qsizetype oldChars = charCount();
    // A shared block is never written over, since the other rows holding it would change too.
    if (text.size() == qsizetype(to - from) && (text.isEmpty() || m_block->ref.loadRelaxed() == 1)) {
        // The same length (a running number keeping its digits) in a block of its own: written
        // over the old text.
        if (!text.isEmpty())
            std::memmove(m_block->data() + endsUnits() + from, text.utf16(),
                         size_t(text.size()) * sizeof(char16_t));
        return;
    }
    // A new block; the old one stays until the end, so a text viewing it stays valid.
    const qsizetype delta = text.size() - qsizetype(to - from);
    const qsizetype newChars = oldChars + delta;
    // The same limit as in take(): operator== compares raw blocks, so equal texts must get ends of
    // equal width.
    const bool newWide = newChars > 0xffff;
    Block *block = allocate(count, newChars, newWide);
    char16_t *out = block->data();
    // Ends from cell i on shift by the change in length: with ends 2, 3, 5, putting three
    // characters in cell 1 gives 2, 5, 7.
    for (qsizetype c = 0; c < count; ++c)
        writeEnd(out, c, quint32(end(c) + (c >= i ? delta : 0)), newWide);
    out += count * (newWide ? 2 : 1);
    const char16_t *chars = reinterpret_cast<const char16_t *>(this->chars());
    std::copy(chars, chars + from, out);
    std::copy(text.utf16(), text.utf16() + text.size(), out + from);
    std::copy(chars + to, chars + oldChars, out + from + text.size());
    release(std::exchange(m_block, block));
}

void RowTexts::resize(qsizetype count)
{
    const qsizetype old = size();
    if (count == old)
        return;
    // The views from at() stay valid while they are copied, because the old block is let go only
    // by the assignment at the end.
    Builder builder;
    for (qsizetype c = 0; c < count; ++c)
        builder.append(c < old ? at(c) : QStringView());
    *this = builder.take();
}

bool operator==(const RowTexts &a, const RowTexts &b)
{
    if (a.m_block == b.m_block)
        return true;
    if (!a.m_block || !b.m_block)
        return false;
    // Equal texts make equal blocks.
    return a.m_block->cells == b.m_block->cells && a.m_block->units == b.m_block->units
        && std::memcmp(a.m_block->data(), b.m_block->data(), a.m_block->units * sizeof(char16_t)) == 0;
}

namespace {

template<typename List> bool sameTexts(const RowTexts &a, const List &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (a.at(i) != b.at(i))
            return false;
    }
    return true;
}

} // namespace

bool operator==(const RowTexts &a, const QStringList &b)
{
    return sameTexts(a, b);
}

bool operator==(const RowTexts &a, const QList<QStringView> &b)
{
    return sameTexts(a, b);
}

char *toString(const RowTexts &row)
{
    QStringList quoted;
    for (const QString &text : row.toList())
        quoted.append(u'"' + text + u'"');
    // The result is allocated by qstrdup(), so the caller must free it with delete[].
    const QByteArray text = '[' + quoted.join(u", ").toUtf8() + ']';
    return qstrdup(text.constData());
}

void RowTexts::Builder::grow(qsizetype needed)
{
    // At least doubling keeps repeated appends cheap: a buffer of 100 asked for 120 becomes 200,
    // asked for 250 becomes 250.
    m_chars.resize(std::max(needed, qsizetype(m_chars.size()) * 2));
}

void RowTexts::Builder::append(QStringView text)
{
    std::copy(text.utf16(), text.utf16() + text.size(), room(text.size()));
    m_used += text.size();
    m_ends.push_back(quint32(m_used));
}

void RowTexts::Builder::appendLatin1(QByteArrayView bytes)
{
    char16_t *out = room(bytes.size());
    // Through uchar, byte 0xE9 becomes 0x00E9; a signed char would extend to 0xFFE9.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = char16_t(uchar(bytes[i]));
    m_used += bytes.size();
    m_ends.push_back(quint32(m_used));
}

void RowTexts::Builder::appendUtf8(QByteArrayView bytes)
{
    // UTF-8 never takes fewer bytes than UTF-16 takes code units.
    QChar *const from = reinterpret_cast<QChar *>(room(bytes.size()));
    // Read as QString::fromUtf8 reads it, a leading byte-order mark included.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QChar *const end = decoder.appendToBuffer(from, bytes);
    // Advances by the units really written, often fewer than the room asked for: "é" is two bytes
    // but one unit.
    m_used += end - from;
    m_ends.push_back(quint32(m_used));
}

RowTexts RowTexts::Builder::take()
{
    RowTexts row;
    const qsizetype count = qsizetype(m_ends.size());
    if (count > 0) {
        const bool wide = m_used > 0xffff;
        row.m_block = allocate(count, m_used, wide);
        char16_t *ends = row.m_block->data();
        for (qsizetype i = 0; i < count; ++i)
            writeEnd(ends, i, m_ends[i], wide);
        std::copy(m_chars.data(), m_chars.data() + m_used, ends + count * (wide ? 2 : 1));
    }
    // The buffers are kept for the next row.
    m_used = 0;
    m_ends.clear();
    return row;
}
