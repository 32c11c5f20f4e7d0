/*
 * Lists the backup archives of the given folders in a table and hands the one the operator picks
 * to the restore callback. The constructor builds the widgets and calls list(), which reads the
 * archives in a background job and passes them, sorted, to fill(). A table row number is also an
 * index into m_entries, so the two are emptied together in list() and filled together in fill().
 * restoreChosen() asks for confirmation, runs the callback and starts list() again before it
 * reports success.
 */
#include "backup/ui/RestoreDialog.h"

#include "backup/Restore.h"
#include "seams/BackgroundJob.h"
#include "seams/Messenger.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The order must match the header labels set in the constructor. ColumnCount stays last so that
// its value, 8, is the number of columns.
enum Column { Date, Time, After, OpenPacks, ClosedPacks, LastCount, LastHistory, Check, ColumnCount };

QTableWidgetItem *item(const QString &text)
{
    auto *cell = new QTableWidgetItem(text);
    // Leaving out Qt::ItemIsEditable keeps the cells read-only; a table item is editable by
    // default.
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return cell;
}

} // namespace

RestoreDialog::RestoreDialog(const QStringList &folders, Messenger &messenger,
                             std::function<bool(const QString &)> restore, QWidget *parent)
    : QDialog(parent)
    , m_folders(folders)
    , m_messenger(messenger)
    , m_restore(std::move(restore))
{
    setObjectName(u"RestoreDialog"_s);
    setWindowTitle(u"ΕΠΑΝΑΦΟΡΑ ΑΝΤΙΓΡΑΦΟΥ"_s);
    m_state = new QLabel(this);
    m_state->setObjectName(u"restoreState"_s);
    m_list = new QTableWidget(0, ColumnCount, this);
    m_list->setObjectName(u"backupList"_s);
    m_list->setHorizontalHeaderLabels({ u"ΗΜΕΡΟΜΗΝΙΑ"_s, u"ΩΡΑ"_s, u"ΜΕΤΑ ΑΠΟ"_s, u"ΑΝΟΙΧΤΑ"_s, u"ΚΛΕΙΣΤΑ"_s,
                                        u"Τ.ΜΕΤΡΗΣΗ"_s, u"ΤΕΛ. ΙΣΤΟΡΙΚΟ"_s, u"ΕΛΕΓΧΟΣ"_s });
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_restoreButton = new QPushButton(u"ΕΠΑΝΑΦΟΡΑ"_s, this);
    m_restoreButton->setObjectName(u"restoreButton"_s);
    m_restoreButton->setEnabled(false);
    auto *closeButton = new QPushButton(u"ΚΛΕΙΣΙΜΟ"_s, this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_restoreButton);
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_state);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(900, 420);

    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_restoreButton, &QPushButton::clicked, this, &RestoreDialog::restoreChosen);
    // The button follows the selection: it is on only for a row that has an entry and whose
    // archive checked as good. currentRow() is -1 when there is no current cell, hence the lower
    // bound.
    connect(m_list, &QTableWidget::itemSelectionChanged, this, [this] {
        const int row = m_list->currentRow();
        m_restoreButton->setEnabled(row >= 0 && row < m_entries.size() && m_entries[row].good);
    });

    // Comes last because list() writes to m_state, m_list and m_restoreButton, which must exist by
    // then.
    list();
}

void RestoreDialog::list()
{
    m_state->setText(u"ΔΙΑΒΑΖΩ ΤΑ ΑΝΤΙΓΡΑΦΑ ΑΣΦΑΛΕΙΑΣ..."_s);
    // Emptied before the table rows are, so that a selection change raised while the rows go finds
    // no entry and leaves the button disabled.
    m_entries.clear();
    m_list->setRowCount(0);
    m_restoreButton->setEnabled(false);
    // Each archive is read whole to be checked: never on the window's thread.
    runInBackground(
        this,
        [folders = m_folders] {
            // Works on its own copy of the folder list and touches no member of the dialog,
            // because it runs outside the window's thread.
            QList<Backup::Entry> all;
            for (const QString &folder : folders)
                all += Backup::list(folder);
            // Newest first. The sort is stable, so archives with the same time keep the order of
            // their folders: one from the first folder stays above one from the second.
            std::stable_sort(all.begin(), all.end(), [](const Backup::Entry &a, const Backup::Entry &b) {
                return a.taken > b.taken;
            });
            return all;
        },
        [this](const QList<Backup::Entry> &entries) { fill(entries); });
}

