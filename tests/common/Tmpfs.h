#pragma once

// A small tmpfs for tests of a full or read-only disk. Mounting needs root (tests run as root
// here and in CI); elsewhere the tests that need it skip. Windows has no such file system that
// a test could mount: there every Tmpfs is unmounted and says why, so that the tests' other
// cases still build and run.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/mount.h>
#include <unistd.h>
#endif

/// A tmpfs of @p size bytes mounted on a fresh folder for one test, unmounted at the end.
class Tmpfs
{
public:
    explicit Tmpfs(qint64 size)
        : m_options(QStringLiteral("size=%1,mode=0700").arg(size).toLatin1())
    {
#ifdef Q_OS_LINUX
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
#else
        m_problem = QStringLiteral(
            "a full or read-only disk is made with a Linux tmpfs, which this system has not");
#endif
    }
    ~Tmpfs()
    {
#ifdef Q_OS_LINUX
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
#endif
    }
    Tmpfs(const Tmpfs &) = delete;
    Tmpfs &operator=(const Tmpfs &) = delete;

    bool isMounted() const
    {
        return m_mounted;
    }
    QString problem() const
    {
        return m_problem;
    }
    QString path() const
    {
        return m_dir.path() + QLatin1Char('/');
    }

    /// The size of the pages the file system is counted in.
    static qint64 pageSize()
    {
#ifdef Q_OS_LINUX
        return sysconf(_SC_PAGESIZE);
#else
        return 4096;
#endif
    }

    bool remountReadOnly()
    {
#ifdef Q_OS_LINUX
        return ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr,
                       MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, m_options.constData())
            == 0;
#else
        return false;
#endif
    }

    /// Fills the file system with one file, then frees @p freePages pages of it again.
    bool fillLeaving(qint64 freePages)
    {
        if (!m_mounted)
            return false;
        const qint64 page = pageSize();
        QFile filler(path() + QStringLiteral("filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray chunk(page, 'f');
        while (filler.write(chunk) == chunk.size()) { }
        return filler.size() >= freePages * page && filler.resize(filler.size() - freePages * page);
    }
    bool removeFiller()
    {
        return QFile::remove(path() + QStringLiteral("filler"));
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_options;
    bool m_mounted = false;
    QString m_problem;
};
