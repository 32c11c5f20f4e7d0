#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTest>

/// An exported file as Python reads it: the csv module for "csv", openpyxl for "xlsx" (see
/// support/read_export.py for what the object holds). Empty, with a warning, when it cannot.
inline QJsonObject readExport(const QString &kind, const QString &path)
{
    QProcess reader;
    reader.start(QStringLiteral(VELKARO_TEST_PYTHON), { QStringLiteral(VELKARO_READ_EXPORT), kind, path });
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit
        || reader.exitCode() != 0) {
        qWarning().noquote() << "read_export.py failed:" << QString::fromUtf8(reader.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}
