// Dropping a picture file on the window opens its drawings: the window
// takes a drag of one local file and hands its name to `open` on the drop.
#pragma once

#include <QString>
#include <functional>

class QWidget;

void acceptPictureDrops(QWidget& window, std::function<void(const QString& fileName)> open);
