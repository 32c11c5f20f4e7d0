/*
 * Writes and reads the text of the commit journal, and supplies the SHA-256 that the cloud
 * manifest uses as well. toBytes writes only the current form; fromBytes tells the two forms apart
 * by their first line, has recordedFile parse the entries of the newer one, then checks the token
 * and the names of both alike. A line that fails refuses the journal whole, so that a caller never
 * completes part of a save.
 */
#include "store/CommitJournal.h"

#include <algorithm>
#include <openssl/evp.h>

using namespace Qt::Literals::StringLiterals;

namespace CommitJournal {

namespace {

const QString Head = u"velkaro-commit 2 "_s;
/// The first form, without sizes and checksums.
const QString FirstHead = u"velkaro-commit "_s;
const QString End = u"end"_s;
const QString DataFolder = u"data"_s;
const QString ExchangeFolder = u"exchange"_s;
constexpr int Sha256Size = 32;

bool isToken(const QString &text)
{
    return !text.isEmpty() && text.size() <= 16 && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.isDigit() || (c >= u'a' && c <= u'f');
    });
}

std::optional<File> recordedFile(const QString &line)
{
    // The name comes last, so that nothing in it can be taken for a field.
    const QStringList fields = line.split(u' ');
    if (fields.size() < 4)
        return std::nullopt;
    File file;
    if (fields.at(0) == DataFolder)
        file.folder = DataStore::Folder::Data;
    else if (fields.at(0) == ExchangeFolder)
        file.folder = DataStore::Folder::Exchange;
    else
        return std::nullopt;
    bool ok = false;
    file.size = fields.at(1).toLongLong(&ok);
    // The number must print back as it was written: "007" parses as 7 but is refused, as toBytes
    // never writes it so.
    if (!ok || file.size < 0 || fields.at(1) != QString::number(file.size))
        return std::nullopt;
    const QString hex = fields.at(2);
    if (!isSha256Hex(hex))
        return std::nullopt;
    file.sha256 = QByteArray::fromHex(hex.toLatin1());
    // Takes everything from the fourth field on, which puts a name with spaces together again
    // after the split.
    file.name = line.section(u' ', 3);
    return file;
}

} // namespace

bool isSha256Hex(const QString &text)
{
    return text.size() == 2 * Sha256Size && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
               return c.isDigit() || (c >= u'a' && c <= u'f');
           });
}

QByteArray sha256(const QByteArray &bytes)
{
    // Left unfilled because EVP_Digest writes all 32 bytes; a failure or another length ends the
    // program, so no caller ever compares against a partial digest.
    QByteArray digest(Sha256Size, Qt::Uninitialized);
    unsigned int size = 0;
    // OpenSSL's digest uses the processor's SHA instructions: a closing's 2 MB in about a
    // millisecond.
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), reinterpret_cast<unsigned char *>(digest.data()),
                   &size, EVP_sha256(), nullptr)
            != 1
        || size != Sha256Size)
        qFatal("SHA-256 is not available");
    return digest;
}

File fileOf(DataStore::Folder folder, const QString &name, const QByteArray &bytes)
{
    return { folder, name, bytes.size(), sha256(bytes) };
}

QByteArray toBytes(const Entry &entry)
{
    QString text = Head + entry.token + u'\n';
    for (const File &file : entry.files) {
        text += (file.folder == DataStore::Folder::Exchange ? ExchangeFolder : DataFolder) + u' '
            + QString::number(file.size) + u' ' + QString::fromLatin1(file.sha256.toHex()) + u' ' + file.name
            + u'\n';
    }
    text += End + u'\n';
    return text.toUtf8();
}

std::optional<Entry> fromBytes(const QByteArray &bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    // Every line ends with a line end, the last one too.
    if (lines.size() < 4 || !lines.last().isEmpty() || lines.at(lines.size() - 2) != End)
        return std::nullopt;
    // Drops the head, "end" and the empty piece after the last line end: a journal of one file
    // splits into 4 pieces and leaves 4 - 3 = 1.
    const QStringList body = lines.mid(1, lines.size() - 3);
    Entry entry;
    // Must be tested before FirstHead, which is a prefix of Head: the other way round the token
    // would read "2 " and the rest, and isToken would refuse it for the space.
    if (lines.first().startsWith(Head)) {
        entry.token = lines.first().mid(Head.size());
        for (const QString &line : body) {
            const std::optional<File> file = recordedFile(line);
            if (!file)
                return std::nullopt;
            entry.files.append(*file);
        }
    } else if (lines.first().startsWith(FirstHead)) {
        entry.token = lines.first().mid(FirstHead.size());
        // The size of -1 makes isRecorded() false, which is how completeJournal knows to skip the
        // content checks.
        for (const QString &name : body)
            entry.files.append({ DataStore::Folder::Data, name, -1, {} });
    } else {
        return std::nullopt;
    }
    if (!isToken(entry.token))
        return std::nullopt;
    // These names are joined to a folder and renamed over, so one with a separator or ".." must
    // not get through.
    for (const File &file : entry.files) {
        if (!DataStore::isStoreFileName(file.name))
            return std::nullopt;
    }
    return entry;
}

} // namespace CommitJournal
