#include "application.h"

#include <QDir>
#include <QIcon>
#include <QScopeGuard>
#include <QWindow>
#include <exception>

#include "entrybytes.h"
#include "errorbox.h"
#include "errors.h"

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

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // The window's class on X (WM_CLASS) is the application's name: the
    // desktop entry's StartupWMClass, whatever the program file is called.
    setApplicationName(QStringLiteral("volutra"));
    setDesktopFileName(QStringLiteral("volutra"));
    setWindowIcon(programIcon());
    closeWhenExposed_ = arguments().contains(QStringLiteral("--close-when-exposed"));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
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
        execErrorBox(box);
    }
}

void Application::execErrorBox(ErrorBox& box)
{
    box.exec();
}
