// The picture as shapes (svg_picture.h) as an SVG 1.1 document: 500 x 500
// with viewBox="0 0 500 500", in pixel-corner coordinates (pixel (i, j) is
// the square from (i, j) to (i + 1, j + 1)). The background is one
// rectangle; each drawing adds its cleared box as a white <rect> and each
// dot as a black <circle> (or <ellipse>) with the centre and semi-axes of
// its oval, in the order the picture keeps them.
//
// Renderers keep coordinates in fixed point (cairo, under librsvg: within
// +-2^23 on the device), so a shape far larger than the picture comes out
// wrong there. An oval with a semi-axis above kPlainRadius is written as its part
// of the picture instead: a <path> along the picture's edges and the
// oval's own arcs (with its exact semi-axes) between the points where it
// crosses them, given to a thousandth of a pixel; an oval that holds the
// whole picture as a black rectangle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "spiral/draw/drawing_history.h"
#include "spiral/shapes/oval.h"
#include "spiral/formats/svg_picture.h"

namespace spiral {

// Ovals up to this semi-axis are written as they are: one that paints a
// pixel is centred within it of the picture, so its box stays within
// 8,700 of the picture's corner, under cairo's limit of 2^23 even when the
// picture is drawn 900 times larger.
inline constexpr std::int64_t kPlainRadius = 4096;

// The document, with the drawings that made the picture in its metadata
// (svg_metadata.h). Raises ESvgLimit when the picture is too large.
std::vector<std::uint8_t> encodeSvg(const SvgPicture& picture, const std::vector<Drawing>& drawings = {});

// The element that draws the oval, black, with its line end; empty when
// nothing of it is on the picture.
std::string svgOfOval(const Oval& oval);

}  // namespace spiral
