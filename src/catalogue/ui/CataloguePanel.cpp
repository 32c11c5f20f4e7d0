#include "catalogue/ui/CataloguePanel.h"

#include "agency/AgencyData.h"
#include "catalogue/tables/CatalogueTable.h"
#include "model/Table.h"
#include "model/ui/GridView.h"
#include "model/ui/Menus.h"
#include "seams/Messenger.h"
#include "seams/Sounds.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "store/Guard.h"

#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

/// The progress window appears only when the download takes longer than this.
constexpr int ProgressDelayMs = 300;

// The object name lets the widget be found by findChild() or a style sheet; the parent owns the
// widget.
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

// Works on a copy, so family and size stay those of the font passed in.
QFont bold(QFont font)
{
    font.setBold(true);
    return font;
}

} // namespace

CataloguePanel::CataloguePanel(AgencyData &agency, const SessionState &session, const DataStore &store,
                               CatalogueDownload &download, Messenger &messenger, Sounds &sounds,
                               QWidget *parent)
    : QWidget(parent)
    , m_data(agency)
    , m_session(session)
    , m_catalogue(agency.catalogue)
    , m_store(store)
    , m_download(download)
    , m_messenger(messenger)
    , m_sounds(sounds)
{
    m_catalogueView = new GridView(&m_catalogue, true, this);
    m_catalogueView->setFont(bold(m_catalogueView->font()));
    // A double click removes rows (guarded), so it must never open an editor.
    m_catalogueView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_codeField = edit(u"Edit9"_s, this);
    m_descriptionField = edit(u"Edit10"_s, this);
    m_valueField = edit(u"Edit11"_s, this);
    m_bagChoice = new QComboBox(this);
    m_bagChoice->setObjectName(u"ComboBox1"_s);
    m_bagChoice->addItems({ u"ΟΧΙ"_s, u"ΝΑΙ"_s });
    m_bagChoice->setCurrentIndex(0);

    auto *entry = new QGridLayout;
    entry->setHorizontalSpacing(4);
    entry->setVerticalSpacing(1);
    const QList<QWidget *> entryFields { m_codeField, m_descriptionField, m_valueField, m_bagChoice };
    const QStringList entryCaptions { u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΑΞΙΑ"_s, u"ΣΑΚΟΥΛΑ"_s };
    for (int c = 0; c < entryFields.size(); ++c) {
        auto *caption = new QLabel(entryCaptions[c], this);
        caption->setFont(bold(caption->font()));
        entry->addWidget(caption, 0, c);
        entry->addWidget(entryFields[c], 1, c);
    }
    entry->setColumnStretch(0, 2);
    entry->setColumnStretch(1, 5);
    entry->setColumnStretch(2, 1);
    entry->setColumnStretch(3, 1);

    // NEOY and the K that opens KΩΔΙΚΟΥ are Latin capitals, as the operators know the button.
    m_addButton = button(u"Button6"_s, u"ΚΑΤΑΧΩΡΗΣΗ NEOY KΩΔΙΚΟΥ (ΧΕΙΡΟΚΙΝΗΤΑ)"_s, this);
    m_downloadButton = button(u"Button1"_s, u"ΕΝΗΜΕΡΩΣΗ ΚΩΔΙΚΩΝ ΑΠΟ ΙΝΤΕΡΝΕΤ (ΑΥΤΟΜΑΤΑ)"_s, this);

    auto *countCaption = new QLabel(u"ΣΥΝΟΛΟ ΚΩΔΙΚΩΝ ΣΚΡΑΤΣ"_s, this);
    countCaption->setFont(bold(countCaption->font()));
    {
        QPalette palette = countCaption->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        countCaption->setPalette(palette);
    }
    m_gameCount = edit(u"Edit14"_s, this);
    m_gameCount->setReadOnly(true);
    m_gameCount->setAlignment(Qt::AlignCenter);
    m_gameCount->setFixedWidth(80);
    auto *count = new QHBoxLayout;
    count->addWidget(countCaption);
    count->addWidget(m_gameCount);
    count->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_catalogueView, 1);
    layout->addLayout(entry);
    layout->addWidget(m_addButton);
    layout->addWidget(m_downloadButton);
    layout->addLayout(count);

    // The removal menu offers nothing yet: the guarded double-click is the way to remove.
    QMenu *menu = Menus::create(this, u"PopupMenu4"_s);
    Menus::addItem(menu, u"N17"_s, u"ΔΙΑΓΡΑΦΗ"_s);
    Menus::attach(m_catalogueView, menu);

    for (QLineEdit *field : { m_codeField, m_descriptionField, m_valueField })
        field->installEventFilter(this);
    // A focused button takes Enter, as the operator expects after the last field.
    m_addButton->setAutoDefault(true);
    m_catalogueView->viewport()->installEventFilter(this);
    m_catalogueView->horizontalHeader()->viewport()->installEventFilter(this);

    connect(m_addButton, &QPushButton::clicked, this, &CataloguePanel::addGame);
    connect(m_downloadButton, &QPushButton::clicked, this, &CataloguePanel::downloadCatalogue);
    m_progressDelay = new QTimer(this);
    m_progressDelay->setSingleShot(true);
    m_progressDelay->setInterval(ProgressDelayMs);
    connect(m_progressDelay, &QTimer::timeout, this, &CataloguePanel::showDownloadProgress);
    connect(&m_download, &CatalogueDownload::progress, this, &CataloguePanel::downloadProgressed);
    connect(&m_download, &CatalogueDownload::finished, this, &CataloguePanel::downloadFinished);
    connect(m_catalogueView, &GridView::cellSelected, this, [this](int, int row) { m_selectedRow = row; });
}

