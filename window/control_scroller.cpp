/*
 * Lets a window's fixed-place controls scroll when the window is smaller than they need, by moving
 * each direct child from the place it had at construction rather than through a scroll area. The
 * constructor records those places and their bounding extent. layOut, run on each resize, decides
 * which of two lazily made scroll bars show and sets their ranges. A change in either bar moves
 * all controls through scrollTo. Focus changes and layOut call showControl, which turns the bars
 * just enough to bring the focused control, with the margin around it, into view.
 */
#include "control_scroller.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include "radiogroup.h"

ControlScroller::ControlScroller(QWidget* window, int margin) : QObject(window), window_(window), margin_(margin)
{
    QRect extent;
    // Only the controls present now are recorded and moved later; child windows are left out of
    // both the places and the extent.
    for (QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isWindow())
            continue;
        places_.emplace_back(control, control->pos());
        extent |= control->geometry();
    }
    // The extent runs from the window's origin, not from the leftmost control, so room left of or
    // above the controls counts too; the +1 turns the inclusive right() and bottom() into sizes.
    extent_ = QSize(extent.right() + 1 + margin, extent.bottom() + 1 + margin);
    view_ = window->rect();
    window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && window_->isAncestorOf(now))
            // A radio button shows with its whole group.
            showControl(qobject_cast<RadioGroup*>(now->parentWidget()) ? now->parentWidget() : now);
    });
    layOut();
}

QScrollBar* ControlScroller::bar(Qt::Orientation orientation) const
{
    return orientation == Qt::Horizontal ? horizontal_ : vertical_;
}

bool ControlScroller::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        if (event->type() == QEvent::Resize) {
            layOut();
        } else if (event->type() == QEvent::Wheel && vertical_ && vertical_->isVisible()) {
            // The wheel over any control that does not take it scrolls.
            QCoreApplication::sendEvent(vertical_, event);
            return true;
        }
    }
    return false;
}

QScrollBar* ControlScroller::makeBar(Qt::Orientation orientation)
{
    auto* bar = new QScrollBar(orientation, window_);
    bar->setObjectName(orientation == Qt::Horizontal ? QStringLiteral("HorizontalScrollBar")
                                                     : QStringLiteral("VerticalScrollBar"));
    bar->setAccessibleName(orientation == Qt::Horizontal ? QStringLiteral("scroll the window sideways")
                                                         : QStringLiteral("scroll the window up and down"));
    bar->setFocusPolicy(Qt::NoFocus);  // the tab order stays the controls'
    bar->setSingleStep(20);
    // Either bar's change rescrolls both axes, reading 0 for a bar not yet made.
    connect(bar, &QScrollBar::valueChanged, this, [this] {
        scrollTo(QPoint(horizontal_ ? horizontal_->value() : 0, vertical_ ? vertical_->value() : 0));
    });
    return bar;
}

// Each bar is shown where the window is shorter than the controls in its
// direction, once the other bar has taken its room.
void ControlScroller::layOut()
{
    const QSize size = window_->size();
    const int thickness = window_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window_);
    bool across = size.width() < extent_.width();
    bool down = size.height() < extent_.height();
    // The second pass lets one bar's thickness force the other. Example: extent 600×700, window
    // 600×500, bars 16 thick: down is set, so 600−16 = 584 < 600 sets across too, and the view
    // becomes 584×484.
    across = across || (down && size.width() - thickness < extent_.width());
    down = down || (across && size.height() - thickness < extent_.height());
    view_ = QRect(0, 0, size.width() - (down ? thickness : 0), size.height() - (across ? thickness : 0));

    auto place = [&](QScrollBar*& bar, Qt::Orientation orientation, bool shown, QRect where, int room, int need) {
        if (!shown) {
            if (bar) {
                bar->hide();
                // Resetting a hidden bar, through valueChanged, puts the controls back in their
                // unscrolled place on that axis.
                bar->setValue(0);
            }
            return;
        }
        if (!bar)
            bar = makeBar(orientation);
        bar->setGeometry(where);
        // The range is the overflow: in the example above, horizontal 0 to 16 with a page step of
        // 584.
        bar->setRange(0, need - room);
        bar->setPageStep(room);
        bar->show();
        bar->raise();
    };
    place(horizontal_, Qt::Horizontal, across, QRect(0, view_.height(), view_.width(), thickness),
          view_.width(), extent_.width());
    place(vertical_, Qt::Vertical, down, QRect(view_.width(), 0, thickness, view_.height()), view_.height(),
          extent_.height());
    scrollTo(QPoint(horizontal_ ? horizontal_->value() : 0, vertical_ ? vertical_->value() : 0));
    // The focused control stays in view as the window shrinks (the first
    // focus, on the close button at the bottom, comes before any resize).
    if (QWidget* focus = window_->focusWidget(); focus && window_->isAncestorOf(focus))
        showControl(qobject_cast<RadioGroup*>(focus->parentWidget()) ? focus->parentWidget() : focus);
}

void ControlScroller::scrollTo(QPoint offset)
{
    // Both the bars' signal and layOut call this, often with an unchanged offset; returning early
    // spares moving every control.
    if (offset == offset_)
        return;
    offset_ = offset;
    // A recorded control that tests null is skipped.
    for (const auto& [control, place] : places_)
        if (control)
            control->move(place - offset);
}

void ControlScroller::showControl(QWidget* control)
{
    const QRect shown = QRect(control->mapTo(window_, QPoint(0, 0)), control->size())
                            .adjusted(-margin_, -margin_, margin_, margin_);
    auto bring = [](QScrollBar* bar, int low, int high, int viewLow, int viewHigh) {
        if (!bar || !bar->isVisible())
            return;
        // The control's rectangle already includes the current offset, as the controls have been
        // moved, so `by` is added to the bar's present value; a positive `by` scrolls forward.
        int by = high > viewHigh ? high - viewHigh : 0;
        if (low - by < viewLow)  // a control longer than the view shows from its start
            by = low - viewLow;
        bar->setValue(bar->value() + by);
    };
    bring(horizontal_, shown.left(), shown.right(), view_.left(), view_.right());
    bring(vertical_, shown.top(), shown.bottom(), view_.top(), view_.bottom());
}
