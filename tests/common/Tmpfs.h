#pragma once

// A small tmpfs for tests of a full or read-only disk. Mounting needs root (tests run as root
// here and in CI); elsewhere the tests that need it skip.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>

/// A tmpfs of @p size bytes mounted on a fresh folder for one test, unmounted at the end.
class Tmpfs
{
public:
    explicit Tmpfs(qint64 size)
        : m_options(QStringLiteral("size=%1,mode=0700").arg(size).toLatin1())
    {
        if (geteuid() != 0) {
            m_problem = QStringLiteral("mounting a tmpfs needs root");
            return;
        }
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    m_options.constData())
            != 0) {
            m_problem = QStringLiteral("cannot mount a tmpfs here: %1").arg(qt_error_string(errno));
            return;
        }
        m_mounted = true;
    }
    ~Tmpfs()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    Tmpfs(const Tmpfs &) = delete;
    Tmpfs &operator=(const Tmpfs &) = delete;

    bool isMounted() const { return m_mounted; }
    QString problem() const { return m_problem; }
    QString path() const { return m_dir.path() + QLatin1Char('/'); }

    bool remountReadOnly()
    {
        return ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr,
                       MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, m_options.constData())
            == 0;
    }

    /// Fills the file system with one file, then frees @p freePages pages of it again.
    bool fillLeaving(qint64 freePages)
    {
        const qint64 page = sysconf(_SC_PAGESIZE);
        QFile filler(path() + QStringLiteral("filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray chunk(page, 'f');
        while (filler.write(chunk) == chunk.size()) { }
        return filler.size() >= freePages * page && filler.resize(filler.size() - freePages * page);
    }
    bool removeFiller() { return QFile::remove(path() + QStringLiteral("filler")); }

private:
    QTemporaryDir m_dir;
    QByteArray m_options;
    bool m_mounted = false;
    QString m_problem;
};