bool CataloguePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter moves through the entry fields; it never presses the button.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter)
            && (watched == m_codeField || watched == m_descriptionField || watched == m_valueField)) {
            QWidget *next = watched == m_codeField ? static_cast<QWidget *>(m_descriptionField)
                : watched == m_descriptionField    ? static_cast<QWidget *>(m_valueField)
                                                   : static_cast<QWidget *>(m_addButton);
            next->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick
        && (watched == m_catalogueView->viewport()
            || watched == m_catalogueView->horizontalHeader()->viewport()))
        catalogueDoubleClicked();
    return QWidget::eventFilter(watched, event);
}

void CataloguePanel::addGame()
{
    const auto result
        = CatalogueEditing::addGame(m_catalogue, m_codeField->text(), m_descriptionField->text(),
                                    m_valueField->text(), m_bagChoice->currentText() == u"ΝΑΙ"_s);
    if (result != CatalogueEditing::AddResult::Added) {
        // The entry fields keep their text for the operator to correct.
        emit refused(CatalogueEditing::refusalText(result, m_codeField->text()));
        return;
    }
    if (!runGuarded(m_messenger, [this] { saveCatalogue(); }))
        return;
    showGameCount();
    m_codeField->clear();
    m_descriptionField->clear();
    m_valueField->clear();
    m_sounds.beep();
    m_codeField->setFocus(Qt::OtherFocusReason);
}

void CataloguePanel::catalogueDoubleClicked()
{
    if (!m_removalGuard.doubleClick())
        return;
    m_sounds.warning();
    runGuarded(m_messenger, [this] {
        CatalogueEditing::removeGame(m_data, m_store, m_session, QDateTime::currentDateTime(), m_selectedRow);
    });
}

// A failed commit throws, so call this inside runGuarded(), as addGame() and
// catalogueDoubleClicked() do.
void CataloguePanel::saveCatalogue()
{
    // No transaction: the table holds what the operator typed, kept for a save once there is room.
    Changeset changes;
    changes.addTable(CatalogueTable::descriptor(), m_catalogue);
    m_store.commit(changes);
}

void CataloguePanel::showGameCount()
{
    // Less one for the header row: 41 rows show as 40.
    m_gameCount->setText(QString::number(m_catalogue.rowCount() - 1));
}

void CataloguePanel::downloadCatalogue()
{
    // Another agency's catalogue on screen (watching mode): nothing is fetched to replace it.
    if (!m_store.refusalOf(CatalogueTable::descriptor().file).isEmpty()) {
        m_messenger.error(CatalogueDownload::watchingMessage());
        return;
    }
    if (!m_download.start())
        return;
    m_downloadButton->setEnabled(false);
    // The progress window is made only if the download still runs by then, so a quick one
    // does not flash.
    m_progressDelay->start();
}

void CataloguePanel::showDownloadProgress()
{
    if (!m_download.isRunning() || m_downloadProgress)
        return;
    auto *progress = new QProgressDialog(u"ΕΝΗΜΕΡΩΣΗ ΚΩΔΙΚΩΝ ΑΠΟ ΙΝΤΕΡΝΕΤ..."_s, u"ΑΚΥΡΩΣΗ"_s, 0, 0, this);
    progress->setObjectName(u"CatalogueDownloadProgress"_s);
    progress->setWindowTitle(u"Velkaro"_s);
    progress->setWindowModality(Qt::WindowModal);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    // Shown here and now: the show timer the dialog starts of its own is stopped, or it would
    // show the dialog again after the download has ended.
    progress->reset();
    connect(progress, &QProgressDialog::canceled, &m_download, &CatalogueDownload::cancel);
    m_downloadProgress = progress;
    progress->show();
}

void CataloguePanel::closeDownloadProgress()
{
    m_progressDelay->stop();
    QProgressDialog *progress = m_downloadProgress;
    if (!progress)
        return;
    m_downloadProgress.clear();
    disconnect(progress, nullptr, &m_download, nullptr);
    // Hidden and its show timer stopped before any message box: such a box runs a nested event
    // loop, which leaves the dialog alive for a while and would let that timer show it again.
    // Deleted later, since this may run inside its own setValue().
    progress->reset();
    progress->hide();
    progress->deleteLater();
}

void CataloguePanel::downloadProgressed(qint64 received, qint64 total)
{
    if (!m_downloadProgress)
        return;
    // The bar counts kilobytes: an int holds the largest list allowed many times over.
    if (total > 0) {
        // The added 1 keeps the maximum above 0: a list of 500 bytes gives 1, where 0 would bring
        // back the busy bar. With an unknown size (-1) the busy bar simply stays.
        m_downloadProgress->setMaximum(int(total / 1024) + 1);
        // setValue() can process events while a modal dialog is open, so downloadFinished() may
        // run inside it; do not use m_downloadProgress after this line without testing it again.
        m_downloadProgress->setValue(int(received / 1024));
    }
}

void CataloguePanel::downloadFinished(const CatalogueDownload::Result &result)
{
    closeDownloadProgress();
    m_downloadButton->setEnabled(true);
    switch (result.outcome) {
    case CatalogueDownload::Outcome::Ready:
        // The count of games stays as it was until the next start.
        if (runGuarded(m_messenger, [&] { m_download.apply(result.rows); }))
            m_messenger.message(CatalogueDownload::updatedMessage());
        break;
    case CatalogueDownload::Outcome::ConnectionProblem:
        m_messenger.message(CatalogueDownload::connectionProblemMessage());
        break;
    case CatalogueDownload::Outcome::BadList:
        m_messenger.message(CatalogueDownload::badListMessage());
        break;
    case CatalogueDownload::Outcome::Cancelled:
        break;
    }
    emit downloadEnded();
}
