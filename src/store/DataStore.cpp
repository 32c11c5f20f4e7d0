#include "store/DataStore.h"

#include "store/FileError.h"
#include "store/Settings.h"
#include "store/Table.h"
#include "store/TableFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace {

bool endsWithSeparator(const QString &path)
{
    return path.endsWith(u'/') || path.endsWith(u'\\');
}

/// Joins a folder text and a file name whatever separator the folder ends with, so that a
/// folder typed without its final separator still gets the file inside it.
QString joinPath(const QString &folder, const QString &fileName)
{
    if (folder.isEmpty())
        return fileName;
    QString f = folder;
    while (f.size() > 1 && endsWithSeparator(f))
        f.chop(1);
    return QDir::fromNativeSeparators(f) + u'/' + fileName;
}

} // namespace

QString FileError::message() const
{
    return u"Το αρχείο «%1» δεν μπορεί να γραφτεί ή να διαβαστεί.\n%2"_s.arg(QDir::toNativeSeparators(m_path), m_reason);
}

DataStore::DataStore(const QString &dataDir)
    : m_dataDir(dataDir)
{
}

QString DataStore::dataPath(const QString &fileName) const
{
    return joinPath(m_dataDir, fileName);
}

QString DataStore::cloudPath(const QString &fileName) const
{
    return joinPath(m_cloudFolder, fileName);
}

void DataStore::setCloud(bool flag, const QString &folder)
{
    m_cloudFolder = folder;
    m_cloudFlag = flag && !folder.isEmpty();
}

void DataStore::refreshCloudFromSettings(const Settings &settings)
{
    setCloud(settings.isOn(SettingsRow::CloudSave), settings.value(SettingsRow::CloudFolder));
    ensureCloudFolder();
}

void DataStore::refreshCloudOnTabChange(const Settings &settings)
{
    if (!settings.isOn(SettingsRow::CloudSave))
        return;
    setCloud(true, settings.value(SettingsRow::CloudFolder));
    ensureCloudFolder();
}

void DataStore::ensureCloudFolder()
{
    // A folder that cannot be created shows up as a write error at the next cloud copy.
    if (m_cloudFlag && !QFileInfo::exists(cloudPath(QString())))
        QDir().mkpath(cloudPath(QString()));
}

void DataStore::writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError(path, reason);
    }
    if (!file.commit())
        throw FileError(path, file.errorString());
}

void DataStore::saveTable(const Table &table, const QString &fileName, Cloud cloud) const
{
    const QByteArray bytes = TableFile::toBytes(table);
    // Never replace a good file by nothing.
    if (bytes.isEmpty())
        throw FileError(dataPath(fileName), u"Ο πίνακας είναι πολύ μεγάλος για να αποθηκευτεί."_s);
    writeFile(dataPath(fileName), bytes);
    if (cloud == Cloud::Copy && m_cloudFlag)
        writeFile(cloudPath(fileName), bytes);
}

QByteArray DataStore::linesToBytes(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

QStringList DataStore::bytesToLines(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(u"\r\n"_s, u"\n"_s);
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void DataStore::saveLines(const QStringList &lines, const QString &fileName, Cloud cloud) const
{
    const QByteArray bytes = linesToBytes(lines);
    writeFile(dataPath(fileName), bytes);
    if (cloud == Cloud::Copy && m_cloudFlag)
        writeFile(cloudPath(fileName), bytes);
}

void DataStore::createDataFolder() const
{
    if (!QDir().mkpath(m_dataDir))
        throw FileError(m_dataDir, u"Ο φάκελος δεν μπορεί να δημιουργηθεί."_s);
}
