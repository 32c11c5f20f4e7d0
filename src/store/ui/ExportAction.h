#pragma once

#include "store/TableExport.h"

#include <QString>
#include <QStringList>

#include <functional>

class Messenger;
class QAction;
class QMenu;
class QTableView;
class QWidget;

/// "ΕΞΑΓΩΓΗ" for the tabs: the save dialog, the rows a view shows, and the error box of an
/// export that could not be written.
namespace ExportAction {

/// The file the operator chose, and the index of the file type picked among the filters.
struct Target
{
    QString path;
    int filter = -1;
};

/// The save dialog (Qt's own, named "exportDialog") with @p filters such as "CSV (*.csv)",
/// opening on the folder of the last export with @p suggestedName. A name without the ending of
/// any filter gets the ending of the filter picked; a name with one keeps it, and its filter
/// counts as picked. An existing file is replaced only when the operator says so. An empty path
/// when the operator cancelled.
Target choose(QWidget *parent, Messenger &messenger, const QStringList &filters,
              const QString &suggestedName);

/// Runs @p write. When a file cannot be written the box says "Η ΕΞΑΓΩΓΗ ΔΕΝ ΕΓΙΝΕ: " and why,
/// the log gets the technical detail, and the result is false.
bool run(Messenger &messenger, const std::function<void()> &write);

/// The rows @p view shows, in its order (a header click's sort included), with its header;
/// hidden rows and columns and blank rows are left out.
TableExport::Sheet sheetOf(const QTableView &view, const QString &title,
                           const QList<TableExport::CellType> &types);

/// Adds "ΕΞΑΓΩΓΗ" named @p name to @p menu: the save dialog for CSV or Excel, then @p sheet
/// written as picked. The dialog belongs to the menu's parent widget.
QAction *addTableItem(QMenu *menu, const QString &name, Messenger &messenger,
                      std::function<TableExport::Sheet()> sheet);
/// The same for what @p view shows.
QAction *addViewItem(QMenu *menu, const QString &name, Messenger &messenger, const QTableView *view,
                     const QString &title, const QList<TableExport::CellType> &types);

} // namespace ExportAction
