/*
 * Runs the counting tab: it takes barcodes from the scan field, hands them and the other actions
 * to Counting, and reports the outcome by sounds, messages and signals. Calls that change the
 * count go through runGuarded(), whose false result tells the slot that the action failed. The
 * selling direction and the first-registration button follow signals from Counting and
 * SessionState. A shift is not closed here: the count is checked first, then closeShiftRequested()
 * is emitted, and setShiftClosed() or a new clearing decides whether the closing button can be
 * used again.
 */
#include "counting/ui/OpenPacksTab.h"

#include "counting/Counting.h"
#include "counting/tables/OpenPackRow.h"
#include "counting/ui/CountCheckDialog.h"
#include "model/SessionState.h"
#include "model/Table.h"
#include "model/ui/GridView.h"
#include "model/ui/Menus.h"
#include "seams/Messenger.h"
#include "seams/Sounds.h"
#include "store/Guard.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Starts from the widget's own palette, so roles not named here keep their colours. The
// placeholder has a role of its own and would not follow the text colour without being set.
void colour(QWidget *widget, QPalette::ColorRole role, const QColor &background, const QColor &text)
{
    QPalette palette = widget->palette();
    palette.setColor(role, background);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::PlaceholderText, text);
    widget->setPalette(palette);
}

QFont boldFont(const QWidget *widget, int pointSize)
{
    QFont font = widget->font();
    font.setPointSize(pointSize);
    font.setBold(true);
    return font;
}

/// Buttons ignore the palette under some native styles; a style sheet keeps their colour.
void paintButton(QPushButton *button, const QString &background)
{
    // The adjacent pieces join into one literal before arg() is applied, so the colour given
    // replaces the %1 in the first piece.
    button->setStyleSheet(u"QPushButton { background-color: %1; color: white; border: 1px solid #404040;"
                          " border-radius: 3px; }"
                          " QPushButton:disabled { background-color: #a0a0a0; color: #e0e0e0; }"
                          " QPushButton:pressed { border: 2px inset #202020; }"_s.arg(background));
}

// A hidden widget normally gives up its space in the layout; with this, its neighbours do not move
// when it disappears or returns.
void keepPlaceWhenHidden(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

QPushButton *closingButton(const QString &name, const QString &text, const QString &background,
                           QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFont(boldFont(button, 13));
    button->setMinimumSize(270, 56);
    paintButton(button, background);
    keepPlaceWhenHidden(button);
    return button;
}

} // namespace

