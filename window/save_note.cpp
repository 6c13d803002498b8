#include "save_note.h"

#include <QAccessible>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QScreen>
#include <QTimer>

#include "screen_fit.h"

SaveNote::SaveNote(QWidget* window, QWidget* anchor)
    : QLabel(window, Qt::ToolTip | Qt::WindowDoesNotAcceptFocus), anchor_(anchor), timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("SaveNote"));
    setTextFormat(Qt::PlainText);  // a file name is no markup
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setMargin(3);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_->setSingleShot(true);
    timer_->setInterval(kShownMilliseconds);
    connect(timer_, &QTimer::timeout, this, [this] {
        hide();
        tellScreenReaders(QAccessible::ObjectHide);
    });
}

// Qt tells nothing of a tool-tip window's showing and hiding (Windows'
// Narrator would read a tooltip twice); a note is no tooltip, and the
// showing is what a screen reader announces.
void SaveNote::tellScreenReaders(QAccessible::Event change)
{
    QAccessibleEvent event(this, change);
    QAccessible::updateAccessibility(&event);
}

QString SaveNote::textFor(const QString& fileName)
{
    // Where the file went, the name as given after the folder the program
    // runs in (not cleaned: "a/../b" may not be "b" where a is a link).
    const QString path = QDir::isAbsolutePath(fileName) ? fileName : QDir::currentPath() + u'/' + fileName;
    const QFileInfo file(path);
    if (!file.exists())
        return QStringLiteral("Saved %1").arg(path);  // gone already, or not a file one can look at
    return QStringLiteral("Saved %1, %2 bytes")
        .arg(path, QLocale(QLocale::English, QLocale::UnitedStates).toString(file.size()));
}

void SaveNote::showSaved(const QString& fileName)
{
    setText(textFor(fileName));
    setAccessibleName(text());
    adjustSize();
    const QPoint below = anchor_->mapToGlobal(QPoint(0, anchor_->height() + 2));
    const QScreen* screen = anchor_->screen();
    move(screen ? fittedInto(QRect(below, size()), screen->availableGeometry()).topLeft() : below);
    // A second save while the note is up: the new text is announced too.
    const bool wasUp = isVisible();
    show();
    raise();
    tellScreenReaders(wasUp ? QAccessible::NameChanged : QAccessible::ObjectShow);
    timer_->start();
}
