#include "HostTools.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::Literals::StringLiterals;

QString hostProgram(const QString &name)
{
#ifdef Q_OS_WIN
    for (const QString &folder : { u"/usr/bin/"_s, u"/bin/"_s, u"/usr/sbin/"_s }) {
        const QString path = u"Z:"_s + folder + name;
        if (QFileInfo(path).isFile())
            return path;
    }
    return name;
#else
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? name : found;
#endif
}

QString hostPath(const QString &path)
{
#ifdef Q_OS_WIN
    // Wine's kernel32 exports the conversion; real Windows has no Linux side to hand paths to.
    using ToUnix = char *(CDECL *)(LPCWSTR);
    static const auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    if (!toUnix)
        return path;
    const QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    char *unixPath = toUnix(reinterpret_cast<LPCWSTR>(native.utf16()));
    if (!unixPath)
        return path;
    const QString result = QString::fromUtf8(unixPath);
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
#else
    return path;
#endif
}

bool runsUnderWine()
{
#ifdef Q_OS_WIN
    return GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name") != nullptr;
#else
    return false;
#endif
}

#ifdef Q_OS_WIN

namespace {

QString shellQuoted(const QString &word)
{
    QString quoted = word;
    quoted.replace(u'\'', u"'\\''"_s);
    return u'\'' + quoted + u'\'';
}

/// The program as the shell finds it: a Linux path as it is, one through drive Z: without the
/// drive, a bare name on PATH.
QString shellProgram(const QString &program)
{
    QString path = QDir::fromNativeSeparators(program);
    if (path.startsWith(u"Z:/"_s, Qt::CaseInsensitive))
        path = path.mid(2);
    return shellQuoted(path);
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// Starts the Linux shell on the script @p script (a Windows path). The shell gets the test's
/// own standard error; the script sets up the rest.
bool startShell(const QString &script)
{
    std::wstring commandLine = L"Z:\\bin\\sh \"" + hostPath(script).toStdWString() + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started)) {
        qWarning("cannot start the Linux shell: error %lu", GetLastError());
        return false;
    }
    // Wine gives no handles for a Linux process; on anything else there would be some to close.
    if (started.hThread)
        CloseHandle(started.hThread);
    if (started.hProcess)
        CloseHandle(started.hProcess);
    return true;
}

