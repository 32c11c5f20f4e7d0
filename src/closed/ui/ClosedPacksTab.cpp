#include "closed/ui/ClosedPacksTab.h"

#include "store/SessionState.h"
#include "store/ui/GridView.h"
#include "store/ui/Menus.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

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

ClosedPacksTab::ClosedPacksTab(Table &closedPacks, const SessionState &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    m_receptionField
        = scanField(u"Edit2"_s, u"ΚΑΝΤΕ ΚΛΙΚ ΕΔΩ ΓΙΑ ΚΑΤΑΧΩΡΗΣΗ ΝΕΑΣ ΠΑΡΑΛΑΒΗΣ."_s, Qt::red, this);
    m_closedPacksView = new GridView(&closedPacks, true, this);
    m_checkField = scanField(u"Edit15"_s, u"ΚΑΝΤΕ ΚΛΙΚ ΕΔΩ ΚΑΙ ΤΣΕΚΑΡΕΤΕ ΤΑ ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ."_s,
                             QColor(0, 128, 128), this);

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

void ClosedPacksTab::showToday()
{
    // The date is written once a day is known; the start-up sets it.
    m_todayField->setText(m_session.today().isValid() ? m_session.todayText() : QString());
}