QString RestoreDialog::question(const Backup::Entry &entry)
{
    // Both texts go into one arg() call, which fills %1 and %2 in a single pass, so nothing inside
    // the first text can be taken for a placeholder.
    return u"ΝΑ ΕΠΑΝΕΛΘΟΥΝ ΤΑ ΔΕΔΟΜΕΝΑ ΟΠΩΣ ΗΤΑΝ ΣΤΙΣ %1 (%2);\nΤΑ ΤΩΡΙΝΑ ΔΕΔΟΜΕΝΑ ΦΥΛΑΓΟΝΤΑΙ ΠΡΩΤΑ ΣΕ "
           u"ΑΝΤΙΓΡΑΦΟ ΑΣΦΑΛΕΙΑΣ."_s.arg(entry.taken.toString(u"dd/MM/yyyy HH:mm:ss"_s),
                                         Backup::kindCaption(entry.kind));
}

void RestoreDialog::fill(const QList<Backup::Entry> &entries)
{
    m_entries = entries;
    // The rows must exist before setItem() can place cells in them.
    m_list->setRowCount(int(entries.size()));
    for (int row = 0; row < entries.size(); ++row) {
        const Backup::Entry &entry = entries[row];
        m_list->setItem(row, Date, item(entry.taken.toString(u"dd/MM/yyyy"_s)));
        m_list->setItem(row, Time, item(entry.taken.toString(u"HH:mm:ss"_s)));
        m_list->setItem(row, After, item(Backup::kindCaption(entry.kind)));
        if (entry.good) {
            m_list->setItem(row, OpenPacks, item(QString::number(entry.summary.openPacks)));
            m_list->setItem(row, ClosedPacks, item(QString::number(entry.summary.closedPacks)));
            m_list->setItem(row, LastCount, item(entry.summary.lastCount));
            m_list->setItem(row, LastHistory, item(entry.summary.lastHistoryDate));
            m_list->setItem(row, Check, item(u"ΕΝΤΑΞΕΙ"_s));
        } else {
            // A damaged archive shows only its date, time, kind and this red mark. Its four
            // summary cells get no item, as the summary is used only for an entry that is good.
            auto *bad = item(u"ΧΑΛΑΣΜΕΝΟ"_s);
            bad->setForeground(Qt::white);
            bad->setBackground(QColor(0xd0, 0x18, 0x18));
            m_list->setItem(row, Check, bad);
        }
    }
    m_state->setText(entries.isEmpty() ? u"ΔΕΝ ΥΠΑΡΧΟΥΝ ΑΝΤΙΓΡΑΦΑ ΑΣΦΑΛΕΙΑΣ."_s
                                       : u"ΔΙΑΛΕΞΤΕ ΤΟ ΑΝΤΙΓΡΑΦΟ ΠΟΥ ΘΑ ΕΠΑΝΕΛΘΕΙ."_s);
    // Sent for an empty result too, so a listener can rely on it as the end of the reading.
    emit listed();
}

void RestoreDialog::restoreChosen()
{
    const int row = m_list->currentRow();
    // The same test as in the selection handler, made again here because the row is about to be
    // used as an index: -1 or a row past the end must not reach m_entries.
    if (row < 0 || row >= m_entries.size() || !m_entries[row].good)
        return;
    // A copy, so that the archive named in the question is the one restored even if m_entries is
    // refilled in the meantime.
    const Backup::Entry entry = m_entries[row];
    if (!m_messenger.ask(question(entry), u"ΝΑΙ"_s, u"ΟΧΙ"_s, true))
        return;
    // When the callback returns false the list stays as it is and restored() is not sent.
    if (!m_restore(entry.path))
        return;
    // The data of before the restore are in a new archive, to be brought back the same way:
    // listed while the message is read.
    list();
    m_messenger.message(Restore::doneMessage());
    emit restored();
}
