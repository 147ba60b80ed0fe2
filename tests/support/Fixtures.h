#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A fixture file of tests/fixtures.
inline std::string fixturePath(const std::string& name) { return std::string(LUMARIX_FIXTURES) + "/" + name; }

// A fresh, empty folder for one test, removed when it goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::string file(const std::string& name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

} // namespace testsupport
