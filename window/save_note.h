// The note that tells where a save went: "Saved /home/user/c:\volutra.bmp,
// 750,054 bytes", near the file name for a few seconds, over the window
// without taking its input or changing its layout, and read out by screen
// readers (a notification, which they announce when it shows).
#pragma once

#include <QAccessible>
#include <QLabel>

class QTimer;

class SaveNote : public QLabel {
    Q_OBJECT

public:
    // A note of `window`, shown under `anchor` (a control of the window).
    SaveNote(QWidget* window, QWidget* anchor);

    // How long a note stays up.
    static constexpr int kShownMilliseconds = 5000;

    // Tells that `fileName` (as the save was given it, relative to the
    // program's folder or absolute) has just been saved.
    void showSaved(const QString& fileName);

    // The note's text for a file of that name.
    static QString textFor(const QString& fileName);

private:
    void tellScreenReaders(QAccessible::Event change);

    QWidget* anchor_;
    QTimer* timer_;
};
