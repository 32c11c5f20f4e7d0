#pragma once

#include <QString>
#include <QTextStream>

struct AppConfig;

/// The backups from the command line, for support: the same list and the same checked restore
/// as the window offers, without starting the program.
namespace BackupCommands {

/// Every archive of the backups folders, newest first, one a line. Returns the exit status.
int list(const AppConfig &config, QTextStream &out);

/// Puts the archive at @p path back in the data folder after the same checks as the window
/// (and a backup of the data as they are). The caller makes sure the program does not run on
/// that data folder meanwhile. Returns the exit status: 0 done, 1 refused or failed.
int restore(const AppConfig &config, const QString &path, QTextStream &out, QTextStream &err);

} // namespace BackupCommands
