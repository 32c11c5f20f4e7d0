/*
 * Builds the tab's widgets once, refills the agency selector on request, and turns the snapshot
 * into a report that is previewed, printed or saved as PDF. The tab holds references to the
 * snapshot, the counting, the session and the messenger, so all four must outlive it. Clicks in
 * the selector and on the overview button leave as signals; printing is handled here, from sorting
 * the table to reporting a failure.
 */
#include "reports/ui/AgencyTab.h"

#include "counting/Counting.h"
#include "model/SessionState.h"
#include "model/ui/GridView.h"
#include "model/ui/Menus.h"
#include "reports/AgencyReport.h"
#include "seams/Messenger.h"
#include "seams/ui/QtLinePrinter.h"
#include "store/ui/ExportAction.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

AgencyTab::AgencyTab(Table &agencySnapshot, const Counting &counting, const SessionState &session,
                     Messenger &messenger, QWidget *parent)
    : QWidget(parent)
    , m_agencySnapshot(agencySnapshot)
    , m_counting(counting)
    , m_session(session)
    , m_messenger(messenger)
{
    // The default chooser, a file dialog over this tab; setPdfPathChooser() replaces it. It runs
    // only when the PDF action is triggered, so it can be replaced at any time before that.
    m_choosePdfPath = [this] {
        return QFileDialog::getSaveFileName(this, u"ΑΠΟΘΗΚΕΥΣΗ ΑΝΑΦΟΡΑΣ"_s, QString(), u"PDF (*.pdf)"_s);
    };
    // Hidden unless watching mode. Its radio buttons go into its grid layout (one row, as many
    // columns as needed) and into its button group with ids from 0.
    auto *watchedAgencyBox = m_watchedAgencyBox = new QGroupBox(u" ΠΡΑΚΤΟΡΕΙΟ ΓΙΑ ΠΑΡΑΚΟΛΟΥΘΗΣΗ "_s, this);
    watchedAgencyBox->setObjectName(u"RadioGroup2"_s);
    // A child widget does not fill its own background by default; without this the yellow Window
    // colour set below might not show.
    watchedAgencyBox->setAutoFillBackground(true);
    {
        QPalette palette = watchedAgencyBox->palette();
        palette.setColor(QPalette::Window, Qt::yellow);
        watchedAgencyBox->setPalette(palette);
    }
    // The layout installs itself on the box, which owns it. setWatchedAgencies() gets it back with
    // a static_cast, so it must remain a QGridLayout.
    new QGridLayout(watchedAgencyBox);
    m_watchedAgencies = new QButtonGroup(watchedAgencyBox);
    m_watchedAgencies->setObjectName(u"RadioGroup2Buttons"_s);
    watchedAgencyBox->hide();
    // idClicked comes from the operator's clicks and not from setChecked(), which is why
    // setWatchedAgencies() and selectWatchedAgency() can change the selection without announcing a
    // pick.
    connect(m_watchedAgencies, &QButtonGroup::idClicked, this, &AgencyTab::watchedAgencyPicked);
    // Beside the selector, with it in watching mode only.
    auto *overviewButton = m_overviewButton = new QPushButton(u"ΣΥΝΟΨΗ ΠΡΑΚΤΟΡΕΙΩΝ"_s, this);
    overviewButton->setObjectName(u"overviewButton"_s);
    overviewButton->hide();
    connect(overviewButton, &QPushButton::clicked, this, &AgencyTab::overviewRequested);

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
    auto *watchedRow = new QHBoxLayout;
    watchedRow->addWidget(watchedAgencyBox, 1);
    watchedRow->addWidget(overviewButton);
    layout->addLayout(watchedRow);
    layout->addWidget(snapshotView, 1);
    layout->addWidget(printButton);

    connect(printButton, &QPushButton::clicked, this, &AgencyTab::printReport);

    QMenu *snapshotMenu = Menus::create(this, u"olagridMenu"_s);
    ExportAction::addViewItem(snapshotMenu, u"olagridExport"_s, m_messenger, snapshotView,
                              u"ΣΚΡΑΤΣ ΠΡΑΚΤΟΡΕΙΟΥ"_s, AgencyReport::exportTypes());
    Menus::attach(snapshotView, snapshotMenu);
}

