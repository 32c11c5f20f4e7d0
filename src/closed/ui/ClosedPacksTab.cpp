/*
 * Turns barcode scans and menu commands on the closed packs into calls to Receptions and
 * ClosedPackActions, and their results into sounds, messages and signals. Scans arrive through the
 * event filter, which catches Enter in either barcode field. Menu commands depend on two table
 * rows: the one marked by a selection and the one under the pointer when the menu opened. A pack
 * leaves or gets a new date only when both are the same row, and the mark is dropped whenever rows
 * are removed or the table is reloaded.
 */
#include "closed/ui/ClosedPacksTab.h"

#include "closed/ClosedPackActions.h"
#include "closed/Receptions.h"
#include "closed/tables/ClosedPacksTable.h"
#include "model/SessionState.h"
#include "model/ui/GridView.h"
#include "model/ui/Menus.h"
#include "model/ui/TableModel.h"
#include "packs/TicketBarcode.h"
#include "seams/Messenger.h"
#include "seams/Sounds.h"
#include "store/Guard.h"
#include "store/ui/ExportAction.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor Green(0, 160, 0);
const QColor Teal(0, 128, 128);

// Changes a copy of the field's own palette, so that the white text and placeholder set by
// scanField survive each change of background.
void setBackground(QLineEdit *edit, const QColor &background)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, background);
    edit->setPalette(palette);
}

// Accepts both the main Return key and the keypad's Enter. The type is tested first because the
// cast is valid only for a key event.
bool isEnter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

/// A barcode field: 16 characters, centred bold white text on @p background. The invitation
/// is the placeholder, which a centred field hides while it has the focus.
QLineEdit *scanField(const QString &name, const QString &invitation, const QColor &background,
                     QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // The length of a whole ticket barcode; the field takes no further characters, so left-over
    // text would cut off the scan typed after it.
    edit->setMaxLength(16);
    edit->setAlignment(Qt::AlignCenter);
    edit->setPlaceholderText(invitation);
    edit->setMinimumHeight(40);
    QFont font = edit->font();
    font.setPointSize(14);
    font.setBold(true);
    edit->setFont(font);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, Qt::white);
    edit->setPalette(palette);
    return edit;
}

} // namespace

ClosedPacksTab::ClosedPacksTab(Receptions &receptions, ClosedPackActions &actions, Table &closedPacks,
                               const SessionState &session, Messenger &messenger, Sounds &sounds,
                               QWidget *parent)
    : QWidget(parent)
    , m_receptions(receptions)
    , m_actions(actions)
    , m_session(session)
    , m_messenger(messenger)
    , m_sounds(sounds)
{
    m_receptionField
        = scanField(u"Edit2"_s, u"ΚΑΝΤΕ ΚΛΙΚ ΕΔΩ ΓΙΑ ΚΑΤΑΧΩΡΗΣΗ ΝΕΑΣ ΠΑΡΑΛΑΒΗΣ."_s, Qt::red, this);
    m_closedPacksView = new GridView(&closedPacks, true, this);
    m_checkField = scanField(u"Edit15"_s, u"ΚΑΝΤΕ ΚΛΙΚ ΕΔΩ ΚΑΙ ΤΣΕΚΑΡΕΤΕ ΤΑ ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ."_s, Teal, this);
    // The filter sees the events of both fields before the fields do. It tells them apart by
    // pointer, so both must exist before it is installed.
    m_receptionField->installEventFilter(this);
    m_checkField->installEventFilter(this);

    m_todayField = new QLineEdit(this);
    m_todayField->setObjectName(u"Edit12"_s);
    m_todayField->hide();
    // Filled once by hand, since todayChanged reports only changes that come after the connection
    // below.
    showToday();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_receptionField);
    // The stretch of 1 gives the grid all the spare height; the two barcode fields keep theirs.
    layout->addWidget(m_closedPacksView, 1);
    layout->addWidget(m_checkField);

    buildMenu();
    connect(&session, &SessionState::todayChanged, this, &ClosedPacksTab::showToday);
}

