// The drawings of an SVG picture (drawing_history.h), in its <metadata>:
//   <desc>volutra-render --spiral=archimedes … (the last drawing)</desc>
//   <metadata>
//   <volutra:drawing xmlns:volutra="urn:volutra:drawing" spiral="archimedes"
//    mode="cut" dot-size="3" … scale-den="1"/>
//   </metadata>
// one element per drawing, oldest first, each field of drawing_text.h an
// attribute of the same name, escaped as there (so no value needs more of
// XML than &amp; and its kin). No time, name or path goes in: the same
// drawings give the same bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "spiral/draw/found_drawings.h"

namespace spiral {

inline constexpr const char* kSvgDrawingNamespace = "urn:volutra:drawing";

// The <desc> and <metadata> elements, each on its lines; nothing when
// there is no drawing.
std::string svgMetadata(const std::vector<Drawing>& drawings);

// The drawings of a document that svgMetadata's elements went into.
FoundDrawings drawingsOfSvg(std::string_view document);

// The text with &, <, > and " written as XML's entities.
std::string xmlEscaped(std::string_view text);

}  // namespace spiral
