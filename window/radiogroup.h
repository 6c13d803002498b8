// A framed group of radio buttons in one column, its caption on the frame.
//
// ItemIndex is the selected item (0 for the first), or -1 when none is.
// The group is one stop in the tab order, at its selected item; the arrow
// keys move the selection between the items.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class RadioGroup : public QGroupBox {
    Q_OBJECT

public:
    RadioGroup(const QString& caption, const QStringList& items, int itemIndex,
               QWidget* parent = nullptr);

    int ItemIndex() const;
    // Selects the item without emitting itemIndexChanged: for putting a
    // drawing's selection back, which must not draw.
    void setItemIndexQuietly(int index);
    QRadioButton* button(int index) const;

signals:
    // The selection has moved to another item; ItemIndex gives the new one.
    // Choosing the item that is already selected does not emit it.
    //
    // Emitted from the event loop once the buttons have finished changing
    // their state, so a receiver may throw: the exception then passes
    // through no code of the buttons.
    void itemIndexChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangeButtons();
    void moveTabStop();

    QButtonGroup* buttons_;
    bool quiet_ = false;
};
