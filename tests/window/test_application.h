// What the window tests share: an application object that keeps the error
// boxes it is asked to show instead of running them, and the pictures the
// window is expected to show, drawn straight on a surface.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <vector>

#include "application.h"
#include "renderer.h"
#include "surface.h"

struct ErrorBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality;
    QObject* parent;
};

// The application object of the test run: keeps each error box it is
// asked to show instead of running it.
class TestApplication : public Application {
public:
    using Application::Application;
    std::vector<ErrorBox> boxes;

protected:
    void execErrorBox(QMessageBox& box) override
    {
        boxes.push_back({box.windowTitle(), box.text(), box.icon(), box.standardButtons(),
                         box.windowModality(), box.parent()});
    }
};

inline TestApplication& app()
{
    return static_cast<TestApplication&>(*qApp);
}

// What the window draws, drawn straight on a surface.
inline spiral::Surface drawn(const spiral::SpiralTexts& texts, int spiralType, int drawMode)
{
    spiral::Surface surface;
    spiral::drawSpiral(surface, texts, spiralType, drawMode);
    return surface;
}

// The picture the window shows right after it is made: Archimedes's, cut.
inline spiral::Surface defaultPicture()
{
    return drawn({}, 1, 1);
}
