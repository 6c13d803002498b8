#include "application.h"
#include "info_options.h"
#include "tform1.h"

int main(int argc, char* argv[])
{
    if (const auto exitCode = answerInfoOption(argc, argv))
        return *exitCode;
    Application app(argc, argv);
    TForm1 Form1;  // its making draws the default spiral
    app.setTitle(QStringLiteral("Volutra"));
    Form1.show();
    return app.exec();
}
