/*
 * Shows a read-only text in a window of its own; showNotice replaces the text and brings the
 * window up without waiting for the operator.
 */
#include "app/ui/TForm2.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TForm2::TForm2(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(u"TForm2"_s);
    setWindowTitle(u"ΕΝΗΜΕΡΩΣΗ"_s);
    resize(820, 520);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setReadOnly(true);
    QFont font(u"Tahoma"_s);
    font.setPixelSize(21);
    Memo1->setFont(font);
    QPalette palette = Memo1->palette();
    // Base and text colour are set together, so the text stays readable on green under a desktop
    // theme with light text.
    palette.setColor(QPalette::Base, QColor(0xc0, 0xdc, 0xc0));
    palette.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
}

void TForm2::showNotice(const QString &text)
{
    Memo1->setPlainText(text);
    show();
    raise();
}
