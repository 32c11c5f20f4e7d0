#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// AES-128 text cipher producing uppercase hexadecimal.
///
/// Randomised (CBC with a fresh 16-byte vector written in front of the ciphertext) for every
/// value the program reads back; deterministic (ECB, no vector) for registry entries, which
/// are only ever searched for, never deciphered. PKCS#7 padding, UTF-8 text.
class TextCipher
{
public:
    enum class Mode { Randomised, Deterministic };

    /// Sets the cipher library up, which the first pass would otherwise do; safe on any
    /// thread, so a start can do it beside other work.
    static void prepare();

    /// @p key must be 16 bytes (one byte per ASCII character).
    TextCipher(const QByteArray &key, Mode mode);

    Mode mode() const { return m_mode; }
    bool hasValidKey() const { return m_key.size() == 16; }

    /// Enciphers @p text; output length is 32 * (n div 16 + 2) characters randomised,
    /// 32 * (n div 16 + 1) deterministic, for n UTF-8 bytes.
    QString encrypt(const QString &text) const;

    /// Deciphers a randomised text. The empty text gives the empty text. Returns nothing, and
    /// sets @p error when given, for text that is not hexadecimal of whole 16-byte blocks
    /// (vector included) or whose padding count is 0 or above 16.
    [[nodiscard]] std::optional<QString> decrypt(const QString &text, QString *error = nullptr) const;

private:
    QByteArray m_key;
    Mode m_mode;
};

/// The program's two cipher configurations sharing one key.
struct Ciphers
{
    explicit Ciphers(const QByteArray &key)
        : crypt1(key, TextCipher::Mode::Randomised)
        , crypt2(key, TextCipher::Mode::Deterministic)
    { }
    TextCipher crypt1;
    TextCipher crypt2;
};
