#include "model/DataLocale.h"

#include <atomic>

namespace {

// Read by every thread that reads a table; kept once at start, never freed.
std::atomic<const QLocale *> kept { nullptr };

} // namespace

namespace DataLocale {

QLocale current()
{
    const QLocale *locale = kept.load(std::memory_order_acquire);
    return locale ? *locale : QLocale();
}

void keep(const QLocale &locale)
{
    kept.store(new QLocale(locale), std::memory_order_release);
}

} // namespace DataLocale
