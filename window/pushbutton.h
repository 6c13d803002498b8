// A push button of the window ("draw spiral", "save image", the close
// button): Space, Return or Enter presses it while it has the focus, as on
// the desktop the window was designed for. Qt's own buttons take Return
// only as a dialog's default button.
#pragma once

#include <QPushButton>

class PushButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
