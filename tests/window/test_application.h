// What the window tests share: an application object that keeps the error
// boxes it is asked to show instead of running them, and the pictures the
// window is expected to show, drawn straight on a surface.
#pragma once

#include <QApplication>
#include <QDialogButtonBox>
#include <QStyle>
#include <QTimer>
#include <functional>
#include <vector>

#include "application.h"
#include "errorbox.h"
#include "spiral/draw/renderer.h"
#include "spiral/raster/surface.h"
#include "wrappedtext.h"

// What an error box was given and what it shows.
struct ShownBox {
    QString caption;
    QString text;
    QString shown;      // the lines the box shows, joined
    bool criticalIcon;  // the style's error icon
    QDialogButtonBox::StandardButtons buttons;
    Qt::WindowModality modality;
    QObject* parent;
};

// The application object of the test run: keeps each error box it is
// asked to show instead of running it, unless whileOpen is set.
class TestApplication : public Application {
public:
    using Application::Application;
    std::vector<ShownBox> boxes;
    // When set, each box runs its modal loop for real, and this runs inside
    // that loop (from a timer); it must close the box.
    std::function<void(ErrorBox&)> whileOpen;

protected:
    void execErrorBox(ErrorBox& box) override
    {
        const QPixmap critical = box.style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, &box)
                                     .pixmap(box.iconPixmap().size());
        boxes.push_back({box.windowTitle(), box.text(), box.view().lines().join(QString()),
                         box.iconPixmap().toImage() == critical.toImage(), box.standardButtons(),
                         box.windowModality(), box.parent()});
        if (whileOpen) {
            QTimer::singleShot(0, &box, [this, &box] { whileOpen(box); });
            box.exec();
        }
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
