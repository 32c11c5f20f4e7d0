#pragma once

#include <QWidget>

class QPlainTextEdit;

/// The notice window: one read-only text on money green. Several features fill it and show
/// it without blocking the main window; whoever writes last wins.
class NoticeWindow : public QWidget
{
    Q_OBJECT

public:
    explicit NoticeWindow(QWidget *parent = nullptr);

    /// Replaces the text and shows the window, not modal.
    void showNotice(const QString &text);

private:
    QPlainTextEdit *m_text;
};
