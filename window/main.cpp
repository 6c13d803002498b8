#include "application.h"
#include "info_options.h"
#include "save_signals.h"
#include "tform1.h"

int main(int argc, char* argv[])
{
    if (const auto exitCode = answerInfoOption(argc, argv))
        return *exitCode;
    spiral::setUpSaveSignals();  // a save fails, rather than the program, and leaves no temporary file
    Application app(argc, argv);
    TForm1 Form1;  // its making draws the default spiral
    app.setTitle(QStringLiteral("Volutra"));
    Form1.show();
    return app.exec();
}
