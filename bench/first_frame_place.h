// Where the window's picture is on a screen without a window manager: the
// client area at (106, 17), the picture at (120, 168) inside it.
#pragma once

#include <QRect>

inline const QRect kPictureOnScreen(106 + 120, 17 + 168, 500, 500);
