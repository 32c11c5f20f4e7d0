#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

/// The list of what an agency's cloud folder holds, written into that folder after the cloud
/// copies of every action, last. A folder synchronisation brings the files of one action to
/// the owner's computer one by one and in any order; the watching program shows a folder only
/// when every file it reads is as the manifest lists it, so that it never shows a mix of two
/// states the agency never had.
///
/// A text file of lines, UTF-8, CR LF after every line: "velkaro-manifest 1", "generation N"
/// (one more at every write), then "SIZE SHA256 NAME" for every data file of the folder (size
/// in bytes, SHA-256 in lowercase hexadecimal), then "end".
namespace CloudManifest {

inline const QString FileName = QStringLiteral("manifest.zel");
/// The most entries a manifest may have; a longer one is not read.
inline constexpr qsizetype MaxFiles = 1000;

struct File
{
    QString name;
    qint64 size = 0;
    /// Raw, 32 bytes.
    QByteArray sha256;

    friend bool operator==(const File &, const File &) = default;
};

struct Manifest
{
    qint64 generation = 0;
    QList<File> files;

    /// The entry of @p name; nothing when the folder held no such file.
    std::optional<File> find(const QString &name) const;
    /// Whether @p bytes are the content the manifest lists for @p name.
    bool matches(const QString &name, const QByteArray &bytes) const;
};

File fileOf(const QString &name, const QByteArray &bytes);
QByteArray toBytes(const Manifest &manifest);
/// Nothing when the text is not a whole manifest (a half-written one among them): the reader
/// then waits for the next one. Limits the number of entries, as the file comes from another
/// computer.
std::optional<Manifest> fromBytes(const QByteArray &bytes);

/// A name that the manifest may list: a plain file name of the folder, not a dot-file (which
/// synchronisation programs use for their partial files), not a temporary, not the manifest.
bool isListedName(const QString &name);

} // namespace CloudManifest
