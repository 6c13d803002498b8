// A label of the window: plain text in its rectangle, from the left edge,
// set as high as it can stand and still show its lowest ink (descenders,
// commas, brackets) on the label's last row.
//
// A formula label (the blue ones) takes its blue from the window's colour
// (formula_colour.h), when it is made and whenever the palette changes.
#pragma once

#include <QLabel>

class FormLabel : public QLabel {
    Q_OBJECT

public:
    FormLabel(const QString& text, QWidget* parent);

    // Makes it a formula label, in the blue that suits the window's colour.
    void setFormulaInk();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void chooseBlue();

    bool formula_ = false;
};
