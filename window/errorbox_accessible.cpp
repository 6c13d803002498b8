#include "errorbox_accessible.h"

#include <QAccessibleWidget>
#include <algorithm>
#include <climits>

#include "errorbox.h"
#include "wrappedtext.h"

namespace {

// The message view: a static text with the text interface, read-only and
// without a caret (the view has no selection of its own).
class MessageAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MessageAccessible(WrappedText* view) : QAccessibleWidget(view, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return describedMessage(message());
        return QAccessibleWidget::text(t);
    }

    // The text interface. Offsets count UTF-16 units, as Qt's own text
    // interfaces do; out-of-range offsets are clamped rather than refused.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override
    {
        const qsizetype size = message().size();
        const qsizetype from = std::clamp<qsizetype>(start, 0, size);
        const qsizetype to = end < 0 ? size : std::clamp<qsizetype>(end, from, size);
        return message().sliced(from, to - from);
    }
    int characterCount() const override { return int(std::min<qsizetype>(message().size(), INT_MAX)); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = offset;
        *end = offset + 1;
        return {};
    }

private:
    const QString& message() const { return static_cast<const WrappedText*>(widget())->text(); }
};

QAccessibleInterface* errorBoxFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(WrappedText::staticMetaObject.className()))
        return new MessageAccessible(static_cast<WrappedText*>(object));
    // An alert rather than a plain dialog: screen readers read an alert's
    // text out as soon as it opens.
    if (className == QLatin1String(ErrorBox::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    return nullptr;
}

}  // namespace

void installErrorBoxAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(errorBoxFactory);
        return true;
    }();
    (void)installed;
}

QString describedMessage(const QString& message)
{
    if (message.size() <= kDescribedLength)
        return message;
    qsizetype cut = kDescribedLength;
    if (message[cut - 1].isHighSurrogate())
        --cut;  // never half a character
    return message.first(cut) + u'…';
}
