#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A fixture file of tests/fixtures.
inline std::string fixturePath(const std::string& name) { return std::string(LUMARIX_FIXTURES) + "/" + name; }

// The bytes of a file; none when it cannot be read.
std::vector<uint8_t> fileBytes(const std::string& path);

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

// The program's preferences kept in the file `path` while it lives, then in the file they were in before:
// what is written later (a scene stores its panel when it closes) never lands in a folder already removed.
class PreferencesFile {
public:
    explicit PreferencesFile(const std::string& path);
    ~PreferencesFile();
    PreferencesFile(const PreferencesFile&) = delete;
    PreferencesFile& operator=(const PreferencesFile&) = delete;

private:
    std::string _previous;
};

} // namespace testsupport
