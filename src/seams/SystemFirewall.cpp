#include "seams/SystemFirewall.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "seams/win/WindowsFirewall.h"

#include <QDir>
#endif

using namespace Qt::Literals::StringLiterals;

FirewallResult SystemFirewall::allowProgram(const QString &programPath, const QString &name)
{
#ifdef Q_OS_WIN
    // The firewall matches the path as Windows writes it, with backslashes.
    const WindowsFirewallResult windows = allowThroughWindowsFirewall(
        QDir::toNativeSeparators(programPath).toStdWString(), name.toStdWString());
    if (windows.succeeded())
        return {};
    FirewallResult result;
    result.outcome = FirewallResult::Outcome::Failed;
    result.systemText = QString::fromStdWString(windows.systemText);
    result.code = static_cast<quint32>(windows.code);
    result.detail = u"%1: 0x%2"_s.arg(QString::fromStdString(windows.failedStep))
                        .arg(static_cast<quint32>(windows.code), 8, 16, QChar(u'0'));
    return result;
#else
    Q_UNUSED(programPath)
    Q_UNUSED(name)
    FirewallResult result;
    result.outcome = FirewallResult::Outcome::NotNeeded;
    return result;
#endif
}
