// The box that reports an error: the application's title as its caption,
// the style's error icon, the message as plain text and a single OK button.
//
// The message is shown exactly as given (past WrappedText::kLongText
// units, its two ends): it wraps at a blank where it can and anywhere else
// where it must, and where it is taller than the screen allows it scrolls
// inside the box. The box never grows past the screen. Ctrl+C copies the
// whole message.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QPixmap>

class WrappedText;

class ErrorBox : public QDialog {
    Q_OBJECT

public:
    ErrorBox(const QString& caption, const QString& text, QWidget* parent = nullptr);

    QString text() const;
    const WrappedText& view() const { return *view_; }
    QPixmap iconPixmap() const { return icon_; }
    QDialogButtonBox::StandardButtons standardButtons() const { return buttons_->standardButtons(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    WrappedText* view_;
    QDialogButtonBox* buttons_;
    QPixmap icon_;
};
