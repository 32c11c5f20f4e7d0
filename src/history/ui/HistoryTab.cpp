/*
 * Builds the tab with the grids for sales, receptions, till differences and corrections, and
 * connects their menus to exporting, saving and deleting. Changes to the sales history go through
 * HistoryEditing: typing only marks it as edited, while saving and trimming run inside
 * runGuarded(). The operator lines under the till grid are recomputed from the shifts table
 * whenever it signals a change. Permissions are asked again when a sales cell is selected or a
 * deletion menu opens, so a changed setting takes effect without rebuilding the tab.
 */
#include "history/ui/HistoryTab.h"

#include "closed/tables/ReceptionHistoryTable.h"
#include "closing/tables/ShiftTillTable.h"
#include "corrections/tables/CorrectionsTable.h"
#include "history/HistoryEditing.h"
#include "history/TillDifferences.h"
#include "history/tables/SalesHistoryTable.h"
#include "model/Table.h"
#include "model/ui/GridView.h"
#include "model/ui/Menus.h"
#include "model/ui/TableModel.h"
#include "seams/Messenger.h"
#include "store/Guard.h"
#include "store/ui/ExportAction.h"

#include <QAction>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The layout makes the content a child of the page; the page itself has no parent until addTab()
// takes it over.
QWidget *page(QWidget *content)
{
    auto *widget = new QWidget;
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(content);
    return widget;
}

// Shared by the short cells of the till grid and the operator lines with a negative sum.
const QColor ShortColour(192, 0, 0);

/// A grid that shows what was recorded and takes no edit, newest rows last unless sorted.
GridView *readOnlyView(Table &table)
{
    auto *view = new GridView(&table, true);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setSortableByHeader(true);
    view->fitColumnsToTexts();
    return view;
}

} // namespace

// The order matters: the grids come before the menus attached to them, and the first
// offerDeletions() and showOperatorSums() need their actions and widgets to exist. The shifts
// table is also captured by reference for colouring, so it must live as long as the till grid.
HistoryTab::HistoryTab(HistoryEditing &editing, Table &salesHistory, Table &receptionHistory,
                       Table &shiftTill, Table &corrections, Messenger &messenger, QWidget *parent)
    : QWidget(parent)
    , m_editing(editing)
    , m_messenger(messenger)
{
    auto *histories = new QTabWidget(this);
    histories->setObjectName(u"LMDPageControl2"_s);

    // Not made with readOnlyView(), because salesCellClicked() can open this grid's columns for
    // editing.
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

    m_tillView = readOnlyView(shiftTill);
    // The moment of the closing is the program's own; the date and time beside it say it.
    m_tillView->setColumnHidden(ShiftTillTable::ClosedAt, true);
    // The difference is looked up when a colour is asked for, so a changed figure needs no colour
    // stored with it. Other cells get an invalid QColor.
    m_tillView->tableModel()->setTextColour([&shiftTill](int column, int row) {
        return column == ShiftTillTable::Difference && TillDifferences::isShort(shiftTill, row) ? ShortColour
                                                                                                : QColor();
    });
    m_operatorSums = new QListWidget;
    m_operatorSums->setObjectName(u"tameioOperatorSums"_s);
    m_operatorSums->setSelectionMode(QAbstractItemView::NoSelection);
    m_operatorSums->setFocusPolicy(Qt::NoFocus);
    auto *tillPage = new QWidget;
    auto *tillLayout = new QVBoxLayout(tillPage);
    tillLayout->setContentsMargins(4, 4, 4, 4);
    // The stretch of 1 gives the grid the spare height; the list below has the fixed height set by
    // showOperatorSums().
    tillLayout->addWidget(m_tillView, 1);
    tillLayout->addWidget(m_operatorSums);
    histories->addTab(tillPage, u"ΤΑΜΕΙΟ ΚΑΙ ΔΙΑΦΟΡΕΣ"_s);

    m_correctionsView = readOnlyView(corrections);
    m_correctionsView->setColumnHidden(CorrectionsTable::At, true);
    histories->addTab(page(m_correctionsView), u"ΑΛΛΑΓΕΣ"_s);
    // Pages count from 0, so the tab opens on the receptions.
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
    ExportAction::addViewItem(salesMenu, u"istorikogridExport"_s, m_messenger, m_salesView,
                              u"ΙΣΤΟΡΙΚΟ ΠΩΛΗΣΕΩΝ"_s, SalesHistoryTable::exportTypes());
    Menus::attach(m_salesView, salesMenu);

    QMenu *receptionMenu = Menus::create(this, u"PopupMenu5"_s);
    m_deleteSoldPacks = Menus::addItem(receptionMenu, u"N20"_s, u"ΔΙΑΓΡΑΦΗ ΠΟΥΛΗΜΕΝΑ ΠΑΚΕΤΑ"_s);
    Menus::addSeparator(receptionMenu, u"paralavigridExportSeparator"_s);
    ExportAction::addViewItem(receptionMenu, u"paralavigridExport"_s, m_messenger, receptionView,
                              u"ΙΣΤΟΡΙΚΟ ΠΑΡΑΛΑΒΗΣ"_s, ReceptionHistoryTable::exportTypes());
    Menus::attach(receptionView, receptionMenu);

    QMenu *tillMenu = Menus::create(this, u"tameiogridMenu"_s);
    ExportAction::addViewItem(tillMenu, u"tameiogridExport"_s, m_messenger, m_tillView,
                              u"ΤΑΜΕΙΟ ΚΑΙ ΔΙΑΦΟΡΕΣ"_s, ShiftTillTable::exportTypes());
    Menus::attach(m_tillView, tillMenu);
    QMenu *correctionsMenu = Menus::create(this, u"allagesgridMenu"_s);
    ExportAction::addViewItem(correctionsMenu, u"allagesgridExport"_s, m_messenger, m_correctionsView,
                              u"ΑΛΛΑΓΕΣ"_s, CorrectionsTable::exportTypes());
    Menus::attach(m_correctionsView, correctionsMenu);

    // The sums follow the shifts as closings add them and a watched agency replaces them.
    connect(&shiftTill, &Table::cellChanged, this, &HistoryTab::showOperatorSums);
    connect(&shiftTill, &Table::rowsInserted, this, &HistoryTab::showOperatorSums);
    connect(&shiftTill, &Table::rowsRemoved, this, &HistoryTab::showOperatorSums);
    connect(&shiftTill, &Table::resetDone, this, &HistoryTab::showOperatorSums);
    // The signals report only later changes; shifts already in the table need this first call.
    showOperatorSums();
    m_correctionsView->sortByColumn(CorrectionsTable::Number, Qt::DescendingOrder);

    // No rule for the sold packs has been set yet, so their deletion starts disabled until
    // setSoldPacksDeletion() supplies one that allows it.
    offerDeletions();
    connect(salesMenu, &QMenu::aboutToShow, this, &HistoryTab::offerDeletions);
    connect(receptionMenu, &QMenu::aboutToShow, this, &HistoryTab::offerDeletions);
    connect(m_salesView, &GridView::cellSelected, this, &HistoryTab::salesCellClicked);
    // Without this mark, an action that saves the history later, such as the trim, would skip the
    // comparison with the file and leave the typed changes out of the corrections record.
    connect(m_salesView->tableModel(), &TableModel::cellEdited, this, [this] { m_editing.noteHandEdit(); });
    connect(m_saveSalesHistory, &QAction::triggered, this,
            [this] { runGuarded(m_messenger, [this] { m_editing.save(); }); });
    connect(m_trimSalesHistory, &QAction::triggered, this, &HistoryTab::trim);
    // Passed straight on, without a question asked here as trim() does.
    connect(m_deleteSoldPacks, &QAction::triggered, this, &HistoryTab::soldPacksDeletionRequested);
}

