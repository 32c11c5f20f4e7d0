#pragma once

#include <QLocale>

/// The locale of the numbers and texts the program reads and writes in its tables and files:
/// the system's, as the agencies' files have always been written. Qt's own widgets speak Greek
/// through the default locale, which the program sets at start; the data keep the locale the
/// default was before.
namespace DataLocale {

/// The data locale: the one kept with keep(), else the default locale.
QLocale current();

/// Keeps @p locale as the data locale from now on, whatever the default becomes. Called at
/// start, before the default locale changes.
void keep(const QLocale &locale);

} // namespace DataLocale
