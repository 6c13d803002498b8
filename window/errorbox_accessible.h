// How the error box reads to a screen reader: an alert named by its caption
// whose description is the message, the icon named "error", and the message
// view a static text whose whole text the text interface reads, so that a
// reader can spell it out or move through it, however long it is.
#pragma once

#include <QString>

// Installs the interfaces for the box and its message view. Idempotent; the
// box calls it before it makes its parts.
void installErrorBoxAccessibility();

// The message as the box's description and the view's name: whole up to
// kDescribedLength characters, else that much and an ellipsis. The bus
// carries a description in one message (at most 128 MiB, where an entry's
// text can be longer); the text interface reads any part of the rest.
inline constexpr qsizetype kDescribedLength = 1 << 16;
QString describedMessage(const QString& message);
