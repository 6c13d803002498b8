// BitBtn1's kind of button: the caption "閉じる(&C)" with the style's close
// glyph; a click closes the window it sits in. It is neither the default
// nor the cancel button of that window.
#pragma once

#include <QPushButton>

class CloseButton : public QPushButton {
    Q_OBJECT

public:
    explicit CloseButton(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};
