/*
 * Builds a read-only list of count findings under a summary line, with buttons that depend on the
 * purpose. The constructor does all the work: one pass over the findings fills the rows and adds
 * up the packs not counted, so the summary text can only be made after that loop. The caller
 * learns the user's answer from the result of exec(); the dialog itself changes no count.
 */
#include "counting/ui/CountCheckDialog.h"

#include "model/Cells.h"
#include "model/Money.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The order must match the header labels set in the constructor. ColumnCount stays last, so that
// it equals the number of columns, 7.
enum Column { Check, Code, Description, Pack, TicketsThen, TicketsNow, MoneyColumn, ColumnCount };

QTableWidgetItem *item(const QString &text, bool number = false)
{
    auto *cell = new QTableWidgetItem(text);
    // Leaving out Qt::ItemIsEditable keeps the cell from being edited, while its row can still be
    // selected.
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (number)
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

} // namespace

CountCheckDialog::CountCheckDialog(const QList<CountCheck::Finding> &findings, const QString &salesLimit,
                                   Purpose purpose, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"CountCheckDialog"_s);
    setWindowTitle(u"ΕΛΕΓΧΟΣ ΜΕΤΡΗΣΗΣ"_s);

    auto *list = new QTableWidget(int(findings.size()), ColumnCount, this);
    list->setObjectName(u"countCheckList"_s);
    list->setHorizontalHeaderLabels({ u"ΕΛΕΓΧΟΣ"_s, u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΠΑΚΕΤΟ"_s,
                                      u"ΤΕΜΑΧΙΑ ΣΤΗΝ ΤΕΛ. ΚΑΤΑΧΩΡΗΣΗ"_s, u"ΤΕΜΑΧΙΑ ΤΩΡΑ"_s, u"ΧΡΗΜΑΤΑ"_s });
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all sections, which would otherwise set this column back to its
    // contents' width.
    list->horizontalHeader()->setSectionResizeMode(Description, QHeaderView::Stretch);

    Money notCounted;
    int notCountedPacks = 0;
    for (int row = 0; row < findings.size(); ++row) {
        const CountCheck::Finding &finding = findings[row];
        auto *check = item(CountCheck::kindCaption(finding.kind));
        check->setForeground(finding.kind == CountCheck::Finding::Kind::NotCounted ? QColor(0xb0, 0, 0)
                                                                                   : QColor(0x9a, 0x5b, 0));
        list->setItem(row, Check, check);
        list->setItem(row, Code, item(finding.code));
        // A finding about the sales limit shows the limit in this column, and its own description
        // is not shown.
        list->setItem(row, Description,
                      item(finding.kind == CountCheck::Finding::Kind::SalesOverLimit
                               ? u"ΟΡΙΟ ΠΩΛΗΣΕΩΝ ΒΑΡΔΙΑΣ: %1"_s.arg(salesLimit.trimmed())
                               : finding.description));
        list->setItem(row, Pack, item(finding.pack));
        list->setItem(row, TicketsThen, item(finding.ticketsThen, true));
        list->setItem(row, TicketsNow, item(finding.ticketsNow, true));
        list->setItem(row, MoneyColumn, item(finding.money, true));
        // Only packs not counted enter the summary: two of them with 30 and 45 euro give 2 packs
        // and a total of 75, and findings of other kinds between them add to neither.
        if (finding.kind == CountCheck::Finding::Kind::NotCounted) {
            ++notCountedPacks;
            notCounted += Cells::moneyOrZero(finding.money);
        }
    }

    QString explanation = purpose == Purpose::BeforeClosing
        ? u"ΠΡΙΝ ΤΗΝ ΚΑΤΑΧΩΡΗΣΗ ΤΩΝ ΠΩΛΗΣΕΩΝ ΕΛΕΓΞΤΕ ΤΑ ΠΑΡΑΚΑΤΩ."_s
        : u"Η ΜΕΤΡΗΣΗ ΩΣ ΤΩΡΑ ΣΕ ΣΧΕΣΗ ΜΕ ΤΗΝ ΤΕΛΕΥΤΑΙΑ ΚΑΤΑΧΩΡΗΣΗ ΠΩΛΗΣΕΩΝ."_s;
    if (notCountedPacks > 0)
        explanation
            += u"\nΠΑΚΕΤΑ ΠΟΥ ΔΕΝ ΜΕΤΡΗΘΗΚΑΝ: %1. ΘΑ ΜΕΤΡΗΘΟΥΝ ΩΣ ΠΩΛΗΣΕΙΣ %2 ΕΥΡΩ ΠΟΥ ΤΟ ΤΑΜΕΙΟ ΔΕΝ ΕΙΔΕ."_s
                   .arg(notCountedPacks)
                   .arg(notCounted.toString());
    auto *summary = new QLabel(explanation, this);
    summary->setObjectName(u"countCheckSummary"_s);
    QFont bold = summary->font();
    bold.setBold(true);
    summary->setFont(bold);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (purpose == Purpose::BeforeClosing) {
        auto *proceed = new QPushButton(u"ΣΥΝΕΧΕΙΑ"_s, this);
        proceed->setObjectName(u"countCheckContinue"_s);
        auto *cancel = new QPushButton(u"ΑΚΥΡΟ"_s, this);
        cancel->setObjectName(u"countCheckCancel"_s);
        // A stray Enter goes back to counting: closing with a pack missing cannot be undone.
        cancel->setDefault(true);
        cancel->setAutoDefault(true);
        // Without this, moving the focus to the button would make it the one that Enter presses.
        // Escape and the window's close button also reject, so going on takes a deliberate choice.
        proceed->setAutoDefault(false);
        buttons->addWidget(proceed);
        buttons->addWidget(cancel);
        connect(proceed, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    } else {
        auto *close = new QPushButton(u"ΚΛΕΙΣΙΜΟ"_s, this);
        close->setObjectName(u"countCheckClose"_s);
        close->setDefault(true);
        buttons->addWidget(close);
        // The list is only for reading here, so the result carries no decision.
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);
    resize(980, 420);
}
