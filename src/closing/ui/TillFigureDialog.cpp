/*
 * Builds the form shown before a shift is closed and checks the amount typed into it. The
 * constructor makes either an entry field or a label for the figure, and a list only when there
 * are operators, so m_field and m_operators may stay null. proceed() stores the figure in m_till
 * and accepts, or shows the error and keeps the window open. The caller reads the results once the
 * dialog is accepted.
 */
#include "closing/ui/TillFigureDialog.h"

#include "till/TillFigure.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

// m_till starts as the file's figure. When the figure is only shown it stays the answer; when
// typed, proceed() replaces or clears it before accepting.
TillFigureDialog::TillFigureDialog(const QString &countedSales, Figure figure,
                                   const std::optional<Money> &fromFile, const QStringList &operators,
                                   QWidget *parent)
    : QDialog(parent)
    , m_figure(figure)
    , m_till(fromFile)
{
    setObjectName(u"TillFigureDialog"_s);
    setWindowTitle(u"ΚΑΤΑΧΩΡΗΣΗ ΠΩΛΗΣΕΩΝ"_s);

    QFont bold = font();
    bold.setBold(true);
    auto *form = new QFormLayout;
    auto *counted = new QLabel(countedSales, this);
    counted->setObjectName(u"tillCountedSales"_s);
    counted->setFont(bold);
    form->addRow(u"ΠΩΛΗΣΕΙΣ ΜΕΤΡΗΣΗΣ"_s, counted);

    if (figure == Figure::Typed) {
        m_field = new QLineEdit(this);
        m_field->setObjectName(u"tillSalesField"_s);
        m_field->setPlaceholderText(u"ΚΕΝΟ ΑΝ ΔΕΝ ΤΟ ΞΕΡΕΤΕ"_s);
        m_field->setMaxLength(20);
        form->addRow(u"ΠΩΛΗΣΕΙΣ ΣΚΡΑΤΣ ΣΤΟ ΤΑΜΕΙΟ"_s, m_field);
    } else {
        // A missing figure is put in words, since it is not the same as sales of 0.
        auto *read = new QLabel(fromFile ? fromFile->toString() : u"ΔΕΝ ΔΟΘΗΚΑΝ ΑΠΟ ΤΟ ΤΑΜΕΙΟ"_s, this);
        read->setObjectName(u"tillSalesFromFile"_s);
        read->setFont(bold);
        form->addRow(u"ΠΩΛΗΣΕΙΣ ΣΚΡΑΤΣ ΣΤΟ ΤΑΜΕΙΟ"_s, read);
    }
    if (!operators.isEmpty()) {
        m_operators = new QComboBox(this);
        m_operators->setObjectName(u"operatorChoice"_s);
        // The combo box selects its first item by itself, so the order of the names decides who is
        // recorded if nobody touches the list.
        m_operators->addItems(operators);
        form->addRow(u"ΧΕΙΡΙΣΤΗΣ"_s, m_operators);
    }

    m_error = new QLabel(this);
    m_error->setObjectName(u"tillSalesError"_s);
    m_error->setStyleSheet(u"color: #b00000;"_s);
    m_error->setWordWrap(true);
    // A hidden label takes no room in the layout; proceed() shows it on the first refusal.
    m_error->hide();

    auto *proceedButton = new QPushButton(u"ΣΥΝΕΧΕΙΑ"_s, this);
    proceedButton->setObjectName(u"tillContinue"_s);
    auto *cancel = new QPushButton(u"ΑΚΥΡΟ"_s, this);
    cancel->setObjectName(u"tillCancel"_s);
    // As in the count check: a stray Enter goes back to counting, a closing cannot be undone.
    cancel->setDefault(true);
    cancel->setAutoDefault(true);
    // In a dialog a focused auto-default button answers Enter. With this off, Enter goes to the
    // cancel button even while the focus is here.
    proceedButton->setAutoDefault(false);
    connect(proceedButton, &QPushButton::clicked, this, &TillFigureDialog::proceed);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(proceedButton);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_error);
    layout->addLayout(buttons);
    setMinimumWidth(460);
    // There is no field when the figure came from the file.
    if (m_field)
        m_field->setFocus();
}

QString TillFigureDialog::operatorName() const
{
    return m_operators ? m_operators->currentText() : QString();
}

void TillFigureDialog::proceed()
{
    if (m_figure == Figure::Typed) {
        // Trimmed first, so a field of spaces counts as empty and gives no figure rather than an
        // error.
        const QString text = m_field->text().trimmed();
        if (text.isEmpty()) {
            m_till.reset();
        } else if (const std::optional<Money> amount = TillFigure::amountOf(text)) {
            m_till = amount;
        } else {
            m_error->setText(u"ΤΟ «%1» ΔΕΝ ΕΙΝΑΙ ΠΟΣΟ. ΓΡΑΨΤΕ ΤΙΣ ΠΩΛΗΣΕΙΣ ΣΚΡΑΤΣ ΤΟΥ ΤΑΜΕΙΟΥ ΜΕ ΕΩΣ ΔΥΟ "
                             u"ΔΕΚΑΔΙΚΑ (Π.Χ. 1234,50) Ή ΑΦΗΣΤΕ ΤΟ ΠΕΔΙΟ ΚΕΝΟ."_s.arg(text));
            m_error->show();
            // The refusal needs rows of its own: the window grows to them rather than
            // squeezing the field and the operators.
            layout()->activate();
            // The message wraps, so the height it needs depends on the width. The window is only
            // made taller; one with enough room keeps its size.
            if (const int needed = layout()->totalHeightForWidth(width()); height() < needed)
                resize(width(), needed);
            m_field->setFocus();
            // The refused text is selected so that typing replaces it.
            m_field->selectAll();
            return;
        }
    }
    accept();
}
