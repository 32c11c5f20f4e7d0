#include "HostTools.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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
