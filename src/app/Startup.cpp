#include "app/Startup.h"

#include "agency/Upgrades.h"
#include "app/AppContext.h"
#include "config/SettingsRows.h"
#include "config/SettingsTable.h"
#include "history/tables/SalesHistoryTable.h"
#include "mail/tables/MailLogFile.h"
#include "seams/Log.h"
#include "store/Guard.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace Startup {

QString watchingRefusal()
{
    return u"Σε λειτουργία παρακολούθησης οι πίνακες δείχνουν τα δεδομένα άλλου πρακτορείου: δεν "
           u"αποθηκεύεται "
           u"τίποτα από αυτά. Η αλλαγή έμεινε μόνο στην οθόνη."_s;
}

namespace {

/// Every table and text from the data folder, the selling direction, the settings with their
/// completion and the cloud settings, and the corrections of files of older versions.
DataLoader loadAgency(AppContext &context)
{
    AgencyData &agency = context.data;
    DataLoader loader(agency, context.store, context.ciphers.crypt1);
    loader.loadTablesAndTexts();
    context.counting.restoreSellingDirection();

    loader.loadSettingsTable();
    SettingsRows::complete(agency.settingsTable);
    loader.loadRegistry();
    SettingsRows::applyCloud(agency.settings, context.store);
    SettingsRows::resetLongHistoryDeletion(agency.settings);

    Upgrades::rewriteHeaders(agency);
    return loader;
}

bool firstRegistrationDue(const AgencyData &agency)
{
    // An empty history asks for the starting stock first.
    const Table &history = agency.salesHistory;
    return history.rowCount() == 2 && !SalesHistoryRow(history, 1).hasTotal();
}

struct Derived
{
    std::optional<StockTotals> totals;
    bool catalogueWidened = false;
};

/// What a start works out from the tables once they are read: the catalogue of an older version
/// widened, whether the first registration is still due and the stock computation (a save that
/// fails shows the error box).
Derived deriveFromTables(AppContext &context)
{
    AgencyData &agency = context.data;
    Derived derived;
    derived.catalogueWidened = Upgrades::widenCatalogue(agency.catalogue);
    context.session.setFirstRegistrationPending(firstRegistrationDue(agency));
    runGuarded(context.messenger, [&] { derived.totals = context.counting.recompute(); });
    return derived;
}

} // namespace

LoadReport reload(AppContext &context)
{
    AgencyData &agency = context.data;
    agency.resetToDesigned();
    agency.undecipheredSettings.clear();
    const DataLoader loader = loadAgency(context);
    deriveFromTables(context);
    // The days held and their marks, which the reminder shortly after start counted for the
    // tables of then; after the computation, which takes the opened packs out of the closed.
    context.returnReminder.countDays();
    return loader.report();
}

StartupResult run(AppContext &context)
{
    AgencyData &agency = context.data;
    StartupResult result;

    context.session.setDateFormats(DateFormats());
    context.session.setToday(context.clock.now().date());
    // Asked in the background: a server that never answers must not hold up the start.
    context.updater.checkVersion();

    runGuarded(context.messenger, [&] { context.store.createDataFolder(); });
    // An action cut short by a crash or power cut is completed before anything is read.
    runGuarded(context.messenger, [&] {
        const DataStore::Recovery recovery = context.store.recover();
        if (recovery.isEmpty())
            return;
        QStringList lines;
        if (recovery.setAside)
            lines
                << u"An interrupted save could not be completed safely and was set aside, nothing changed: "_s
                    + recovery.setAsideProblems.join(u"; "_s);
        else if (recovery.journalFound)
            lines << u"Completed an interrupted save: "_s + recovery.completed.join(u", "_s);
        for (const FileError &error : recovery.exchangeErrors)
            lines << u"A file of the till could not be put in place: "_s + error.logText();
        if (!recovery.discarded.isEmpty())
            lines << u"Removed the unfinished files of a save that never completed: "_s
                    + recovery.discarded.join(u", "_s);
        Log(context.config.dataDir).write(lines.join(u'\n'));
        if (recovery.setAside)
            context.messenger.error(DataStore::Recovery::setAsideMessage());
    });
    // And what a backup cut short left beside the archives.
    context.backups.removeUnfinished();

    DataLoader loader = loadAgency(context);

    // Watching mode is the run's: a change of row 28 takes effect at the next start. The
    // tables then hold the watched agency's data, which no save may put over this
    // installation's own files; its settings and mail log stay its own.
    const bool watching = agency.settings.isOn(SettingsRow::WatchingMode);
    context.session.setWatching(watching);
    context.watchedView.setAgencies(WatchedFolder::agencies(agency.settings));
    if (watching) {
        context.store.refuseSavesExcept({ SettingsTable::descriptor().file, MailLogFile::descriptor().file },
                                        watchingRefusal());
        context.watchedView.show(0);
    }

    const Derived derived = deriveFromTables(context);
    result.totals = derived.totals;
    result.catalogueDownloadDue = derived.catalogueWidened;

    QDir().mkpath(context.config.exchangeDir);

    // This installation's own agency, at the first start of a day; the watched one is another's.
    if (!watching)
        context.backups.atStart();

    result.report = loader.report();
    return result;
}

} // namespace Startup
