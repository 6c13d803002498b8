// A drawing (drawing_history.h) as text, in the two forms a picture file
// keeps it in:
// - a line of fields, for reading back:
//     spiral=archimedes mode=cut dot-size=3 density=2 theta=0 width=500
//     height=500 phi=85 scale-num=8 scale-den=1   (on one line)
// - the volutra-render command line that draws it, for a person.
//
// An entry's text is any bytes. In a field it keeps every UTF-8 character
// that XML and PNG's iTXt can carry and that is no blank, '%' or markup
// ('&', '<', '>', '"'); every other byte is written %XX (hexadecimal,
// upper case): control characters, invalid UTF-8, a lone surrogate's
// three bytes. Read back, a field gives the bytes typed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "spiral/draw/drawing_history.h"

namespace spiral {

// The line of fields.
std::string drawingLine(const Drawing& d);

// The drawing a line of fields holds: each of the ten fields once, in any
// order, nothing else; a selection outside its choices is not a drawing.
std::optional<Drawing> drawingOfLine(std::string_view line);

// An entry's text escaped as a field's value, and back; nothing for a value
// with a '%' not followed by two hexadecimal digits, or a byte that should
// have been escaped.
std::string escapedText(std::string_view bytes);
std::optional<std::string> unescapedText(std::string_view value);

// "volutra-render --spiral=archimedes --mode=cut --dot-size=3 …": every
// option given, each text quoted for a POSIX shell where it needs to be
// ('…' for printable text, bash's $'…' with \xNN where it holds bytes
// that are not).
std::string commandLine(const Drawing& d);

// Whether the bytes at `at` start a character a field keeps as it is; if
// so, its length in bytes.
std::size_t keptCharacter(std::string_view bytes, std::size_t at);

}  // namespace spiral