void HistoryTab::setSoldPacksDeletion(std::function<bool()> allowed)
{
    // The rule is kept and asked again at every menu opening, so whatever it captures must stay
    // valid as long as this tab can call it.
    m_soldPacksDeletionAllowed = std::move(allowed);
    offerDeletions();
}

void HistoryTab::offerDeletions()
{
    // Both deletions are offered as the settings say at the moment the menu opens.
    m_trimSalesHistory->setEnabled(m_editing.trimAllowed());
    // The first test guards the call: invoking an empty std::function throws.
    m_deleteSoldPacks->setEnabled(m_soldPacksDeletionAllowed && m_soldPacksDeletionAllowed());
}

void HistoryTab::showNewest()
{
    m_receptionView->showNewest(25);
    m_salesView->showNewest(25);
}

void HistoryTab::showInEntryOrder()
{
    // The reception grid is left out; sorting by header is not switched on for it in the
    // constructor.
    m_salesView->showInTableOrder();
    m_tillView->showInTableOrder();
    // The newest correction first.
    m_correctionsView->sortByColumn(CorrectionsTable::Number, Qt::DescendingOrder);
}

void HistoryTab::showOperatorSums()
{
    // Deletes the old items as well, since the list owns them.
    m_operatorSums->clear();
    for (const TillDifferences::OperatorSum &sum : TillDifferences::byOperator(*m_tillView->table())) {
        // Giving the list as parent also appends the item to it, in the order of byOperator().
        auto *line = new QListWidgetItem(TillDifferences::lineText(sum), m_operatorSums);
        // The colour follows the operator's total: shifts of -10 and +15 add up to +5 and keep the
        // normal colour.
        if (sum.difference < Money())
            line->setForeground(ShortColour);
    }
    // A line per operator in sight, the grid taking the rest.
    const int lines = std::clamp(m_operatorSums->count(), 1, 6);
    // No operator still takes the height of one line, and 9 operators that of 6, the rest being
    // reached by scrolling. With 3 lines, a font height of 16 and a frame of 1, the height is 48 +
    // 4 + 6 = 58.
    m_operatorSums->setFixedHeight(lines * m_operatorSums->fontMetrics().height()
                                   + 4 * m_operatorSums->frameWidth() + 6);
}

void HistoryTab::salesCellClicked()
{
    // Editing by hand follows settings row 6 at every click.
    const bool allowed = m_editing.editingAllowed();
    // All columns are switched together, Α.Α included, and keep this state until the next cell is
    // selected.
    for (int c = 0; c < m_salesView->tableModel()->columnCount(); ++c)
        m_salesView->tableModel()->setEditableColumn(c, allowed);
    // Saving by hand is offered under the same setting as editing.
    m_saveSalesHistory->setEnabled(allowed);
}

void HistoryTab::trim()
{
    // Row 0 is not a data row. The question names the total, not the number to be removed: with 40
    // rows it says 40, and the trim removes 11.
    const int rows = m_salesView->table()->rowCount() - 1;
    // The rows go for good (the cloud copy keeps them, but nothing brings them back here).
    if (!m_messenger.ask(HistoryEditing::trimQuestion(rows), u"ΝΑΙ"_s, u"ΟΧΙ"_s, true))
        return;
    runGuarded(m_messenger, [this] { m_editing.trim(); });
}
