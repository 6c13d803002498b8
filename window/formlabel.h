// A label of the window: plain text in its rectangle, from the left edge,
// set as high as it can stand and still show its lowest ink (descenders,
// commas, brackets) on the label's last row.
#pragma once

#include <QLabel>

class FormLabel : public QLabel {
    Q_OBJECT

public:
    FormLabel(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
