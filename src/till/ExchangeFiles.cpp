/*
 * Prepares enciphered values for the till and writes a plain done marker. The stock total and the
 * reception counter only go into the caller's changeset, so they reach the disk when that is
 * saved, while the marker is written at once. The store and the cipher are held by reference and
 * must outlive the object.
 */
#include "till/ExchangeFiles.h"

#include "model/TextCipher.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "store/DurableFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

ExchangeFiles::ExchangeFiles(const DataStore &store, const TextCipher &crypt1)
    : m_store(store)
    , m_crypt1(crypt1)
{ }

QString ExchangeFiles::folder() const
{
    return m_store.exchangeDir();
}

QString ExchangeFiles::path(const QString &fileName) const
{
    return m_store.pathIn(DataStore::Folder::Exchange, fileName);
}

bool ExchangeFiles::folderExists() const
{
    return !folder().isEmpty() && QFileInfo(folder()).isDir();
}

void ExchangeFiles::addStockTotal(Changeset &changes, const QString &total) const
{
    if (folderExists())
        changes.addExchangeBytes(StockTotalFile, m_crypt1.encrypt(total).toLatin1());
}

long long ExchangeFiles::receptionCounter() const
{
    QFile file(path(ReceptionCounterFile));
    if (!file.exists())
        return 0;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Reception counter" << QDir::toNativeSeparators(file.fileName())
                             << "cannot be read, counted as 0:" << file.errorString();
        return 0;
    }
    // Trimming drops the "\r\n" that addRaisedReceptionCounter() puts after the cipher text.
    const QString firstLine = QString::fromLatin1(file.readLine()).trimmed();
    const std::optional<QString> plain = m_crypt1.decrypt(firstLine);
    bool ok = false;
    // A failed decryption leaves ok false, so it ends as 0 like text that is no number.
    const long long count = plain ? plain->trimmed().toLongLong(&ok) : 0;
    return ok ? count : 0;
}

long long ExchangeFiles::addRaisedReceptionCounter(Changeset &changes) const
{
    if (!folderExists())
        return 0;
    // Counts from the file on disk, not from the changeset: with 41 stored, a second call before
    // saving gives 42 again.
    const long long next = receptionCounter() + 1;
    changes.addExchangeBytes(ReceptionCounterFile,
                             m_crypt1.encrypt(QString::number(next)).toLatin1() + "\r\n");
    return next;
}

bool ExchangeFiles::writeDoneMarker() const
{
    if (!folderExists())
        return false;
    DurableFile::replaceAtomically(path(DoneMarkerFile), QByteArrayLiteral("done"));
    return true;
}

bool ExchangeFiles::doneMarkerExists() const
{
    return !folder().isEmpty() && QFileInfo::exists(path(DoneMarkerFile));
}
