#include "app/ui/AgencyNumberDialog.h"

#include "seams/Messenger.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::Literals::StringLiterals;

AgencyNumberDialog::AgencyNumberDialog(Messenger &messenger, SaveNumber saveNumber, QWidget *parent)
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

    m_numberField = new QLineEdit(this);
    m_numberField->setObjectName(u"Edit1"_s);
    m_numberField->setMaxLength(6);
    m_numberField->setAlignment(Qt::AlignCenter);
    m_numberField->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,6}"_s), m_numberField));
    QFont editFont = m_numberField->font();
    editFont.setPointSize(16);
    m_numberField->setFont(editFont);
    m_numberField->installEventFilter(this);

    m_submitButton = new QPushButton(u"ΚΑΤΑΧΩΡΗΣΗ "_s, this);
    m_submitButton->setObjectName(u"Button1"_s);
    // A focused button takes Enter, as the operator expects after typing the number.
    m_submitButton->setAutoDefault(true);
    connect(m_submitButton, &QPushButton::clicked, this, &AgencyNumberDialog::submit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_numberField);
    layout->addWidget(m_submitButton);
}

bool AgencyNumberDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_numberField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_submitButton->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AgencyNumberDialog::submit()
{
    const QString text = m_numberField->text();
    if (text.size() != 6) {
        m_messenger.message(u"ΠΑΡΑΚΑΛΩ Ο ΚΩΔΙΚΟΣ ΠΡΑΚΤΟΡΕΙΟΥ ΝΑ ΕΙΝΑΙ ΕΞΑΦΗΦΙΟΣ."_s);
        m_numberField->clear();
        // The message box took the activation; give it back so the operator can type again.
        activateWindow();
        m_numberField->setFocus(Qt::OtherFocusReason);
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

void AgencyNumberDialog::closeEvent(QCloseEvent *event)
{
    // Only a saved number closes the window; the title bar and Alt+F4 do not.
    if (m_closing)
        event->accept();
    else
        event->ignore();
}
