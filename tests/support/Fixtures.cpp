/*
 * Defines the file helpers: reading a whole file, a temporary folder made by mkdtemp and removed
 * with its contents on destruction, and a guard that points the preferences store at another file
 * and restores the earlier path.
 */
#include "Fixtures.h"

#include "engine/core/UserDefault.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // An unreadable path leaves the stream failed, so the range is empty and so is the result.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lumarix-test-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, which is why the string's own buffer is passed.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    _path = pattern;
}

TempDir::~TempDir()
{
    std::error_code error;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(_path, error);
}

PreferencesFile::PreferencesFile(const std::string& path)
    : _previous(engine::UserDefault::getInstance()->getStoragePath())
{
    engine::UserDefault::getInstance()->setStorageFile(path);
}

PreferencesFile::~PreferencesFile() { engine::UserDefault::getInstance()->setStorageFile(_previous); }

} // namespace testsupport