void ClosedPacksTab::buildMenu()
{
    using Leaving = ClosedPackActions::Leaving;
    m_menu = Menus::create(this, u"PopupMenu2"_s);
    m_dateChange = Menus::addItem(m_menu, u"N4"_s, u"ΑΛΛΑΓΗ ΗΜΕΡΟΜΗΝΙΑΣ"_s);
    Menus::addItem(m_menu, u"N11"_s, u"ΠΑΡΑΛΑΒΗ ΜΙΣΟ ΠΑΚΕΤΟ"_s)->setVisible(false);
    Menus::addSeparator(m_menu, u"N8"_s);
    m_sellWhole = Menus::addItem(m_menu, u"N7"_s, u"ΠΩΛΗΣΗ ΟΛΟΚΛΗΡΟ ΠΑΚΕΤΟ"_s);
    m_return = Menus::addItem(m_menu, u"N14"_s, u"ΕΠΙΣΤΡΟΦΗ ΠΑΚΕΤΟ ΟΠΑΠ"_s);
    Menus::addSeparator(m_menu, u"N16"_s);
    m_vendingMachine = Menus::addItem(m_menu, u"N15"_s, u"ΠΑΚΕΤΟ ΣΤΟΝ ΑΥΤΟΜΑΤΟ ΠΩΛΗΤΗ"_s);
    Menus::addSeparator(m_menu, u"N1"_s);
    m_save = Menus::addItem(m_menu, u"N10"_s, u"ΣΩΣΙΜΟ ΔΕΔΟΜΕΝΩΝ"_s);
    ExportAction::addViewItem(m_menu, u"kleistagridExport"_s, m_messenger, m_closedPacksView,
                              u"ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ"_s, ClosedPacksTable::exportTypes());
    Menus::addSeparator(m_menu, u"N6"_s);
    Menus::addItem(m_menu, u"N9"_s, u"ΕΞΟΔΟΣ"_s);

    m_closedPacksView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_closedPacksView, &QWidget::customContextMenuRequested, this, &ClosedPacksTab::menuRequested);
    // The mark is kept as a row number, not as a pack, so it holds only as long as the rows stay
    // where they are.
    connect(m_closedPacksView, &GridView::cellSelected, this, [this](int, int row) { m_markedRow = row; });
    // A pack opened by a scan, or the table loaded anew, moves the rows under the mark.
    connect(m_closedPacksView->tableModel(), &QAbstractItemModel::rowsRemoved, this,
            &ClosedPacksTab::forgetMark);
    connect(m_closedPacksView->tableModel(), &QAbstractItemModel::modelReset, this,
            &ClosedPacksTab::forgetMark);
    connect(m_dateChange, &QAction::triggered, this, &ClosedPacksTab::changeDate);
    // The way of leaving travels as an int and is cast back to the enum in leave().
    connect(m_sellWhole, &QAction::triggered, this, [this] { leave(int(Leaving::SellWhole)); });
    connect(m_return, &QAction::triggered, this, [this] { leave(int(Leaving::Return)); });
    connect(m_vendingMachine, &QAction::triggered, this, [this] { leave(int(Leaving::VendingMachine)); });
    connect(m_save, &QAction::triggered, this,
            [this] { runGuarded(m_messenger, [this] { m_actions.saveReceptionHistory(); }); });
}

// Notes the row under the pointer for guardMarkedRow() and sets afresh which items can be chosen,
// since watching() and offered() may answer differently each time the menu opens.
void ClosedPacksTab::menuRequested(const QPoint &position)
{
    using Leaving = ClosedPackActions::Leaving;
    const QModelIndex under = m_closedPacksView->indexAt(position);
    // The view's row is translated to the table's row, the numbering the actions use. Below the
    // last row there is no index, and 0, the header row, stands for no pack.
    m_pointerRow = under.isValid() ? m_closedPacksView->tableModel()->tableRow(under.row()) : 0;
    const bool watching = m_actions.watching();
    m_dateChange->setEnabled(!watching);
    m_sellWhole->setEnabled(m_actions.offered(Leaving::SellWhole));
    m_return->setEnabled(m_actions.offered(Leaving::Return));
    m_vendingMachine->setEnabled(m_actions.offered(Leaving::VendingMachine));
    m_save->setEnabled(!watching);
    m_menu->popup(m_closedPacksView->viewport()->mapToGlobal(position));
}

// Lets a command through only when the menu was opened on the marked row and that row holds a
// pack. With row 5 marked and the menu opened on row 7, it beeps, explains and returns false.
// Equal rows without a pack are refused silently.
bool ClosedPacksTab::guardMarkedRow()
{
    if (m_pointerRow != m_markedRow) {
        m_sounds.beep();
        m_messenger.message(ClosedPackActions::pointerMessage());
        return false;
    }
    return m_actions.isPack(m_markedRow);
}

// Works in three steps: the row check, the operator's confirmation, then the guarded action. A
// refusal at either of the first two leaves the tables untouched.
void ClosedPacksTab::leave(int how)
{
    const auto leaving = ClosedPackActions::Leaving(how);
    if (!guardMarkedRow())
        return;
    // A pack worth 300 euro leaves for good: the operator confirms which one.
    if (!m_messenger.ask(ClosedPackActions::question(leaving, m_actions.packText(m_markedRow)), u"ΝΑΙ"_s,
                         u"ΟΧΙ"_s, true))
        return;
    // A copy, because removing the row can run forgetMark() through rowsRemoved, which sets
    // m_markedRow to 0 while the action is still under way.
    const int row = m_markedRow;
    // The rows below move up: the mark would now point at another pack.
    if (runGuarded(m_messenger, [&] { m_actions.leave(row, leaving); }))
        forgetMark();
}

// Clears both row numbers and the selection in the view together, so that what the operator sees
// marked and what a command would act on cannot differ.
void ClosedPacksTab::forgetMark()
{
    m_markedRow = 0;
    m_pointerRow = 0;
    m_closedPacksView->clearSelection();
    m_closedPacksView->setCurrentIndex(QModelIndex());
}

