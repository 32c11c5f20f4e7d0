/*
 * Turns tables, lines and text into bytes and gathers them in one list of pending files. The
 * descriptor overloads pass on a file name and cloud policy, content ends in addBytes() or
 * addExchangeBytes(), and both hand over to add(), where names are checked and repeats merged.
 */
#include "store/Changeset.h"

#include "store/FileError.h"
#include "store/TableDescriptor.h"
#include "store/TableFile.h"

using namespace Qt::Literals::StringLiterals;

void Changeset::addTable(const TableDescriptor &descriptor, const Table &table)
{
    addTable(descriptor.file, table, descriptor.cloud);
}

void Changeset::addTable(const TableDescriptor &descriptor, const Table &table, DataStore::Cloud cloud)
{
    addTable(descriptor.file, table, cloud);
}

void Changeset::addLines(const TextDescriptor &descriptor, const QStringList &lines)
{
    addLines(descriptor.file, lines, descriptor.cloud);
}

void Changeset::addText(const TextDescriptor &descriptor, const QString &text)
{
    addBytes(descriptor.file, text.toUtf8(), descriptor.cloud);
}

void Changeset::addTable(const QString &fileName, const Table &table, DataStore::Cloud cloud)
{
    // Empty bytes mean the table could not be serialised; throwing before addBytes() leaves any
    // earlier entry for this file intact.
    QByteArray bytes = TableFile::toBytes(table);
    // Never replace a good file by nothing.
    if (bytes.isEmpty())
        throw FileError(fileName, u"Ο πίνακας είναι πολύ μεγάλος για να αποθηκευτεί."_s);
    addBytes(fileName, std::move(bytes), cloud);
}

void Changeset::addLines(const QString &fileName, const QStringList &lines, DataStore::Cloud cloud)
{
    addBytes(fileName, DataStore::linesToBytes(lines), cloud);
}

void Changeset::addBytes(const QString &fileName, QByteArray bytes, DataStore::Cloud cloud)
{
    // Empty content is accepted here, so an empty text can still be saved.
    add({ fileName, std::move(bytes), cloud, DataStore::Folder::Data });
}

void Changeset::addExchangeBytes(const QString &fileName, QByteArray bytes)
{
    add({ fileName, std::move(bytes), DataStore::Cloud::Skip, DataStore::Folder::Exchange });
}

void Changeset::add(File added)
{
    // Checked before the list is touched, for exchange files too.
    if (!DataStore::isStoreFileName(added.name))
        throw FileError(added.name, u"Μη έγκυρο όνομα αρχείου δεδομένων."_s);
    for (File &file : m_files) {
        if (file.name == added.name && file.folder == added.folder) {
            // The whole entry is replaced, so the later cloud policy wins as well. The same name
            // in the other folder stays a separate entry.
            file = std::move(added);
            return;
        }
    }
    m_files.append(std::move(added));
}

QStringList Changeset::fileNames() const
{
    QStringList names;
    names.reserve(m_files.size());
    for (const File &file : m_files)
        names.append(file.name);
    return names;
}
