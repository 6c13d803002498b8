// The text interface of a string that has no caret, no selection and no
// on-screen geometry to report: the error box's message, and the piece of
// a long entry on which Qt's word and line finders run. Offsets count
// UTF-16 units, as Qt's own text interfaces do; out-of-range offsets are
// clamped rather than refused, and a negative end means the text's end.
#pragma once

#include <QAccessibleInterface>
#include <QRect>
#include <QString>
#include <algorithm>
#include <climits>

class PlainTextAccess : public QAccessibleTextInterface {
public:
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override
    {
        const QString& all = plainText();
        const qsizetype from = std::clamp<qsizetype>(start, 0, all.size());
        const qsizetype to = end < 0 ? all.size() : std::clamp<qsizetype>(end, from, all.size());
        return all.sliced(from, to - from);
    }
    int characterCount() const override { return int(std::min<qsizetype>(plainText().size(), INT_MAX)); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}

protected:
    virtual const QString& plainText() const = 0;
};
