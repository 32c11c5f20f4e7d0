#pragma once

// The Linux programs the tests start beside the program under test (python3 for the loopback
// servers, openssl, tar, pdftotext, sha256sum) and the paths handed to them. A Windows build
// runs its tests under Wine, which starts a Linux program given by its path on drive Z: (the
// root of the Linux side), while the test's own folders have Windows names there.
//
// Wine hands the Windows side no handle of a Linux process it started: nothing to wait on, no
// exit code, and a pipe given as its standard input or output reaches it as /dev/null. So under
// Wine a Linux program runs inside a small shell script that reads its input from a file, writes
// its output, its errors and at last its exit code to files beside it, which the test reads.

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

/// The Linux program @p name to start with QProcess: its name on Linux (found on PATH), its
/// path through drive Z: under Wine, where PATH lists Windows folders only; @p name as it is
/// when it is found nowhere, so that QProcess reports it missing.
QString hostProgram(const QString &name);

/// @p path as a Linux program started by hostProgram() reads it: the path itself on Linux, the
/// Linux path of the same file under Wine (the file need not exist yet).
QString hostPath(const QString &path);

/// Whether this is a Windows build running under Wine.
bool runsUnderWine();

/// How one run of a Linux program went.
struct HostRun
{
    bool finished = false; // it started and ended by itself (not killed, not timed out)
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;

    /// Ended by itself with exit code 0.
    bool succeeded() const { return finished && exitCode == 0; }
};

/// Runs the Linux program @p program (a name looked up on PATH, or a Linux path) with
/// @p arguments in @p workingFolder (the test's own path; empty: the test's current folder),
/// @p input on its standard input and @p environment added to the test's own, and waits up to
/// @p timeoutMs for it; one that outlives that is killed. Paths among @p arguments are given
/// through hostPath().
HostRun hostRun(const QString &program, const QStringList &arguments, const QString &workingFolder = {},
                const QByteArray &input = {}, const QMap<QString, QString> &environment = {},
                int timeoutMs = 60'000);

/// A Linux program running beside the test, such as a loopback server, its errors shown in the
/// test's output, until stop() or the end of the object (or of the test under Wine).
class HostProcess
{
public:
    HostProcess();
    ~HostProcess();
    HostProcess(const HostProcess &) = delete;
    HostProcess &operator=(const HostProcess &) = delete;

    /// Starts @p program as hostRun() does; whether it could be started.
    bool start(const QString &program, const QStringList &arguments);
    bool isRunning() const;
    /// Ends it and returns once it is gone.
    void stop();

private:
#ifdef Q_OS_WIN
    std::unique_ptr<QTemporaryDir> m_state;
#else
    QProcess m_process;
#endif
};
