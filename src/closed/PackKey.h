#pragma once

#include <QHashFunctions>
#include <QStringView>

/// Game code and pack number of one pack, viewed in the cells of a table that does not
/// change while the key is in use: a lookup by pack without copying or joining texts.
struct PackKey
{
    QStringView code;
    QStringView pack;

    friend bool operator==(const PackKey &a, const PackKey &b) { return a.code == b.code && a.pack == b.pack; }
    friend size_t qHash(const PackKey &key, size_t seed = 0) { return qHashMulti(seed, key.code, key.pack); }
};