void ClosedPacksTab::changeDate()
{
    // Sent before the row check, so listeners hear of the request even when it is then refused or
    // cancelled.
    emit dateChangeRequested();
    if (!guardMarkedRow())
        return;
    QDialog dialog(this);
    dialog.setObjectName(u"CALE1"_s);
    dialog.setWindowTitle(u"ΗΜΕΡΟΜΗΝΙΑ ΠΑΡΑΛΑΒΗΣ"_s);
    auto *calendar = new QCalendarWidget(&dialog);
    calendar->setObjectName(u"calendar"_s);
    calendar->setLocale(QLocale(QLocale::Greek, QLocale::Greece));
    // The calendar opens at the pack's present date, or at today's when that date cannot be read.
    const QDate current = m_actions.receptionDate(m_markedRow);
    calendar->setSelectedDate(current.isValid() ? current : m_session.today());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(u"ΕΝΤΑΞΕΙ"_s);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"ΑΚΥΡΟ"_s);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double click or Enter on a day accepts it at once, just like the OK button.
    connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    // A cancelled dialog changes nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int row = m_markedRow;
    const QDate chosen = calendar->selectedDate();
    // The signal follows only when the guarded change went through; after a failure listeners are
    // not told of a new date.
    if (runGuarded(m_messenger, [&] { m_actions.changeReceptionDate(row, chosen); }))
        emit receptionDateChanged();
}

void ClosedPacksTab::setScanningEnabled(bool enabled)
{
    m_receptionField->setEnabled(enabled);
    m_checkField->setEnabled(enabled);
}

// Handles Enter and focus changes of the two barcode fields; everything else goes on to the base
// class. A watched object that is no line edit casts to null, matches neither field and is passed
// on as well.
bool ClosedPacksTab::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (field != m_receptionField && field != m_checkField)
        return QWidget::eventFilter(watched, event);
    if (isEnter(event)) {
        if (field == m_receptionField)
            receptionEntered();
        else
            checkEntered();
        // Enter is used up here and reaches neither the field nor its parents.
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        // Green and empty while scanning; the invitation is the placeholder of the idle field.
        field->clear();
        setBackground(field, Green);
    } else if (event->type() == QEvent::FocusOut) {
        // A half-typed barcode is dropped when the field loses the focus, and the empty field
        // shows its invitation again.
        field->clear();
        if (field == m_receptionField) {
            setBackground(field, Qt::red);
        } else {
            setBackground(field, Teal);
            // From the first loss of focus on, this wording replaces the one the constructor gave.
            field->setPlaceholderText(u"ΚΑΝΤΕ ΚΛΙΚ ΕΔΩ ΓΙΑ ΝΑ ΤΣΕΚΑΡΕΤΕ ΤΑ ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ."_s);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Hands the scan to Receptions and reports the outcome: a sound for some refusals, the refused
// signal for all of them, and a message of its own for a pack found in the registry.
void ClosedPacksTab::receptionEntered()
{
    const QString text = m_receptionField->text();
    ReceptionOutcome outcome;
    // When the guarded call fails, outcome keeps its default status WrongLength. Hence the return
    // below: without it a failed save would also be reported as a barcode of the wrong length.
    const bool saved = runGuarded(m_messenger, [&] { outcome = m_receptions.receive(text); });
    // Ready for the next pack whatever happened to this one.
    m_receptionField->clear();
    if (!saved)
        return;
    using Status = ReceptionOutcome::Status;
    // Each status is listed and there is no default, so that a compiler can warn when a new one is
    // not handled here.
    switch (outcome.status) {
    case Status::WrongLength:
    case Status::TicketNotNumber:
    case Status::UnknownGame:
    case Status::InRegistry:
        m_sounds.warning();
        break;
    case Status::AlreadyClosed:
    case Status::AlreadyOpen:
    case Status::Received:
        break;
    }
    // Packs already closed or open make no sound, but their refusal text is still sent.
    if (outcome.status != Status::Received)
        emit refused(outcome.refusalText());
    if (outcome.status == Status::InRegistry)
        m_messenger.message(ReceptionOutcome::registryMessage());
    // Set only for a received pack: the reception stands, and just the till's file that could not
    // be written is reported.
    if (outcome.exchangeError)
        reportFileError(m_messenger, *outcome.exchangeError);
}

void ClosedPacksTab::checkEntered()
{
    const QString text = m_checkField->text();
    // An empty list still counts as checked: a valid barcode of a pack that is not listed marks
    // nothing and gives no warning. Only text that cannot be split into a barcode does.
    const bool checked = m_receptions.check(text).has_value();
    // Left as it is, the next scan would be typed after it and read as a mixed barcode that
    // can mark the wrong pack.
    m_checkField->clear();
    if (!checked) {
        m_sounds.warning();
        // check() gives no reason for its refusal, so the fault is worked out again from the text
        // copied before the field was cleared.
        emit refused(TicketBarcode::faultText(text));
    }
}

// Runs from the constructor and at each todayChanged; while no valid day is set, the hidden field
// stays empty.
void ClosedPacksTab::showToday()
{
    // The date is written once a day is known; the start-up sets it.
    m_todayField->setText(m_session.today().isValid() ? m_session.todayText() : QString());
}
