#pragma once

#include <QWidget>

struct NoticeUpdate;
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
    /// Applies what an action does to the window: text, caption and background as given; shown
    /// when asked, otherwise left open or closed as it was.
    void apply(const NoticeUpdate &update);
    /// Opens next time inside @p area (screen coordinates, frame included): as large as it is
    /// made to be, or smaller where the area is, centred across it at its top.
    void placeWithin(const QRect &area);

private:
    QPlainTextEdit *m_text;
};
