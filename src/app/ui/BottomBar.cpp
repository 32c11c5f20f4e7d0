/*
 * Lays out five captioned read-only fields in one row and fills them with ready-made text. Four of
 * them change together through showTotals, while the last count has its own path through
 * showLastCount, so that a new stock computation leaves it alone. The strings are shown as they
 * arrive; nothing is computed or formatted here.
 */
#include "app/ui/BottomBar.h"

#include "counting/StockComputation.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextOption>

using namespace Qt::Literals::StringLiterals;

namespace {

QLineEdit *totalField(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    QFont font = edit->font();
    font.setBold(true);
    edit->setFont(font);
    return edit;
}

} // namespace

BottomBar::BottomBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"GridPanel1"_s);
    setFixedHeight(45);

    m_openTotal = totalField(u"Edit3"_s, this);
    m_closedTotal = totalField(u"Edit4"_s, this);
    m_stockTotal = totalField(u"Edit5"_s, this);

    m_lastCount = new QPlainTextEdit(u"0"_s, this);
    m_lastCount->setObjectName(u"ledit6"_s);
    m_lastCount->setReadOnly(true);
    // With wrapping and both scroll bars off, a text that is too long is cut at the edge and the
    // field keeps its single line.
    m_lastCount->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_lastCount->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lastCount->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Takes the bold font of the field built above, so m_openTotal must exist first.
    m_lastCount->setFont(m_openTotal->font());
    // QPlainTextEdit has no alignment setting of its own, so the centring is put on its document.
    m_lastCount->document()->setDefaultTextOption(QTextOption(Qt::AlignCenter));
    m_lastCount->document()->setDocumentMargin(2);
    // Same height as the line fields beside it: one line only.
    m_lastCount->setFixedHeight(m_openTotal->sizeHint().height());

    m_shiftSales = totalField(u"Edit7"_s, this);
    {
        QFont font = m_shiftSales->font();
        font.setPointSize(font.pointSize() + 4);
        m_shiftSales->setFont(font);
        QPalette palette = m_shiftSales->palette();
        // Both colours are fixed together: with a dark theme's light text the yellow field would
        // be hard to read.
        palette.setColor(QPalette::Base, Qt::yellow);
        palette.setColor(QPalette::Text, Qt::black);
        m_shiftSales->setPalette(palette);
    }

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setHorizontalSpacing(6);
    // Captions and fields are paired by index, so both lists need the same order and length.
    const QStringList captions { u"ΑΝΟΙΧΤΑ"_s, u"ΚΛΕΙΣΤΑ"_s, u"ΣΥΝΟΛΟ"_s, u"Τ.ΜΕΤΡΗΣΗ"_s, u"ΠΩΛΗΣΕΙΣ"_s };
    const QList<QWidget *> fields { m_openTotal, m_closedTotal, m_stockTotal, m_lastCount, m_shiftSales };
    for (int i = 0; i < fields.size(); ++i) {
        auto *caption = new QLabel(captions[i], this);
        QFont font = caption->font();
        font.setBold(true);
        caption->setFont(font);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setBuddy(fields[i]);
        // Pair i takes columns 2i and 2i + 1, so the shift sales (i = 4) sit in columns 8 and 9.
        // The stretch factors share spare width 2 to 3 between caption and field.
        layout->addWidget(caption, 0, 2 * i);
        layout->addWidget(fields[i], 0, 2 * i + 1);
        layout->setColumnStretch(2 * i, 2);
        layout->setColumnStretch(2 * i + 1, 3);
    }
}

void BottomBar::showTotals(const StockTotals &totals)
{
    m_openTotal->setText(totals.openTotal);
    m_closedTotal->setText(totals.closedTotal);
    m_stockTotal->setText(totals.stockTotal);
    m_shiftSales->setText(totals.shiftSales);
}

void BottomBar::showLastCount(const QString &text)
{
    m_lastCount->setPlainText(text);
}
