#include "application.h"

#include <QMessageBox>
#include <QWindow>
#include <exception>

#include "errors.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setDesktopFileName(QStringLiteral("volutra"));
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

void Application::reportError(const std::string& message)
{
    // The box belongs to the application, not to a window: no parent, and
    // modal for the whole application.
    QMessageBox box(QMessageBox::Critical, title_,
                    QString::fromStdString(spiral::errorBoxText(message)), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    execErrorBox(box);
}

void Application::execErrorBox(QMessageBox& box)
{
    box.exec();
}
