#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>

#include "form_texts.h"
#include "save_note.h"
#include "surfaceview.h"
#include "tform1.h"

namespace {

// Every numeric entry reads its text as the draw command does.
const QString kInteger = QString::fromUtf8(form_texts::kInteger);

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
    {&TForm1::Edit4, &TForm1::Label1, form_texts::kPhiName, form_texts::kPhiHelp, true},
    {&TForm1::Edit5, &TForm1::Label9, nullptr, form_texts::kFileNameHelp, false},
    {&TForm1::Edit7, &TForm1::Label11, nullptr, form_texts::kWidthHelp, true},
    {&TForm1::Edit8, &TForm1::Label12, nullptr, form_texts::kHeightHelp, true},
    {&TForm1::Edit1, nullptr, form_texts::kNumeratorName, form_texts::kNumeratorHelp, true},
    {&TForm1::Edit2, nullptr, form_texts::kDenominatorName, form_texts::kDenominatorHelp, true},
    {&TForm1::Edit3, &TForm1::Label7, nullptr, form_texts::kDotSizeHelp, true},
    {&TForm1::Edit6, &TForm1::Label8, nullptr, form_texts::kDensityHelp, true},
    {&TForm1::Edit9, &TForm1::Label18, nullptr, form_texts::kThetaHelp, true},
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

    form.Image1->setAccessibleName(QString::fromUtf8(form_texts::kPictureName));
    form.Image1->setAccessibleDescription(
        QStringLiteral("The spiral of round black dots last drawn, 500 by 500 pixels; "
                       "its context menu copies it or saves it as PNG, BMP or SVG"));
}
