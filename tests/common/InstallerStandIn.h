#pragma once

// The installer and pkexec of the self-update tests: copies of a small program that writes the
// arguments it was started with, one a line, into the file beside itself named after it with
// ".args" added. Windows starts it as well as Linux.

#include <QFile>
#include <QString>

/// Where pkexec stands in @p folder.
inline QString elevatorIn(const QString &folder)
{
#ifdef Q_OS_WIN
    return folder + QStringLiteral("/pkexec.exe");
#else
    return folder + QStringLiteral("/pkexec");
#endif
}

/// Where the copy @p program writes the arguments it was started with.
inline QString recordOf(const QString &program)
{
    return program + QStringLiteral(".args");
}

/// A copy of the recorder at @p program; false when it cannot be made.
inline bool copyRecorder(const QString &program)
{
    if (QFile::copy(QStringLiteral(VELKARO_ARGUMENT_RECORDER), program))
        return true;
    qWarning("Cannot copy %s to %ls", VELKARO_ARGUMENT_RECORDER, qUtf16Printable(program));
    return false;
}
