/*
 * Collects the files whose table or text descriptor is marked removedByReset, and deletes them
 * from the data folder one at a time, carrying on past a failure.
 */
#include "agency/ResetAll.h"

#include "agency/AgencyData.h"
#include "store/DataStore.h"
#include "store/TableDescriptor.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace ResetAll {

QStringList files()
{
    QStringList names;
    for (const TableDescriptor *table : AgencyData::tableDescriptors()) {
        if (table->removedByReset)
            names << table->file;
    }
    for (const TextDescriptor *text : AgencyData::textDescriptors()) {
        if (text->removedByReset)
            names << text->file;
    }
    return names;
}

QStringList deleteFiles(const DataStore &store)
{
    QStringList failed;
    for (const QString &name : files()) {
        QFile file(store.dataPath(name));
        // QFile::remove() also returns false for a missing file, so the exists() test keeps absent
        // files out of the failed list.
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
