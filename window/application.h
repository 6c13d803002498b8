// The application object. It reports every error that escapes an event
// handler in a modal box, captioned with the application's title, and the
// program carries on.
#pragma once

#include <QApplication>
#include <deque>
#include <functional>
#include <string>

class ErrorBox;

class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    // Heads every error box. Empty until set; the program sets it once its
    // window is built.
    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }

    // Runs a command bound to an event and reports an error that escapes
    // it. Commands run under this rather than leaving their errors to
    // notify(): Qt's own code is built without exceptions, and an error
    // unwinding through it skips its clean-up (leaked events, reference
    // counts left raised).
    static void runCommand(const std::function<void()>& command);

    // The last resort, for an error thrown from any other event handler.
    bool notify(QObject* receiver, QEvent* event) override;

protected:
    // Runs the finished error box; tests override it to look at the box
    // without a modal loop.
    virtual void execErrorBox(ErrorBox& box);

private:
    // Shows the message in an error box, one box at a time: a message that
    // comes while a box is up waits for it to close.
    void reportError(const std::string& message);

    QString title_;
    std::deque<std::string> waiting_;  // messages not yet shown, oldest first
    bool boxOpen_ = false;
    // Set by the hidden option --close-when-exposed, with which the test
    // suite checks that the program opens on a real display and ends cleanly.
    bool closeWhenExposed_ = false;
    bool iconSet_ = false;  // set once the first window is exposed
};
