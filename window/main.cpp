#include "application.h"
#include "save_signals.h"
#include "tform1.h"

int main(int argc, char* argv[])
{
    spiral::setUpSaveSignals();  // a save fails, rather than the program, and leaves no temporary file
    Application app(argc, argv);
    TForm1 Form1;  // its making draws the default spiral
    app.setTitle(QStringLiteral("Volutra"));
    Form1.show();
    return app.exec();
}
