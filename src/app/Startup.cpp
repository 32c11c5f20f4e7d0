#include "app/Startup.h"

#include "app/AppContext.h"
#include "store/Guard.h"
#include "store/SettingsRows.h"
#include "store/Upgrades.h"

#include <QDir>

namespace Startup {

StartupResult run(AppContext &context)
{
    AgencyData &agency = context.data;
    StartupResult result;

    context.session.setDateFormats(DateFormats());
    context.session.setToday(context.clock.now().date());

    runGuarded(context.messenger, [&] { context.store.createDataFolder(); });

    DataLoader loader(agency, context.store, context.ciphers.crypt1);
    loader.loadTablesAndTexts();
    context.counting.restoreSellingDirection();

    loader.loadSettingsTable();
    SettingsRows::complete(agency.grido);
    loader.loadRegistry();
    context.store.refreshCloudFromSettings(agency.settings);
    SettingsRows::resetLongHistoryDeletion(agency.settings);

    Upgrades::rewriteHeaders(agency);

    runGuarded(context.messenger, [&] { result.totals = context.counting.recompute(); });

    QDir().mkpath(context.config.exchangeDir);

    Upgrades::widenCatalogue(agency.DATAGRID);

    result.report = loader.report();
    return result;
}

} // namespace Startup
