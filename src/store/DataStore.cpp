#include "store/DataStore.h"

#include "store/Changeset.h"
#include "store/CloudCopier.h"
#include "store/CommitJournal.h"
#include "store/DurableFile.h"
#include "store/FileError.h"
#include "store/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QtDebug>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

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

void logCloudError(const FileError &error)
{
    qWarning("Cloud copy failed: %ls: %ls", qUtf16Printable(error.path()), qUtf16Printable(error.reason()));
}

} // namespace

QString FileError::message() const
{
    QString text = u"Το αρχείο «%1» δεν μπορεί να γραφτεί ή να διαβαστεί.\n%2"_s.arg(QDir::toNativeSeparators(m_path),
                                                                                      m_reason);
    if (!m_detail.isEmpty())
        text += u"\nΟι τεχνικές λεπτομέρειες γράφτηκαν στο αρχείο καταγραφής velkaro.log."_s;
    return text;
}

QString FileError::logText() const
{
    QString text = QDir::toNativeSeparators(m_path) + u": "_s + m_reason;
    if (!m_detail.isEmpty())
        text += u" ("_s + m_detail + u')';
    return text;
}

/// Cloud copies that failed on the copier's thread, waiting to be handed to the handler.
struct DataStore::CloudErrors
{
    std::mutex mutex;
    std::vector<FileError> pending;

    std::vector<FileError> take()
    {
        std::lock_guard lock(mutex);
        return std::exchange(pending, {});
    }
};

DataStore::DataStore(const QString &dataDir)
    : m_dataDir(dataDir)
    , m_cloudErrors(std::make_unique<CloudErrors>())
    , m_owner(std::make_unique<QObject>())
    , m_cloudCopier(std::make_unique<CloudCopier>([this](const FileError &error) { cloudCopyFailed(error); }))
{
}