/// The script in @p state that runs the program in the background, notes its process id in
/// "pid", waits for it and writes its exit code (128 + the signal for one killed) to "rc".
/// @p redirections are the program's standard streams.
QByteArray runnerScript(const QString &state, const QString &program, const QStringList &arguments,
                        const QString &workingFolder, const QMap<QString, QString> &environment,
                        const QString &redirections)
{
    const QString dir = shellQuoted(hostPath(state));
    QString script = u"PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin\nexport PATH\n"_s;
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        script += u"export %1=%2\n"_s.arg(it.key(), shellQuoted(it.value()));
    QString command = shellProgram(program);
    for (const QString &argument : arguments)
        command += u' ' + shellQuoted(argument);
    const QString folder
        = shellQuoted(hostPath(workingFolder.isEmpty() ? QDir::currentPath() : workingFolder));
    script += u"(cd %1 && exec %2) %3 &\n"_s.arg(folder, command, redirections);
    script += u"echo $! > %1/pid\n"_s.arg(dir);
    // The shell's own word on a program killed by stop() is not the program's.
    script += u"exec 2> /dev/null\n"_s;
    script += u"wait $!\n"_s;
    script += u"echo $? > %1/rc.part && mv %1/rc.part %1/rc\n"_s.arg(dir);
    return script.toUtf8();
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool hasEnded(const QTemporaryDir &state)
{
    return QFileInfo::exists(state.filePath(u"rc"_s));
}

/// Kills the program of @p state, if it has started, with the shell's kill.
void killRunner(const QTemporaryDir &state)
{
    const QByteArray pid = contentOf(state.filePath(u"pid"_s)).trimmed();
    if (pid.isEmpty())
        return;
    const QString script = state.filePath(u"kill.sh"_s);
    if (writeBytes(script, "kill -KILL " + pid + " 2>/dev/null\n"))
        startShell(script);
}

/// Waits until the program of @p state has ended, at most until @p deadline.
bool waitForEnd(const QTemporaryDir &state, const QDeadlineTimer &deadline)
{
    while (!hasEnded(state)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

} // namespace

HostRun hostRun(const QString &program, const QStringList &arguments, const QString &workingFolder,
                const QByteArray &input, const QMap<QString, QString> &environment, int timeoutMs)
{
    HostRun run;
    QTemporaryDir state;
    const QString dir = shellQuoted(hostPath(state.path()));
    const QString script = state.filePath(u"run.sh"_s);
    if (!writeBytes(state.filePath(u"in"_s), input)
        || !writeBytes(script,
                       runnerScript(state.path(), program, arguments, workingFolder, environment,
                                    u"< %1/in > %1/out 2> %1/err"_s.arg(dir)))
        || !startShell(script)) {
        run.errors = "could not start " + program.toUtf8();
        return run;
    }
    if (!waitForEnd(state, QDeadlineTimer(timeoutMs))) {
        killRunner(state);
        waitForEnd(state, QDeadlineTimer(10'000));
        run.errors = contentOf(state.filePath(u"err"_s)) + "\ndid not finish in time";
        return run;
    }
    bool number = false;
    const int code = contentOf(state.filePath(u"rc"_s)).trimmed().toInt(&number);
    run.output = contentOf(state.filePath(u"out"_s));
    run.errors = contentOf(state.filePath(u"err"_s));
    // The shell gives 127 for a program it did not find and 128 + N for one killed by signal N.
    run.finished = number && code < 128 && code != 127;
    run.exitCode = run.finished ? code : -1;
    return run;
}

HostProcess::HostProcess() = default;

HostProcess::~HostProcess()
{
    stop();
}

bool HostProcess::start(const QString &program, const QStringList &arguments)
{
    stop();
    m_state = std::make_unique<QTemporaryDir>();
    const QString script = m_state->filePath(u"run.sh"_s);
    // Its standard error is the test's own: what a server says shows in the test's output.
    if (!writeBytes(
            script,
            runnerScript(m_state->path(), program, arguments, QString(), {}, u"< /dev/null > /dev/null"_s))
        || !startShell(script)) {
        m_state.reset();
        return false;
    }
    return true;
}

bool HostProcess::isRunning() const
{
    return m_state && !hasEnded(*m_state);
}

void HostProcess::stop()
{
    if (!m_state)
        return;
    // The shell notes the process id at once; until then there is nothing to kill.
    const QDeadlineTimer started(10'000);
    while (!QFileInfo::exists(m_state->filePath(u"pid"_s)) && !hasEnded(*m_state) && !started.hasExpired())
        QThread::msleep(2);
    if (!hasEnded(*m_state)) {
        killRunner(*m_state);
        if (!waitForEnd(*m_state, QDeadlineTimer(10'000)))
            qWarning("a Linux program the test started is still running");
    }
    m_state.reset();
}

#else

HostRun hostRun(const QString &program, const QStringList &arguments, const QString &workingFolder,
                const QByteArray &input, const QMap<QString, QString> &environment, int timeoutMs)
{
    QProcess process;
    if (!environment.isEmpty()) {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            variables.insert(it.key(), it.value());
        process.setProcessEnvironment(variables);
    }
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(hostProgram(program), arguments);
    HostRun run;
    if (!process.waitForStarted()) {
        run.errors = process.errorString().toUtf8();
        return run;
    }
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.errors = process.readAllStandardError() + "\ndid not finish in time";
        return run;
    }
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = run.finished ? process.exitCode() : -1;
    return run;
}

HostProcess::HostProcess()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

HostProcess::~HostProcess()
{
    stop();
}

bool HostProcess::start(const QString &program, const QStringList &arguments)
{
    stop();
    m_process.start(hostProgram(program), arguments);
    return m_process.waitForStarted();
}

bool HostProcess::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

void HostProcess::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

#endif