void AgencyTab::setWatchedAgencies(const QStringList &captions, bool visible)
{
    auto *grid = static_cast<QGridLayout *>(m_watchedAgencyBox->layout());
    // buttons() returns a list of its own, so the group can be changed while looping. Deleting a
    // button also takes it out of the grid, and its id is free again before the new items are
    // numbered from 0.
    for (QAbstractButton *button : m_watchedAgencies->buttons()) {
        m_watchedAgencies->removeButton(button);
        delete button;
    }
    for (int i = 0; i < captions.size(); ++i) {
        auto *item = new QRadioButton(captions.at(i), m_watchedAgencyBox);
        item->setObjectName(u"RadioGroup2Item%1"_s.arg(i));
        m_watchedAgencies->addButton(item, i);
        grid->addWidget(item, 0, i);
    }
    // One column more than there are items, as the selector always had.
    for (int c = 0; c <= captions.size(); ++c)
        grid->setColumnStretch(c, 1);
    // With no captions the group is empty and button(0) would be null.
    if (!captions.isEmpty())
        m_watchedAgencies->button(0)->setChecked(true);
    m_watchedAgencyBox->setVisible(visible);
    m_overviewButton->setVisible(visible);
}

void AgencyTab::selectWatchedAgency(int index)
{
    // An index without an item gives null, and the selection stays as it was.
    if (QAbstractButton *item = m_watchedAgencies->button(index))
        item->setChecked(true);
}

void AgencyTab::printReport()
{
    // Sorts the shared snapshot itself, not a copy, and must come before build(), which takes the
    // rows in the order of the table.
    AgencyReport::orderForPrinting(m_agencySnapshot);
    // Built once per press: the preview, the printed pages and a saved PDF all show this same
    // copy, with the totals and date of that moment.
    const PrintedTable report = AgencyReport::build(m_agencySnapshot, m_counting.totals(), m_session.today());
    const QString notPrinted = u"Η ΑΝΑΦΟΡΑ ΔΕΝ ΤΥΠΩΘΗΚΕ: Ο ΕΚΤΥΠΩΤΗΣ ΔΕΝ ΤΗΝ ΔΕΧΤΗΚΕ."_s;

    // Seen before it goes to paper; many agencies keep it as a file instead.
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(u"printPreview"_s);
    preview.setWindowTitle(u"ΕΚΤΥΠΩΣΗ ΑΝΑΦΟΡΑΣ"_s);
    // Overwritten at every paint, so after exec() it tells how the last one went: a paint that
    // succeeds clears an earlier failure.
    bool failed = false;
    // Capturing locals by reference works because exec() below does not return until the preview
    // is closed, so the report and the flag live through each paint.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter *target) {
        // The preview paints into a picture; only a real job can fail.
        failed = !QtLinePrinter::render(*target, report) && target->outputFormat() == QPrinter::NativeFormat;
    });
    auto *savePdf = new QAction(u"ΑΠΟΘΗΚΕΥΣΗ PDF"_s, &preview);
    savePdf->setObjectName(u"savePdf"_s);
    connect(savePdf, &QAction::triggered, &preview, [&] {
        QString path = m_choosePdfPath();
        if (path.isEmpty())
            return;
        // A name typed without the ending gets it: "report" becomes "report.pdf", while
        // "report.PDF" stays as it is.
        if (!path.endsWith(u".pdf"_s, Qt::CaseInsensitive))
            path += u".pdf"_s;
        // Success closes the preview; after a failure it stays open, so the operator can choose
        // another file or print instead.
        if (QtLinePrinter(path).printTable(report))
            preview.accept();
        else
            m_messenger.error(
                u"Η ΑΝΑΦΟΡΑ ΔΕΝ ΑΠΟΘΗΚΕΥΤΗΚΕ ΣΤΟ ΑΡΧΕΙΟ %1."_s.arg(QDir::toNativeSeparators(path)));
    });
    // The dialog has no accessor for its toolbar, so it is looked up among the children; if none
    // is found, the preview opens without the PDF action.
    if (auto *toolBar = preview.findChild<QToolBar *>())
        toolBar->addAction(savePdf);
    preview.exec();
    // Told once, after the preview has closed, and not from inside the paint handler, which can
    // run several times.
    if (failed)
        m_messenger.error(notPrinted);
}
