// BitBtn1's kind of button: the caption "閉じる(&C)" with the style's close
// glyph; a click closes the window it sits in. It is neither the default
// nor the cancel button of that window; Return presses it like Space, as
// any of the window's buttons.
#pragma once

#include "pushbutton.h"

class CloseButton : public PushButton {
    Q_OBJECT

public:
    explicit CloseButton(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool glyphAsked_ = false;
};
