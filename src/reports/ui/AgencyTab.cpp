#include "reports/ui/AgencyTab.h"

#include "store/AgencyData.h"
#include "store/ui/GridView.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

AgencyTab::AgencyTab(AgencyData &agency, QWidget *parent)
    : QWidget(parent)
{
    RadioGroup2 = new QGroupBox(u" ΠΡΑΚΤΟΡΕΙΟ ΓΙΑ ΠΑΡΑΚΟΛΟΥΘΗΣΗ "_s, this);
    RadioGroup2->setObjectName(u"RadioGroup2"_s);
    RadioGroup2->setAutoFillBackground(true);
    {
        QPalette palette = RadioGroup2->palette();
        palette.setColor(QPalette::Window, Qt::yellow);
        RadioGroup2->setPalette(palette);
    }
    new QGridLayout(RadioGroup2);
    RadioGroup2Buttons = new QButtonGroup(RadioGroup2);
    RadioGroup2Buttons->setObjectName(u"RadioGroup2Buttons"_s);
    RadioGroup2->hide();

    olagrid = new GridView(&agency.olagrid, true, this);

    Button21 = new QPushButton(u"ΕΚΤΥΠΩΣΗ ΑΝΑΦΟΡΑΣ"_s, this);
    Button21->setObjectName(u"Button21"_s);
    Button21->setMinimumHeight(40);
    QFont font = Button21->font();
    font.setPointSize(12);
    font.setBold(true);
    Button21->setFont(font);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(RadioGroup2);
    layout->addWidget(olagrid, 1);
    layout->addWidget(Button21);
}
