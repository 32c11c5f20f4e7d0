#pragma once

#include <QString>

class TextCipher;

/// The registry of every pack the agency ever held: "#" followed by one entry per pack, each
/// the deterministic cipher text of game code and pack number, concatenated without separators.
namespace PackRegistry {

/// The entry of a pack: @p crypt2 over game code followed by pack number (32 characters for
/// the usual 4 + 7). Empty when the cipher has no valid key.
QString entry(const TextCipher &crypt2, const QString &gameCode, const QString &packNumber);

/// True when the registry text @p olamemo holds the pack's entry anywhere as a substring.
/// Never true when no entry can be made, since the empty text would match every registry.
bool contains(const QString &registry, const TextCipher &crypt2, const QString &gameCode,
              const QString &packNumber);

} // namespace PackRegistry
