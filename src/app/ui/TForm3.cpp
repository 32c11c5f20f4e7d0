#include "app/ui/TForm3.h"

#include "app/Messenger.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::Literals::StringLiterals;

TForm3::TForm3(Messenger &messenger, SaveNumber saveNumber, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_messenger(messenger)
    , m_saveNumber(std::move(saveNumber))
{
    setObjectName(u"TForm3"_s);
    setWindowTitle(u"Velkaro"_s);
    setFixedSize(514, 166);

    auto *heading = new QLabel(u"ΕΝΗΜΕΡΩΣΗ ΚΩΔΙΚΟΥ ΠΡΑΚΤΟΡΕΙΟΥ"_s, this);
    heading->setAlignment(Qt::AlignCenter);
    QFont headingFont = heading->font();
    headingFont.setPointSize(14);
    headingFont.setBold(true);
    heading->setFont(headingFont);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setMaxLength(6);
    Edit1->setAlignment(Qt::AlignCenter);
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,6}"_s), Edit1));
    QFont editFont = Edit1->font();
    editFont.setPointSize(16);
    Edit1->setFont(editFont);
    Edit1->installEventFilter(this);

    Button1 = new QPushButton(u"ΚΑΤΑΧΩΡΗΣΗ "_s, this);
    Button1->setObjectName(u"Button1"_s);
    // A focused button takes Enter, as the operator expects after typing the number.
    Button1->setAutoDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(Edit1);
    layout->addWidget(Button1);

    FormCreate();
}

void TForm3::FormCreate()
{
    Edit1->clear();
}

bool TForm3::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Button1->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm3::Button1Click()
{
    const QString text = Edit1->text();
    if (text.size() != 6) {
        m_messenger.message(u"ΠΑΡΑΚΑΛΩ Ο ΚΩΔΙΚΟΣ ΠΡΑΚΤΟΡΕΙΟΥ ΝΑ ΕΙΝΑΙ ΕΞΑΦΗΦΙΟΣ."_s);
        Edit1->clear();
        // The message box took the activation; give it back so the operator can type again.
        activateWindow();
        Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Six digits with a leading zero are neither saved nor answered: the window stays open.
    if (text.toLongLong() <= 99999)
        return;
    if (!m_saveNumber(text))
        return;
    m_closing = true;
    close();
    m_closing = false;
}

void TForm3::closeEvent(QCloseEvent *event)
{
    // Only a saved number closes the window; the title bar and Alt+F4 do not.
    if (m_closing)
        event->accept();
    else
        event->ignore();
}
