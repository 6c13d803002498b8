// Scrolls a window's controls where the window is smaller than they need:
// on a screen too short (or too narrow) for the window, scroll bars appear
// at its edges and move the controls together, and the control that takes
// the focus (by Tab, an access key, a click) is scrolled into view. Where
// the window holds them all, as at its designed size, there are no bars and
// every control is at its own place, a child of the window as ever.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <utility>
#include <vector>

class QScrollBar;
class QWidget;

class ControlScroller : public QObject {
    Q_OBJECT

public:
    // Takes the window's children as they stand now, at their places, as
    // the controls to scroll; they need their extent plus `margin` pixels.
    ControlScroller(QWidget* window, int margin);

    // How far the controls are scrolled: (0, 0) where nothing scrolls.
    QPoint offset() const { return offset_; }
    // The part of the window that shows controls, between the bars.
    QRect view() const { return view_; }
    // Null until the window has first been too small in that direction.
    QScrollBar* bar(Qt::Orientation orientation) const;

    // Scrolls the control, with the margin around it, into view.
    void showControl(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    void scrollTo(QPoint offset);
    QScrollBar* makeBar(Qt::Orientation orientation);

    QWidget* window_;
    int margin_;
    std::vector<std::pair<QPointer<QWidget>, QPoint>> places_;  // unscrolled
    QSize extent_;
    QScrollBar* horizontal_ = nullptr;
    QScrollBar* vertical_ = nullptr;
    QPoint offset_;
    QRect view_;
};
