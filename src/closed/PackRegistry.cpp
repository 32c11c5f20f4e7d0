#include "closed/PackRegistry.h"

#include "counting/tables/OpenPacksTable.h"
#include "store/Table.h"
#include "store/TextCipher.h"

namespace PackRegistry {

namespace {

/// One cipher block as uppercase hexadecimal: every entry is a whole number of them.
constexpr qsizetype BlockLength = 32;

} // namespace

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
    const char16_t first = wanted.front().unicode();
    // Tens of thousands of entries at every scan and reception: the first character rules out
    // all but a few before a whole comparison.
    for (qsizetype at = start; at + length <= text.size(); at += BlockLength) {
        if (chars[at] == first && text.sliced(at, length) == wanted)
            return true;
    }
    return false;
}

bool contains(const QString &registry, const TextCipher &crypt2, const QString &gameCode,
              const QString &packNumber)
{
    return containsEntry(registry, entry(crypt2, gameCode, packNumber));
}

QString buildFrom(const Table &agencySnapshot, const TextCipher &crypt2)
{
    using namespace OpenPacksTable;
    QString registry = QStringLiteral("#");
    registry.reserve(1 + BlockLength * agencySnapshot.rowCount());
    for (int r = 1; r < agencySnapshot.rowCount(); ++r) {
        const QString code = agencySnapshot.cell(Code, r);
        const QString pack = agencySnapshot.cell(Pack, r);
        if (!code.isEmpty() && !pack.isEmpty())
            registry += entry(crypt2, code, pack);
    }
    return registry;
}

} // namespace PackRegistry
