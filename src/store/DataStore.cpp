#include "store/DataStore.h"

#include "store/Changeset.h"
#include "store/CloudCopier.h"
#include "store/CommitJournal.h"
#include "store/DurableFile.h"
#include "store/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QtDebug>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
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
    if (m_refusal)
        return m_reason;
    QString text = u"Το αρχείο «%1» δεν μπορεί να γραφτεί ή να διαβαστεί.\n%2"_s.arg(
        QDir::toNativeSeparators(m_path), m_reason);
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

DataStore::DataStore(const QString &dataDir, const QString &exchangeDir)
    : m_dataDir(dataDir)
    , m_exchangeDir(exchangeDir)
    , m_cloudErrors(std::make_unique<CloudErrors>())
    , m_owner(std::make_unique<QObject>())
    , m_cloudCopier(std::make_unique<CloudCopier>([this](const FileError &error) { cloudCopyFailed(error); }))
{ }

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

void DataStore::refuseSavesExcept(const QStringList &writable, const QString &reason)
{
    m_writableOnly = writable;
    m_refusal = reason;
}

QString DataStore::refusalOf(const QString &fileName) const
{
    return m_writableOnly && !m_writableOnly->contains(fileName) ? m_refusal : QString();
}

QString DataStore::pathIn(Folder folder, const QString &fileName) const
{
    if (folder == Folder::Data)
        return dataPath(fileName);
    if (m_exchangeDir.isEmpty())
        throw FileError(fileName, u"Ο φάκελος ανταλλαγής με το ταμείο δεν έχει οριστεί."_s);
    return joinPath(m_exchangeDir, fileName);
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

void DataStore::useCloud(bool flag, const QString &folder)
{
    setCloud(flag, folder);
    if (m_cloudFlag && !QFileInfo::exists(cloudPath(QString())))
        QDir().mkpath(cloudPath(QString()));
}

QString DataStore::dataFolder() const
{
    return QFileInfo(dataPath(CommitJournal::FileName)).absolutePath();
}

QString DataStore::exchangeFolder() const
{
    return QFileInfo(pathIn(Folder::Exchange, CommitJournal::FileName)).absolutePath();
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
    return std::none_of(fileName.cbegin(), fileName.cend(),
                        [](QChar c) { return c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20; });
}

QList<FileError> DataStore::commit(const Changeset &changes) const
{
    QList<FileError> exchangeErrors = commitLocally(changes);
    queueCloudCopies(changes);
    return exchangeErrors;
}

QList<FileError> DataStore::commitLocally(const Changeset &changes) const
{
    QList<FileError> exchangeErrors;
    if (changes.isEmpty())
        return exchangeErrors;
    if (m_writableOnly) {
        for (const Changeset::File &file : changes.files()) {
            if (file.folder != Folder::Data || !m_writableOnly->contains(file.name))
                throw FileError::refusal(file.name, m_refusal);
        }
    }
    // An action that failed after it counted as saved is finished first, so that its journal
    // can never be completed over the files of this one.
    if (QFileInfo::exists(journalPath())) {
        JournalOutcome outcome = completeJournal();
        if (!outcome.problems.isEmpty())
            throw FileError(journalPath(), Recovery::setAsideMessage(), outcome.problems.join(u"; "_s));
        exchangeErrors += std::move(outcome.exchangeErrors);
    }

    const QString folder = dataFolder();
    const QString journal = journalPath();
    const QString token = DurableFile::newToken();

    // The journal's hashes are taken on another thread while the temporaries are written and
    // synced. Joined before the journal is written, or by the future's end when a write throws.
    const QList<Changeset::File> &files = changes.files();
    std::future<QList<QByteArray>> hashes;
    if (files.size() > 1) {
        hashes = std::async(std::launch::async, [&files] {
            QList<QByteArray> out;
            out.reserve(files.size());
            for (const Changeset::File &file : files)
                out.append(CommitJournal::sha256(file.bytes));
            return out;
        });
    }

    struct Pending
    {
        const Changeset::File *file;
        QString target;
        std::unique_ptr<DurableFile::Temporary> temporary;
    };
    // Data files first, so that the till's files are put in place last and their failure
    // leaves the agency's own files saved.
    std::vector<Pending> pending;
    for (const Changeset::File &file : changes.files()) {
        if (file.folder == Folder::Data)
            pending.push_back({ &file, dataPath(file.name), nullptr });
    }
    const auto dataFiles = qsizetype(pending.size());
    for (const Changeset::File &file : changes.files()) {
        if (file.folder == Folder::Exchange)
            pending.push_back({ &file, pathIn(Folder::Exchange, file.name), nullptr });
    }

    // Until the journal is in place nothing has replaced anything: on a failure the
    // temporaries remove themselves and the old files stand. A till's file that cannot be
    // written is left out of the save and reported.
    for (Pending &item : pending) {
        if (item.file->folder == Folder::Data) {
            item.temporary = std::make_unique<DurableFile::Temporary>(item.target, token);
            item.temporary->write(item.file->bytes);
            continue;
        }
        try {
            item.temporary = std::make_unique<DurableFile::Temporary>(item.target, token);
            item.temporary->write(item.file->bytes);
        } catch (const FileError &error) {
            item.temporary.reset();
            exchangeErrors.append(error);
        }
    }
    std::erase_if(pending, [](const Pending &item) { return !item.temporary; });
    if (pending.empty())
        return exchangeErrors;

    // The journal's temporary is written with the others when its hashes are ready by then, and
    // all are synced together: the file system then puts them on the disk in one go instead of
    // one after another. Large files are still being hashed: the journal then comes after.
    QList<QByteArray> hashed;
    const auto writeJournal = [&] {
        if (hashed.isEmpty())
            hashed = hashes.get();
        CommitJournal::Entry entry { token, {} };
        for (const Pending &item : pending) {
            const QByteArray &sha256 = hashed.at(item.file - files.constData());
            entry.files.append({ item.file->folder, item.file->name, item.file->bytes.size(), sha256 });
        }
        auto temporary = std::make_unique<DurableFile::Temporary>(journal, token);
        temporary->write(CommitJournal::toBytes(entry));
        return temporary;
    };
    std::unique_ptr<DurableFile::Temporary> journalTemporary;
    if (pending.size() > 1 && hashes.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        journalTemporary = writeJournal();

    QList<DurableFile::Temporary *> toSync;
    for (const Pending &item : pending)
        toSync.append(item.temporary.get());
    if (journalTemporary)
        toSync.append(journalTemporary.get());
    const QList<std::optional<FileError>> syncFailures = DurableFile::Temporary::syncTogether(toSync);
    // A data file or the journal that is not on the disk fails the save; the old files stand.
    for (qsizetype i = 0; i < syncFailures.size(); ++i) {
        if (syncFailures.at(i) && (i >= qsizetype(pending.size()) || i < dataFiles))
            throw *syncFailures.at(i);
    }
    bool tillFileDropped = false;
    for (qsizetype i = dataFiles; i < qsizetype(pending.size()); ++i) {
        if (syncFailures.at(i)) {
            pending.at(i).temporary.reset();
            exchangeErrors.append(*syncFailures.at(i));
            tillFileDropped = true;
        }
    }
    std::erase_if(pending, [](const Pending &item) { return !item.temporary; });
    if (pending.empty())
        return exchangeErrors;
    const bool exchange = qsizetype(pending.size()) > dataFiles;

    if (pending.size() == 1) {
        // One rename is atomic by itself; no journal needed. The folder is not synced: a power
        // cut may then bring back the file as it was before this action, never a torn one, and
        // the next action of several files syncs the folder before it replaces anything. A
        // folder sync would double the cost of every scan.
        journalTemporary.reset();
        DurableFile::replace(pending.front().temporary->path(), pending.front().target);
        pending.front().temporary->keep();
        return exchangeErrors;
    }
    if (!journalTemporary || tillFileDropped) {
        // The journal lists only the files that are there to complete it with.
        journalTemporary.reset();
        journalTemporary = writeJournal();
        journalTemporary->sync();
    }

    // The temporaries' names reach the disk before the journal's can: a file system that keeps
    // no order between names could otherwise keep the journal and lose a temporary, and a
    // start would find a save it cannot complete.
    DurableFile::syncFolder(folder);
    if (exchange)
        DurableFile::syncFolder(exchangeFolder());
    DurableFile::replace(journalTemporary->path(), journal);
    journalTemporary->keep();
    for (const Pending &item : pending)
        item.temporary->keep(); // the journal's now

    // From here on the action counts as saved: whatever fails is completed from the journal.
    try {
        DurableFile::syncFolder(folder); // the journal is on the disk before any file is replaced
        for (qsizetype i = 0; i < dataFiles; ++i)
            DurableFile::replace(pending.at(i).temporary->path(), pending.at(i).target);
        DurableFile::syncFolder(folder);
    } catch (const FileError &error) {
        throw FileError(
            error.path(),
            u"%1\nΗ αποθήκευση θα ολοκληρωθεί μόλις ο φάκελος δεδομένων μπορεί να γραφτεί ξανά."_s.arg(
                error.reason()),
            error.detail());
    }
    if (exchange) {
        for (qsizetype i = dataFiles; i < qsizetype(pending.size()); ++i)
            putTillFileInPlace(pending.at(i).temporary->path(), pending.at(i).target, exchangeErrors);
        syncTillFolder(exchangeErrors);
    }
    // Not synced: should the journal come back after a power cut, its temporaries are gone, and
    // those of the next action carry another token.
    DurableFile::remove(journal);
    return exchangeErrors;
}

/// A till's file that cannot take its place is not retried: the till reads an older total
/// until the next save, and the operator is told.
void DataStore::putTillFileInPlace(const QString &temporary, const QString &target,
                                   QList<FileError> &errors) const
{
    try {
        DurableFile::replace(temporary, target);
    } catch (const FileError &error) {
        errors.append(error);
        DurableFile::remove(temporary);
    }
}

void DataStore::syncTillFolder(QList<FileError> &errors) const
{
    try {
        DurableFile::syncFolder(exchangeFolder());
    } catch (const FileError &error) {
        errors.append(error);
    }
}

namespace {

/// What a file of an interrupted save holds: the temporary waiting to be renamed, or the
/// target already renamed, each checked against the journal.
enum class JournalFileState { Waiting, InPlace, Unknown, FolderGone };

bool holdsRecorded(const QString &path, const CommitJournal::File &recorded)
{
    QFile file(path);
    if (file.size() != recorded.size || !file.open(QIODevice::ReadOnly))
        return false;
    return CommitJournal::sha256(file.readAll()) == recorded.sha256;
}

} // namespace

QString DataStore::Recovery::setAsideMessage()
{
    return u"Η τελευταία αποθήκευση διακόπηκε και δεν μπορεί να ολοκληρωθεί με ασφάλεια, γιατί τα αρχεία της "
           u"δεν βρέθηκαν όπως γράφτηκαν. Τα αρχεία δεδομένων έμειναν όπως ήταν. Ελέγξτε την τελευταία "
           u"ενέργεια "
           u"(μέτρηση, παραλαβή ή κλείσιμο βάρδιας) πριν συνεχίσετε· οι λεπτομέρειες γράφτηκαν στο αρχείο "
           u"καταγραφής velkaro.log."_s;
}

DataStore::JournalOutcome DataStore::completeJournal() const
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

    struct Item
    {
        QString target;
        QString temporary;
        JournalFileState state;
    };
    QList<Item> items;
    bool anyWaiting = false;
    bool exchange = false;
    for (const CommitJournal::File &recorded : entry->files) {
        if (recorded.folder == Folder::Exchange
            && (m_exchangeDir.isEmpty() || !QFileInfo(m_exchangeDir).isDir())) {
            // The till's folder has gone since: its files have nowhere to go, as with any save.
            items.append({ recorded.name, QString(), JournalFileState::FolderGone });
            continue;
        }
        exchange = exchange || recorded.folder == Folder::Exchange;
        const QString target = pathIn(recorded.folder, recorded.name);
        const QString temporary = DurableFile::temporaryPath(target, entry->token);
        const bool waiting = QFileInfo::exists(temporary);
        anyWaiting = anyWaiting || waiting;
        items.append({ target, temporary, waiting ? JournalFileState::Waiting : JournalFileState::Unknown });
    }

    JournalOutcome outcome;
    // With no temporary left every file was renamed before the interruption: the journal came
    // back after a power cut, and later one-file saves may have replaced its files since.
    if (anyWaiting) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            Item &item = items[i];
            const CommitJournal::File &recorded = entry->files.at(i);
            if (item.state == JournalFileState::FolderGone || !recorded.isRecorded())
                continue; // a journal of the first form: a temporary that is gone was renamed
            if (item.state == JournalFileState::Waiting) {
                if (!holdsRecorded(item.temporary, recorded))
                    outcome.problems.append(QDir::toNativeSeparators(item.temporary)
                                            + u": the temporary is not the content the journal recorded"_s);
            } else if (holdsRecorded(item.target, recorded)) {
                item.state = JournalFileState::InPlace;
            } else {
                outcome.problems.append(QDir::toNativeSeparators(item.target)
                                        + u": neither its temporary nor the content the journal recorded"_s);
            }
        }
    }
    if (!outcome.problems.isEmpty()) {
        // Changing nothing keeps whatever can still be put right by hand.
        const QString aside = journal + u'.' + entry->token + CommitJournal::AsideSuffix;
        DurableFile::replace(journal, aside);
        DurableFile::syncFolder(dataFolder());
        qWarning("Interrupted save set aside as %ls: %ls", qUtf16Printable(aside),
                 qUtf16Printable(outcome.problems.join(u"; "_s)));
        return outcome;
    }

    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item &item = items.at(i);
        if (item.state == JournalFileState::Waiting && entry->files.at(i).folder == Folder::Data) {
            DurableFile::replace(item.temporary, item.target);
            outcome.completed.append(entry->files.at(i).name);
        }
    }
    DurableFile::syncFolder(dataFolder());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item &item = items.at(i);
        if (item.state == JournalFileState::Waiting && entry->files.at(i).folder == Folder::Exchange) {
            const qsizetype errors = outcome.exchangeErrors.size();
            putTillFileInPlace(item.temporary, item.target, outcome.exchangeErrors);
            if (outcome.exchangeErrors.size() == errors)
                outcome.completed.append(QDir::toNativeSeparators(item.target));
        }
    }
    if (exchange)
        syncTillFolder(outcome.exchangeErrors);
    if (!DurableFile::remove(journal))
        qWarning("Cannot remove the completed journal %ls", qUtf16Printable(journal));
    return outcome;
}

