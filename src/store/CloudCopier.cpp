#include "store/CloudCopier.h"

#include "store/DurableFile.h"
#include "store/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>
#include <limits>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

/// The key of a file in the copier's memory, whatever way its folder was spelled.
QString keyOf(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

/// The same existing folder or file under two spellings.
bool isSameExisting(const QString &a, const QString &b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace

CloudCopier::CloudCopier(FailureCallback onFailure)
    : m_onFailure(std::move(onFailure))
{ }

CloudCopier::~CloudCopier()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_jobAdded.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void CloudCopier::copy(const QString &source, const QString &target, const QByteArray &bytes)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back({ Job::Kind::Copy, source, target, bytes });
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_jobAdded.notify_one();
}

void CloudCopier::writeManifest(const QString &folder, const QString &dataFolder)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back({ Job::Kind::Manifest, dataFolder, folder, {} });
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_jobAdded.notify_one();
}

void CloudCopier::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void CloudCopier::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_jobAdded.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
        if (m_jobs.empty())
            return; // stopping, and nothing is left to copy
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();
        runJob(job);
        lock.lock();
        m_busy = false;
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}

/// On the copier's thread.
void CloudCopier::runJob(const Job &job)
{
    try {
        if (job.kind == Job::Kind::Manifest) {
            const bool actionFailed = std::exchange(m_copyFailed, false);
            if (isSameExisting(job.target, job.source))
                return;
            try {
                writeManifestNow(job.target);
            } catch (const FileError &error) {
                if (!actionFailed)
                    throw;
                // The action's own failure has been reported; one error box for it is enough.
                qWarning("Cloud manifest not written: %ls", qUtf16Printable(error.logText()));
            }
        } else {
            copyFile(job);
        }
    } catch (const FileError &error) {
        m_onFailure(error);
    }
}

void CloudCopier::copyFile(const Job &job)
{
    const QString target = QFileInfo(job.target).canonicalFilePath();
    if (!target.isEmpty() && target == QFileInfo(job.source).canonicalFilePath())
        return;
    try {
        DurableFile::replaceAtomically(job.target, job.bytes);
    } catch (const FileError &) {
        m_copyFailed = true;
        throw;
    }
    remember(job.target, job.bytes);
}

/// The copier wrote @p bytes to @p path: the manifest takes them from here, not from the disk.
void CloudCopier::remember(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    m_known.insert(keyOf(path),
                   { info.size(), info.fileTime(QFileDevice::FileModificationTime),
                     CloudManifest::fileOf(QString(), bytes).sha256 });
}

void CloudCopier::writeManifestNow(const QString &folder)
{
    const QString path = QDir(folder).filePath(CloudManifest::FileName);
    const QDir dir(folder);
    if (!dir.exists() || !QFileInfo(folder).isReadable())
        throw FileError(path, u"Ο φάκελος δεν υπάρχει ή δεν μπορεί να διαβαστεί."_s);
    CloudManifest::Manifest manifest;
    manifest.generation = lastGeneration(folder);
    manifest.generation
        = manifest.generation < std::numeric_limits<qint64>::max() ? manifest.generation + 1 : 1;

    QHash<QString, KnownFile> stillThere;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (!CloudManifest::isListedName(entry.fileName()))
            continue;
        const CloudManifest::File file = listed(entry);
        if (file.name.isEmpty())
            continue; // gone since the folder was listed
        const QString key = keyOf(entry.filePath());
        if (m_known.contains(key))
            stillThere.insert(key, m_known.value(key));
        manifest.files.append(file);
    }
    // Only the files still there are kept in memory.
    m_known = stillThere;
    std::sort(manifest.files.begin(), manifest.files.end(),
              [](const CloudManifest::File &a, const CloudManifest::File &b) { return a.name < b.name; });
    if (manifest.files.size() > CloudManifest::MaxFiles)
        throw FileError(path,
                        u"Ο φάκελος έχει πάρα πολλά αρχεία (πάνω από %1)."_s.arg(CloudManifest::MaxFiles));

    DurableFile::replaceAtomically(path, CloudManifest::toBytes(manifest));
    m_generation = manifest.generation;
}

/// The entry of a file of the folder: from memory while its size and time are those the copier
/// knows, otherwise read and hashed once. No name when the file has gone.
CloudManifest::File CloudCopier::listed(const QFileInfo &entry)
{
    const QString key = keyOf(entry.filePath());
    const QDateTime modified = entry.fileTime(QFileDevice::FileModificationTime);
    const auto known = m_known.constFind(key);
    if (known != m_known.cend() && known->size == entry.size() && known->modified == modified)
        return { entry.fileName(), known->size, known->sha256 };

    QFile file(entry.filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists())
            return {};
        throw FileError(entry.filePath(), u"Το αρχείο δεν ανοίγει για ανάγνωση."_s, file.errorString());
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(entry.filePath(), u"Το αρχείο δεν διαβάζεται."_s, file.errorString());
    file.close();
    const CloudManifest::File read = CloudManifest::fileOf(entry.fileName(), bytes);
    // Kept only when the file did not change while it was read; else it is read again next time.
    QFileInfo after(entry.filePath());
    after.setCaching(false);
    if (after.size() == read.size && after.fileTime(QFileDevice::FileModificationTime) == modified)
        m_known.insert(key, { read.size, modified, read.sha256 });
    else
        m_known.remove(key);
    return read;
}

/// The generation of the manifest in @p folder, read the first time a manifest is written there;
/// 0 when there is none or it cannot be read.
qint64 CloudCopier::lastGeneration(const QString &folder)
{
    const QString key = keyOf(folder);
    if (m_generationFolder == key)
        return m_generation;
    m_generationFolder = key;
    m_generation = 0;
    QFile file(QDir(folder).filePath(CloudManifest::FileName));
    if (file.open(QIODevice::ReadOnly)) {
        if (const std::optional<CloudManifest::Manifest> manifest = CloudManifest::fromBytes(file.readAll()))
            m_generation = manifest->generation;
    }
    return m_generation;
}
