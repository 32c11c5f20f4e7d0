#include "model/EncodedRow.h"

#include <cstring>
#include <new>

void EncodedRow::assign(QByteArrayView bytes, qsizetype tail, bool firstCellChanged)
{
    clear();
    if (bytes.isEmpty())
        return;
    void *memory = ::operator new(sizeof(Block) + size_t(bytes.size()));
    Block *block = new (memory) Block { quint32(bytes.size()), quint32(tail), firstCellChanged };
    std::memcpy(block->data(), bytes.data(), size_t(bytes.size()));
    m_block = block;
}

void EncodedRow::clear()
{
    if (m_block) {
        m_block->~Block();
        ::operator delete(m_block);
        m_block = nullptr;
    }
}
