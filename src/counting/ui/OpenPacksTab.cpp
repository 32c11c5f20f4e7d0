#include "counting/ui/OpenPacksTab.h"

#include "app/AppContext.h"
#include "app/Guard.h"
#include "app/Messenger.h"
#include "app/Sounds.h"
#include "counting/CountEditing.h"
#include "counting/OpenPackScan.h"
#include "store/AgencyData.h"
#include "store/Settings.h"
#include "store/ui/GridView.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

QAction *item(QMenu *menu, const QString &name, const QString &text)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

QAction *separator(QMenu *menu, const QString &name)
{
    QAction *action = menu->addSeparator();
    action->setObjectName(name);
    return action;
}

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
    button->setStyleSheet(u"QPushButton { background-color: %1; color: white; border: 1px solid #404040;"
                          " border-radius: 3px; }"
                          " QPushButton:disabled { background-color: #a0a0a0; color: #e0e0e0; }"
                          " QPushButton:pressed { border: 2px inset #202020; }"_s.arg(background));
}

void keepPlaceWhenHidden(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace

OpenPacksTab::OpenPacksTab(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , m_ctx(context)
{
    AgencyData &agency = context.data;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setMaxLength(16);
    Edit1->setAlignment(Qt::AlignCenter);
    Edit1->setFont(boldFont(Edit1, 14));
    Edit1->setMinimumHeight(40);
    // A centred placeholder disappears while the field has the focus, which is the look
    // the scanner needs: red with the invitation when idle, empty when scanning.
    Edit1->setPlaceholderText(u"ΚΛΙΚ ΕΔΩ ΓΙΑ ΕΝΕΡΓΟΠΟΙΗΣΗ ΤΟΥ ΣΚΑΝΕΡ."_s);
    colour(Edit1, QPalette::Base, Qt::red, Qt::white);
    Edit1->installEventFilter(this);

    skratsgrid = new GridView(&agency.skratsgrid, true, this);

    RADIOGROUP1 = new QGroupBox(u" ΠΟΥΛΑΩ ΣΚΡΑΤΣ ΑΠΟ"_s, this);
    RADIOGROUP1->setObjectName(u"RADIOGROUP1"_s);
    RADIOGROUP1Buttons = new QButtonGroup(RADIOGROUP1);
    RADIOGROUP1Buttons->setObjectName(u"RADIOGROUP1Buttons"_s);
    auto *directions = new QHBoxLayout(RADIOGROUP1);
    const QStringList captions { u"ΤΕΛΟΣ ΠΡΟΣ 000"_s, u"000 ΠΡΟΣ ΤΕΛΟΣ"_s, u"ΡΕΤΑΛΙΑ"_s };
    for (int id = 0; id < captions.size(); ++id) {
        auto *radio = new QRadioButton(captions[id], RADIOGROUP1);
        RADIOGROUP1Buttons->addButton(radio, id);
        directions->addWidget(radio);
    }
    RADIOGROUP1Buttons->button(0)->setChecked(true);

    Label12 = new QLabel(u"* ΠΡΟΣΟΧΗ ΤΑ ΡΕΤΑΛΙΑ ΤΑ ΣΚΑΝΑΡΟΥΜΕ ΠΑΝΤΑ ΣΤΟ ΤΕΛΟΣ."_s, this);
    Label12->setObjectName(u"Label12"_s);
    {
        QPalette palette = Label12->palette();
        palette.setColor(QPalette::WindowText, QColor(0xb0, 0, 0));
        Label12->setPalette(palette);
    }

    Button3 = new QPushButton(u"ΚΑΘΑΡΙΣΜΟΣ ΓΙΑ ΝΕΑ ΜΕΤΡΗΣΗ"_s, this);
    Button3->setObjectName(u"Button3"_s);
    Button3->setFont(boldFont(Button3, 10));
    Button3->setMinimumHeight(56);
    keepPlaceWhenHidden(Button3);

    Label11 = new QLabel(u"---->"_s, this);
    Label11->setObjectName(u"Label11"_s);
    Label11->setFont(boldFont(Label11, 18));
    Label11->setAlignment(Qt::AlignCenter);
    keepPlaceWhenHidden(Label11);

    LMDButton1 = new QPushButton(u"ΚΑΤΑΧΩΡΗΣΗ ΠΩΛΗΣΕΩΝ"_s, this);
    LMDButton1->setObjectName(u"LMDButton1"_s);
    LMDButton1->setFont(boldFont(LMDButton1, 13));
    LMDButton1->setMinimumSize(270, 56);
    paintButton(LMDButton1, u"#1f9d3a"_s);
    keepPlaceWhenHidden(LMDButton1);

    button7 = new QPushButton(u"ΠΡΩΤΗ ΚΑΤΑΧΩΡΗΣΗ"_s, this);
    button7->setObjectName(u"button7"_s);
    button7->setFont(boldFont(button7, 13));
    button7->setMinimumSize(270, 56);
    paintButton(button7, u"#d01818"_s);
    keepPlaceWhenHidden(button7);
    button7->hide();

    // Work buttons: never seen, pressed from code only.
    Button2 = new QPushButton(u"ΥΠΟΛΟΓΙΣΜΟΣ"_s, this);
    Button2->setObjectName(u"Button2"_s);
    Button2->hide();
    Button23 = new QPushButton(this);
    Button23->setObjectName(u"Button23"_s);
    Button23->hide();

    // Both closing buttons share one cell; the later one is drawn in front.
    auto *closing = new QGridLayout;
    closing->setContentsMargins(0, 0, 0, 0);
    closing->addWidget(LMDButton1, 0, 0);
    closing->addWidget(button7, 0, 0);
    button7->raise();

    auto *bottom = new QGridLayout;
    bottom->addWidget(RADIOGROUP1, 0, 0);
    bottom->addWidget(Label12, 1, 0);
    bottom->setColumnStretch(1, 1);
    bottom->addWidget(Button3, 0, 2, 2, 1, Qt::AlignVCenter);
    bottom->addWidget(Label11, 0, 3, 2, 1, Qt::AlignVCenter);
    bottom->addLayout(closing, 0, 4, 2, 1, Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(Edit1);
    layout->addWidget(skratsgrid, 1);
    layout->addLayout(bottom);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    N2 = item(PopupMenu1, u"N2"_s, u"ΔΙΑΓΡΑΦΗ ΕΠΙΛΕΓΜΕΝΟ"_s);
    N12 = separator(PopupMenu1, u"N12"_s);
    N13 = item(PopupMenu1, u"N13"_s, u"ΠΑΡΑΛΑΒΗ ΜΙΣΟ ΠΑΚΕΤΟ"_s);
    N5 = separator(PopupMenu1, u"N5"_s);
    N3 = item(PopupMenu1, u"N3"_s, u"ΕΞΟΔΟΣ ΑΠΟ ΜΕΝΟΥ"_s);
    skratsgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(skratsgrid, &QWidget::customContextMenuRequested, PopupMenu1,
            [this](const QPoint &pos) { PopupMenu1->popup(skratsgrid->viewport()->mapToGlobal(pos)); });

    PopupMenu6 = new QMenu(this);
    PopupMenu6->setObjectName(u"PopupMenu6"_s);
    N21 = item(PopupMenu6, u"N21"_s, u"ΑΝΑΙΡΕΣΗ ΚΑΘΑΡΙΣΜΟΣ"_s);
    N22 = item(PopupMenu6, u"N22"_s, u"ΕΞΟΔΟΣ"_s);
    Button3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Button3, &QWidget::customContextMenuRequested, PopupMenu6,
            [this](const QPoint &pos) { PopupMenu6->popup(Button3->mapToGlobal(pos)); });

    connect(Button2, &QPushButton::clicked, this, &OpenPacksTab::Button2Click);
    connect(Button23, &QPushButton::clicked, this, &OpenPacksTab::Button23Click);
    connect(RADIOGROUP1Buttons, &QButtonGroup::idClicked, this, &OpenPacksTab::RadioGroup1Click);
    connect(Button3, &QPushButton::clicked, this, &OpenPacksTab::Button3Click);
    connect(N21, &QAction::triggered, this, &OpenPacksTab::N21Click);
    connect(N2, &QAction::triggered, this, &OpenPacksTab::N2Click);
    connect(PopupMenu1, &QMenu::aboutToShow, this, &OpenPacksTab::PopupMenu1Popup);
    connect(skratsgrid, &GridView::cellSelected, this, &OpenPacksTab::skratsgridSelectCell);
}

bool OpenPacksTab::guarded(const std::function<void()> &handler)
{
    return runGuarded(m_ctx.messenger, handler);
}

bool OpenPacksTab::firstRegistrationPending() const
{
    return !button7->isHidden();
}

void OpenPacksTab::show(const StockTotals &totals)
{
    emit stockComputed(totals);
}

void OpenPacksTab::Edit1KeyPress()
{
    const QString text = Edit1->text();
    ScanOutcome outcome;
    const bool saved = guarded([&] {
        outcome = OpenPackScan::scanAndSave(m_ctx.data, m_ctx.store, m_ctx.ciphers.crypt2, text,
                                           RADIOGROUP1Buttons->checkedId(), firstRegistrationPending());
    });
    // The field is ready for the next barcode whatever happened to this one.
    Edit1->clear();
    if (!saved) {
        // The tables changed in memory before the save failed: show what they hold now.
        Button2Click();
        return;
    }
    for (int i = 0; i < outcome.warningSounds(); ++i)
        m_ctx.sounds.warning();
    if (outcome.notRegistered)
        m_ctx.messenger.message(ScanOutcome::notRegisteredMessage());
    if (outcome.stock)
        show(*outcome.stock);
}

void OpenPacksTab::Button2Click()
{
    guarded([this] { show(StockComputation::run(m_ctx.data, m_ctx.store, firstRegistrationPending())); });
}

void OpenPacksTab::Button23Click()
{
    guarded([this] { OpenPackScan::saveSellingDirection(m_ctx.data, m_ctx.store, RADIOGROUP1Buttons->checkedId()); });
}

void OpenPacksTab::RadioGroup1Click()
{
    Button23Click();
    // Only while this tab is the one shown.
    if (isVisible())
        Edit1->setFocus(Qt::OtherFocusReason);
}

void OpenPacksTab::Button3Click()
{
    const bool done = guarded([this] {
        show(CountEditing::newCount(m_ctx.data, m_ctx.store, firstRegistrationPending()).stock);
    });
    if (!done)
        return;
    LMDButton1->setEnabled(true);
    Label11->hide();
    Edit1->setFocus(Qt::OtherFocusReason);
}

void OpenPacksTab::N21Click()
{
    guarded([this] { show(CountEditing::undoClearing(m_ctx.data, m_ctx.store, firstRegistrationPending()).stock); });
}

void OpenPacksTab::N2Click()
{
    guarded([this] {
        if (const auto totals = CountEditing::deleteRow(m_ctx.data, m_ctx.store, m_selectedRow, firstRegistrationPending()))
            show(*totals);
    });
}

void OpenPacksTab::skratsgridSelectCell(int, int row)
{
    m_selectedRow = row;
}

void OpenPacksTab::PopupMenu1Popup()
{
    N13->setEnabled(m_ctx.data.settings.isOn(SettingsRow::ClosedReturns));
}

bool OpenPacksTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Edit1KeyPress();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn)
            Edit1Enter();
        else if (event->type() == QEvent::FocusOut)
            Edit1Exit();
    }
    return QWidget::eventFilter(watched, event);
}

void OpenPacksTab::Edit1Enter()
{
    Edit1->clear();
    colour(Edit1, QPalette::Base, QColor(0, 160, 0), Qt::white);
}

void OpenPacksTab::Edit1Exit()
{
    // The invitation is the placeholder, shown again now that the field is empty.
    Edit1->clear();
    colour(Edit1, QPalette::Base, Qt::red, Qt::white);
}
