#include <optional>

#include "application.h"
#include "info_options.h"
#include "no_display.h"
#include "spiral/save/save_signals.h"
#include "spiral/save/standard_descriptors.h"
#include "tform1.h"

int main(int argc, char* argv[])
{
    // Before anything opens a file: a closed standard error would otherwise
    // become Qt's X connection, and its warnings the end of it.
    if (!spiral::reserveStandardDescriptors())
        return 1;
    if (const auto exitCode = answerInfoOption(argc, argv))
        return *exitCode;
    spiral::setUpSaveSignals();  // a save fails, rather than the program, and leaves no temporary file
    std::optional<NoDisplayExit> noDisplay(std::in_place);  // one line and exit 1, not Qt's abort
    Application app(argc, argv);
    noDisplay.reset();
    if (const auto exitCode = refuseUnknownOptions(argc, argv))
        return *exitCode;
    TForm1 Form1;  // its making draws the default spiral
    app.setTitle(QStringLiteral("Volutra"));
    Form1.show();
    return app.exec();
}
