/*
 * Appends time-stamped entries to a size-limited file and can route Qt's messages there as well.
 * Each write opens the file anew, so Log objects keep no handle and are cheap to make per message.
 * The folder for Qt's messages is shared by the whole process.
 */
#include "seams/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray entry(const QString &text)
{
    QString normalised = text;
    // Pairs go first: replacing the lone CR before them would turn each CR LF into two breaks and
    // add an empty indented line.
    normalised.replace(u"\r\n"_s, u"\n"_s);
    normalised.replace(u'\r', u'\n');
    const QStringList lines = normalised.split(u'\n');
    QString out
        = QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s) + u' ' + lines.first() + u"\r\n"_s;
    for (qsizetype i = 1; i < lines.size(); ++i)
        out += u"    "_s + lines.at(i) + u"\r\n"_s;
    return out.toUtf8();
}

/// The folder whose log takes Qt's warnings; set once, before the handler is installed.
QString qtMessagesFolder;

void writeQtMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // UTF-8, as everything else the program prints.
    std::fputs((text + u'\n').toUtf8().constData(), stderr);
    if (type != QtDebugMsg && type != QtInfoMsg && !qtMessagesFolder.isEmpty())
        Log(qtMessagesFolder).write(text);
}

} // namespace

void Log::takeQtMessages(const QString &folder)
{
    qtMessagesFolder = folder;
    qInstallMessageHandler(writeQtMessage);
}

Log::Log(const QString &folder, qint64 maxBytes)
    : m_folder(folder)
    , m_maxBytes(maxBytes)
{ }

QString Log::fileName()
{
    return u"velkaro.log"_s;
}

QString Log::filePath() const
{
    return QDir(m_folder).filePath(fileName());
}

QString Log::previousFilePath() const
{
    return filePath() + u".1"_s;
}

bool Log::write(const QString &text) const noexcept
{
    // An exception leaving a noexcept function would end the program; here it becomes false.
    try {
        if (!QFileInfo(m_folder).isDir())
            return false;
        const QByteArray bytes = entry(text);
        const QString path = filePath();
        QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Append;
        const qint64 size = QFileInfo(path).size();
        // With a limit of 1000, a file of 950 bytes and an entry of 60 start a new file. An empty
        // or missing file takes an entry of any length whole.
        if (size > 0 && size + bytes.size() > m_maxBytes) {
            // QFile::rename() does not overwrite, so the older log has to go first.
            QFile::remove(previousFilePath());
            // When the old file cannot be set aside, starting it afresh still keeps it small.
            if (!QFile::rename(path, previousFilePath()))
                mode = QIODevice::WriteOnly | QIODevice::Truncate;
        }
        QFile file(path);
        if (!file.open(mode))
            return false;
        // Writes are buffered, so a full disk may show only at the flush.
        return file.write(bytes) == bytes.size() && file.flush();
    } catch (...) {
        return false;
    }
}
