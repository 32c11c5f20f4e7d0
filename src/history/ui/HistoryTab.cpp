#include "history/ui/HistoryTab.h"

#include "store/AgencyData.h"
#include "store/ui/GridView.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

QAction *item(QMenu *menu, const QString &name, const QString &text)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

void attachMenu(GridView *view, QMenu *menu)
{
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Item views report the position in viewport coordinates.
    QObject::connect(view, &QWidget::customContextMenuRequested, menu,
                     [view, menu](const QPoint &pos) { menu->popup(view->viewport()->mapToGlobal(pos)); });
}

QWidget *page(QWidget *content)
{
    auto *widget = new QWidget;
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(content);
    return widget;
}

} // namespace

HistoryTab::HistoryTab(AgencyData &agency, QWidget *parent)
    : QWidget(parent)
{
    LMDPageControl2 = new QTabWidget(this);
    LMDPageControl2->setObjectName(u"LMDPageControl2"_s);

    istorikogrid = new GridView(&agency.istorikogrid, true);
    istorikogrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    paralavigrid = new GridView(&agency.paralavigrid, true);

    LMDPageControl2->addTab(page(istorikogrid), u"ΙΣΤΟΡΙΚΟ ΠΩΛΗΣΕΩΝ"_s);
    LMDPageControl2->addTab(page(paralavigrid), u"ΙΣΤΟΡΙΚΟ ΠΑΡΑΛΑΒΗΣ"_s);
    LMDPageControl2->setCurrentIndex(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(LMDPageControl2);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(u"PopupMenu3"_s);
    // The first letter of this caption is a Latin capital A.
    A1 = item(PopupMenu3, u"A1"_s, u"AΠΟΘΗΚΕΥΣΗ"_s);
    N18 = PopupMenu3->addSeparator();
    N18->setObjectName(u"N18"_s);
    N19 = item(PopupMenu3, u"N19"_s, u"ΔΙΑΓΡΑΦΗ ΙΣΤΟΡΙΚΟΥ"_s);
    attachMenu(istorikogrid, PopupMenu3);

    PopupMenu5 = new QMenu(this);
    PopupMenu5->setObjectName(u"PopupMenu5"_s);
    N20 = item(PopupMenu5, u"N20"_s, u"ΔΙΑΓΡΑΦΗ ΠΟΥΛΗΜΕΝΑ ΠΑΚΕΤΑ"_s);
    attachMenu(paralavigrid, PopupMenu5);
}
