#include "surfaceview.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>

#include "application.h"
#include "drawing_history.h"
#include "errors.h"
#include "form_texts.h"
#include "surface.h"
#include "svg_picture.h"

SurfaceView::SurfaceView(QWidget* parent)
    : QWidget(parent), shapes_(std::make_unique<spiral::SvgPicture>()),
      history_(std::make_unique<spiral::DrawingHistory>(shapes_.get())), menu_(new QMenu(this))
{
    // Click focus only: the picture takes the menu key once clicked, and
    // the entries' tab order stays as it is.
    setFocusPolicy(Qt::ClickFocus);
    copyAction_ = menu_->addAction(QString::fromUtf8(form_texts::kCopyPicture), this,
                                   [this] { Application::runCommand([this] { copyPicture(); }); });
    saveAsAction_ = menu_->addAction(QString::fromUtf8(form_texts::kSavePictureAs), this,
                                     [this] { Application::runCommand([this] { savePictureAs(); }); });
    openAction_ = menu_->addAction(QStringLiteral("Open drawings from picture…"), this,
                                   [this] { Application::runCommand([this] { openDrawings(); }); });
    // The view holds the items too, so that their keys (command_keys.h)
    // work while the menu is closed.
    addActions({copyAction_, saveAsAction_, openAction_});
}

SurfaceView::~SurfaceView() = default;

spiral::Surface& SurfaceView::surface()
{
    if (!surface_) {
        surface_ = std::make_unique<spiral::Surface>();
        image_ = QImage(spiral::Surface::kWidth, spiral::Surface::kHeight, QImage::Format_RGB32);
        surfaceChanged();
    }
    return *surface_;
}

void SurfaceView::surfaceChanged()
{
    // The surface's words are 0xRRGGBB with the top byte 0, while RGB32 wants
    // 0xFFRRGGBB: Qt passes the top byte on as alpha when it blends onto a
    // target with an alpha channel, and a zero there would show as a hole.
    for (int y = 0; y < spiral::Surface::kHeight; ++y) {
        const spiral::Color* from = surface_->row(y);
        auto* to = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = 0; x < spiral::Surface::kWidth; ++x)
            to[x] = 0xFF000000u | from[x];
    }
    update();
}

void SurfaceView::redraw(const std::vector<spiral::Drawing>& drawings)
{
    surface() = spiral::Surface();
    *shapes_ = spiral::SvgPicture();
    history_->clear();
    const auto showPicture = qScopeGuard([this] { surfaceChanged(); });
    for (const spiral::Drawing& d : drawings) {
        try {
            history_->draw(*surface_, d);
        } catch (const spiral::Exception&) {
            // It stopped here when it was drawn, too.
        }
    }
}

void SurfaceView::paintEvent(QPaintEvent* event)
{
    if (image_.isNull())
        return;
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.drawImage(dirty, image_, dirty);
}

void SurfaceView::contextMenuEvent(QContextMenuEvent* event)
{
    // popup(), not exec(): the menu runs in the window's own event loop.
    menu_->popup(event->globalPos());
}

void SurfaceView::openMenuAtPicture()
{
    // A little inside the corner, as a menu opened over a control would be;
    // where the picture is scrolled partly out of view, inside what is left.
    const QRect seen = visibleRegion().boundingRect();
    const QRect place = seen.isEmpty() ? rect() : seen;
    menu_->popup(mapToGlobal(place.topLeft() + QPoint(8, 8)));
}

void SurfaceView::copyPicture()
{
    surface();  // a picture to copy even before the first drawing
    ::copyPicture(image_);
}

void SurfaceView::savePictureAs()
{
    const SaveAnswer answer = saveDialog_(window());
    if (answer.fileName.isEmpty())
        return;
    ::savePictureAs(surface(), shapes(), history_->drawings(), answer.fileName, answer.format);
    emit pictureSaved(answer.fileName);
}

void SurfaceView::openDrawings()
{
    const QString fileName = openDialog_(window());
    if (!fileName.isEmpty() && openHandler_)
        openHandler_(fileName);
}
