#pragma once

#include "store/DataStore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class Table;
struct TableDescriptor;
struct TextDescriptor;

/// The files one operator action changes, saved together by DataStore::commit(): after a
/// crash or power cut the data folder holds all of them or none. Files of the till's exchange
/// folder that the action writes belong to it the same way.
///
/// Contents are serialised when they are added, so the action may go on changing its tables.
/// File names are the program's fixed names of the data folder; a name with a path separator,
/// "..", or the ending of a temporary is a programming error and throws FileError.
class Changeset
{
public:
    struct File
    {
        QString name;
        QByteArray bytes;
        DataStore::Cloud cloud;
        DataStore::Folder folder = DataStore::Folder::Data;
    };

    /// The table to its descriptor's file, with the descriptor's cloud policy or @p cloud.
    /// Throws FileError when the table is beyond the limits of a table file.
    void addTable(const TableDescriptor &descriptor, const Table &table);
    void addTable(const TableDescriptor &descriptor, const Table &table, DataStore::Cloud cloud);
    void addTable(const QString &fileName, const Table &table, DataStore::Cloud cloud);
    void addLines(const TextDescriptor &descriptor, const QStringList &lines);
    /// @p text as the whole content, UTF-8, without a line break at the end.
    void addText(const TextDescriptor &descriptor, const QString &text);
    /// A text file of lines, as DataStore::linesToBytes() makes it.
    void addLines(const QString &fileName, const QStringList &lines, DataStore::Cloud cloud);
    void addBytes(const QString &fileName, QByteArray bytes, DataStore::Cloud cloud);
    /// A file of the till's exchange folder, exactly @p bytes; never copied to the cloud.
    void addExchangeBytes(const QString &fileName, QByteArray bytes);

    bool isEmpty() const { return m_files.isEmpty(); }
    /// In the order first added; a file added again keeps its place and takes the later content.
    /// Those of the exchange folder too.
    QStringList fileNames() const;
    const QList<File> &files() const { return m_files; }

private:
    void add(File file);

    QList<File> m_files;
};
