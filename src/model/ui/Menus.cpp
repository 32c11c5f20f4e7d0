/*
 * Builds context menus whose parts can be looked up by object name, and opens them from a widget's
 * custom context menu signal.
 */
#include "model/ui/Menus.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>

namespace Menus {

QMenu *create(QWidget *parent, const QString &name)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(name);
    return menu;
}

QAction *addItem(QMenu *menu, const QString &name, const QString &text)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

QAction *addSeparator(QMenu *menu, const QString &name)
{
    QAction *action = menu->addSeparator();
    action->setObjectName(name);
    return action;
}

void attach(QWidget *widget, QMenu *menu)
{
    // Under the default policy the widget would not emit the signal connected below.
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // Item views report the position in viewport coordinates.
    auto *view = qobject_cast<QAbstractItemView *>(widget);
    QWidget *origin = view ? view->viewport() : widget;
    // The menu is the context of the connection, so deleting the menu also ends it.
    QObject::connect(widget, &QWidget::customContextMenuRequested, menu,
                     [origin, menu](const QPoint &pos) { menu->popup(origin->mapToGlobal(pos)); });
}

} // namespace Menus
