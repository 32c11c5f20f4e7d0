/*
 * Compares version texts, supplies the time stamp and the Greek texts of the update, and checks an
 * installer's Ed25519 signature with OpenSSL. The functions share no state and depend on no order
 * of calls. The version comparison trims the answer and folds case on both sides before it
 * compares. The signature check goes from the key's text to the signature itself, and the first
 * step that fails supplies the reason.
 */
#include "online/UpdateCheck.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/x509.h>

using namespace Qt::Literals::StringLiterals;

namespace UpdateCheck {

namespace {

bool isBlankOrControl(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control;
}

QString stripped(const QString &text)
{
    // The text kept is the half-open range from begin to end: "4.1\r\n" has size 5, end drops to
    // 3, and mid(0, 3) gives "4.1". A wholly blank text lets begin reach end and yields an empty
    // string.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

/// Only ASCII letters fold: a Greek letter in a version text is compared as it is.
QString asciiLower(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return folded;
}

constexpr qsizetype Ed25519SignatureSize = 64;

} // namespace

bool announcesOtherVersion(const QString &answer, const QString &running)
{
    const QString version = stripped(answer);
    return !version.isEmpty() && asciiLower(version) != asciiLower(running);
}

QString downloadStamp(const QDateTime &moment)
{
    // For example, 5 March 2024 at 14:07:09.042 gives 05032024140709042.
    return moment.toString(u"ddMMyyyyHHmmsszzz"_s);
}

QStringList noticeLines()
{
    return { u"ΝΕΑ ΕΚΔΟΣΗ !!!"_s, u"ΚΑΝΤΕ ΚΛΙΚ ΠΑΝΩ ΣΤΟ ΜΗΝΥΜΑ ΓΙΑ ΕΝΗΜΕΡΩΣΗ."_s,
             u"Η ΔΙΑΔΙΚΑΣΙΑ ΓΙΝΕΤΕ ΑΥΤΟΜΑΤΑ ΑΠΟ ΤΟ ΠΡΟΓΡΑΜΜΑ."_s,
             u"ΤΑ ΔΕΔΟΜΕΝΑ ΔΕΝ ΧΑΝΟΝΤΑΙ ΜΕΤΑ ΤΗΝ ΕΝΗΜΕΡΩΣΗ"_s };
}

QString updateCaption()
{
    // "TA" after the first full stop is written with Latin capitals.
    return u"ΚΑΤΕΒΑΣΤΕ ΤΗΝ ΝΕΑ ΕΚΔΟΣΗ.TA ΔΕΔΟΜΕΝΑ ΣΑΣ ΔΕΝ ΧΑΝΟΝΤΑΙ.Η ΔΙΑΔΙΚΑΣΙΑ ΓΙΝΕΤΕ ΑΥΤΟΜΑΤΑ."_s;
}

QString downloadingCaption()
{
    return u"ΚΑΤΕΒΑΖΩ ΝΕΟ ΑΡΧΕΙΟ..."_s;
}

QString downloadFailedMessage()
{
    return u"ΤΟ ΑΡΧΕΙΟ ΔΕΝ ΚΑΤΕΒΗΚΕ ΔΟΚΙΜΑΣΤΕ ΞΑΝΑ."_s;
}

bool verifyInstaller(const QByteArray &installer, const QByteArray &signature, const QString &publicKeyBase64,
                     QString *error)
{
    // A null error pointer is allowed; the reason is then dropped.
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QByteArray::FromBase64Result der = QByteArray::fromBase64Encoding(
        publicKeyBase64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Empty text decodes without an error, so it is caught here to get its own reason.
    if (publicKeyBase64.trimmed().isEmpty())
        return fail(u"no public key is set ([update] public_key)"_s);
    if (!der)
        return fail(u"the public key is not base64"_s);
    // d2i_PUBKEY moves the pointer it is given, so it gets this separate one.
    const auto *bytes = reinterpret_cast<const unsigned char *>(der.decoded.constData());
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        d2i_PUBKEY(nullptr, &bytes, long(der.decoded.size())), &EVP_PKEY_free);
    // Other key types, such as RSA, parse as well, so a non-null key is not enough.
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519)
        return fail(u"the public key is not an Ed25519 key"_s);
    if (signature.size() != Ed25519SignatureSize)
        return fail(u"the signature has %1 bytes, not 64"_s.arg(signature.size()));
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest stays null because Ed25519 does its own hashing and OpenSSL rejects a digest
    // here.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return fail(u"the signature check could not start"_s);
    // Ed25519 takes the whole message in one call. A mismatch gives 0 and other errors may be
    // negative, so the result is compared with 1.
    const int verified = EVP_DigestVerify(
        context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
        size_t(signature.size()), reinterpret_cast<const unsigned char *>(installer.constData()),
        size_t(installer.size()));
    if (verified != 1)
        return fail(u"the signature does not match the installer"_s);
    return true;
}

} // namespace UpdateCheck
