#include "closed/ui/ClosedPacksTab.h"

#include "store/AgencyData.h"
#include "store/ui/GridView.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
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

ClosedPacksTab::ClosedPacksTab(AgencyData &agency, QWidget *parent)
    : QWidget(parent)
{
    Edit2 = scanField(u"Edit2"_s, u"ΚΑΝΤΕ ΚΛΙΚ ΕΔΩ ΓΙΑ ΚΑΤΑΧΩΡΗΣΗ ΝΕΑΣ ΠΑΡΑΛΑΒΗΣ."_s, Qt::red, this);
    kleistagrid = new GridView(&agency.kleistagrid, true, this);
    Edit15 = scanField(u"Edit15"_s, u"ΚΑΝΤΕ ΚΛΙΚ ΕΔΩ ΚΑΙ ΤΣΕΚΑΡΕΤΕ ΤΑ ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ."_s, QColor(0, 128, 128),
                       this);

    Edit12 = new QLineEdit(this);
    Edit12->setObjectName(u"Edit12"_s);
    Edit12->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(Edit2);
    layout->addWidget(kleistagrid, 1);
    layout->addWidget(Edit15);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(u"PopupMenu2"_s);
    N4 = item(PopupMenu2, u"N4"_s, u"ΑΛΛΑΓΗ ΗΜΕΡΟΜΗΝΙΑΣ"_s);
    N11 = item(PopupMenu2, u"N11"_s, u"ΠΑΡΑΛΑΒΗ ΜΙΣΟ ΠΑΚΕΤΟ"_s);
    N11->setVisible(false);
    N8 = separator(PopupMenu2, u"N8"_s);
    N7 = item(PopupMenu2, u"N7"_s, u"ΠΩΛΗΣΗ ΟΛΟΚΛΗΡΟ ΠΑΚΕΤΟ"_s);
    N14 = item(PopupMenu2, u"N14"_s, u"ΕΠΙΣΤΡΟΦΗ ΠΑΚΕΤΟ ΟΠΑΠ"_s);
    N16 = separator(PopupMenu2, u"N16"_s);
    N15 = item(PopupMenu2, u"N15"_s, u"ΠΑΚΕΤΟ ΣΤΟΝ ΑΥΤΟΜΑΤΟ ΠΩΛΗΤΗ"_s);
    N1 = separator(PopupMenu2, u"N1"_s);
    N10 = item(PopupMenu2, u"N10"_s, u"ΣΩΣΙΜΟ ΔΕΔΟΜΕΝΩΝ"_s);
    N6 = separator(PopupMenu2, u"N6"_s);
    N9 = item(PopupMenu2, u"N9"_s, u"ΕΞΟΔΟΣ"_s);
    kleistagrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(kleistagrid, &QWidget::customContextMenuRequested, PopupMenu2,
            [this](const QPoint &pos) { PopupMenu2->popup(kleistagrid->viewport()->mapToGlobal(pos)); });
}
