#include "closebutton.h"

#include <QPixmap>
#include <QShortcutEvent>
#include <QStyle>

CloseButton::CloseButton(QWidget* parent) : PushButton(parent)
{
    setText(QStringLiteral("閉じる(&C)"));
    // The style's glyph comes from the icon theme, whose first look-up takes
    // a tenth of the time to the window's first frame. It is fetched once
    // the button has first been painted, in a blank of its size until then,
    // so that the caption never moves.
    const int size = style()->pixelMetric(QStyle::PM_ButtonIconSize, nullptr, this);
    QPixmap blank(size, size);
    blank.fill(Qt::transparent);
    setIcon(QIcon(blank));
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { window()->close(); });
}

void CloseButton::paintEvent(QPaintEvent* event)
{
    PushButton::paintEvent(event);
    if (glyphAsked_)
        return;
    glyphAsked_ = true;
    QMetaObject::invokeMethod(
        this, [this] { setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton, nullptr, this)); },
        Qt::QueuedConnection);
}

bool CloseButton::event(QEvent* event)
{
    // The access key (Alt+C) presses the button at once. Qt's own handling
    // animates the press and clicks a tenth of a second later, by which time
    // further keys may have been handled.
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        click();
        return true;
    }
    return PushButton::event(event);
}
