#include "model/TextCipher.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

constexpr int BlockSize = 16;

struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

unsigned char *bytes(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

/// Runs one whole AES-128 pass over @p input. @p iv is empty for ECB. With @p padding the
/// output is PKCS#7 padded (enciphering only); without, @p input must be whole blocks.
std::optional<QByteArray> runCipher(const EVP_CIPHER *cipher, bool encipher, const QByteArray &key,
                                    const QByteArray &iv, bool padding, const QByteArray &input)
{
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
        return std::nullopt;
    if (EVP_CipherInit_ex(context.get(), cipher, nullptr, bytes(key), iv.isEmpty() ? nullptr : bytes(iv),
                          encipher ? 1 : 0)
        != 1)
        return std::nullopt;
    EVP_CIPHER_CTX_set_padding(context.get(), padding ? 1 : 0);

    QByteArray output(input.size() + BlockSize, Qt::Uninitialized);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), bytes(output), &written, bytes(input), static_cast<int>(input.size()))
        != 1)
        return std::nullopt;
    int finalWritten = 0;
    if (EVP_CipherFinal_ex(context.get(), bytes(output) + written, &finalWritten) != 1)
        return std::nullopt;
    output.truncate(written + finalWritten);
    return output;
}

/// The two AES-128 modes, fetched from the library once for the process: an implicit fetch on
/// every pass costs a lookup each time, and the first one sets the library up (about a
/// millisecond). Kept until the process ends, never freed. Falls back to the built-in objects
/// when a fetch fails.
struct Algorithms
{
    const EVP_CIPHER *cbc;
    const EVP_CIPHER *ecb;
};

const Algorithms &algorithms()
{
    static const Algorithms fetched = [] {
        const EVP_CIPHER *cbc = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
        const EVP_CIPHER *ecb = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
        return Algorithms { cbc ? cbc : EVP_aes_128_cbc(), ecb ? ecb : EVP_aes_128_ecb() };
    }();
    return fetched;
}

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
}

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

} // namespace

void TextCipher::prepare()
{
    algorithms();
}

TextCipher::TextCipher(const QByteArray &key, Mode mode)
    : m_key(key)
    , m_mode(mode)
{ }

// Returns the empty text when the key is not 16 bytes; callers check hasValidKey() first.
QString TextCipher::encrypt(const QString &text) const
{
    if (!hasValidKey())
        return {};
    const QByteArray plain = text.toUtf8();

    std::optional<QByteArray> result;
    if (m_mode == Mode::Randomised) {
        QByteArray iv(BlockSize, Qt::Uninitialized);
        if (RAND_bytes(bytes(iv), BlockSize) != 1)
            return {};
        result = runCipher(algorithms().cbc, true, m_key, iv, true, plain);
        if (result)
            result->prepend(iv);
    } else {
        result = runCipher(algorithms().ecb, true, m_key, {}, true, plain);
    }
    if (!result)
        return {};
    return QString::fromLatin1(result->toHex().toUpper());
}

// Registry entries (deterministic) are only ever compared in enciphered form, so a
// deterministic object refuses to decipher rather than offer a path nobody should rely on.
std::optional<QString> TextCipher::decrypt(const QString &text, QString *error) const
{
    if (m_mode != Mode::Randomised) {
        setError(error, QStringLiteral("the registry cipher is never deciphered"));
        return std::nullopt;
    }
    if (!hasValidKey()) {
        setError(error, QStringLiteral("the cipher key is not 16 bytes long"));
        return std::nullopt;
    }
    if (text.isEmpty())
        return QString();

    // fromHex() silently skips what is not hexadecimal, so check the text first.
    if (text.size() % 2 != 0) {
        setError(error, QStringLiteral("odd number of hexadecimal digits"));
        return std::nullopt;
    }
    for (const QChar c : text) {
        if (!isHexDigit(c)) {
            setError(error, QStringLiteral("not hexadecimal text"));
            return std::nullopt;
        }
    }
    const QByteArray data = QByteArray::fromHex(text.toLatin1());
    if (data.size() % BlockSize != 0 || data.size() < 2 * BlockSize) {
        setError(error, QStringLiteral("not a vector followed by whole 16-byte blocks"));
        return std::nullopt;
    }

    std::optional<QByteArray> plain
        = runCipher(algorithms().cbc, false, m_key, data.left(BlockSize), false, data.mid(BlockSize));
    if (!plain || plain->isEmpty()) {
        setError(error, QStringLiteral("deciphering failed"));
        return std::nullopt;
    }

    // Only the count in the last byte matters; the other padding bytes are deliberately not
    // examined, so a text deciphers the same here as everywhere else these files are read.
    const int padding = static_cast<unsigned char>(plain->back());
    if (padding < 1 || padding > BlockSize) {
        setError(error, QStringLiteral("bad padding"));
        return std::nullopt;
    }
    plain->chop(padding);
    return QString::fromUtf8(*plain);
}
