// The application object. It reports every error that escapes an event
// handler in a modal box, captioned with the application's title, and the
// program carries on.
#pragma once

#include <QApplication>
#include <string>

class QMessageBox;

class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    // Heads every error box. Empty until set; the program sets it once its
    // window is built.
    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    // Runs the finished error box; tests override it to look at the box
    // without a modal loop.
    virtual void execErrorBox(QMessageBox& box);

private:
    void reportError(const std::string& message);

    QString title_;
    // Set by the hidden option --close-when-exposed, with which the test
    // suite checks that the program opens on a real display and ends cleanly.
    bool closeWhenExposed_ = false;
};
