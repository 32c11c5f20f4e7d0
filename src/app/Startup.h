#pragma once

#include "agency/DataLoader.h"
#include "counting/StockComputation.h"

#include <optional>

class AppContext;

/// What the start-up leaves for the main window to show.
struct StartupResult
{
    /// Files that could not be read and values that could not be deciphered.
    LoadReport report;
    /// The totals of the first stock computation; none when its save failed (the error box
    /// was shown then).
    std::optional<StockTotals> totals;
    /// The catalogue of an older version was widened to four columns: the vendor's code list
    /// is to be downloaded into it.
    bool catalogueDownloadDue = false;
};

namespace Startup {

/// The start-up sequence, before the main window exists: today's date and the date formats,
/// the data folder and every table and text in the program's fixed order, the selling
/// direction, the settings completion and the cloud settings, the corrections of files of
/// older versions, the first stock computation and the exchange folder. A data file that
/// cannot be written shows the error box and the start-up goes on.
StartupResult run(AppContext &context);

/// The agency read anew from the data folder in place of the one in memory, after a restore
/// replaced its files: the tables, texts and settings, and all that a start works out from
/// them, as at start (a stock computation whose save fails shows the error box), with the days
/// each closed pack has been held, which the return reminder counts shortly after start.
LoadReport reload(AppContext &context);

/// Why a save is refused in watching mode.
QString watchingRefusal();

} // namespace Startup
