#include "store/CloudCopier.h"

#include "store/DurableFile.h"
#include "store/FileError.h"

#include <QFileInfo>

CloudCopier::CloudCopier(FailureCallback onFailure)
    : m_onFailure(std::move(onFailure))
{
}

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
        m_jobs.push_back({ source, target, bytes });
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
        try {
            const QString target = QFileInfo(job.target).canonicalFilePath();
            if (target.isEmpty() || target != QFileInfo(job.source).canonicalFilePath())
                DurableFile::replaceAtomically(job.target, job.bytes);
        } catch (const FileError &error) {
            m_onFailure(error);
        }
        lock.lock();
        m_busy = false;
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}
