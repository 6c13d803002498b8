#include "closebutton.h"

#include <QShortcutEvent>
#include <QStyle>

CloseButton::CloseButton(QWidget* parent) : PushButton(parent)
{
    setText(QStringLiteral("閉じる(&C)"));
    setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { window()->close(); });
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
