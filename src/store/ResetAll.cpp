/*
 * Deletes a fixed list of data files, resolving each name through the store's data path, and
 * supplies the text that announces the result.
 */
#include "store/ResetAll.h"

#include "store/DataStore.h"
#include "store/TableNames.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace ResetAll {

QStringList files()
{
    return {Tables::trexonFile,     Tables::kleistaFile,    Tables::istorikoFile,  Tables::paralaviFile,
            Tables::lastCountFile,  Tables::statisticsFile, Tables::skratsbackFile, Tables::olaFile};
}

QStringList deleteFiles(const DataStore &store)
{
    QStringList failed;
    for (const QString &name : files()) {
        QFile file(store.dataPath(name));
        // A file that does not exist counts as done; one that cannot be removed is noted and the
        // loop goes on.
        if (file.exists() && !file.remove())
            failed << name;
    }
    return failed;
}

QString doneMessage()
{
    return u"ΤΟ ΔΕΔΟΜΕΝΑ ΔΙΑΓΡΑΦΗΚΑΝ ΜΕ ΕΠΙΤΥΧΙΑ.ΤΟ ΠΡΟΓΡΑΜΜΑ ΘΑ ΚΛΕΙΣΕΙ."_s;
}

} // namespace ResetAll
