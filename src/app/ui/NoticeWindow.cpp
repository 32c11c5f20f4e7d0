#include "app/ui/NoticeWindow.h"

#include "packs/Notice.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

/// The size the notice opens at where there is room for it.
constexpr QSize NoticeSize(820, 520);
/// Smaller than this the notice shows too few lines to read; it then keeps this size.
constexpr QSize SmallestNotice(400, 200);

} // namespace

NoticeWindow::NoticeWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(u"TForm2"_s);
    setWindowTitle(u"ΕΝΗΜΕΡΩΣΗ"_s);
    resize(NoticeSize);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(u"Memo1"_s);
    m_text->setReadOnly(true);
    QFont font(u"Tahoma"_s);
    font.setPixelSize(21);
    m_text->setFont(font);
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::Base, QColor(0xc0, 0xdc, 0xc0));
    palette.setColor(QPalette::Text, Qt::black);
    m_text->setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
}

void NoticeWindow::apply(const NoticeUpdate &update)
{
    m_text->setPlainText(update.text);
    if (update.caption)
        setWindowTitle(*update.caption);
    if (update.background != NoticeUpdate::Background::Unchanged) {
        QPalette palette = m_text->palette();
        palette.setColor(QPalette::Base,
                         update.background == NoticeUpdate::Background::White ? QColor(Qt::white)
                                                                              : QColor(0xc0, 0xdc, 0xc0));
        m_text->setPalette(palette);
    }
    if (update.show) {
        show();
        raise();
    }
}

void NoticeWindow::showNotice(const QString &text)
{
    // Caption and background stay as the last apply left them: after a white update this notice is
    // white too.
    m_text->setPlainText(text);
    show();
    raise();
}

void NoticeWindow::placeWithin(const QRect &area)
{
    if (!area.isValid())
        return;
    // The frame is the window manager's; it is kept inside the area too where it is known.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QRect inner = area.marginsRemoved(frame);
    const QSize size(std::max(std::min(NoticeSize.width(), inner.width()), SmallestNotice.width()),
                     std::max(std::min(NoticeSize.height(), inner.height()), SmallestNotice.height()));
    resize(size);
    move(area.left() + (area.width() - size.width() - frame.left() - frame.right()) / 2, area.top());
}
