#pragma once

#include "model/Table.h"

#include <QHash>
#include <QList>
#include <QStringView>

/// Game code and pack number of one pack, viewed in the cells of a table that does not
/// change while the key is in use: a lookup by pack without copying or joining texts.
struct PackKey
{
    QStringView code;
    QStringView pack;

    friend bool operator==(const PackKey &a, const PackKey &b)
    {
        return a.code == b.code && a.pack == b.pack;
    }

    /// Codes and pack numbers are short digit strings of the agency's own files: a plain
    /// multiplicative hash spreads them well and costs a fraction of the general string hash,
    /// which tens of thousands of lookups at a closing would pay.
    friend size_t qHash(const PackKey &key, size_t seed = 0)
    {
        size_t h = seed ^ size_t(key.code.size());
        for (QChar c : key.code)
            h = h * 31 + c.unicode();
        h = h * 31 + 0x2f;
        for (QChar c : key.pack)
            h = h * 31 + c.unicode();
        // Spreads the low bits, which the table's buckets use.
        h ^= h >> 17;
        h *= size_t(0xed5ad4bbU);
        h ^= h >> 11;
        return h;
    }
};

/// Packs to values, for many lookups of packs it mostly does not hold (the receptions of
/// packs long gone): each pack is found by its hash first, kept beside a table index in the
/// map, so that a pack it does not hold is told apart without reading any pack's texts.
template<typename T> class PackMap
{
public:
    void reserve(qsizetype size)
    {
        m_first.reserve(size);
        m_entries.reserve(size);
    }

    /// Sets the value of @p key, added when new.
    void insertOrAssign(const PackKey &key, const T &value)
    {
        const size_t hash = qHash(key);
        int &first = m_first[hash];
        for (int at = first - 1; at >= 0; at = m_entries.at(at).next - 1) {
            if (m_entries.at(at).key == key) {
                m_entries[at].value = value;
                return;
            }
        }
        m_entries.append({ key, value, first });
        first = int(m_entries.size());
    }

    /// The value of @p key, or null.
    const T *find(const PackKey &key) const
    {
        const auto found = m_first.constFind(qHash(key));
        if (found == m_first.cend())
            return nullptr;
        for (int at = *found - 1; at >= 0; at = m_entries.at(at).next - 1) {
            if (m_entries.at(at).key == key)
                return &m_entries.at(at).value;
        }
        return nullptr;
    }

private:
    struct Entry
    {
        PackKey key;
        T value;
        int next; // one past the index of the next entry of the same hash; 0 for none
    };
    QHash<size_t, int> m_first; // hash to one past the index of its last added entry
    QList<Entry> m_entries;
};

/// The data rows of @p table for which @p test of the row view @p Row (of one of the packs'
/// tables) holds: countRows(closed, &ClosedPackRow::isPack).
template<typename Row> int countRows(const Table &table, bool (Row::*test)() const)
{
    int count = 0;
    for (int r = 1; r < table.rowCount(); ++r) {
        if ((Row(table.rowView(r).texts).*test)())
            ++count;
    }
    return count;
}
