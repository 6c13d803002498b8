// Where no display can be reached (none is named, or the one named does not
// answer), Qt gives up while the application object is made: it prints a
// page of advice ("Reinstalling the application may fix this problem") and
// aborts (exit 134). While a NoDisplayExit stands, that ends the program
// instead with one line, which names the display variables and
// volutra-render, and exit code 1. Qt's messages of that time are held
// back, and passed on once the application object stands.
#pragma once

#include <QString>
#include <QtGlobal>

class NoDisplayExit {
public:
    NoDisplayExit();
    ~NoDisplayExit();  // passes on the messages held back
    NoDisplayExit(const NoDisplayExit&) = delete;
    NoDisplayExit& operator=(const NoDisplayExit&) = delete;

    // The line printed, for the display variables as they are set now.
    static QString message();

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);
};
