/*
 * Holds back Qt's messages while the application object is made, and turns a fatal one about the
 * platform plugin into a single line and exit code 1. The constructor installs the handler; the
 * destructor puts back the one it replaced and replays the held messages, in order, through Qt's
 * output.
 */
#include "no_display.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

// File-scope state, because the handler is a static function that Qt calls with no object.
std::vector<HeldMessage> held;
QtMessageHandler previous = nullptr;

QString describe(const char* variable)
{
    const QByteArray value = qgetenv(variable);
    return value.isEmpty() ? QStringLiteral("%1 is not set").arg(QLatin1String(variable))
                           : QStringLiteral("%1 is '%2'").arg(QLatin1String(variable), QString::fromLocal8Bit(value));
}

}  // namespace

NoDisplayExit::NoDisplayExit()
{
    previous = qInstallMessageHandler(&NoDisplayExit::handle);
}

NoDisplayExit::~NoDisplayExit()
{
    qInstallMessageHandler(previous);
    for (const HeldMessage& m : held) {
        // Only the category is kept, so replayed messages carry no file, line or function.
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
    held.clear();
}

QString NoDisplayExit::message()
{
    return QStringLiteral("volutra: no display to open the window on (%1, %2); "
                          "volutra-render draws the spiral without one")
        .arg(describe("DISPLAY"), describe("WAYLAND_DISPLAY"));
}

void NoDisplayExit::handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        held.push_back({type, QByteArray(context.category), text});
        return;
    }
    // Only a fatal message naming the platform plugin is taken as a missing display; any other
    // fatal one goes to the previous handler.
    if (!text.contains(QLatin1String("platform plugin"))) {
        if (previous)
            previous(type, context, text);  // Qt's own way: it aborts
        return;
    }
    std::fprintf(stderr, "%s\n", message().toLocal8Bit().constData());
    std::fflush(stderr);
    // _Exit runs no destructors or atexit handlers, so the held messages are never printed.
    std::_Exit(1);
}
