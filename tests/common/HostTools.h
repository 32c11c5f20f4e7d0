#pragma once

// The Linux programs the tests start beside the program under test (python3 for the loopback
// servers, openssl, tar, pdftotext, sha256sum) and the paths handed to them. A Windows build
// runs its tests under Wine, which starts a Linux program given by its path on drive Z: (the
// root of the Linux side), while the test's own folders have Windows names there.

#include <QString>

/// The Linux program @p name to start with QProcess: its name on Linux (found on PATH), its
/// path through drive Z: under Wine, where PATH lists Windows folders only; @p name as it is
/// when it is found nowhere, so that QProcess reports it missing.
QString hostProgram(const QString &name);

/// @p path as a Linux program started by hostProgram() reads it: the path itself on Linux, the
/// Linux path of the same file under Wine (the file need not exist yet).
QString hostPath(const QString &path);
