#include "till/ExchangeFiles.h"

#include "store/DurableFile.h"
#include "store/TextCipher.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

ExchangeFiles::ExchangeFiles(const QString &folder, const TextCipher &crypt1)
    : m_folder(folder)
    , m_crypt1(crypt1)
{
}

bool ExchangeFiles::folderExists() const
{
    return QFileInfo(m_folder).isDir();
}

void ExchangeFiles::writeStockTotal(const QString &total) const
{
    if (!folderExists())
        return;
    DurableFile::replaceAtomically(path(StockTotalFile), m_crypt1.encrypt(total).toLatin1());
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
    const QString firstLine = QString::fromLatin1(file.readLine()).trimmed();
    const std::optional<QString> plain = m_crypt1.decrypt(firstLine);
    bool ok = false;
    const long long count = plain ? plain->trimmed().toLongLong(&ok) : 0;
    return ok ? count : 0;
}

long long ExchangeFiles::raiseReceptionCounter() const
{
    if (!folderExists())
        return 0;
    const long long next = receptionCounter() + 1;
    DurableFile::replaceAtomically(path(ReceptionCounterFile),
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
    return QFileInfo::exists(path(DoneMarkerFile));
}