DataStore::Recovery DataStore::recover() const
{
    Recovery recovery;
    if (QFileInfo::exists(journalPath())) {
        recovery.journalFound = true;
        JournalOutcome outcome = completeJournal();
        recovery.completed = std::move(outcome.completed);
        recovery.setAside = !outcome.problems.isEmpty();
        recovery.setAsideProblems = std::move(outcome.problems);
        recovery.exchangeErrors = std::move(outcome.exchangeErrors);
    }
    // Whatever temporary is left belongs to an action that never counted as saved, but for
    // those of a journal set aside.
    discardTemporaries(dataFolder(), false, recovery);
    if (!m_exchangeDir.isEmpty() && QFileInfo(m_exchangeDir).isDir())
        discardTemporaries(exchangeFolder(), true, recovery);
    return recovery;
}

void DataStore::discardTemporaries(const QString &folderPath, bool exchange, Recovery &recovery) const
{
    QStringList keptTokens;
    const QDir data(dataFolder());
    for (const QString &aside :
         data.entryList({ CommitJournal::FileName + u".*"_s + CommitJournal::AsideSuffix },
                        QDir::Files | QDir::Hidden | QDir::System))
        keptTokens.append(aside.section(u'.', -2, -2));

    const QDir folder(folderPath);
    const QStringList leftovers = folder.entryList({ u"*"_s + DurableFile::TemporarySuffix },
                                                   QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : leftovers) {
        const std::optional<DurableFile::TemporaryName> temporary = DurableFile::temporaryName(name);
        // The exchange folder is the till's: only names that this store's temporaries have there.
        if (exchange && !temporary)
            continue;
        if (temporary && keptTokens.contains(temporary->token))
            continue;
        const QString path = folder.filePath(name);
        if (DurableFile::remove(path))
            recovery.discarded.append(exchange ? QDir::toNativeSeparators(path) : name);
        else
            qWarning("Cannot remove the unfinished temporary file %ls", qUtf16Printable(path));
    }
}

void DataStore::queueCloudCopies(const Changeset &changes) const
{
    if (!m_cloudFlag)
        return;
    bool copied = false;
    for (const Changeset::File &file : changes.files()) {
        if (file.cloud == Cloud::Copy) {
            m_cloudCopier->copy(dataPath(file.name), cloudPath(file.name), file.bytes);
            copied = true;
        }
    }
    // An action that copies nothing leaves the folder, and so its manifest, as it was.
    if (copied)
        m_cloudCopier->writeManifest(cloudPath(QString()), dataFolder());
}

/// On the copier's thread.
void DataStore::cloudCopyFailed(const FileError &error) const
{
    {
        std::lock_guard lock(m_cloudErrors->mutex);
        m_cloudErrors->pending.push_back(error);
    }
    QMetaObject::invokeMethod(
        m_owner.get(), [this] { deliverCloudErrors(); }, Qt::QueuedConnection);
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
