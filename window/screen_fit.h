// Where a window goes on a screen too small for its designed place.
#pragma once

class QRect;
class QSize;

// `designed` where `available` holds it whole; else shrunk on each side
// that is longer than the available one, to that length, and moved into
// `available` as little as it takes, so that every edge (the frame's close
// box among them) is on the screen.
QRect fittedInto(const QRect& designed, const QRect& available);

// A box of `size` centred on `window` (both frames), then fitted into
// `available` as above, so that a box over a window at the screen's edge
// stays whole on the screen.
QRect centredOn(const QSize& size, const QRect& window, const QRect& available);
