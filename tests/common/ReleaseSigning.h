#pragma once

// The vendor's release steps as the tests take them, with the `openssl` command: an Ed25519
// key pair, the public key as velkaro.ini holds it, and a detached signature beside a file.

#include "HostTools.h"
#include "TestSupport.h"

#include <QString>
#include <QStringList>

/// Runs the `openssl` command in @p folder; its standard output, empty (with a warning) when it
/// failed.
inline QByteArray openssl(const QStringList &arguments, const QString &folder)
{
    const HostRun run = hostRun(QStringLiteral("openssl"), arguments, folder, {}, {}, 30'000);
    if (!run.succeeded()) {
        qWarning("openssl %s: %s", qPrintable(arguments.join(QLatin1Char(' '))), run.errors.constData());
        return {};
    }
    return run.output;
}

/// An Ed25519 key pair in @p folder: the private key file "<name>.key", and the public key as
/// `[update] public_key` holds it (the base64 between the PEM lines).
inline QString makeKeyPair(const QString &folder, const QString &name)
{
    const QString key = name + QStringLiteral(".key");
    openssl({ QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
              QStringLiteral("-out"), key },
            folder);
    QStringList body = QString::fromLatin1(openssl({ QStringLiteral("pkey"), QStringLiteral("-in"), key,
                                                     QStringLiteral("-pubout") },
                                                   folder))
                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    body.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("-----")); });
    return body.join(QString());
}

/// The detached signature "<file>.sig" of @p file in @p folder, made with the key @p name; its
/// bytes.
inline QByteArray sign(const QString &folder, const QString &name, const QString &file)
{
    const QString signature = file + QStringLiteral(".sig");
    openssl({ QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"),
              QStringLiteral("-inkey"), name + QStringLiteral(".key"), QStringLiteral("-in"), file,
              QStringLiteral("-out"), signature },
            folder);
    return readFile(folder + QLatin1Char('/') + signature);
}
