#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>

#include "save_note.h"
#include "surfaceview.h"
#include "tform1.h"

namespace {

// Every numeric entry reads its text as the draw command does.
const QString kInteger = QStringLiteral("an integer; hexadecimal after $, x or 0x");

struct EntryHelp {
    QLineEdit* TForm1::*entry;
    // The label that stands for this entry alone, or none (the "a" of
    // a = numerator / denominator stands for two).
    QLabel* TForm1::*label;
    // The name, where the label's words are not it (φ alone gives no unit);
    // else the label names the entry.
    const char* name;
    const char* help;  // what the entry takes, in one line
    bool integer;      // the help ends in kInteger
};

// In the window's tab order.
const EntryHelp kEntries[] = {
    {&TForm1::Edit4, &TForm1::Label1, "φ (degrees)",
     "Pitch of Bernoulli's spiral in degrees (0 or 90 is not a pitch)", true},
    {&TForm1::Edit5, &TForm1::Label9, nullptr,
     "Where \"save image\" writes the picture as BMP, the name exactly as typed", false},
    {&TForm1::Edit7, &TForm1::Label11, nullptr, "Width of the area cleared and drawn in, in pixels", true},
    {&TForm1::Edit8, &TForm1::Label12, nullptr, "Height of the area cleared and drawn in, in pixels", true},
    {&TForm1::Edit1, nullptr, "a numerator", "Numerator of the scale a, in pixels", true},
    {&TForm1::Edit2, nullptr, "a denominator", "Denominator of the scale a", true},
    {&TForm1::Edit3, &TForm1::Label7, nullptr, "Width of each dot in pixels", true},
    {&TForm1::Edit6, &TForm1::Label8, nullptr, "Dots per degree of turn", true},
    {&TForm1::Edit9, &TForm1::Label18, nullptr, "Start angle in degrees, counter-clockwise", true},
};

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
    for (const EntryHelp& e : kEntries) {
        QLineEdit* entry = form.*e.entry;
        if (e.label)
            (form.*e.label)->setBuddy(entry);
        if (e.name)
            entry->setAccessibleName(QString::fromUtf8(e.name));
        // Assistive tools read the tooltip as the description.
        const QString help = QString::fromUtf8(e.help);
        entry->setToolTip(e.integer ? help + QStringLiteral(": ") + kInteger : help);
    }

    form.Image1->setAccessibleName(QStringLiteral("spiral picture"));
    form.Image1->setAccessibleDescription(
        QStringLiteral("The spiral of round black dots last drawn, 500 by 500 pixels; "
                       "its context menu copies it or saves it as PNG, BMP or SVG"));
}
