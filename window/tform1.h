// Form1, the program's one window: the entries of the spiral, the two
// selections, the picture and the commands that draw and save it.
//
// The controls are public, as the window's parts are to its users (the
// tests reach them by name).
#pragma once

#include <QRect>
#include <QWidget>

#include <span>

#include "errors.h"
#include "spiral_texts.h"

namespace spiral {
struct Drawing;
}

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class CloseButton;
class ControlScroller;
class RadioGroup;
class SaveNote;
class SurfaceView;

class TForm1;

// The controls that stand for one of the eight entries (entries.h).
struct EntryControls {
    spiral::Entry entry;
    QLineEdit* TForm1::*edit;
    // The label that stands for this entry alone, or none (the "a" of
    // a = numerator / denominator stands for two).
    QLabel* TForm1::*label;
};

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Builds the window and draws the spiral of the default entries, which
    // also makes the drawing surface. The window is not shown yet.
    explicit TForm1(QWidget* parent = nullptr);

    // The commands. Sender is the object whose event runs the command; none
    // of them looks at it. None catches an error: the application object
    // reports whatever escapes.
    void Button1Click(QObject* Sender);     // draw
    void Button3Click(QObject* Sender);     // save the picture
    void RadioGroup1Click(QObject* Sender); // the spiral type moved: draw
    void RadioGroup2Click(QObject* Sender); // the draw mode moved: draw

    // The eight texts the draw command reads, as the entries hold them now.
    spiral::SpiralTexts entryTexts() const;

    // The entries' controls, in entry order.
    static std::span<const EntryControls> entryControls();

    // Scrolls the controls where the window is too small for them.
    ControlScroller* scroller() const { return scroller_; }

    // The note that a save shows for a few seconds; none before the first.
    SaveNote* saveNote() const { return saveNote_; }

    // Draws the drawings a PNG or SVG picture holds on a fresh picture and
    // puts the last one's texts and selections into the entries and
    // groups (the picture's menu, or a file dropped on the window). Raises
    // EPictureDrawings, leaving picture and entries as they were, for a
    // file that holds none.
    void OpenDrawings(const QString& fileName);

    // In the order they are made, which is also the order in which the
    // labels paint: a later label covers an earlier one.
    SurfaceView* Image1;
    QLabel* Label6;
    QLabel* Label9;
    QLabel* Label11;
    QLabel* Label12;
    QLabel* Label13;
    QLabel* Label14;
    QLabel* Label15;
    QLabel* Label16;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label5;
    QLabel* Label4;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label10;
    QLabel* Label17;
    QLabel* Label18;
    QLabel* Label19;
    CloseButton* BitBtn1;
    QPushButton* Button1;
    QLineEdit* Edit4;  // φ in whole degrees
    QLineEdit* Edit5;  // file name
    QPushButton* Button3;
    QLineEdit* Edit7;  // canvas width
    QLineEdit* Edit8;  // canvas height
    QLineEdit* Edit1;  // numerator of a
    QLineEdit* Edit2;  // denominator of a
    QLineEdit* Edit3;  // dot size
    QLineEdit* Edit6;  // dot density, dots per degree
    RadioGroup* RadioGroup1;  // type of spiral
    RadioGroup* RadioGroup2;  // draw mode
    QLineEdit* Edit9;  // start angle θ0 in whole degrees

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // The constructor's steps, in order.
    void setUpFrame();
    void makeLabels();
    void makeControls();
    void orderTabs();
    void connectCommands();

    void fitFrame();
    void showSaved(const QString& fileName);

    void showEntries(const spiral::Drawing& d);

    ControlScroller* scroller_;
    SaveNote* saveNote_ = nullptr;

    bool clientFitted_ = false;  // the client area, on the screen before any frame is known
    bool frameFitted_ = false;
    bool frameCorrected_ = false;
    QRect fittedFrame_;  // where the frame goes, once it is known
    QTimer* framePoll_ = nullptr;
};
