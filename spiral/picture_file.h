// The save command: writes the surface as a BMP file under the name
// exactly as typed (no trimming, no extension check; relative to the
// current folder), commit-or-nothing (file_commit.h): a failed save leaves
// an earlier picture of that name whole and no temporary file behind.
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
