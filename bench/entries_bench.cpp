// Times the window with a huge text pasted into an entry, and measures its
// memory: the paste and the entry's first paint, one repaint of the focused
// entry (the cursor blinks twice a second, each blink a repaint), a draw
// command that fails on the text until its error box is painted, and a copy
// of the whole text. Each size runs in a child process of its own, so that
// its peak resident size is its own.
//
//   build/default/bench/entries_bench [SIZE_IN_MB ...]    (default: 0.1 1 10 100)
//
// Runs on the offscreen platform unless another is asked for.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "application.h"
#include "errorbox.h"
#include "tform1.h"

namespace {

// Paints each error box and notes when it came and when it was painted.
class BenchApplication : public Application {
public:
    using Application::Application;
    QElapsedTimer clock;
    double boxMadeMs = -1;
    double boxPaintedMs = -1;

protected:
    void execErrorBox(ErrorBox& box) override
    {
        boxMadeMs = double(clock.nsecsElapsed()) / 1e6;
        box.show();
        QCoreApplication::processEvents();  // lays out and paints
        boxPaintedMs = double(clock.nsecsElapsed()) / 1e6;
        box.close();
    }
};

double msSince(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(target, &up);
}

// One size, in this process: prints everything but the peak memory.
void measure(int argc, char** argv, qsizetype chars)
{
    BenchApplication app(argc, argv);
    TForm1 form;
    app.setTitle(QStringLiteral("Volutra"));
    form.show();
    QApplication::setActiveWindow(&form);
    QCoreApplication::processEvents();
    QLineEdit* entry = form.Edit3;  // the first entry the draw command reads
    entry->setFocus();
    entry->selectAll();
    QGuiApplication::clipboard()->setText(QString(chars, u'7'));

    QElapsedTimer clock;
    clock.start();
    press(entry, Qt::Key_V, Qt::ControlModifier);
    entry->repaint();
    const double pasteMs = msSince(clock);

    constexpr int kRepaints = 5;
    clock.restart();
    for (int i = 0; i < kRepaints; ++i)
        entry->repaint();
    const double repaintMs = msSince(clock) / kRepaints;

    app.clock.start();
    form.Button1->click();

    entry->setFocus();
    clock.restart();
    entry->selectAll();
    press(entry, Qt::Key_C, Qt::ControlModifier);
    const double copyMs = msSince(clock);
    const bool copiedWhole = QGuiApplication::clipboard()->text().size() == chars;

    std::printf("%10.1f %10.1f %10.1f %10.1f %10.1f %10.1f %7s", double(chars) / 1e6, pasteMs, repaintMs,
                app.boxMadeMs, app.boxPaintedMs, copyMs, copiedWhole ? "yes" : "NO");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<double> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atof(argv[i]));
    if (sizes.empty())
        sizes = {0.1, 1, 10, 100};

    std::printf("%10s %10s %10s %10s %10s %10s %7s %10s\n", "MB", "paste ms", "repaint ms", "box made",
                "box shown", "copy ms", "copied", "peak MB");
    for (const double size : sizes) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            int childArgc = 1;
            measure(childArgc, argv, qsizetype(size * 1e6));
            std::_Exit(0);
        }
        int status = 0;
        rusage usage{};
        if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)
            || WEXITSTATUS(status) != 0) {
            std::printf("  (the run of %g MB failed)\n", size);
            continue;
        }
        std::printf(" %10.0f\n", double(usage.ru_maxrss) / 1024);
    }
}
