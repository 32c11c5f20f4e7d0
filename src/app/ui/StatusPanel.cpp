/*
 * Runs a label with two layers of text: a standing text kept in a member, and a refusal that
 * covers it while a single-shot timer runs. The timer is the sole record of which layer is on
 * view, so its timeout, or a new standing text when it is idle, brings the stored text back
 * through showStandingText().
 */
#include "app/ui/StatusPanel.h"

#include <QTimer>

StatusPanel::StatusPanel(QWidget *parent)
    : QLabel(parent)
    , m_refusalTimer(new QTimer(this))
{
    m_refusalTimer->setObjectName(QStringLiteral("refusalTimer"));
    m_refusalTimer->setSingleShot(true);
    m_refusalTimer->setInterval(RefusalMs);
    connect(m_refusalTimer, &QTimer::timeout, this, &StatusPanel::showStandingText);
}

void StatusPanel::setStandingText(const QString &text)
{
    m_standingText = text;
    if (!showsRefusal())
        showStandingText();
}

void StatusPanel::showRefusal(const QString &reason)
{
    if (reason.isEmpty())
        return;
    // What was scanned is shown as typed, never read as markup.
    setTextFormat(Qt::PlainText);
    QPalette red = palette();
    red.setColor(QPalette::WindowText, QColor(0xd0, 0x18, 0x18));
    setPalette(red);
    setText(reason);
    m_refusalTimer->start();
}

bool StatusPanel::showsRefusal() const
{
    return m_refusalTimer->isActive();
}

int StatusPanel::refusalDuration() const
{
    return m_refusalTimer->interval();
}

// QTimer restarts a running countdown with the new interval, so a refusal on view then stays for
// the full new time.
void StatusPanel::setRefusalDuration(int ms)
{
    m_refusalTimer->setInterval(ms);
}

void StatusPanel::showStandingText()
{
    m_refusalTimer->stop();
    // The standing texts colour themselves where they need to (the backup warning).
    setPalette(QPalette());
    setTextFormat(Qt::AutoText);
    setText(m_standingText);
}
