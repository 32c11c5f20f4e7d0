#pragma once

#include "packs/Notice.h"

class Settings;
class Table;

/// The games running short: per ticket value, the tickets left of each game in the agency
/// snapshot against the target of settings rows 8 to 13.
namespace OrderSuggestion {

/// The notice: one line per short game followed by a separator line, values in the order
/// 1, 2, 3, 5, 10, 20 and games in the order first met; shown only when a game is short.
NoticeUpdate suggest(const Table &agencySnapshot, const Settings &settings);

} // namespace OrderSuggestion
