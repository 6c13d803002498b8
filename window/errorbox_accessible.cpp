#include "errorbox_accessible.h"

#include <QAccessibleWidget>

#include "errorbox.h"
#include "plain_text_access.h"
#include "wrappedtext.h"

namespace {

// The message view: a static text with the text interface, read-only and
// without a caret (the view has no selection of its own).
class MessageAccessible : public QAccessibleWidget, public PlainTextAccess {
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

    QString attributes(int offset, int* start, int* end) const override
    {
        *start = offset;
        *end = offset + 1;
        return {};
    }

private:
    const QString& message() const { return static_cast<const WrappedText*>(widget())->text(); }
    const QString& plainText() const override { return message(); }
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
