#include "app/ui/BottomBar.h"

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

    Edit3 = totalField(u"Edit3"_s, this);
    Edit4 = totalField(u"Edit4"_s, this);
    Edit5 = totalField(u"Edit5"_s, this);

    ledit6 = new QPlainTextEdit(u"0"_s, this);
    ledit6->setObjectName(u"ledit6"_s);
    ledit6->setReadOnly(true);
    ledit6->setLineWrapMode(QPlainTextEdit::NoWrap);
    ledit6->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ledit6->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ledit6->setFont(Edit3->font());
    ledit6->document()->setDefaultTextOption(QTextOption(Qt::AlignCenter));
    ledit6->document()->setDocumentMargin(2);
    // Same height as the line fields beside it: one line only.
    ledit6->setFixedHeight(Edit3->sizeHint().height());

    Edit7 = totalField(u"Edit7"_s, this);
    {
        QFont font = Edit7->font();
        font.setPointSize(font.pointSize() + 4);
        Edit7->setFont(font);
        QPalette palette = Edit7->palette();
        palette.setColor(QPalette::Base, Qt::yellow);
        palette.setColor(QPalette::Text, Qt::black);
        Edit7->setPalette(palette);
    }

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setHorizontalSpacing(6);
    const QStringList captions { u"ΑΝΟΙΧΤΑ"_s, u"ΚΛΕΙΣΤΑ"_s, u"ΣΥΝΟΛΟ"_s, u"Τ.ΜΕΤΡΗΣΗ"_s, u"ΠΩΛΗΣΕΙΣ"_s };
    const QList<QWidget *> fields { Edit3, Edit4, Edit5, ledit6, Edit7 };
    for (int i = 0; i < fields.size(); ++i) {
        auto *caption = new QLabel(captions[i], this);
        QFont font = caption->font();
        font.setBold(true);
        caption->setFont(font);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setBuddy(fields[i]);
        layout->addWidget(caption, 0, 2 * i);
        layout->addWidget(fields[i], 0, 2 * i + 1);
        layout->setColumnStretch(2 * i, 2);
        layout->setColumnStretch(2 * i + 1, 3);
    }
}
