#pragma once

#include <QString>

class TextCipher;

/// The registry of every pack the agency ever held: "#" followed by one entry per pack, each
/// the deterministic cipher text of game code and pack number, concatenated without separators.
namespace PackRegistry {

/// One cipher block as uppercase hexadecimal: every entry is a whole number of them.
inline constexpr qsizetype BlockLength = 32;

/// The entry of a pack: @p crypt2 over game code followed by pack number (32 characters for
/// the usual 4 + 7). Empty when the cipher has no valid key.
QString entry(const TextCipher &crypt2, const QString &gameCode, const QString &packNumber);

/// True when the registry holds @p entry as a whole entry. Entries are whole cipher blocks of
/// 32 characters after the "#", so a match is looked for only where an entry can start: text
/// that happens to run across the boundary of two entries is not a pack that was received.
bool containsEntry(const QString &registry, const QString &entry);
/// containsEntry() for the pack's entry; never true when no entry can be made.
bool contains(const QString &registry, const TextCipher &crypt2, const QString &gameCode,
              const QString &packNumber);

} // namespace PackRegistry
