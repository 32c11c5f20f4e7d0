/*
 * Packs a row of texts into one QString block: a two-unit header with the count, then the
 * cumulative end of each text, then all characters run together. Ends take one unit each, or two
 * once the characters pass 65535. A Builder gathers characters and ends, and take() lays them out
 * as a block; the constructors and resize() go through it, while set() edits or rebuilds the block
 * itself. Both ways share writeHeader() and writeEnd(), so the layout must change in step with
 * whatever reads it.
 */
#include "store/RowTexts.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>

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
        // An empty text comes out as a null QString.
        list.append(text.isEmpty() ? QString() : text.toString());
    }
    return list;
}

void RowTexts::set(qsizetype i, QStringView text)
{
    const quint32 from = i == 0 ? 0 : end(i - 1);
    const quint32 to = end(i);
    const qsizetype start = charsStart();
    if (text.size() == qsizetype(to - from)) {
        // The same length (a running number keeping its digits): written over the old text.
        // A shared block is copied first, and stays with its other owners, so a text viewing
        // it stays valid; an own block is not moved.
        QChar *chars = m_block.data() + start + from;
        // memmove, because the text may be a view into this same row and overlap its destination.
        std::memmove(chars, text.data(), size_t(text.size()) * sizeof(QChar));
        return;
    }
    const qsizetype count = size();
    const qsizetype oldChars = m_block.size() - start;
    const qsizetype delta = text.size() - qsizetype(to - from);
    const qsizetype newChars = oldChars + delta;
    // The last end equals the character total, so the total alone decides whether every end fits
    // in 16 bits. A replacement can cross that limit either way, hence the header and all ends are
    // written afresh.
    const bool newWide = newChars > 0xffff;
    const qsizetype newStart = 2 + count * (newWide ? 2 : 1);
    QString block(newStart + newChars, Qt::Uninitialized);
    QChar *out = block.data();
    writeHeader(out, count, newWide);
    // Ends before i stand; those from i on shift by delta. With "ab", "c", "def" (ends 2, 3, 6),
    // setting text 1 to "xyz" gives delta 2 and ends 2, 5, 8.
    for (qsizetype c = 0; c < count; ++c)
        writeEnd(out, c, quint32(end(c) + (c >= i ? delta : 0)), newWide);
    const QChar *chars = m_block.constData() + start;
    std::copy(chars, chars + from, out + newStart);
    std::copy(text.begin(), text.end(), out + newStart + from);
    std::copy(chars + to, chars + oldChars, out + newStart + from + text.size());
    // Replaced only now: end(), the copies and possibly the text itself read the old block until
    // here.
    m_block = std::move(block);
}

void RowTexts::writeHeader(QChar *block, qsizetype count, bool wide)
{
    block[0] = QChar(char16_t(count & 0xffff));
    // The upper count bits share this unit with the wide flag, so the flag's place is masked out
    // of the count first.
    block[1] = QChar(char16_t(((count >> 16) & ~WideEnds) | (wide ? WideEnds : 0)));
}

void RowTexts::writeEnd(QChar *block, qsizetype i, quint32 end, bool wide)
{
    if (wide) {
        // Low half first: an end of 70000 is stored as 4464, then 1.
        block[2 + 2 * i] = QChar(char16_t(end & 0xffff));
        block[3 + 2 * i] = QChar(char16_t(end >> 16));
    } else {
        block[2 + i] = QChar(char16_t(end));
    }
}

void RowTexts::resize(qsizetype count)
{
    const qsizetype old = size();
    if (count == old)
        return;
    Builder builder;
    // The views from at() point into the old block, which stays until the assignment below. Added
    // texts are empty, and surplus ones are dropped.
    for (qsizetype c = 0; c < count; ++c)
        builder.append(c < old ? at(c) : QStringView());
    *this = builder.take();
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
    const QByteArray text = '[' + quoted.join(u", ").toUtf8() + ']';
    // The caller owns the copy and frees it with delete[].
    return qstrdup(text.constData());
}

void RowTexts::Builder::append(QStringView text)
{
    m_chars.append(text);
    // The running total, not the length: "ab", "", "c" record 2, 2, 3.
    m_ends.append(quint32(m_chars.size()));
}

void RowTexts::Builder::appendLatin1(QByteArrayView bytes)
{
    const qsizetype from = m_chars.size();
    m_chars.resize(from + bytes.size());
    QChar *out = m_chars.data() + from;
    // Without uchar a signed char such as 0xE9 would widen to 0xFFE9.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(char16_t(uchar(bytes[i])));
    m_ends.append(quint32(m_chars.size()));
}

void RowTexts::Builder::appendUtf8(QByteArrayView bytes)
{
    // UTF-8 never takes fewer bytes than UTF-16 takes code units.
    const qsizetype from = m_chars.size();
    m_chars.resize(from + bytes.size());
    // Read as QString::fromUtf8 reads it, a leading byte-order mark included.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QChar *const end = decoder.appendToBuffer(m_chars.data() + from, bytes);
    // Cuts the unused tail: "aé" reserves three units for its three bytes and fills two.
    m_chars.resize(end - m_chars.constData());
    m_ends.append(quint32(m_chars.size()));
}

RowTexts RowTexts::Builder::take()
{
    RowTexts row;
    const qsizetype count = m_ends.size();
    // With no texts the row stays default-constructed, without even a header.
    if (count > 0) {
        const bool wide = m_chars.size() > 0xffff;
        const qsizetype start = 2 + count * (wide ? 2 : 1);
        row.m_block = QString(start + m_chars.size(), Qt::Uninitialized);
        QChar *block = row.m_block.data();
        writeHeader(block, count, wide);
        for (qsizetype i = 0; i < count; ++i)
            writeEnd(block, i, m_ends[i], wide);
        std::copy(m_chars.cbegin(), m_chars.cend(), block + start);
    }
    // Kept for the next row: resizing to nothing keeps the capacity.
    m_chars.resize(0);
    m_ends.clear();
    return row;
}
