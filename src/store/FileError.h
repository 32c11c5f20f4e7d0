#pragma once

#include <QString>

#include <stdexcept>

/// A data file that could not be written or read. Thrown by the data store and turned into
/// the error box at the handler boundary; the action that hit it stops there.
///
/// A save the store refuses by rule before writing anything (refusal()) stops the action the
/// same way, but nothing is wrong with the file: the operator is told the rule alone.
class FileError : public std::runtime_error
{
public:
    /// @p reason is Greek, for the operator; @p detail is the system's or the reader's own
    /// text, for the log.
    FileError(const QString &path, const QString &reason, const QString &detail = {})
        : std::runtime_error(reason.toStdString())
        , m_path(path)
        , m_reason(reason)
        , m_detail(detail)
    { }

    /// A save of @p path refused by a rule of the program, which @p rule states in Greek.
    static FileError refusal(const QString &path, const QString &rule)
    {
        FileError error(path, rule);
        error.m_refusal = true;
        return error;
    }

    QString path() const { return m_path; }
    QString reason() const { return m_reason; }
    QString detail() const { return m_detail; }
    /// A rule refused the save; the file itself is as it was.
    bool isRefusal() const { return m_refusal; }
    /// The text for the error box: Greek only, with the file and the reason; a refusal's rule
    /// alone.
    QString message() const;
    /// The line for the log: file, reason and technical detail.
    QString logText() const;

private:
    QString m_path;
    QString m_reason;
    QString m_detail;
    bool m_refusal = false;
};
