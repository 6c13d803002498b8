/*
 * Encodes into a FileCommit and commits only once encoding returns; if encoding throws, the
 * FileCommit's destructor removes its temporary file and nothing is committed.
 */
#include "spiral/save/picture_file.h"

#include "spiral/formats/bmp_writer.h"
#include "spiral/save/file_commit.h"

namespace spiral {

void savePicture(const Surface& surface, const std::string& fileName)
{
    saveFile(fileName, [&](ByteSink& out) { writeBmp(surface, out); });
}

void saveFile(const std::string& fileName, const std::function<void(ByteSink&)>& encode)
{
    FileCommit file(fileName);
    encode(file);
    file.commit();
}

}  // namespace spiral