DataStore::~DataStore()
{
    // The copier finishes its queue before it ends: every copy asked for is made.
    m_cloudCopier.reset();
    // The handler's receivers may be gone by now; what was not delivered is logged.
    for (const FileError &error : m_cloudErrors->take())
        logCloudError(error);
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

QString DataStore::dataFolder() const
{
    return QFileInfo(dataPath(CommitJournal::FileName)).absolutePath();
}

QString DataStore::journalPath() const
{
    return dataPath(CommitJournal::FileName);
}

bool DataStore::isStoreFileName(const QString &fileName)
{
    if (fileName.isEmpty() || fileName.contains(u"..") || fileName == u"."
        || fileName.endsWith(DurableFile::TemporarySuffix) || fileName == CommitJournal::FileName)
        return false;
    return std::none_of(fileName.cbegin(), fileName.cend(), [](QChar c) {
        return c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20;
    });
}

void DataStore::commit(const Changeset &changes) const
{
    commitLocally(changes);
    queueCloudCopies(changes);
}

void DataStore::commitLocally(const Changeset &changes) const
{
    if (changes.isEmpty())
        return;
    // An action that failed after it counted as saved is finished first, so that its journal
    // can never be completed over the files of this one.
    if (QFileInfo::exists(journalPath()))
        completeJournal();

    const QList<Changeset::File> &files = changes.files();
    const QString folder = dataFolder();
    const QString journal = journalPath();
    const QString token = DurableFile::newToken();

    // Until the journal is in place nothing has replaced anything: on a failure the
    // temporaries remove themselves and the old files stand. All are written before any is
    // synced, so that the disk works on them together; the journal's temporary with them.
    QStringList targets;
    std::vector<std::unique_ptr<DurableFile::Temporary>> temporaries;
    for (const Changeset::File &file : files) {
        targets.append(dataPath(file.name));
        temporaries.push_back(std::make_unique<DurableFile::Temporary>(targets.last(), token));
        temporaries.back()->write(file.bytes);
    }
    std::unique_ptr<DurableFile::Temporary> journalTemporary;
    if (files.size() > 1) {
        journalTemporary = std::make_unique<DurableFile::Temporary>(journal, token);
        journalTemporary->write(CommitJournal::toBytes({ token, changes.fileNames() }));
    }
    for (const auto &temporary : temporaries)
        temporary->sync();

    if (!journalTemporary) {
        // One rename is atomic by itself; no journal needed. The folder is not synced: a power
        // cut may then bring back the file as it was before this action, never a torn one, and
        // the next action of several files syncs the folder before it replaces anything. A
        // folder sync would double the cost of every scan.
        DurableFile::replace(temporaries.front()->path(), targets.front());
        temporaries.front()->keep();
        return;
    }
    journalTemporary->sync();
    DurableFile::replace(journalTemporary->path(), journal);
    journalTemporary->keep();
    for (const auto &temporary : temporaries)
        temporary->keep(); // the journal's now

    // From here on the action counts as saved: whatever fails is completed from the journal.
    try {
        DurableFile::syncFolder(folder); // the journal is on the disk before any file is replaced
        for (qsizetype i = 0; i < files.size(); ++i)
            DurableFile::replace(temporaries.at(i)->path(), targets.at(i));
        DurableFile::syncFolder(folder);
    } catch (const FileError &error) {
        throw FileError(error.path(),
                        u"%1\nΗ αποθήκευση θα ολοκληρωθεί μόλις ο φάκελος δεδομένων μπορεί να γραφτεί ξανά."_s
                            .arg(error.reason()),
                        error.detail());
    }
    // Not synced: should the journal come back after a power cut, its temporaries are gone, and
    // those of the next action carry another token.
    DurableFile::remove(journal);
}

QStringList DataStore::completeJournal() const
{
    const QString journal = journalPath();
    QFile file(journal);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(journal, u"Το ημερολόγιο μιας αποθήκευσης που διακόπηκε δεν διαβάζεται."_s,
                        file.errorString());
    const std::optional<CommitJournal::Entry> entry = CommitJournal::fromBytes(file.readAll());
    file.close();
    if (!entry)
        throw FileError(journal,
                        u"Το ημερολόγιο μιας αποθήκευσης που διακόπηκε είναι κατεστραμμένο· τα αρχεία "
                        u"δεδομένων μένουν όπως είναι."_s);
    QStringList completed;
    for (const QString &name : entry->fileNames) {
        const QString target = dataPath(name);
        const QString temporary = DurableFile::temporaryPath(target, entry->token);
        // A temporary that is gone was renamed into place before the interruption.
        if (QFileInfo::exists(temporary)) {
            DurableFile::replace(temporary, target);
            completed.append(name);
        }
    }
    DurableFile::syncFolder(dataFolder());
    if (!DurableFile::remove(journal))
        qWarning("Cannot remove the completed journal %ls", qUtf16Printable(journal));
    return completed;
}

DataStore::Recovery DataStore::recover() const
{
    Recovery recovery;
    if (QFileInfo::exists(journalPath())) {
        recovery.journalFound = true;
        recovery.completed = completeJournal();
    }
    // Whatever temporary is left belongs to an action that never counted as saved.
    const QDir folder(dataFolder());
    const QStringList leftovers = folder.entryList({ u"*"_s + DurableFile::TemporarySuffix },
                                                   QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : leftovers) {
        if (DurableFile::remove(folder.filePath(name)))
            recovery.discarded.append(name);
        else
            qWarning("Cannot remove the unfinished temporary file %ls",
                     qUtf16Printable(folder.filePath(name)));
    }
    return recovery;
}

void DataStore::queueCloudCopies(const Changeset &changes) const
{
    if (!m_cloudFlag)
        return;
    for (const Changeset::File &file : changes.files()) {
        if (file.cloud == Cloud::Copy)
            m_cloudCopier->copy(dataPath(file.name), cloudPath(file.name), file.bytes);
    }
}

/// On the copier's thread.
void DataStore::cloudCopyFailed(const FileError &error) const
{
    {
        std::lock_guard lock(m_cloudErrors->mutex);
        m_cloudErrors->pending.push_back(error);
    }
    QMetaObject::invokeMethod(m_owner.get(), [this] { deliverCloudErrors(); }, Qt::QueuedConnection);
}

void DataStore::deliverCloudErrors() const
{
    for (const FileError &error : m_cloudErrors->take()) {
        if (m_cloudErrorHandler)
            m_cloudErrorHandler(error);
        else
            logCloudError(error);
    }
}

void DataStore::setCloudErrorHandler(CloudErrorHandler handler)
{
    m_cloudErrorHandler = std::move(handler);
}

void DataStore::waitForCloudCopies() const
{
    m_cloudCopier->waitUntilIdle();
    deliverCloudErrors();
}

void DataStore::writeFile(const QString &path, const QByteArray &bytes)
{
    DurableFile::replaceAtomically(path, bytes);
}

void DataStore::saveTable(const Table &table, const QString &fileName, Cloud cloud) const
{
    Changeset changes;
    changes.addTable(fileName, table, cloud);
    saveWithCloudCopyNow(changes);
}

void DataStore::saveLines(const QStringList &lines, const QString &fileName, Cloud cloud) const
{
    Changeset changes;
    changes.addLines(fileName, lines, cloud);
    saveWithCloudCopyNow(changes);
}

/// The one-file saves keep their cloud copy in step with them: written before they return,
/// after the copies queued earlier, and a failure is thrown to the caller.
void DataStore::saveWithCloudCopyNow(const Changeset &changes) const
{
    commitLocally(changes);
    const Changeset::File &file = changes.files().first();
    if (file.cloud == Cloud::Copy && m_cloudFlag) {
        waitForCloudCopies();
        DurableFile::replaceAtomically(cloudPath(file.name), file.bytes);
    }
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

void DataStore::createDataFolder() const
{
    if (!QDir().mkpath(m_dataDir))
        throw FileError(m_dataDir, u"Ο φάκελος δεν μπορεί να δημιουργηθεί."_s);
}
