#include "command_keys.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QList>
#include <QPushButton>
#include <QShortcut>

#include "closebutton.h"
#include "surfaceview.h"
#include "tform1.h"

namespace {

// A key held down runs its command once, as Return on a button does: its
// repeats would each run the command again.
void pressOnKeys(TForm1& form, QAbstractButton* button, const QList<QKeySequence>& keys)
{
    auto* shortcut = new QShortcut(&form);
    shortcut->setKeys(keys);
    shortcut->setAutoRepeat(false);
    QObject::connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
}

// The same for a menu item, whose key the menu shows.
void triggerOnKey(QAction* action, const QKeySequence& key, Qt::ShortcutContext context)
{
    action->setShortcut(key);
    action->setShortcutContext(context);
    action->setAutoRepeat(false);
}

// On X an entry opens its own menu on the menu key before any shortcut
// sees the key: the menu a keyboard asks for anywhere in the window is the
// picture's. (A right click still opens an entry's own menu.)
class KeyboardMenuToPicture : public QObject {
public:
    explicit KeyboardMenuToPicture(TForm1& form) : QObject(&form), form_(form) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ContextMenu
            || static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Keyboard
            || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != &form_)
            return false;
        form_.Image1->openMenuAtPicture();
        return true;
    }

private:
    TForm1& form_;
};

}  // namespace

void bindCommandKeys(TForm1& form)
{
    pressOnKeys(form, form.Button3, {QKeySequence(Qt::CTRL | Qt::Key_S)});
    pressOnKeys(form, form.Button1, {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
    pressOnKeys(form, form.BitBtn1, {QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_W)});
    // Anywhere in the window, as the save it stands beside.
    triggerOnKey(form.Image1->saveAsAction(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                 Qt::WindowShortcut);
    triggerOnKey(form.Image1->openAction(), QKeySequence(Qt::CTRL | Qt::Key_O), Qt::WindowShortcut);
    // Only on the picture: in an entry Ctrl+C copies the entry's text.
    triggerOnKey(form.Image1->copyAction(), QKeySequence(Qt::CTRL | Qt::Key_C), Qt::WidgetShortcut);
    // The picture is never in the tab order, so these reach it from any
    // control: a copy that leaves an entry's Ctrl+C alone, and its menu.
    auto* copy = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), &form);
    copy->setAutoRepeat(false);
    QObject::connect(copy, &QShortcut::activated, form.Image1->copyAction(), &QAction::trigger);
    auto* menu = new QShortcut(&form);
    menu->setKeys({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    menu->setAutoRepeat(false);
    QObject::connect(menu, &QShortcut::activated, form.Image1, &SurfaceView::openMenuAtPicture);
    qApp->installEventFilter(new KeyboardMenuToPicture(form));
}
