#include "store/DurableFile.h"

#include "store/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <future>
#include <system_error>

#ifdef Q_OS_WIN
#include <windows.h>
#include <io.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace DurableFile {

namespace {

QString systemError()
{
    // Reads the calling thread's last system error, so it must run on the thread that failed and
    // before another system call replaces the value.
    return qt_error_string(-1);
}

QString syncFailedReason()
{
    return u"Η εγγραφή στον δίσκο απέτυχε. Τα αποθηκευμένα δεδομένα έμειναν όπως ήταν."_s;
}

// Returned by reference so that setStepObserver() can assign to it; the static inside is built on
// first use.
std::function<void(const Step &)> &stepObserver()
{
    static std::function<void(const Step &)> observer;
    return observer;
}

void observe(Step::Kind kind, const QString &path, const QString &to = QString())
{
    if (stepObserver())
        stepObserver()(Step { kind, path, to });
}

/// Whether the write that just failed found the disk (or the user's quota) full.
bool diskFull()
{
#ifdef Q_OS_WIN
    // Qt writes through WriteFile on Windows, which leaves the reason in GetLastError(), not errno.
    const DWORD error = GetLastError();
    return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
#else
    return errno == ENOSPC || errno == EDQUOT;
#endif
}

/// Syncs an open file's data (and the size that makes it readable) to the disk.
bool syncToDisk(QFile &file)
{
#ifdef Q_OS_WIN
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle);
#elif defined(Q_OS_LINUX)
    return ::fdatasync(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

} // namespace

QString newToken()
{
    return QString::number(QRandomGenerator::global()->generate64(), 16);
}

QString temporaryPath(const QString &path, const QString &token)
{
    return path + u'.' + token + TemporarySuffix;
}

std::optional<TemporaryName> temporaryName(const QString &fileName)
{
    // TARGET.TOKEN.new, the token as newToken() makes it: up to sixteen hexadecimal digits.
    if (!fileName.endsWith(TemporarySuffix))
        return std::nullopt;
    const QStringView rest = QStringView(fileName).chopped(TemporarySuffix.size());
    const qsizetype dot = rest.lastIndexOf(u'.');
    if (dot <= 0)
        return std::nullopt;
    const QStringView target = rest.first(dot);
    const QStringView token = rest.sliced(dot + 1);
    const auto hexDigit = [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); };
    if (token.isEmpty() || token.size() > 16 || !std::all_of(token.begin(), token.end(), hexDigit)
        || target.contains(u'/') || target.contains(u'\\'))
        return std::nullopt;
    return TemporaryName { target.toString(), token.toString() };
}

Temporary::Temporary(const QString &target, const QString &token)
    : m_target(target)
    , m_file(temporaryPath(target, token))
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw FileError(m_target, u"Το αρχείο δεν ανοίγει για εγγραφή."_s, m_file.errorString());
    observe(Step::Kind::Create, m_file.fileName());
}

Temporary::~Temporary()
{
    m_file.close();
    if (!m_keep)
        m_file.remove();
}

// Callers build the detail text before the call, so the close and remove here cannot change the
// error it reports. The destructor's later remove then finds nothing.
void Temporary::fail(const QString &reason, const QString &detail)
{
    m_file.close();
    m_file.remove();
    throw FileError(m_target, reason, detail);
}

void Temporary::write(const QByteArray &bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        // A short count (the disk filled up half-way) is followed by a write that says why.
        const qint64 count = m_file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0) {
            const bool full = diskFull();
            fail(
                full
                    ? u"Δεν υπάρχει ελεύθερος χώρος στον δίσκο. Τα αποθηκευμένα δεδομένα έμειναν όπως ήταν."_s
                    : u"Η εγγραφή απέτυχε. Τα αποθηκευμένα δεδομένα έμειναν όπως ήταν."_s,
                m_file.errorString());
        }
        written += count;
    }
