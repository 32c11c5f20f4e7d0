#pragma once

#include <QString>

#include <stdexcept>

/// A data file that could not be written or read. Thrown by the data store and turned into
/// the error box at the handler boundary; the action that hit it stops there.
class FileError : public std::runtime_error
{
public:
    FileError(const QString &path, const QString &reason)
        : std::runtime_error(reason.toStdString())
        , m_path(path)
        , m_reason(reason)
    {
    }

    QString path() const { return m_path; }
    QString reason() const { return m_reason; }
    /// The text for the error box (Greek, with the path and the system's reason).
    QString message() const;

private:
    QString m_path;
    QString m_reason;
};
