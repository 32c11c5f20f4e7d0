/*
 * Runs the backup list and restore with text streams in place of windows. Listing needs only the
 * configured folders, while a restore builds its own store, ciphers, clock and backups from the
 * configuration. Results go to the output stream and file errors to the error stream.
 */
#include "app/BackupCommands.h"

#include "backup/Backups.h"
#include "backup/Restore.h"
#include "config/AppConfig.h"
#include "model/TextCipher.h"
#include "seams/Clock.h"
#include "store/DataStore.h"
#include "store/FileError.h"

#include <QDebug>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace BackupCommands {

int list(const AppConfig &config, QTextStream &out)
{
    QList<Backup::Entry> all;
    for (const QString &folder : config.backupFolders())
        all += Backup::list(folder);
    // Archives taken at the same moment keep the order in which their folders were read.
    std::stable_sort(all.begin(), all.end(),
                     [](const Backup::Entry &a, const Backup::Entry &b) { return a.taken > b.taken; });
    for (const Backup::Entry &entry : all) {
        QString line
            = entry.taken.toString(u"dd/MM/yyyy HH:mm:ss"_s) + u"  "_s + Backup::kindCaption(entry.kind);
        // An archive with a problem is still listed, with the reason in place of its figures.
        if (entry.good) {
            line += u"  ΑΝΟΙΧΤΑ %1  ΚΛΕΙΣΤΑ %2  Τ.ΜΕΤΡΗΣΗ %3  ΤΕΛ. ΙΣΤΟΡΙΚΟ %4"_s.arg(
                QString::number(entry.summary.openPacks), QString::number(entry.summary.closedPacks),
                entry.summary.lastCount, entry.summary.lastHistoryDate);
        } else {
            line += u"  ΧΑΛΑΣΜΕΝΟ (%1)"_s.arg(entry.problem);
        }
        out << line << u"\n  "_s << entry.path << u'\n';
    }
    if (all.isEmpty())
        out << u"ΔΕΝ ΥΠΑΡΧΟΥΝ ΑΝΤΙΓΡΑΦΑ ΑΣΦΑΛΕΙΑΣ.\n"_s;
    out.flush();
    // Finding no archives is not a failure, so the status is 0 then too.
    return 0;
}

int restore(const AppConfig &config, const QString &path, QTextStream &out, QTextStream &err)
{
    DataStore store(config.dataDir, config.exchangeDir);
    const Ciphers ciphers(config.cipherKey);
    const Clock clock;
    Backups backups(config, store, ciphers.crypt1, clock);
    // Recovery is inside the try, so its FileError also ends in status 1, before the archive is
    // applied.
    try {
        // A save cut short is finished first, as a start would.
        store.recover();
        Restore::apply(path, store, backups);
    } catch (const FileError &error) {
        err << error.message() << u'\n' << error.logText() << u'\n';
        err.flush();
        return 1;
    }
    out << Restore::doneMessage() << u'\n';
    out.flush();
    return 0;
}

} // namespace BackupCommands
