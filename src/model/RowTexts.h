#pragma once

#include <QAtomicInt>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <utility>
#include <vector>

/// The texts of one table row in one block of memory: the number of cells, where each ends,
/// then their characters. A table of hundreds of thousands of rows kept as a list of strings
/// per row paid a list and a string (with its own allocation) per cell; this is one
/// allocation per row. Copies share the block until one of them changes.
///
/// Cells are read as views, valid while the row is neither changed nor destroyed.
class RowTexts
{
public:
    RowTexts() = default;
    /// @p count empty texts.
    explicit RowTexts(qsizetype count);
    /// Implicit: a list of texts is the natural way to write a row.
    RowTexts(const QStringList &texts);
    RowTexts(std::initializer_list<QString> texts)
        : RowTexts(QStringList(texts))
    { }
    RowTexts(const RowTexts &other) noexcept
        : m_block(other.m_block)
    {
        if (m_block)
            m_block->ref.ref();
    }
    RowTexts(RowTexts &&other) noexcept
        : m_block(std::exchange(other.m_block, nullptr))
    { }
    RowTexts &operator=(const RowTexts &other) noexcept
    {
        RowTexts copy(other);
        std::swap(m_block, copy.m_block);
        return *this;
    }
    RowTexts &operator=(RowTexts &&other) noexcept
    {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~RowTexts() { release(m_block); }

    /// A row of no cells, for a view of a row that does not exist.
    static const RowTexts &none()
    {
        static const RowTexts empty;
        return empty;
    }

    qsizetype size() const { return m_block ? qsizetype(m_block->cells & ~WideEnds) : 0; }
    bool isEmpty() const { return size() == 0; }

    /// The text of cell @p i, which must lie in [0, size()).
    QStringView at(qsizetype i) const
    {
        const quint32 from = i == 0 ? 0 : end(i - 1);
        return QStringView(chars() + from, qsizetype(end(i) - from));
    }
    /// The text of cell @p i, empty beyond the row.
    QStringView value(qsizetype i) const { return i >= 0 && i < size() ? at(i) : QStringView(); }
    /// A copy of cell @p i; empty beyond the row.
    QString text(qsizetype i) const
    {
        const QStringView view = value(i);
        return view.isEmpty() ? QString() : view.toString();
    }
    QStringList toList() const;

    /// Puts @p text in cell @p i, which must lie in [0, size()); @p text may view this row.
    void set(qsizetype i, QStringView text);
    /// Cuts the row to @p count cells or adds empty ones.
    void resize(qsizetype count);

    bool isSharedWith(const RowTexts &other) const { return m_block == other.m_block; }

    friend bool operator==(const RowTexts &a, const RowTexts &b);
    friend bool operator==(const RowTexts &a, const QStringList &b);
    friend bool operator==(const RowTexts &a, const QList<QStringView> &b);
    /// For test failure messages: the texts, quoted.
    friend char *toString(const RowTexts &row);

    /// Makes rows a cell at a time, reusing its buffers from one row to the next.
    class Builder
    {
    public:
        void append(QStringView text);
        /// Text given as ISO 8859-1 (plain ASCII included) or as UTF-8 bytes, converted here
        /// without a text of its own.
        void appendLatin1(QByteArrayView bytes);
        void appendUtf8(QByteArrayView bytes);
        qsizetype size() const { return qsizetype(m_ends.size()); }
        /// The row of the cells appended so far; the builder is then empty.
        RowTexts take();

    private:
        /// Room for @p count more characters after those of the row so far.
        char16_t *room(qsizetype count)
        {
            if (m_used + count > qsizetype(m_chars.size()))
                grow(m_used + count);
            return m_chars.data() + m_used;
        }
        void grow(qsizetype needed);

        // The characters of the row so far are the first m_used; the buffer is kept from one
        // row to the next, without a text's checks on every cell.
        std::vector<char16_t> m_chars;
        qsizetype m_used = 0;
        std::vector<quint32> m_ends;
    };

private:
    // One allocation a row, with a header of 12 bytes: the cell count (its top bit set when
    // the ends take two units each, for rows of over 65,535 characters), the units that follow,
    // one or two units per cell for where the cell ends, then the characters.
    struct Block
    {
        QAtomicInt ref;
        quint32 cells;
        quint32 units;
        char16_t *data() { return reinterpret_cast<char16_t *>(this + 1); }
        const char16_t *data() const { return reinterpret_cast<const char16_t *>(this + 1); }
    };
    static_assert(sizeof(Block) == 12 && alignof(Block) == 4);
    static constexpr quint32 WideEnds = 0x80000000u;

    static Block *allocate(qsizetype cells, qsizetype chars, bool wide);
    static void release(Block *block) noexcept;

    bool wide() const { return m_block->cells & WideEnds; }
    qsizetype endsUnits() const { return size() * (wide() ? 2 : 1); }
    const QChar *chars() const { return reinterpret_cast<const QChar *>(m_block->data() + endsUnits()); }
    qsizetype charCount() const { return m_block ? qsizetype(m_block->units) - endsUnits() : 0; }
    quint32 end(qsizetype i) const
    {
        const char16_t *ends = m_block->data();
        return wide() ? quint32(ends[2 * i]) | quint32(ends[2 * i + 1]) << 16 : ends[i];
    }
    static void writeEnd(char16_t *ends, qsizetype i, quint32 end, bool wide);

    Block *m_block = nullptr; // null for a row of no cells
};
