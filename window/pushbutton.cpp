#include "pushbutton.h"

#include <QKeyEvent>

void PushButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QPushButton::keyPressEvent(event);
        return;
    }
    // A key held down presses once, as Space does: its repeats would each
    // run the command again.
    if (!event->isAutoRepeat())
        click();
    event->accept();
}
