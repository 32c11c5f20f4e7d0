#pragma once

#include <QLabel>

class QTimer;

/// The first panel of the status bar. It shows a standing text (a failed backup, the watched
/// agency's state, a summary that was not printed) and, over it for a few seconds, in red, why
/// the operator's last scan or entry was refused: on a computer without speakers the warning
/// sound tells nothing.
class StatusPanel : public QLabel
{
    Q_OBJECT

public:
    static constexpr int RefusalMs = 5000;

    explicit StatusPanel(QWidget *parent = nullptr);

    /// What the panel shows while no refusal is on it. Kept while one is, and shown after it.
    void setStandingText(const QString &text);
    QString standingText() const { return m_standingText; }

    /// Shows @p reason in red for refusalDuration() ms, in place of an earlier refusal, then the
    /// standing text as it is by then. Nothing for an empty reason.
    void showRefusal(const QString &reason);
    bool showsRefusal() const;
    int refusalDuration() const;
    void setRefusalDuration(int ms);

private:
    void showStandingText();

    QString m_standingText;
    QTimer *m_refusalTimer;
};
