#include "radiogroup.h"

#include <QButtonGroup>
#include <QPainter>
#include <QRadioButton>
#include <qdrawutil.h>

namespace {
constexpr int kCaptionLeft = 6;
constexpr int kButtonLeft = 6;
}  // namespace

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int itemIndex,
                       QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this))
{
    buttons_->setExclusive(true);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        buttons_->addButton(button, i);
    }
    if (QAbstractButton* selected = buttons_->button(itemIndex))
        selected->setChecked(true);
    moveTabStop();

    connect(buttons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (!checked)
            return;  // the other half of the same move
        moveTabStop();
        if (!quiet_)
            QMetaObject::invokeMethod(this, &RadioGroup::itemIndexChanged, Qt::QueuedConnection);
    });
}

int RadioGroup::ItemIndex() const
{
    return buttons_->checkedId();
}

void RadioGroup::setItemIndexQuietly(int index)
{
    QAbstractButton* selected = buttons_->button(index);
    if (!selected)
        return;
    quiet_ = true;
    selected->setChecked(true);
    quiet_ = false;
}

QRadioButton* RadioGroup::button(int index) const
{
    return static_cast<QRadioButton*>(buttons_->button(index));
}

void RadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    arrangeButtons();
}

void RadioGroup::paintEvent(QPaintEvent* /*event*/)
{
    // An etched frame with the caption on its top line. Qt's own styles may
    // put the caption above the frame instead, which leaves the smaller
    // group too little room for its rows.
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2, 0, 0), palette(), true);
    const QRect caption(kCaptionLeft, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    painter.fillRect(caption, palette().window());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter, title());
}

// One column below the caption, inside the frame, the rows sharing the
// height evenly.
void RadioGroup::arrangeButtons()
{
    const QList<QAbstractButton*> all = buttons_->buttons();
    if (all.isEmpty())
        return;
    const int top = fontMetrics().height() + 1;
    const int height = this->height() - 3 - top;
    const int rows = static_cast<int>(all.size());
    const int rowHeight = height / rows;
    const int first = top + (height - rowHeight * rows) / 2;
    for (int i = 0; i < rows; ++i)
        buttons_->button(i)->setGeometry(kButtonLeft, first + i * rowHeight,
                                         width() - kButtonLeft - 2, rowHeight);
}

// Tab reaches the group at its selected item (at the first when none is);
// the other items take focus only by mouse or by the arrow keys.
void RadioGroup::moveTabStop()
{
    QAbstractButton* stop = buttons_->checkedButton();
    if (!stop)
        stop = buttons_->button(0);
    for (QAbstractButton* b : buttons_->buttons())
        b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}
