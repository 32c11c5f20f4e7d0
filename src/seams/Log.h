#pragma once

#include <QString>
#include <QtGlobal>

/// The program's log file, velkaro.log in the data folder: the technical detail behind the
/// Greek messages the operator sees, for whoever looks into a problem later. Each entry is
/// one line starting with the local time (further lines of the text are indented), in UTF-8
/// with CR LF like the program's other text files. When the file would grow past maxBytes it
/// starts afresh and the previous one is kept as velkaro.log.1.
///
/// Logging never stops the program: write() reports a failure by its result and never throws.
class Log
{
public:
    static constexpr qint64 DefaultMaxBytes = 1024 * 1024;

    /// The log of @p folder, which is not created: without the folder nothing is written.
    explicit Log(const QString &folder, qint64 maxBytes = DefaultMaxBytes);

    /// Appends @p text as one entry. False when it could not be written.
    bool write(const QString &text) const noexcept;

    QString filePath() const;
    /// The previous log, kept when a new one is started.
    QString previousFilePath() const;

    static QString fileName();

    /// From now on every message of Qt's logging goes to standard error, and warnings and worse
    /// also to the log of @p folder: how the running program keeps them.
    static void takeQtMessages(const QString &folder);

private:
    QString m_folder;
    qint64 m_maxBytes;
};
