#include "counting/ui/OpenPacksTab.h"

#include "store/AgencyData.h"
#include "store/ui/GridView.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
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

OpenPacksTab::OpenPacksTab(AgencyData &agency, QWidget *parent)
    : QWidget(parent)
{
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
}

bool OpenPacksTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1) {
        if (event->type() == QEvent::FocusIn)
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
