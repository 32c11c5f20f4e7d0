#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <utility>

/// The mail log: lines that the actions which record something append on the GUI thread and
/// that the report job takes and empties on a thread of its own. Whoever changes the lines and
/// saves their file does both under the one lock, so that the file always holds what the log
/// holds and no line is sent twice or lost between the two threads.
class MailLog
{
public:
    /// Runs @p work with the lines, the lock held; @p work may change them and save them.
    template<typename Work> auto withLines(Work work)
    {
        QMutexLocker locker(&m_mutex);
        return work(m_lines);
    }

    /// A copy of the lines as they are now.
    QStringList lines() const
    {
        QMutexLocker locker(&m_mutex);
        return m_lines;
    }

    void setLines(QStringList lines)
    {
        QMutexLocker locker(&m_mutex);
        m_lines = std::move(lines);
    }

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
};
