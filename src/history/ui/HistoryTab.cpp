#include "history/ui/HistoryTab.h"

#include "closed/tables/ReceptionHistoryTable.h"
#include "history/HistoryEditing.h"
#include "history/tables/SalesHistoryTable.h"
#include "seams/Messenger.h"
#include "store/Guard.h"
#include "store/Table.h"
#include "store/ui/ExportAction.h"
#include "store/ui/GridView.h"
#include "store/ui/TableModel.h"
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

HistoryTab::HistoryTab(HistoryEditing &editing, Table &salesHistory, Table &receptionHistory, Messenger &messenger,
                       QWidget *parent)
    : QWidget(parent)
    , m_editing(editing)
    , m_messenger(messenger)
{
    auto *histories = new QTabWidget(this);
    histories->setObjectName(u"LMDPageControl2"_s);

    m_salesView = new GridView(&salesHistory, true);
    m_salesView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_salesView->setSortableByHeader(true);
    m_receptionView = new GridView(&receptionHistory, true);
    auto *receptionView = m_receptionView;
    // The times are in the system's format, which may be the 12-hour one with its "π.μ.".
    m_salesView->fitColumnsToTexts();
    m_receptionView->fitColumnsToTexts();

    histories->addTab(page(m_salesView), u"ΙΣΤΟΡΙΚΟ ΠΩΛΗΣΕΩΝ"_s);
    histories->addTab(page(receptionView), u"ΙΣΤΟΡΙΚΟ ΠΑΡΑΛΑΒΗΣ"_s);
    histories->setCurrentIndex(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(histories);

    QMenu *salesMenu = Menus::create(this, u"PopupMenu3"_s);
    // The first letter of this caption is a Latin capital A.
    m_saveSalesHistory = Menus::addItem(salesMenu, u"A1"_s, u"AΠΟΘΗΚΕΥΣΗ"_s);
    Menus::addSeparator(salesMenu, u"N18"_s);
    m_trimSalesHistory = Menus::addItem(salesMenu, u"N19"_s, u"ΔΙΑΓΡΑΦΗ ΙΣΤΟΡΙΚΟΥ"_s);
    Menus::addSeparator(salesMenu, u"istorikogridExportSeparator"_s);
    // In the order the view shows, a header click's sort included.
    ExportAction::addViewItem(salesMenu, u"istorikogridExport"_s, m_messenger, m_salesView, u"ΙΣΤΟΡΙΚΟ ΠΩΛΗΣΕΩΝ"_s,
                              SalesHistoryTable::exportTypes());
    Menus::attach(m_salesView, salesMenu);

    QMenu *receptionMenu = Menus::create(this, u"PopupMenu5"_s);
    m_deleteSoldPacks = Menus::addItem(receptionMenu, u"N20"_s, u"ΔΙΑΓΡΑΦΗ ΠΟΥΛΗΜΕΝΑ ΠΑΚΕΤΑ"_s);
    Menus::addSeparator(receptionMenu, u"paralavigridExportSeparator"_s);
    ExportAction::addViewItem(receptionMenu, u"paralavigridExport"_s, m_messenger, receptionView,
                              u"ΙΣΤΟΡΙΚΟ ΠΑΡΑΛΑΒΗΣ"_s, ReceptionHistoryTable::exportTypes());
    Menus::attach(receptionView, receptionMenu);

    offerDeletions();
    connect(salesMenu, &QMenu::aboutToShow, this, &HistoryTab::offerDeletions);
    connect(receptionMenu, &QMenu::aboutToShow, this, &HistoryTab::offerDeletions);
    connect(m_salesView, &GridView::cellSelected, this, &HistoryTab::salesCellClicked);
    connect(m_saveSalesHistory, &QAction::triggered, this,
            [this] { runGuarded(m_messenger, [this] { m_editing.save(); }); });
    connect(m_trimSalesHistory, &QAction::triggered, this, &HistoryTab::trim);
    connect(m_deleteSoldPacks, &QAction::triggered, this, &HistoryTab::soldPacksDeletionRequested);
}

void HistoryTab::setSoldPacksDeletion(std::function<bool()> allowed)
{
    m_soldPacksDeletionAllowed = std::move(allowed);
    offerDeletions();
}

void HistoryTab::offerDeletions()
{
    // Both deletions are offered as the settings say at the moment the menu opens.
    m_trimSalesHistory->setEnabled(m_editing.trimAllowed());
    m_deleteSoldPacks->setEnabled(m_soldPacksDeletionAllowed && m_soldPacksDeletionAllowed());
}

void HistoryTab::showNewest()
{
    m_receptionView->showNewest(25);
    m_salesView->showNewest(25);
}

void HistoryTab::showInEntryOrder()
{
    m_salesView->showInTableOrder();
}

void HistoryTab::salesCellClicked()
{
    // Editing by hand follows settings row 6 at every click.
    const bool allowed = m_editing.editingAllowed();
    for (int c = 0; c < m_salesView->tableModel()->columnCount(); ++c)
        m_salesView->tableModel()->setEditableColumn(c, allowed);
    m_saveSalesHistory->setEnabled(allowed);
}

void HistoryTab::trim()
{
    const int rows = m_salesView->table()->rowCount() - 1;
    // The rows go for good (the cloud copy keeps them, but nothing brings them back here).
    if (!m_messenger.ask(HistoryEditing::trimQuestion(rows), u"ΝΑΙ"_s, u"ΟΧΙ"_s, true))
        return;
    runGuarded(m_messenger, [this] { m_editing.trim(); });
}
