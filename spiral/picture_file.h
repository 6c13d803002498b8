// The save command: writes the surface as a BMP file under the name
// exactly as typed (no trimming, no extension check; relative to the
// current folder).
//
// The picture goes to a temporary file in the same folder, which replaces
// the target only once every byte is written and flushed; on failure the
// temporary file is removed, so an earlier picture of that name survives
// whole. A target that exists and is not a regular file (a device, a pipe)
// is written in place.
//
// Raises EFCreateError (with the name as typed) when the file cannot be
// created, EWriteError when fewer bytes than asked are written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "surface.h"

namespace spiral {

// Writes the surface as BMP.
void savePicture(const Surface& surface, const std::string& fileName);

// Writes any encoded file the same way, with the same errors.
void saveFileBytes(const std::vector<std::uint8_t>& bytes, const std::string& fileName);

}  // namespace spiral
