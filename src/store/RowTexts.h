#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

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

    qsizetype size() const
    {
        if (m_block.isEmpty())
            return 0;
        const QChar *block = m_block.constData();
        return qsizetype(block[0].unicode()) | qsizetype(block[1].unicode() & ~WideEnds) << 16;
    }
    bool isEmpty() const { return size() == 0; }

    /// The text of cell @p i, which must lie in [0, size()).
    QStringView at(qsizetype i) const
    {
        const quint32 from = i == 0 ? 0 : end(i - 1);
        return QStringView(m_block.constData() + charsStart() + from, end(i) - from);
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

    bool isSharedWith(const RowTexts &other) const { return m_block.isSharedWith(other.m_block); }

    /// Equal texts make equal blocks, so rows compare as their blocks do.
    friend bool operator==(const RowTexts &a, const RowTexts &b) { return a.m_block == b.m_block; }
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
        qsizetype size() const { return m_ends.size(); }
        /// The row of the cells appended so far; the builder is then empty.
        RowTexts take();

    private:
        QString m_chars;
        QVarLengthArray<quint32, 16> m_ends;
    };

private:
    // The block: two words holding the cell count (its top bit set when the ends take two
    // words each, for rows of over 65,535 characters), one or two words per cell for where the
    // cell ends, then the characters.
    static constexpr char16_t WideEnds = 0x8000;
    bool wide() const { return m_block.constData()[1].unicode() & WideEnds; }
    qsizetype charsStart() const { return 2 + size() * (wide() ? 2 : 1); }
    quint32 end(qsizetype i) const
    {
        const QChar *ends = m_block.constData() + 2;
        return wide() ? quint32(ends[2 * i].unicode()) | quint32(ends[2 * i + 1].unicode()) << 16
                      : ends[i].unicode();
    }

    static void writeHeader(QChar *block, qsizetype count, bool wide);
    static void writeEnd(QChar *block, qsizetype i, quint32 end, bool wide);

    QString m_block; // null for a row of no cells
};
