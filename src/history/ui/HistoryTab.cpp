#include "history/ui/HistoryTab.h"

#include "store/ui/GridView.h"
#include "store/ui/Menus.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

QWidget *page(QWidget *content)
{
    auto *widget = new QWidget;
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(content);
    return widget;
}

} // namespace

HistoryTab::HistoryTab(Table &salesHistory, Table &receptionHistory, QWidget *parent)
    : QWidget(parent)
{
    auto *histories = new QTabWidget(this);
    histories->setObjectName(u"LMDPageControl2"_s);

    auto *salesView = new GridView(&salesHistory, true);
    salesView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *receptionView = new GridView(&receptionHistory, true);

    histories->addTab(page(salesView), u"ΙΣΤΟΡΙΚΟ ΠΩΛΗΣΕΩΝ"_s);
    histories->addTab(page(receptionView), u"ΙΣΤΟΡΙΚΟ ΠΑΡΑΛΑΒΗΣ"_s);
    histories->setCurrentIndex(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(histories);

    QMenu *salesMenu = Menus::create(this, u"PopupMenu3"_s);
    // The first letter of this caption is a Latin capital A.
    Menus::addItem(salesMenu, u"A1"_s, u"AΠΟΘΗΚΕΥΣΗ"_s);
    Menus::addSeparator(salesMenu, u"N18"_s);
    m_trimSalesHistory = Menus::addItem(salesMenu, u"N19"_s, u"ΔΙΑΓΡΑΦΗ ΙΣΤΟΡΙΚΟΥ"_s);
    Menus::attach(salesView, salesMenu);

    QMenu *receptionMenu = Menus::create(this, u"PopupMenu5"_s);
    m_deleteSoldPacks = Menus::addItem(receptionMenu, u"N20"_s, u"ΔΙΑΓΡΑΦΗ ΠΟΥΛΗΜΕΝΑ ΠΑΚΕΤΑ"_s);
    Menus::attach(receptionView, receptionMenu);
}

void HistoryTab::setDeletionAllowed(bool allowed)
{
    m_trimSalesHistory->setEnabled(allowed);
    m_deleteSoldPacks->setEnabled(allowed);
}
