#pragma once

#include <filesystem>
#include <string>

namespace benchsupport {

// A file of the given name in the temporary folder, removed with the object.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& name) : _path((std::filesystem::temp_directory_path() / name).string()) {}
    ~ScratchFile() { std::filesystem::remove(_path); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return _path; }

private:
    std::string _path;
};

} // namespace benchsupport
