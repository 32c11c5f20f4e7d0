#pragma once

#include <QString>
#include <QStringList>

class Settings;
class Table;

/// Keeps every table and text of the program in its file in the data folder, and copies it
/// into the cloud folder when the cloud copy is on. Every write is atomic (a temporary file
/// renamed over the old one), so a crash leaves the old file or the new one, never a torn one.
///
/// Write failures throw FileError; the cloud copy is made only after the data-folder write
/// succeeded.
class DataStore
{
public:
    enum class Cloud { Copy, Skip };

    /// @p dataDir with or without a trailing separator.
    explicit DataStore(const QString &dataDir);

    QString dataDir() const { return m_dataDir; }
    QString dataPath(const QString &fileName) const;

    bool cloudFlag() const { return m_cloudFlag; }
    QString cloudFolder() const { return m_cloudFolder; }
    /// Path of a file in the cloud folder; the folder text may end in "\" or "/" or nothing.
    QString cloudPath(const QString &fileName) const;
    void setCloud(bool flag, const QString &folder);

    /// Start-up and settings save: the flag is row 24 == "1", the folder row 25; an empty
    /// folder clears the flag; a missing folder is created when the flag is set.
    void refreshCloudFromSettings(const Settings &settings);
    /// Tab change: only when row 24 is "1" is anything taken over; otherwise the flag stays.
    void refreshCloudOnTabChange(const Settings &settings);

    /// Saves @p table as @p fileName in the data folder, then in the cloud folder when the
    /// cloud flag is set and @p cloud is Copy.
    void saveTable(const Table &table, const QString &fileName, Cloud cloud = Cloud::Copy) const;
    /// Same for a text file of lines (UTF-8, CR LF after every line).
    void saveLines(const QStringList &lines, const QString &fileName, Cloud cloud = Cloud::Copy) const;
    /// Writes exactly @p bytes (no line end added) to @p path, atomically.
    static void writeFile(const QString &path, const QByteArray &bytes);

    /// Bytes of a text file of lines as the program writes them.
    static QByteArray linesToBytes(const QStringList &lines);
    /// Lines of a text file (CR LF or LF); no trailing empty line for the final line end.
    static QStringList bytesToLines(const QByteArray &bytes);

    /// Creates the data folder and its parents. Throws FileError when it cannot.
    void createDataFolder() const;

private:
    void ensureCloudFolder();

    QString m_dataDir;
    bool m_cloudFlag = false;
    QString m_cloudFolder;
};
