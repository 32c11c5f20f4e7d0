#pragma once

#include "HostTools.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTest>

/// An exported file as Python reads it: the csv module for "csv", openpyxl for "xlsx" (see
/// support/read_export.py for what the object holds). Empty, with a warning, when it cannot.
inline QJsonObject readExport(const QString &kind, const QString &path)
{
    const HostRun run = hostRun(QStringLiteral(VELKARO_TEST_PYTHON),
                                { QStringLiteral(VELKARO_READ_EXPORT), kind, hostPath(path) });
    if (!run.succeeded()) {
        qWarning().noquote() << "read_export.py failed:" << QString::fromUtf8(run.errors);
        return {};
    }
    return QJsonDocument::fromJson(run.output).object();
}
