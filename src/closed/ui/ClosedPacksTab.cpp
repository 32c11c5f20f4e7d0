#include "closed/ui/ClosedPacksTab.h"

#include "closed/Receptions.h"
#include "seams/Messenger.h"
#include "seams/Sounds.h"
#include "store/Guard.h"
#include "store/SessionState.h"
#include "store/ui/GridView.h"
#include "store/ui/Menus.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor Green(0, 160, 0);
const QColor Teal(0, 128, 128);

void setBackground(QLineEdit *edit, const QColor &background)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, background);
    edit->setPalette(palette);
}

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

ClosedPacksTab::ClosedPacksTab(Receptions &receptions, Table &closedPacks, const SessionState &session,
                               Messenger &messenger, Sounds &sounds, QWidget *parent)
    : QWidget(parent)
    , m_receptions(receptions)
    , m_session(session)
    , m_messenger(messenger)
    , m_sounds(sounds)
{
    m_receptionField
        = scanField(u"Edit2"_s, u"ΚΑΝΤΕ ΚΛΙΚ ΕΔΩ ΓΙΑ ΚΑΤΑΧΩΡΗΣΗ ΝΕΑΣ ΠΑΡΑΛΑΒΗΣ."_s, Qt::red, this);
    m_closedPacksView = new GridView(&closedPacks, true, this);
    m_checkField = scanField(u"Edit15"_s, u"ΚΑΝΤΕ ΚΛΙΚ ΕΔΩ ΚΑΙ ΤΣΕΚΑΡΕΤΕ ΤΑ ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ."_s, Teal, this);
    m_receptionField->installEventFilter(this);
    m_checkField->installEventFilter(this);

    m_todayField = new QLineEdit(this);
    m_todayField->setObjectName(u"Edit12"_s);
    m_todayField->hide();
    showToday();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_receptionField);
    layout->addWidget(m_closedPacksView, 1);
    layout->addWidget(m_checkField);

    buildMenu();
    connect(&session, &SessionState::todayChanged, this, &ClosedPacksTab::showToday);
}

void ClosedPacksTab::buildMenu()
{
    QMenu *menu = Menus::create(this, u"PopupMenu2"_s);
    Menus::addItem(menu, u"N4"_s, u"ΑΛΛΑΓΗ ΗΜΕΡΟΜΗΝΙΑΣ"_s);
    Menus::addItem(menu, u"N11"_s, u"ΠΑΡΑΛΑΒΗ ΜΙΣΟ ΠΑΚΕΤΟ"_s)->setVisible(false);
    Menus::addSeparator(menu, u"N8"_s);
    Menus::addItem(menu, u"N7"_s, u"ΠΩΛΗΣΗ ΟΛΟΚΛΗΡΟ ΠΑΚΕΤΟ"_s);
    Menus::addItem(menu, u"N14"_s, u"ΕΠΙΣΤΡΟΦΗ ΠΑΚΕΤΟ ΟΠΑΠ"_s);
    Menus::addSeparator(menu, u"N16"_s);
    Menus::addItem(menu, u"N15"_s, u"ΠΑΚΕΤΟ ΣΤΟΝ ΑΥΤΟΜΑΤΟ ΠΩΛΗΤΗ"_s);
    Menus::addSeparator(menu, u"N1"_s);
    Menus::addItem(menu, u"N10"_s, u"ΣΩΣΙΜΟ ΔΕΔΟΜΕΝΩΝ"_s);
    Menus::addSeparator(menu, u"N6"_s);
    Menus::addItem(menu, u"N9"_s, u"ΕΞΟΔΟΣ"_s);
    Menus::attach(m_closedPacksView, menu);
}

void ClosedPacksTab::setScanningEnabled(bool enabled)
{
    m_receptionField->setEnabled(enabled);
    m_checkField->setEnabled(enabled);
}

bool ClosedPacksTab::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (field != m_receptionField && field != m_checkField)
        return QWidget::eventFilter(watched, event);
    if (isEnter(event)) {
        if (field == m_receptionField) {
            receptionEntered();
        } else if (m_checkField->text().size() == 16) {
            checkEntered();
        } else {
            // Left as it is, the next scan would be typed after it and read as a mixed barcode
            // that can mark the wrong pack.
            m_checkField->clear();
            m_sounds.warning();
        }
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        // Green and empty while scanning; the invitation is the placeholder of the idle field.
        field->clear();
        setBackground(field, Green);
    } else if (event->type() == QEvent::FocusOut) {
        field->clear();
        if (field == m_receptionField) {
            setBackground(field, Qt::red);
        } else {
            setBackground(field, Teal);
            field->setPlaceholderText(u"ΚΑΝΤΕ ΚΛΙΚ ΕΔΩ ΓΙΑ ΝΑ ΤΣΕΚΑΡΕΤΕ ΤΑ ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ."_s);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ClosedPacksTab::receptionEntered()
{
    const QString text = m_receptionField->text();
    ReceptionOutcome outcome;
    const bool saved = runGuarded(m_messenger, [&] { outcome = m_receptions.receive(text); });
    // Ready for the next pack whatever happened to this one.
    m_receptionField->clear();
    if (!saved)
        return;
    using Status = ReceptionOutcome::Status;
    switch (outcome.status) {
    case Status::WrongLength:
    case Status::UnknownGame:
        m_sounds.warning();
        break;
    case Status::InRegistry:
        m_sounds.warning();
        m_messenger.message(ReceptionOutcome::registryMessage());
        break;
    case Status::AlreadyHeld:
        break;
    case Status::Received:
        if (outcome.exchangeError)
            reportFileError(m_messenger, *outcome.exchangeError);
        break;
    }
}

void ClosedPacksTab::checkEntered()
{
    m_receptions.check(m_checkField->text());
    m_checkField->clear();
}

void ClosedPacksTab::showToday()
{
    // The date is written once a day is known; the start-up sets it.
    m_todayField->setText(m_session.today().isValid() ? m_session.todayText() : QString());
}
