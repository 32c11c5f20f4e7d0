#pragma once

#include <QString>
#include <QStringList>

/// The captions of every table's header row and the names of their data files.
namespace Tables {

QStringList openPacksHeader();      // skratsgrid, olagrid, skratsback, skratsbacknew, diathesimagrid, printgrid
QStringList closedPacksHeader();    // kleistagrid, 8 columns
QStringList historyHeader();        // istorikogrid, STORIGRID
QStringList receptionHeader();      // paralavigrid
QStringList catalogueHeader();      // DATAGRID, 4 columns
QStringList catalogueDesignedHeader(); // DATAGRID as designed, 3 columns
QStringList statisticsHeader();     // statistikagrid

inline const QString trexonFile = QStringLiteral("trexon.zel");
inline const QString trexonBackupFile = QStringLiteral("trexonbackup.zel");
inline const QString kleistaFile = QStringLiteral("kleista.zel");
inline const QString istorikoFile = QStringLiteral("istoriko.zel");
inline const QString paralaviFile = QStringLiteral("paralavi.zel");
inline const QString catalogueFile = QStringLiteral("skratscode.zel");
inline const QString settingsTableFile = QStringLiteral("gridoset.zel");
inline const QString olaFile = QStringLiteral("ola.zel");
inline const QString skratsbackFile = QStringLiteral("skratsback.zel");
inline const QString statisticsFile = QStringLiteral("polisismeras.zel");
inline const QString lastCountFile = QStringLiteral("settings.zel");
inline const QString sellingDirectionFile = QStringLiteral("setbox.zel");
inline const QString mailLogFile = QStringLiteral("mail.zel");
inline const QString registryFile = QStringLiteral("olaa.zel");

} // namespace Tables
