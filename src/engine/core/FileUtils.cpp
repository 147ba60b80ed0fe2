/*
 * Resolves resource names against an ordered list of search folders and wraps file reading and
 * writing in std::filesystem and streams. The singleton's folders are seeded from the executable's
 * location and kept unique, each ending in '/'. Reads go through fullPathForFilename, so a
 * relative name is read from its first existing match; writes and removal take the path exactly as
 * given. Property-list files are read as text and handed to parsePlist.
 */
#include "FileUtils.h"

#include "PlistReader.h"

#include <QStandardPaths>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {

namespace {

std::string executableFolder()
{
    std::error_code error;
    // The executable's path comes from the Linux /proc/self/exe link; when that cannot be read, no
    // default folders are added.
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

std::string withTrailingSlash(std::string path)
{
    // An empty path stays empty instead of becoming the root folder.
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

} // namespace

FileUtils* FileUtils::getInstance()
{
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils()
{
    const std::string exeFolder = executableFolder();
    if (!exeFolder.empty()) {
        _searchPaths.push_back(exeFolder + "/resources/");
        _searchPaths.push_back(exeFolder + "/../share/lumarix/resources/");
    }
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    const std::string folder = withTrailingSlash(path);
    // Duplicates are compared after the slash is added, so 'res' and 'res/' count as one folder,
    // and the earlier position is kept.
    if (std::find(_searchPaths.begin(), _searchPaths.end(), folder) != _searchPaths.end())
        return;
    if (front)
        _searchPaths.insert(_searchPaths.begin(), folder);
    else
        _searchPaths.push_back(folder);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    _searchPaths.clear();
    // The executable's default folders are dropped too, unless they are listed again.
    for (const std::string& path : paths)
        addSearchPath(path);
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    if (filename.empty())
        return {};
    if (isAbsolutePath(filename))
        return filename;
    for (const std::string& folder : _searchPaths) {
        const std::string candidate = folder + filename;
        std::error_code error;
        // Only existence is checked, so a folder of that name also matches; the error_code form
        // keeps filesystem errors from throwing.
        if (fs::exists(candidate, error))
            return fs::path(candidate).lexically_normal().string();
    }
    return {};
}

// Only a leading '/' counts as absolute.
bool FileUtils::isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

bool FileUtils::isFileExist(const std::string& path) const
{
    std::error_code error;
    // The name is resolved first; an unresolved name gives an empty path and so false.
    return fs::is_regular_file(fullPathForFilename(path), error);
}

bool FileUtils::removeFile(const std::string& path) const
{
    std::error_code error;
    // No search-path look-up happens here; false when nothing was removed or on error.
    return fs::remove(path, error);
}

std::string FileUtils::getFileExtension(const std::string& path) const
{
    const std::string name = fs::path(path).filename().string();
    // The last dot wins: 'Map.TAR.GZ' gives '.gz', and a name like '.plist' gives the whole name.
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos)
        return {};
    std::string extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::string FileUtils::getWritablePath() const
{
    // Qt's AppDataLocation depends on the application and organization names set on
    // QCoreApplication.
    return withTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString());
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const
{
    const std::string path = fullPathForFilename(filename);
    // A name found nowhere gives an empty vector, the same as an empty file.
    if (path.empty())
        return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string FileUtils::getStringFromFile(const std::string& filename) const
{
    const std::vector<unsigned char> data = getDataFromFile(filename);
    return {data.begin(), data.end()};
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const
{
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.close();
    // close flushes, so a failed open, write or flush all show up in fail().
    return !out.fail();
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const
{
    return writeDataToFile(std::vector<unsigned char>(data.begin(), data.end()), fullPath);
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const
{
    // A failed parse gives a null Value, whose vector form is the empty result.
    return parsePlist(getStringFromFile(filename)).asValueVector();
}

} // namespace engine
