#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>

#include "entries.h"
#include "form_texts.h"
#include "save_note.h"
#include "surfaceview.h"
#include "tform1.h"

namespace {

// Every numeric entry reads its text as the draw command does.
const QString kInteger = QString::fromUtf8(form_texts::kInteger);

// The file name's entry is no entry of the drawing: its words are the window's own.
const QString kFileNameHelp = QString::fromUtf8(form_texts::kFileNameHelp);

QAccessibleInterface* roleFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String(TForm1::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String(SurfaceView::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    // Screen readers speak a notification when it shows.
    if (className == QLatin1String(SaveNote::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

}  // namespace

void installAccessibleRoles()
{
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    (void)installed;
}

void describeControls(TForm1& form)
{
    for (const EntryControls& c : TForm1::entryControls()) {
        const spiral::EntryFacts& facts = spiral::factsOf(c.entry);
        QLineEdit* entry = form.*c.edit;
        if (c.label)
            (form.*c.label)->setBuddy(entry);
        if (facts.accessibleName)
            entry->setAccessibleName(QString::fromUtf8(facts.accessibleName));
        // Assistive tools read the tooltip as the description.
        entry->setToolTip(QString::fromUtf8(facts.windowHelp) + QStringLiteral(": ") + kInteger);
    }
    form.Label9->setBuddy(form.Edit5);
    form.Edit5->setToolTip(kFileNameHelp);

    form.Image1->setAccessibleName(QString::fromUtf8(form_texts::kPictureName));
    form.Image1->setAccessibleDescription(
        QStringLiteral("The spiral of round black dots last drawn, 500 by 500 pixels; "
                       "its context menu copies it or saves it as PNG, BMP or SVG"));
}
