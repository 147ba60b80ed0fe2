/*
 * Picks a loader by comparing getFileExtension's result exactly with "cdr", "nc" and "dxf"; any
 * other extension leaves the loader null.
 */
#include "import/OutlineFile.h"

#include "base/StringFunctions.h"
#include "import/CdrFileLoader.h"
#include "import/DxfFileLoader.h"
#include "import/NCFileLoader.h"

OutlineFile::OutlineFile(std::string path) : _path(std::move(path))
{
    const std::string extension = getFileExtension(_path);
    if (extension == "cdr")
        _loader = std::make_unique<CdrFileLoader>();
    else if (extension == "nc")
        _loader = std::make_unique<NCFileLoader>();
    else if (extension == "dxf")
        _loader = std::make_unique<DxfFileLoader>();
}
