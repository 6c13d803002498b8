/*
 * Saves encoded bytes through FileCommit, writing them all and then committing; savePicture does
 * this for the BMP encoding of the surface.
 */
#include "picture_file.h"

#include "bmp_writer.h"
#include "file_commit.h"

namespace spiral {

void savePicture(const Surface& surface, const std::string& fileName)
{
    saveFileBytes(encodeBmp(surface), fileName);
}

void saveFileBytes(const std::vector<std::uint8_t>& bytes, const std::string& fileName)
{
    FileCommit file(fileName);
    file.write(bytes.data(), bytes.size());
    file.commit();
}

}  // namespace spiral
