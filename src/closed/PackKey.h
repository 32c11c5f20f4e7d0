#pragma once

#include <QStringView>

/// Game code and pack number of one pack, viewed in the cells of a table that does not
/// change while the key is in use: a lookup by pack without copying or joining texts.
struct PackKey
{
    QStringView code;
    QStringView pack;

    friend bool operator==(const PackKey &a, const PackKey &b) { return a.code == b.code && a.pack == b.pack; }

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