#ifdef Q_OS_LINUX
    // Only a hint: the device starts on this file while the next ones are written.
    ::sync_file_range(m_file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

void Temporary::sync()
{
    if (!syncToDisk(m_file))
        fail(syncFailedReason(), systemError());
    // Closed before it is renamed, which some systems refuse for an open file.
    m_file.close();
    observe(Step::Kind::Sync, m_file.fileName());
}

QList<std::optional<FileError>> Temporary::syncTogether(const QList<Temporary *> &temporaries)
{
    // The first waits on this thread, the others each on their own.
    const auto syncOne = [](Temporary *temporary) -> std::optional<QString> {
        // Workers only sync and return the error text, read on their own thread; closing, removing
        // and telling the observer stay with the caller.
        if (syncToDisk(temporary->m_file))
            return std::nullopt;
        return systemError();
    };
    std::vector<std::future<std::optional<QString>>> others;
    for (qsizetype i = 1; i < temporaries.size(); ++i) {
        try {
            others.push_back(std::async(std::launch::async, syncOne, temporaries.at(i)));
        } catch (const std::system_error &) {
            // No thread to be had: this one waits in its turn.
            others.push_back(std::async(std::launch::deferred, syncOne, temporaries.at(i)));
        }
    }
    QList<std::optional<QString>> problems;
    // The first result goes in at index 0 and the others follow from 1, so problems.at(i) belongs
    // to temporaries.at(i).
    if (!temporaries.isEmpty())
        problems.append(syncOne(temporaries.first()));
    // A deferred sync runs inside get(). Every wait ends before the first failure is handled
    // below.
    for (auto &other : others)
        problems.append(other.get());

    QList<std::optional<FileError>> failures;
    for (qsizetype i = 0; i < temporaries.size(); ++i) {
        Temporary *temporary = temporaries.at(i);
        if (problems.at(i)) {
            // fail() removes the temporary and always throws; catching it here turns the error
            // into a list entry, so the remaining files are still closed and reported.
            try {
                temporary->fail(syncFailedReason(), *problems.at(i));
            } catch (const FileError &error) {
                failures.append(error);
            }
            continue;
        }
        temporary->m_file.close();
        observe(Step::Kind::Sync, temporary->m_file.fileName());
        failures.append(std::nullopt);
    }
    return failures;
}

void replace(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    const bool done = MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                                  reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    // The temporary lies in its target's folder, hence on the same file system, which rename()
    // needs to swap the names in one step.
    const bool done = ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
    if (!done)
        throw FileError(to, u"Το νέο αρχείο δεν μπορεί να πάρει τη θέση του παλιού."_s, systemError());
    observe(Step::Kind::Rename, from, to);
}

void syncFolder(const QString &folder)
{
#ifdef Q_OS_WIN
    // MOVEFILE_WRITE_THROUGH has already put the rename on the disk.
    Q_UNUSED(folder);
#else
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw FileError(folder, u"Ο φάκελος δεν ανοίγει."_s, systemError());
    const int result = ::fsync(fd);
    // Saved because close() may overwrite errno, and put back below for systemError() to read.
    const int error = errno;
    ::close(fd);
    // Some network and FUSE file systems cannot sync a folder; they keep their own order.
    if (result != 0 && error != EINVAL && error != ENOTSUP) {
        errno = error;
        throw FileError(folder, u"Ο φάκελος δεν μπορεί να ενημερωθεί στον δίσκο."_s, systemError());
    }
#endif
    observe(Step::Kind::SyncFolder, folder);
}

bool remove(const QString &path)
{
    QFile file(path);
    if (file.remove()) {
        observe(Step::Kind::Remove, path);
        return true;
    }
    // A file that was never there counts as removed, but no step is told for it.
    return !file.exists();
}

void setStepObserver(std::function<void(const Step &)> observer)
{
    stepObserver() = std::move(observer);
}

void replaceAtomically(const QString &path, const QByteArray &bytes)
{
    Temporary temporary(path, newToken());
    temporary.write(bytes);
    temporary.sync();
    // If this throws, the destructor still deletes the temporary, since keep() comes only
    // afterwards. If syncFolder() throws, the new file is already in place.
    replace(temporary.path(), path);
    temporary.keep();
    syncFolder(QFileInfo(path).absolutePath());
}

} // namespace DurableFile
