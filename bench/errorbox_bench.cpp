// Times the error box from its making to its first paint, for messages up
// to a megabyte: the text broken into lines, the box sized and shown, the
// lines in view drawn. Runs on the offscreen platform unless another is
// asked for.
#include <QApplication>
#include <QString>
#include <benchmark/benchmark.h>

#include "errorbox.h"

namespace {

constexpr int kMegabyte = 1 << 20;

// The piece repeated until the text holds at least `size` characters.
QString repeated(const QString& piece, int size)
{
    return piece.repeated((size + piece.size() - 1) / piece.size());
}

QString notAnInteger(const QString& text)
{
    return "'" + text + QStringLiteral("' は整数ではありません.");
}

void opens(benchmark::State& state, const QString& message)
{
    for (auto _ : state) {
        ErrorBox box(QStringLiteral("Volutra"), message);
        box.show();
        QCoreApplication::processEvents();  // lays out and paints
        box.close();
    }
    state.counters["chars"] = double(message.size());
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const struct {
        const char* name;
        QString message;
    } cases[] = {
        {"abc", notAnInteger(QStringLiteral("abc"))},
        {"600 digits", notAnInteger(QString(600, '7'))},
        {"a megabyte of digits", notAnInteger(QString(kMegabyte, '7'))},
        {"a megabyte of mixed text", notAnInteger(repeated(QStringLiteral("x-+$ 0aé渦"), kMegabyte))},
        {"a megabyte in 100,000 lines", notAnInteger(repeated(QStringLiteral("0123456789\n"), kMegabyte))},
    };
    for (const auto& c : cases)
        benchmark::RegisterBenchmark((std::string("ErrorBoxOpens/") + c.name).c_str(), opens, c.message)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
