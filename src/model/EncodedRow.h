#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <utility>

/// A table row's texts as the file writer last encoded them, kept so that a save encodes only
/// the rows that changed since the one before; with the byte at which the cells from column 1
/// on start, and whether only column 0 changed since (a renumbered row: the rest is still
/// right). One pointer per row, and nothing more until the row is first encoded.
class EncodedRow
{
public:
    EncodedRow() = default;
    EncodedRow(const EncodedRow &other) { assign(other.bytes(), other.tail(), other.firstCellChanged()); }
    EncodedRow(EncodedRow &&other) noexcept
        : m_block(std::exchange(other.m_block, nullptr))
    { }
    EncodedRow &operator=(const EncodedRow &other)
    {
        if (this != &other)
            assign(other.bytes(), other.tail(), other.firstCellChanged());
        return *this;
    }
    EncodedRow &operator=(EncodedRow &&other) noexcept
    {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~EncodedRow() { clear(); }

    bool isEmpty() const { return !m_block; }
    QByteArrayView bytes() const
    {
        return m_block ? QByteArrayView(m_block->data(), qsizetype(m_block->size)) : QByteArrayView();
    }
    qsizetype tail() const { return m_block ? qsizetype(m_block->tail) : 0; }
    bool firstCellChanged() const { return m_block && m_block->firstCellChanged; }

    /// Keeps @p bytes, whose cells from column 1 on start at @p tail; column 0 as encoded.
    void assign(QByteArrayView bytes, qsizetype tail, bool firstCellChanged = false);
    /// Column 0 changed: the rest stays right.
    void markFirstCellChanged()
    {
        if (m_block)
            m_block->firstCellChanged = true;
    }
    void clear();

private:
    struct Block
    {
        quint32 size;
        quint32 tail;
        bool firstCellChanged;
        char *data() { return reinterpret_cast<char *>(this + 1); }
        const char *data() const { return reinterpret_cast<const char *>(this + 1); }
    };
    Block *m_block = nullptr;
};
