/*
 * Builds the settings page and answers its input: catalogue entry and removal on the left, the
 * settings grid with save and reset on the right. The tables live in AppContext::data; the
 * handlers change them there and then write them through the store, and guarded() tells whether
 * the write went through. The constructor creates the widgets and calls connectHandlers() last,
 * because the filters and connections need the pointers it has set. Enter, double clicks and the
 * movement of the locked area arrive through eventFilter(), button clicks and cell selection
 * through signals. Showing or hiding Panel2 is what locks or unlocks m_lockedArea.
 */
#include "store/ui/SettingsTab.h"

#include "app/AppContext.h"
#include "app/Guard.h"
#include "app/Messenger.h"
#include "app/Sounds.h"
#include "catalogue/CatalogueEditing.h"
#include "store/AgencyData.h"
#include "store/ResetAll.h"
#include "store/SettingsFile.h"
#include "store/SettingsRows.h"
#include "store/TableNames.h"
#include "store/ui/GridView.h"
#include "store/ui/SecretCellDelegate.h"
#include "store/ui/TableModel.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The height of the lock panel, enough to hide the settings table and the three buttons.
constexpr int LockHeight = 431;
// Two columns of 245 px, the frame and the scroll bar.
constexpr int SettingsWidth = 516;

// The object name is what findChild() and style sheets look a widget up by, so it has to stay
// equal to the member's name. The parent owns the button.
QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumHeight(32);
    return b;
}

QLineEdit *edit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// Works on a copy of the widget's palette and sets it back, so the other colour roles keep their
// values.
void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Takes the font by value, so the caller's font is untouched. A pointSize of 0 keeps the present
// size; QFont accepts only sizes above zero.
QFont bold(QFont font, int pointSize = 0)
{
    font.setBold(true);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

} // namespace

