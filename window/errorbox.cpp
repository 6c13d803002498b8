#include "errorbox.h"

#include <QAccessible>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "errorbox_accessible.h"
#include "wrappedtext.h"

namespace {

// Qt's message boxes keep their text to half the screen's width and at
// most 500 pixels; so does this box, unless the screen is narrower still.
constexpr int kMaxTextWidth = 500;

// Room kept for the window frame, which the window system adds around the
// box and does not report before the box is shown.
constexpr int kFrameRoom = 64;

QRect availableScreen(const QWidget* box)
{
    const QScreen* screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

}  // namespace

ErrorBox::ErrorBox(const QString& caption, const QString& text, QWidget* parent)
    // The roles are known before the box is: no interface of a plain dialog
    // is ever made for it.
    : QDialog((installErrorBoxAccessibility(), parent)), view_(new WrappedText(text, this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok, this))
{
    setWindowTitle(caption);
    // A screen reader names the box by its caption and reads the message as
    // its description when it opens.
    setAccessibleDescription(describedMessage(text));
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon_ = style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(iconSize);
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon_);
    iconLabel->setAccessibleName(QStringLiteral("error"));

    buttons_->setCenterButtons(style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
    QPushButton* ok = buttons_->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    ok->setFocus();
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(iconLabel, 0, 0, Qt::AlignTop);
    grid->addWidget(view_, 0, 1);
    grid->addWidget(buttons_, 1, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetMinimumSize);

    // The text takes what the screen leaves of the box's height once the
    // frame, the margins and the button row have theirs.
    const QRect screen = availableScreen(this);
    const QMargins margins = grid->contentsMargins();
    const int chrome = margins.top() + margins.bottom() + grid->verticalSpacing()
                       + buttons_->sizeHint().height();
    view_->fitWithin(std::min(kMaxTextWidth, screen.width() / 2),
                     screen.height() - kFrameRoom - chrome);
    resize(sizeHint().boundedTo(screen.size() - QSize(kFrameRoom, kFrameRoom)));
}

QString ErrorBox::text() const
{
    return view_->text();
}

void ErrorBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(text());
        return;
    }
    QDialog::keyPressEvent(event);
}

void ErrorBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Screen readers announce it as Qt's own message boxes.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
