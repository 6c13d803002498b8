/*
 * Installs an event filter on the window that accepts a drag carrying exactly one local file and,
 * on the drop, calls the callback with that file's path. Drags of several files, of non-local URLs
 * or of no URLs pass on to the window's own handling. The filter is the window's child, so it is
 * deleted with it.
 */
#include "picture_drop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// The one local file a drag carries, or nothing.
QString droppedFile(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().constFirst().isLocalFile())
        return {};
    return mime->urls().constFirst().toLocalFile();
}

class PictureDrop final : public QObject {
public:
    PictureDrop(QWidget& window, std::function<void(const QString&)> open)
        : QObject(&window), open_(std::move(open))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // DragEnter and DragMove events both derive from QDropEvent, so one cast serves both.
            // Accepting on every move keeps the drop allowed while the pointer travels.
            auto* drag = static_cast<QDropEvent*>(event);
            if (droppedFile(drag->mimeData()).isEmpty())
                return QObject::eventFilter(watched, event);
            drag->acceptProposedAction();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString fileName = droppedFile(drop->mimeData());
            if (fileName.isEmpty())
                return QObject::eventFilter(watched, event);
            drop->acceptProposedAction();
            // The callback runs only after the drop has been accepted, and the event is then
            // consumed.
            open_(fileName);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(const QString&)> open_;
};

}  // namespace

void acceptPictureDrops(QWidget& window, std::function<void(const QString& fileName)> open)
{
    window.setAcceptDrops(true);
    window.installEventFilter(new PictureDrop(window, std::move(open)));
}
