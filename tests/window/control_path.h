// A control of the window by its name, as the tests' tables give it:
// "Edit3", "RadioGroup1.1" for the second item of RadioGroup1, and "" for
// the window itself.
#pragma once

#include <QRadioButton>
#include <QStringList>

#include "radiogroup.h"
#include "tform1.h"

inline QWidget* controlAt(TForm1& form, const QString& path)
{
    if (path.isEmpty())
        return &form;
    const QStringList parts = path.split(QLatin1Char('.'));
    auto* w = form.findChild<QWidget*>(parts[0], Qt::FindDirectChildrenOnly);
    if (w && parts.size() == 2)
        return static_cast<RadioGroup*>(w)->button(parts[1].toInt());
    return w;
}
