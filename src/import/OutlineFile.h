#pragma once

#include "import/LoaderBase.h"

#include <memory>
#include <string>

// One import of a drawing file: the loader chosen by the file's extension, or none.
class OutlineFile {
public:
    explicit OutlineFile(std::string path);

    const std::string& path() const { return _path; }
    // Null when the extension names no known format.
    LoaderBase* loader() const { return _loader.get(); }

private:
    std::string _path;
    std::unique_ptr<LoaderBase> _loader;
};
