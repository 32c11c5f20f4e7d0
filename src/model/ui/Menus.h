#pragma once

#include <QString>

class QAbstractItemView;
class QAction;
class QMenu;
class QWidget;

/// Menu building shared by the tabs: every item and separator carries the name it is known by.
namespace Menus {

/// A menu named @p name, owned by @p parent.
QMenu *create(QWidget *parent, const QString &name);
QAction *addItem(QMenu *menu, const QString &name, const QString &text);
QAction *addSeparator(QMenu *menu, const QString &name);
/// Opens @p menu at the mouse on a right click in @p widget (in the viewport of an item view).
void attach(QWidget *widget, QMenu *menu);

} // namespace Menus
