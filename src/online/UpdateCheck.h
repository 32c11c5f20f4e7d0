#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

/// The rules of the update check and of the self-update that do not touch the network: reading
/// the version answer, the stamp that keeps caches from serving an old installer, and the check
/// that an installer is the vendor's before it is ever started.
namespace UpdateCheck {

/// The server's answer names another version than @p running: blanks and control characters
/// at both ends are ignored, and so is the case of ASCII letters. An empty answer names none.
/// Any other text counts, an older version too.
bool announcesOtherVersion(const QString &answer, const QString &running);

/// "ddMMyyyyhhmmsszzz" of @p moment: 17 digits, the hour from 00 to 23.
QString downloadStamp(const QDateTime &moment);

/// The four lines of the update notice.
QStringList noticeLines();
/// The window's caption while an update waits.
QString updateCaption();
/// The notice's caption while the installer is downloaded.
QString downloadingCaption();
/// When the installer could not be downloaded.
QString downloadFailedMessage();

/// Whether @p signature (the 64 raw bytes of an Ed25519 signature) signs @p installer with the
/// key @p publicKeyBase64 (the base64 text between the BEGIN and END lines of a PEM public
/// key, on one line). False, with the reason in @p error, for a missing or malformed key, a
/// signature of the wrong size, or one that does not verify.
bool verifyInstaller(const QByteArray &installer, const QByteArray &signature, const QString &publicKeyBase64,
                     QString *error);

} // namespace UpdateCheck
