// The save command: writes the surface as a BMP file under the name
// exactly as typed (no trimming, no extension check; relative to the
// current folder), commit-or-nothing (file_commit.h): a failed save leaves
// an earlier picture of that name whole and no temporary file behind.
//
// Raises EFCreateError (with the name as typed) when the file cannot be
// created, EWriteError when fewer bytes than asked are written.
#pragma once

#include <functional>
#include <string>

#include "spiral/formats/byte_sink.h"
#include "spiral/raster/surface.h"

namespace spiral {

// Writes the surface as BMP.
void savePicture(const Surface& surface, const std::string& fileName);

// Writes the file that `encode` writes to the sink it is given, the same
// way, with the same errors, and any error `encode` raises.
void saveFile(const std::string& fileName, const std::function<void(ByteSink&)>& encode);

}  // namespace spiral