OpenPacksTab::OpenPacksTab(Counting &counting, Table &openPacks, const SessionState &session,
                           Messenger &messenger, Sounds &sounds, const QString &salesLimit, QWidget *parent)
    : QWidget(parent)
    , m_counting(counting)
    , m_messenger(messenger)
    , m_sounds(sounds)
    , m_salesLimit(salesLimit)
{
    m_scanField = new QLineEdit(this);
    m_scanField->setObjectName(u"Edit1"_s);
    m_scanField->setMaxLength(16);
    m_scanField->setAlignment(Qt::AlignCenter);
    m_scanField->setFont(boldFont(m_scanField, 14));
    m_scanField->setMinimumHeight(40);
    // A centred placeholder disappears while the field has the focus, which is the look
    // the scanner needs: red with the invitation when idle, empty when scanning. A text
    // longer than the 16 characters of a barcode would be cut by the field anyway.
    m_scanField->setPlaceholderText(u"ΚΛΙΚ ΕΔΩ ΓΙΑ ΕΝΕΡΓΟΠΟΙΗΣΗ ΤΟΥ ΣΚΑΝΕΡ."_s);
    colour(m_scanField, QPalette::Base, Qt::red, Qt::white);
    // Brings the field's key and focus events to eventFilter(), which submits the barcode and
    // switches the colours.
    m_scanField->installEventFilter(this);

    m_openPacksView = new GridView(&openPacks, true, this);

    auto *directionBox = new QGroupBox(u" ΠΟΥΛΑΩ ΣΚΡΑΤΣ ΑΠΟ"_s, this);
    directionBox->setObjectName(u"RADIOGROUP1"_s);
    m_sellingDirections = new QButtonGroup(directionBox);
    m_sellingDirections->setObjectName(u"RADIOGROUP1Buttons"_s);
    auto *directions = new QHBoxLayout(directionBox);
    const QStringList captions { u"ΤΕΛΟΣ ΠΡΟΣ 000"_s, u"000 ΠΡΟΣ ΤΕΛΟΣ"_s, u"ΡΕΤΑΛΙΑ"_s };
    for (int id = 0; id < captions.size(); ++id) {
        auto *radio = new QRadioButton(captions[id], directionBox);
        // The id is given explicitly because it is the index passed to chooseSellingDirection()
        // and back to showSellingDirection(). Changing the order of the captions would change what
        // an index already saved means.
        m_sellingDirections->addButton(radio, id);
        directions->addWidget(radio);
    }
    showSellingDirection(counting.sellingDirection());

    auto *looseTicketsNote = new QLabel(u"* ΠΡΟΣΟΧΗ ΤΑ ΡΕΤΑΛΙΑ ΤΑ ΣΚΑΝΑΡΟΥΜΕ ΠΑΝΤΑ ΣΤΟ ΤΕΛΟΣ."_s, this);
    looseTicketsNote->setObjectName(u"Label12"_s);
    {
        QPalette palette = looseTicketsNote->palette();
        palette.setColor(QPalette::WindowText, QColor(0xb0, 0, 0));
        looseTicketsNote->setPalette(palette);
    }

    m_clearButton = new QPushButton(u"ΚΑΘΑΡΙΣΜΟΣ ΓΙΑ ΝΕΑ ΜΕΤΡΗΣΗ"_s, this);
    m_clearButton->setObjectName(u"Button3"_s);
    m_clearButton->setFont(boldFont(m_clearButton, 10));
    m_clearButton->setMinimumHeight(56);
    keepPlaceWhenHidden(m_clearButton);

    // Beside the scan field: the bottom row is as wide as the tab already.
    m_countCheckButton = new QPushButton(u"ΕΛΕΓΧΟΣ ΜΕΤΡΗΣΗΣ"_s, this);
    m_countCheckButton->setObjectName(u"countCheckButton"_s);
    m_countCheckButton->setFont(boldFont(m_countCheckButton, 10));
    m_countCheckButton->setMinimumHeight(40);

    m_closingArrow = new QLabel(u"---->"_s, this);
    m_closingArrow->setObjectName(u"Label11"_s);
    m_closingArrow->setFont(boldFont(m_closingArrow, 18));
    m_closingArrow->setAlignment(Qt::AlignCenter);
    keepPlaceWhenHidden(m_closingArrow);

    m_closeShiftButton = closingButton(u"LMDButton1"_s, u"ΚΑΤΑΧΩΡΗΣΗ ΠΩΛΗΣΕΩΝ"_s, u"#1f9d3a"_s, this);
    m_firstRegistrationButton = closingButton(u"button7"_s, u"ΠΡΩΤΗ ΚΑΤΑΧΩΡΗΣΗ"_s, u"#d01818"_s, this);
    // The signal connected below reports only later changes, so the starting state has to be set
    // here.
    showFirstRegistration(session.firstRegistrationPending());

    // Both closing buttons share one cell; the later one is drawn in front.
    auto *closingButtons = new QGridLayout;
    closingButtons->setContentsMargins(0, 0, 0, 0);
    closingButtons->addWidget(m_closeShiftButton, 0, 0);
    closingButtons->addWidget(m_firstRegistrationButton, 0, 0);
    // While visible, this button covers the closing button and takes its clicks; hiding it
    // uncovers the other one.
    m_firstRegistrationButton->raise();

    auto *bottom = new QGridLayout;
    bottom->addWidget(directionBox, 0, 0);
    bottom->addWidget(looseTicketsNote, 1, 0);
    bottom->setColumnStretch(1, 1);
    bottom->addWidget(m_clearButton, 0, 2, 2, 1, Qt::AlignVCenter);
    bottom->addWidget(m_closingArrow, 0, 3, 2, 1, Qt::AlignVCenter);
    bottom->addLayout(closingButtons, 0, 4, 2, 1, Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto *top = new QHBoxLayout;
    top->addWidget(m_scanField, 1);
    top->addWidget(m_countCheckButton);
    layout->addLayout(top);
    layout->addWidget(m_openPacksView, 1);
    layout->addLayout(bottom);

    buildMenus();

    // idClicked comes from a user's click only. Checking a button from code, as
    // showSellingDirection() does, does not emit it, so a change reported by Counting is not sent
    // back as a new choice.
    connect(m_sellingDirections, &QButtonGroup::idClicked, this, &OpenPacksTab::sellingDirectionClicked);
    connect(m_clearButton, &QPushButton::clicked, this, &OpenPacksTab::clearForNewCount);
    connect(m_closeShiftButton, &QPushButton::clicked, this, &OpenPacksTab::closeShiftClicked);
    connect(m_countCheckButton, &QPushButton::clicked, this, &OpenPacksTab::showCountCheck);
    connect(m_firstRegistrationButton, &QPushButton::clicked, this,
            &OpenPacksTab::firstRegistrationRequested);
    // The signal gives the column first and the row second. The row is remembered because the
    // delete action of the menu carries no position.
    connect(m_openPacksView, &GridView::cellSelected, this, [this](int, int row) { m_selectedRow = row; });
    connect(&counting, &Counting::sellingDirectionChanged, this, &OpenPacksTab::showSellingDirection);
    connect(&session, &SessionState::firstRegistrationPendingChanged, this,
            &OpenPacksTab::showFirstRegistration);
}

void OpenPacksTab::buildMenus()
{
    m_rowMenu = Menus::create(this, u"PopupMenu1"_s);
    QAction *deleteRow = Menus::addItem(m_rowMenu, u"N2"_s, u"ΔΙΑΓΡΑΦΗ ΕΠΙΛΕΓΜΕΝΟ"_s);
    Menus::addSeparator(m_rowMenu, u"N12"_s);
    m_halfPackReception = Menus::addItem(m_rowMenu, u"N13"_s, u"ΠΑΡΑΛΑΒΗ ΜΙΣΟ ΠΑΚΕΤΟ"_s);
    Menus::addSeparator(m_rowMenu, u"N5"_s);
    Menus::addItem(m_rowMenu, u"N3"_s, u"ΕΞΟΔΟΣ ΑΠΟ ΜΕΝΟΥ"_s);
    Menus::attach(m_openPacksView, m_rowMenu);

    QMenu *clearingMenu = Menus::create(this, u"PopupMenu6"_s);
    QAction *undo = Menus::addItem(clearingMenu, u"N21"_s, u"ΑΝΑΙΡΕΣΗ ΚΑΘΑΡΙΣΜΟΣ"_s);
    Menus::addItem(clearingMenu, u"N22"_s, u"ΕΞΟΔΟΣ"_s);
    Menus::attach(m_clearButton, clearingMenu);

    connect(deleteRow, &QAction::triggered, this, &OpenPacksTab::deleteSelectedRow);
    connect(undo, &QAction::triggered, this, &OpenPacksTab::undoClearing);
    // Whether half a pack may be received is asked afresh each time the menu opens, so nothing has
    // to keep the item up to date in between.
    connect(m_rowMenu, &QMenu::aboutToShow, this, &OpenPacksTab::updateRowMenu);
}

// Row 1 stands for the whole table: when it has no running number, there is no count to close and
// the arrow is hidden.
void OpenPacksTab::updateClosingArrow()
{
    m_closingArrow->setVisible(OpenPackRow(*m_openPacksView->table(), 1).isNumbered());
}

void OpenPacksTab::focusScanField()
{
    m_scanField->setFocus(Qt::OtherFocusReason);
}

void OpenPacksTab::scanEntered()
{
    const QString text = m_scanField->text();
    ScanOutcome outcome;
    // The text was copied before the call, so clearing the field afterwards cannot affect the
    // scan.
    const bool saved = runGuarded(m_messenger, [&] { outcome = m_counting.scan(text); });
    // The field is ready for the next barcode whatever happened to this one.
    m_scanField->clear();
    if (!saved) {
        // The tables changed in memory before the save failed: show what they hold now.
        runGuarded(m_messenger, [this] { m_counting.recompute(); });
        // The outcome may still hold only its defaults, so no sound or message is taken from it.
        return;
    }
    for (int i = 0; i < outcome.warningSounds(); ++i)
        m_sounds.warning();
    if (outcome.status != ScanOutcome::Status::Placed)
        emit refused(outcome.refusalText());
    // Tested apart from the status, since one scan can be both refused and reported as not
    // registered.
    if (outcome.notRegistered)
        m_messenger.message(ScanOutcome::notRegisteredMessage());
}

void OpenPacksTab::sellingDirectionClicked(int index)
{
    runGuarded(m_messenger, [&] { m_counting.chooseSellingDirection(index); });
    // Only while this tab is the one shown.
    if (isVisible())
        focusScanField();
}

void OpenPacksTab::showSellingDirection(int index)
{
    // An index without a button, such as 7, gives null and leaves the present choice as it is.
    if (QAbstractButton *button = m_sellingDirections->button(index))
        button->setChecked(true);
}

void OpenPacksTab::clearForNewCount()
{
    // When the clearing fails, the closing button and the arrow keep their state, so a shift
    // already closed does not become open to a second closing.
    if (!runGuarded(m_messenger, [this] { m_counting.newCount(); }))
        return;
    // Ends the disabled state left by closeShiftClicked() or setShiftClosed(true), as a new count
    // can be closed again.
    m_closeShiftButton->setEnabled(true);
    m_closingArrow->hide();
    focusScanField();
}

void OpenPacksTab::undoClearing()
{
    runGuarded(m_messenger, [this] { m_counting.undoClearing(); });
}

void OpenPacksTab::deleteSelectedRow()
{
    runGuarded(m_messenger, [this] { m_counting.deleteRow(m_selectedRow); });
}

void OpenPacksTab::updateRowMenu()
{
    m_halfPackReception->setEnabled(m_counting.halfPackReceptionAllowed());
}

void OpenPacksTab::showFirstRegistration(bool pending)
{
    m_firstRegistrationButton->setVisible(pending);
}

// Returns true when the closing may go on. The findings are handed over in confirmed only after
// the user has accepted them; with an empty table, no findings or a refusal it stays as the caller
// passed it, so the caller must read the return value and not the list.
bool OpenPacksTab::countCheckedBeforeClosing(QList<CountCheck::Finding> &confirmed)
{
    // Nothing counted: the closing says so itself and records nothing.
    if (!OpenPackRow(*m_openPacksView->table(), 1).isPack())
        return true;
    const QList<CountCheck::Finding> findings = m_counting.checkCount(m_salesLimit);
    if (findings.isEmpty())
        return true;
    // Sounded before exec(), which does not return until the dialog is closed.
    m_sounds.warning();
    CountCheckDialog dialog(findings, m_salesLimit, CountCheckDialog::Purpose::BeforeClosing, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    confirmed = findings;
    return true;
}

void OpenPacksTab::showCountCheck()
{
    QList<CountCheck::Finding> findings = m_counting.checkCount(m_salesLimit);
    // While counting, a count that matches the last closing's so far is no finding: only a
    // closing of it would record a shift in which nothing was scanned anew.
    findings.removeIf([](const CountCheck::Finding &finding) {
        return finding.kind == CountCheck::Finding::Kind::SameAsLastClosing;
    });
    if (findings.isEmpty()) {
        m_messenger.message(u"Ο ΕΛΕΓΧΟΣ ΔΕΝ ΒΡΗΚΕ ΤΙΠΟΤΑ: ΚΑΘΕ ΠΑΚΕΤΟ ΤΗΣ ΤΕΛΕΥΤΑΙΑΣ ΚΑΤΑΧΩΡΗΣΗΣ ΕΙΝΑΙ "
                            u"ΜΕΤΡΗΜΕΝΟ Ή ΚΛΕΙΣΤΟ Ή ΕΦΥΓΕ ΜΕ ΚΑΤΑΓΡΑΦΗ."_s);
    } else {
        CountCheckDialog dialog(findings, m_salesLimit, CountCheckDialog::Purpose::WhileCounting, this);
        dialog.exec();
    }
    focusScanField();
}

void OpenPacksTab::closeShiftClicked()
{
    QList<CountCheck::Finding> confirmed;
    if (!countCheckedBeforeClosing(confirmed)) {
        focusScanField();
        return;
    }
    // Disabled while it runs, so that a second click cannot close the same count twice; it
    // stays so once the shift is saved (setShiftClosed()), until the next clearing.
    m_closeShiftButton->setEnabled(false);
    // The accepted findings travel with the request, so the receiver knows what the user agreed
    // to; the list is empty when there was nothing to confirm.
    emit closeShiftRequested(confirmed);
}

// Passing false makes the button usable again after a request that did not end in a closed shift.
void OpenPacksTab::setShiftClosed(bool closed)
{
    m_closeShiftButton->setEnabled(!closed);
}

// Handles the scan field's events before the field itself does. Enter on the main keys and on the
// keypad are different key codes, and both submit the barcode.
bool OpenPacksTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scanField) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                scanEntered();
                // The key press stops here, so neither the field nor a parent widget acts on the
                // same Enter. The focus events below are passed on, because the field needs them
                // for its cursor.
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            scanFieldFocused();
        } else if (event->type() == QEvent::FocusOut) {
            scanFieldLeft();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OpenPacksTab::scanFieldFocused()
{
    // Coming back to the field always starts an empty barcode; text left over would take up part
    // of the 16 characters and cut the next scan short.
    m_scanField->clear();
    colour(m_scanField, QPalette::Base, QColor(0, 160, 0), Qt::white);
}

void OpenPacksTab::scanFieldLeft()
{
    // The invitation is the placeholder, shown again now that the field is empty.
    m_scanField->clear();
    colour(m_scanField, QPalette::Base, Qt::red, Qt::white);
}
