#include "store/CommitJournal.h"

#include "store/DataStore.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace CommitJournal {

namespace {

const QString Head = u"velkaro-commit "_s;
const QString End = u"end"_s;

bool isToken(const QString &text)
{
    return !text.isEmpty() && text.size() <= 16 && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.isDigit() || (c >= u'a' && c <= u'f');
    });
}

} // namespace

QByteArray toBytes(const Entry &entry)
{
    QString text = Head + entry.token + u'\n';
    for (const QString &name : entry.fileNames)
        text += name + u'\n';
    text += End + u'\n';
    return text.toUtf8();
}

std::optional<Entry> fromBytes(const QByteArray &bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    // Every line ends with a line end, the last one too.
    if (lines.size() < 4 || !lines.last().isEmpty() || lines.at(lines.size() - 2) != End
        || !lines.first().startsWith(Head))
        return std::nullopt;
    Entry entry;
    entry.token = lines.first().mid(Head.size());
    entry.fileNames = lines.mid(1, lines.size() - 3);
    if (!isToken(entry.token))
        return std::nullopt;
    for (const QString &name : entry.fileNames) {
        if (!DataStore::isStoreFileName(name))
            return std::nullopt;
    }
    return entry;
}

} // namespace CommitJournal
