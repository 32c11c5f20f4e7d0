#include "reports/ui/AgencyTab.h"

#include "store/ui/GridView.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

AgencyTab::AgencyTab(Table &agencySnapshot, QWidget *parent)
    : QWidget(parent)
{
    // Hidden unless watching mode. Its radio buttons go into its grid layout (one row, as many
    // columns as needed) and into its button group with ids from 0.
    auto *watchedAgencyBox = new QGroupBox(u" ΠΡΑΚΤΟΡΕΙΟ ΓΙΑ ΠΑΡΑΚΟΛΟΥΘΗΣΗ "_s, this);
    watchedAgencyBox->setObjectName(u"RadioGroup2"_s);
    watchedAgencyBox->setAutoFillBackground(true);
    {
        QPalette palette = watchedAgencyBox->palette();
        palette.setColor(QPalette::Window, Qt::yellow);
        watchedAgencyBox->setPalette(palette);
    }
    new QGridLayout(watchedAgencyBox);
    auto *watchedAgencies = new QButtonGroup(watchedAgencyBox);
    watchedAgencies->setObjectName(u"RadioGroup2Buttons"_s);
    watchedAgencyBox->hide();

    auto *snapshotView = new GridView(&agencySnapshot, true, this);

    auto *printButton = new QPushButton(u"ΕΚΤΥΠΩΣΗ ΑΝΑΦΟΡΑΣ"_s, this);
    printButton->setObjectName(u"Button21"_s);
    printButton->setMinimumHeight(40);
    QFont font = printButton->font();
    font.setPointSize(12);
    font.setBold(true);
    printButton->setFont(font);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(watchedAgencyBox);
    layout->addWidget(snapshotView, 1);
    layout->addWidget(printButton);
}
