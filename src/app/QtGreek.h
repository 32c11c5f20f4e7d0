#pragma once

namespace QtGreek {

/// Qt's own texts in Greek (the buttons of the boxes, the file dialogs, the context menus of
/// the text fields, the print preview and the print dialogs) and Greek (Greece) as the default
/// locale, for month and day names and the units of Qt's widgets. The tables and files keep
/// the locale that was the default before (DataLocale). Installed once, on the application,
/// before any window exists. False when the translation could not be loaded: Qt's widgets
/// stay in English then.
bool install();

} // namespace QtGreek