SettingsTab::SettingsTab(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , m_ctx(context)
{
    AgencyData &agency = context.data;
    // Game catalogue, never under the lock.
    DATAGRID = new GridView(&agency.DATAGRID, true, this);
    DATAGRID->setFont(bold(DATAGRID->font()));
    // A double click removes rows (guarded), so it must never open an editor.
    DATAGRID->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Edit9 = edit(u"Edit9"_s, this);
    Edit10 = edit(u"Edit10"_s, this);
    Edit11 = edit(u"Edit11"_s, this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    // Button6Click() compares the current text with "ΝΑΙ", so a change of this item's text must be
    // made there too.
    ComboBox1->addItems({ u"ΟΧΙ"_s, u"ΝΑΙ"_s });
    ComboBox1->setCurrentIndex(0);

    auto *entry = new QGridLayout;
    entry->setHorizontalSpacing(4);
    entry->setVerticalSpacing(1);
    // The two lists are parallel: caption c stands in grid row 0 above field c in row 1. The loop
    // runs over the fields, so a field without a caption would index past the end of the captions.
    const QList<QWidget *> entryFields { Edit9, Edit10, Edit11, ComboBox1 };
    const QStringList entryCaptions { u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΑΞΙΑ"_s, u"ΣΑΚΟΥΛΑ"_s };
    for (int c = 0; c < entryFields.size(); ++c) {
        auto *caption = new QLabel(entryCaptions[c], this);
        caption->setFont(bold(caption->font()));
        entry->addWidget(caption, 0, c);
        entry->addWidget(entryFields[c], 1, c);
    }
    // Width is shared 2:5:1:1, so of 900 px to hand out the code gets about 200, the description
    // 500 and the last two 100 each.
    entry->setColumnStretch(0, 2);
    entry->setColumnStretch(1, 5);
    entry->setColumnStretch(2, 1);
    entry->setColumnStretch(3, 1);

    // NEOY and the K that opens KΩΔΙΚΟΥ are Latin capitals, as the operators know the button.
    Button6 = button(u"Button6"_s, u"ΚΑΤΑΧΩΡΗΣΗ NEOY KΩΔΙΚΟΥ (ΧΕΙΡΟΚΙΝΗΤΑ)"_s, this);
    Button1 = button(u"Button1"_s, u"ΕΝΗΜΕΡΩΣΗ ΚΩΔΙΚΩΝ ΑΠΟ ΙΝΤΕΡΝΕΤ (ΑΥΤΟΜΑΤΑ)"_s, this);

    auto *countCaption = new QLabel(u"ΣΥΝΟΛΟ ΚΩΔΙΚΩΝ ΣΚΡΑΤΣ"_s, this);
    countCaption->setFont(bold(countCaption->font()));
    setTextColour(countCaption, Qt::red);
    Edit14 = edit(u"Edit14"_s, this);
    Edit14->setReadOnly(true);
    Edit14->setAlignment(Qt::AlignCenter);
    Edit14->setFixedWidth(80);
    auto *count = new QHBoxLayout;
    count->addWidget(countCaption);
    count->addWidget(Edit14);
    count->addStretch(1);

    auto *left = new QVBoxLayout;
    left->addWidget(DATAGRID, 1);
    left->addLayout(entry);
    left->addWidget(Button6);
    left->addWidget(Button1);
    left->addLayout(count);

    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(u"PopupMenu4"_s);
    N17 = PopupMenu4->addAction(u"ΔΙΑΓΡΑΦΗ"_s);
    N17->setObjectName(u"N17"_s);
    DATAGRID->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the context menu position in the coordinates of its viewport, not of
    // the whole widget. Mapping it through DATAGRID itself would shift the menu by the header and
    // the frame.
    connect(DATAGRID, &QWidget::customContextMenuRequested, PopupMenu4,
            [this](const QPoint &pos) { PopupMenu4->popup(DATAGRID->viewport()->mapToGlobal(pos)); });

    // Settings table and the buttons that need the admin code.
    m_lockedArea = new QWidget(this);
    // Everything under the lock is a child of this one widget, because disabling a parent disables
    // its children: a single setEnabled() call covers the grid and the three buttons. The fixed
    // size keeps it as large as the panel that hides it.
    m_lockedArea->setFixedSize(SettingsWidth, LockHeight);
    grido = new GridView(&agency.grido, false, m_lockedArea);
    grido->tableModel()->setEditableColumn(1);
    auto *note = new QLabel(u"0=ΟΧΙ ΚΑΙ 1=ΝΑΙ"_s, m_lockedArea);
    note->setFont(bold(note->font()));
    Button25 = button(u"Button25"_s, u"ΣΩΣΙΜΟ ΔΕΔΟΜΕΝΑ"_s, m_lockedArea);
    Button9 = button(u"Button9"_s, u"ΑΡΧΙΚΟΠΟΙΗΣΗ ΔΙΑΓΡΑΦΗ ΟΛΩΝ"_s, m_lockedArea);
    Button29 = button(u"Button29"_s, u"FireWall (Run App As Admin)"_s, m_lockedArea);
    auto *locked = new QVBoxLayout(m_lockedArea);
    locked->setContentsMargins(0, 0, 0, 0);
    locked->setSpacing(4);
    locked->addWidget(grido, 1);
    locked->addWidget(note);
    locked->addWidget(Button25);
    locked->addWidget(Button9);
    locked->addWidget(Button29);

    // These two have the tab as parent, not m_lockedArea, and so stay enabled while the lock is
    // shown.
    Button26 = button(u"Button26"_s, u"ΣΤΕΙΛΕ ΚΩΔΙΚΟ ΣΤΟ ΕΜΑΙΛ"_s, this);
    Button27 = button(u"Button27"_s, u"ΠΑΡΑΓΓΕΛΙΑ ΣΚΡΑΤΣ"_s, this);
    Button27->setFont(bold(Button27->font()));
    auto *unlocked = new QHBoxLayout;
    unlocked->addWidget(Button26);
    unlocked->addWidget(Button27);

    auto *right = new QVBoxLayout;
    right->addWidget(m_lockedArea);
    right->addStretch(1);
    right->addLayout(unlocked);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(12);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    // The lock panel lies over the locked area, in front of it, and follows it.
    Panel2 = new QFrame(this);
    Panel2->setObjectName(u"Panel2"_s);
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Raised);
    Panel2->setLineWidth(2);
    // Without its own background the frame would let the settings grid show through, and the
    // yellow set below would not be painted.
    Panel2->setAutoFillBackground(true);
    {
        QPalette palette = Panel2->palette();
        palette.setColor(QPalette::Window, Qt::yellow);
        Panel2->setPalette(palette);
    }
    auto *caption = new QLabel(u"PassWord"_s, Panel2);
    caption->setFont(bold(caption->font(), 16));
    caption->setAlignment(Qt::AlignCenter);
    Edit6 = edit(u"Edit6"_s, Panel2);
    Edit6->setEchoMode(QLineEdit::Password);
    Edit6->setAlignment(Qt::AlignCenter);
    Edit6->setFixedWidth(220);
    Edit6->setFont(bold(Edit6->font(), 14));
    auto *hint = new QLabel(u"ΚΩΔΙΚΟΣ 6284 ΓΙΑ ΠΡΩΤΗ ΧΡΗΣΗ"_s, Panel2);
    hint->setAlignment(Qt::AlignCenter);
    auto *lock = new QVBoxLayout(Panel2);
    lock->addStretch(1);
    lock->addWidget(caption);
    lock->addWidget(Edit6, 0, Qt::AlignHCenter);
    lock->addWidget(hint);
    lock->addStretch(1);
    // The panel is in no layout, so its size and place are set by hand. This is only the starting
    // size; placeLockPanel() takes over once the layout gives m_lockedArea its geometry.
    Panel2->resize(SettingsWidth, LockHeight);
    Panel2->raise();
    // The layout moves m_lockedArea later, when the tab is shown or resized; the filter sees those
    // events and moves the panel along.
    m_lockedArea->installEventFilter(this);
    Panel2->installEventFilter(this);
    // Covering is not enough: the keyboard would still reach the table and the buttons.
    m_lockedArea->setEnabled(false);

    connectHandlers();
}

// Returning true swallows an event, which happens only for the handled Enter keys. Other events go
// on to their widget, also those that have triggered something here.
bool SettingsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the numeric keypad; both must work
        // for typing codes and amounts.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Edit6) {
                Edit6KeyPress();
                return true;
            }
            // Enter moves through the entry fields of the catalogue; it never presses the button.
            if (watched == Edit9 || watched == Edit10 || watched == Edit11) {
                // The chain is Edit9, Edit10, Edit11, Button6. The casts give the branches of the
                // conditional a common type.
                QWidget *next = watched == Edit9 ? static_cast<QWidget *>(Edit10)
                    : watched == Edit10          ? static_cast<QWidget *>(Edit11)
                                                 : static_cast<QWidget *>(Button6);
                // With the tab reason a line edit selects its whole text on focus, so typing
                // replaces what was there.
                next->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    // Mouse events of an item view are delivered to its viewport, and the header has a viewport of
    // its own, so the filter has to watch both instead of DATAGRID.
    if (event->type() == QEvent::MouseButtonDblClick
        && (watched == DATAGRID->viewport() || watched == DATAGRID->horizontalHeader()->viewport())) {
        DATAGRIDDblClick();
    }
    // ShowToParent and HideToParent come from an explicit show() or hide() of the panel. Plain
    // Show and Hide would also come when the user changes tabs, and leaving the tab would then
    // unlock the area.
    if (watched == m_lockedArea && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeLockPanel();
    else if (watched == Panel2
             && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        m_lockedArea->setEnabled(event->type() == QEvent::HideToParent);
    return QWidget::eventFilter(watched, event);
}

void SettingsTab::placeLockPanel()
{
    // Both widgets are children of the tab, so the geometry can be taken over without mapping
    // coordinates.
    Panel2->setGeometry(m_lockedArea->geometry());
}

namespace {

// The caption of Button9 doubles as its state. This text must stay equal to the one the
// constructor gives the button, otherwise the first click matches neither state and does nothing.
const QString resetIdle = u"ΑΡΧΙΚΟΠΟΙΗΣΗ ΔΙΑΓΡΑΦΗ ΟΛΩΝ"_s;
const QString resetArmed = u"ΚΑΝΤΕ ΚΛΙΚ ΑΝ ΕΙΣΤΕ ΣΙΓΟΥΡΟΣ ΞΑΝΑ"_s;

} // namespace

void SettingsTab::connectHandlers()
{
    // Column 1 is the column the constructor makes editable. The row constant is lowered by one
    // for the delegate, while Settings::value() takes the constants as they are.
    grido->setItemDelegate(new SecretCellDelegate(SettingsRow::MailPassword - 1, 1, grido));

    Timer3 = new QTimer(this);
    Timer3->setObjectName(u"Timer3"_s);
    Timer3->setInterval(3000);
    // Single shot, so one click on the reset button leads to at most one timeout; the next click
    // that arms it starts the three seconds anew.
    Timer3->setSingleShot(true);
    connect(Timer3, &QTimer::timeout, this, &SettingsTab::Timer3Timer);

    Edit6->installEventFilter(this);
    for (QLineEdit *e : {Edit9, Edit10, Edit11})
        e->installEventFilter(this);
    // A focused button takes Enter, as the operator expects after the last field.
    Button6->setAutoDefault(true);
    DATAGRID->viewport()->installEventFilter(this);
    DATAGRID->horizontalHeader()->viewport()->installEventFilter(this);

    connect(Button25, &QPushButton::clicked, this, [this] { Button25Click(); });
    connect(Button9, &QPushButton::clicked, this, &SettingsTab::Button9Click);
    connect(Button6, &QPushButton::clicked, this, &SettingsTab::Button6Click);
    connect(DATAGRID, &GridView::cellSelected, this, &SettingsTab::DATAGRIDSelectCell);
}

// Runs a handler with the messenger at hand for reporting trouble. Callers that go on after a
// write must test the result, as Button6Click() does.
bool SettingsTab::guarded(const std::function<void()> &handler)
{
    return runGuarded(m_ctx.messenger, handler);
}

// The text must equal the stored code exactly. Hiding the panel is enough to unlock, since
// eventFilter() enables the area on HideToParent; a wrong code empties the field for another try.
void SettingsTab::Edit6KeyPress()
{
    if (Edit6->text() == m_ctx.data.settings.value(SettingsRow::AdminCode))
        Panel2->hide();
    else
        Edit6->clear();
}

bool SettingsTab::Button25Click()
{
    Settings &settings = m_ctx.data.settings;
    // This is only a warning: the save goes on even when a watched folder is missing.
    if (SettingsRows::watchFolderMissing(settings))
        m_ctx.messenger.message(SettingsRows::watchFolderWarning());
    // Changes the settings in memory and therefore has to come before they are written.
    SettingsRows::prepareForSave(settings);
    return guarded([this] {
        // The cloud copy goes where the settings pointed before this save.
        SettingsFile::save(m_ctx.data, m_ctx.store, m_ctx.ciphers.crypt1);
        m_ctx.store.refreshCloudFromSettings(m_ctx.data.settings);
    });
}

// The first click finds the idle caption, changes it to the armed one and starts the timer. A
// click while the armed caption is shown opens the question, and only "ΝΑΙ" there deletes
// anything.
void SettingsTab::Button9Click()
{
    if (Button9->text() == resetArmed) {
        Timer3->stop();
        if (m_ctx.messenger.ask(u"ΕΙΣΤΕ ΣΙΓΟΥΡΟΣ ΠΩΣ ΘΕΛΕΤΕ ΝΑ ΚΑΝΕΤΕ ΑΡΧΙΚΟΠΟΙΗΣΗ?"_s, u"ΝΑΙ"_s, u"ΟΧΙ"_s, true))
            task1Buttons0Click();
    }
    if (Button9->text() == resetIdle) {
        Button9->setText(resetArmed);
        Timer3->start();
    }
}

void SettingsTab::Timer3Timer()
{
    Timer3->stop();
    Button9->setText(resetIdle);
}

// Deletes the files first and closes the top-level window only when the list of failures is empty.
// After a failure the window stays open, with the names in the error message.
void SettingsTab::task1Buttons0Click()
{
    const QStringList failed = ResetAll::deleteFiles(m_ctx.store);
    if (!failed.isEmpty()) {
        // Saying "deleted" when a file is still there would leave the operator with old data.
        m_ctx.messenger.error(u"Τα παρακάτω αρχεία δεν μπόρεσαν να διαγραφούν: %1"_s.arg(failed.join(u", "_s)));
        return;
    }
    m_ctx.messenger.message(ResetAll::doneMessage());
    window()->close();
}

// Adds the typed game to the table, then saves the whole table. Each step must succeed before the
// next, so after a refused entry or a failed save the fields keep what was typed for correction.
void SettingsTab::Button6Click()
{
    Table &catalogue = m_ctx.data.DATAGRID;
    const auto result = CatalogueEditing::addGame(catalogue, Edit9->text(), Edit10->text(), Edit11->text(),
                                                  ComboBox1->currentText() == u"ΝΑΙ"_s);
    if (result != CatalogueEditing::AddResult::Added)
        return;
    if (!guarded([&] { m_ctx.store.saveTable(catalogue, Tables::catalogueFile); }))
        return;
    // Row 0 of the table is the header and does not count as a game: 121 rows show as 120.
    Edit14->setText(QString::number(catalogue.rowCount() - 1));
    Edit9->clear();
    Edit10->clear();
    Edit11->clear();
    m_ctx.sounds.beep();
    // Ready for the next code. ComboBox1 is not reset, so its choice carries over to the next
    // game.
    Edit9->setFocus(Qt::OtherFocusReason);
}

// Remembers the row for DATAGRIDDblClick(), which gets no position of its own from the event
// filter. The value is 0 until the first selection.
void SettingsTab::DATAGRIDSelectCell(int, int row)
{
    m_selectedCatalogueRow = row;
}

void SettingsTab::DATAGRIDDblClick()
{
    // The guard decides whether this double click counts; while it answers false, nothing is
    // removed and no sound is played.
    if (!m_removalGuard.doubleClick())
        return;
    m_ctx.sounds.warning();
    Table &catalogue = m_ctx.data.DATAGRID;
    // The file is written only when a row was really removed.
    if (CatalogueEditing::removeGame(catalogue, m_selectedCatalogueRow))
        guarded([&] { m_ctx.store.saveTable(catalogue, Tables::catalogueFile); });
}

void SettingsTab::rearmRemovalGuard()
{
    m_removalGuard.rearm();
}
