#include "application.h"

#include <QDir>
#include <QIcon>
#include <QScopeGuard>
#include <QScreen>
#include <QWindow>
#include <exception>

#include "entrybytes.h"
#include "errorbox.h"
#include "spiral/numbers/errors.h"
#include "screen_fit.h"

namespace {

// The icon theme's "volutra" where a desktop has the icons installed, else
// the same drawings built into the program, one folder a size (window/
// CMakeLists.txt draws them).
QIcon programIcon()
{
    QIcon own;
    const QDir sizes(QStringLiteral(":/icons"));
    for (const QString& size : sizes.entryList(QDir::Dirs))
        own.addFile(sizes.filePath(size + QStringLiteral("/volutra.png")));
    return QIcon::fromTheme(QStringLiteral("volutra"), own);
}

// The window a box reports on: the active one, else the first shown.
const QWidget* reportingWindow()
{
    if (const QWidget* active = QApplication::activeWindow())
        return active;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return w;
    return nullptr;
}

// Over the window the error came from, where the eye is, rather than in
// the middle of the screen, which on a large screen is far from it. The box
// has no frame yet; it is placed as though its frame were that of the
// window, which differs by a few pixels at most.
void placeOverWindow(ErrorBox& box)
{
    const QWidget* window = reportingWindow();
    if (!window || !window->screen())
        return;  // none shown: Qt centres the box on the screen
    const QRect outerOfWindow = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins frame(inner.left() - outerOfWindow.left(), inner.top() - outerOfWindow.top(),
                         outerOfWindow.right() - inner.right(), outerOfWindow.bottom() - inner.bottom());
    const QRect outer = centredOn(box.size().grownBy(frame), outerOfWindow,
                                  window->screen()->availableGeometry());
    box.move(outer.topLeft());
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // The window's class on X (WM_CLASS) is the application's name: the
    // desktop entry's StartupWMClass, whatever the program file is called.
    setApplicationName(QStringLiteral("volutra"));
    setDesktopFileName(QStringLiteral("volutra"));
    closeWhenExposed_ = arguments().contains(QStringLiteral("--close-when-exposed"));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // The icon comes once the first window is on the screen: looking it up
    // in the icon theme and handing every size of it to the window system
    // took a sixth of the time to the first frame, and nobody sees an icon
    // before the window.
    if (!iconSet_ && event->type() == QEvent::Expose) {
        if (auto* window = qobject_cast<QWindow*>(receiver); window && window->isExposed()) {
            iconSet_ = true;
            QMetaObject::invokeMethod(this, [this] { setWindowIcon(programIcon()); }, Qt::QueuedConnection);
        }
    }

    if (closeWhenExposed_ && event->type() == QEvent::Expose) {
        if (auto* window = qobject_cast<QWindow*>(receiver); window && window->isExposed()) {
            closeWhenExposed_ = false;
            QMetaObject::invokeMethod(this, &QApplication::closeAllWindows, Qt::QueuedConnection);
        }
    }

    try {
        return QApplication::notify(receiver, event);
    } catch (const spiral::Exception& e) {
        reportError(e.message());
    } catch (const std::exception& e) {
        reportError(e.what());
    }
    return true;
}

void Application::runCommand(const std::function<void()>& command)
{
    // Every error kind of the program derives from std::exception (through
    // spiral::Exception); anything else the standard library throws, such as
    // std::bad_alloc, is reported the same way rather than ending the program.
    auto* app = qobject_cast<Application*>(QCoreApplication::instance());
    if (!app) {
        command();  // no application object to report to
        return;
    }
    try {
        command();
    } catch (const spiral::Exception& e) {
        app->reportError(e.message());  // whole, even past a NUL from an entry
    } catch (const std::exception& e) {
        app->reportError(e.what());
    }
}

// A box's modal loop runs what the event loop holds queued, such as a radio
// group's redraw, and that can fail too while the box is up. Its message
// waits: the boxes never stack, and each error is shown once, in the order
// the errors came. The command itself is not held back, so the picture and
// the selections follow the user's clicks as ever.
void Application::reportError(const std::string& message)
{
    waiting_.push_back(message);
    if (boxOpen_)
        return;  // shown once the open box is closed
    boxOpen_ = true;
    const auto closed = qScopeGuard([this] { boxOpen_ = false; });
    while (!waiting_.empty()) {
        // The box belongs to the application, not to a window: no parent,
        // and modal for the whole application.
        std::string message = std::move(waiting_.front());
        waiting_.pop_front();
        ErrorBox box(title_, messageText(spiral::errorBoxText(std::move(message))));
        box.setWindowModality(Qt::ApplicationModal);
        placeOverWindow(box);
        execErrorBox(box);
    }
}

void Application::execErrorBox(ErrorBox& box)
{
    box.exec();
}
