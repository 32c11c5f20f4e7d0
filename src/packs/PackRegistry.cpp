#include "packs/PackRegistry.h"

#include "model/TextCipher.h"

#include <cstring>

namespace PackRegistry {

QString entry(const TextCipher &crypt2, const QString &gameCode, const QString &packNumber)
{
    return crypt2.encrypt(gameCode + packNumber);
}

bool containsEntry(const QString &registry, const QString &wanted)
{
    if (wanted.isEmpty())
        return false;
    const QStringView text(registry);
    const qsizetype start = text.startsWith(u'#') ? 1 : 0;
    const qsizetype length = wanted.size();
    const char16_t *chars = text.utf16();
    // Tens of thousands of entries at every scan and reception: the first four characters,
    // compared as one number, rule out all but a few before a whole comparison.
    constexpr qsizetype Head = 4;
    if (length < Head) {
        for (qsizetype at = start; at + length <= text.size(); at += BlockLength) {
            if (text.sliced(at, length) == wanted)
                return true;
        }
        return false;
    }
    quint64 head;
    std::memcpy(&head, wanted.utf16(), sizeof head);
    for (qsizetype at = start; at + length <= text.size(); at += BlockLength) {
        quint64 here;
        std::memcpy(&here, chars + at, sizeof here);
        if (here == head && text.sliced(at, length) == wanted)
            return true;
    }
    return false;
}

bool contains(const QString &registry, const TextCipher &crypt2, const QString &gameCode,
              const QString &packNumber)
{
    return containsEntry(registry, entry(crypt2, gameCode, packNumber));
}

} // namespace PackRegistry
