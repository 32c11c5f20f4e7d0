#include "closed/PackRegistry.h"

#include "store/TextCipher.h"

namespace PackRegistry {

QString entry(const TextCipher &crypt2, const QString &gameCode, const QString &packNumber)
{
    return crypt2.encrypt(gameCode + packNumber);
}

bool contains(const QString &registry, const TextCipher &crypt2, const QString &gameCode,
              const QString &packNumber)
{
    const QString wanted = entry(crypt2, gameCode, packNumber);
    return !wanted.isEmpty() && registry.contains(wanted);
}

} // namespace PackRegistry
