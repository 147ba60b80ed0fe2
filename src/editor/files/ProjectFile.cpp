/*
 * Moves project files between disk and the codec. Saving encodes the AppDocument instance and
 * replaces the target through a hidden temporary file in the same directory. Reading loads the
 * whole file into memory and hands it to decodeProject. Both resolve their path through
 * absoluteFromWritable first.
 */
#include "editor/files/ProjectFile.h"

#include "editor/files/FileChoice.h"

#include "app/AppDocument.h"
#include "engine/core/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace editor {

namespace {

// With an element size of 1, fwrite returns the number of bytes written, so a short count means
// the write failed.
bool writeAll(std::FILE* file, const uint8_t* data, size_t size) { return std::fwrite(data, 1, size, file) == size; }

// Permissions of the file being replaced, or those of a newly created file.
mode_t permissionsFor(const std::string& target)
{
    struct stat existing {};
    // Only the permission bits are kept, so the replacement file ends up with the same mode as the
    // file it replaces.
    if (::stat(target.c_str(), &existing) == 0)
        return existing.st_mode & 07777;
    return 0644;
}

// Writes through `writer` into a fresh file beside the target, then renames it over the target.
bool replaceFile(const std::string& target, const std::vector<uint8_t>& bytes, const ProjectByteWriter& writer)
{
    const std::filesystem::path targetPath(target);
    // The temporary name is a dot, the target's file name and mkstemp's six-character pattern,
    // placed in the target's own directory.
    std::string hiddenName(".");
    hiddenName.append(targetPath.filename().string()).append(".XXXXXX");
    std::string pattern = (targetPath.parent_path() / hiddenName).string();
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0)
        return false;
    std::FILE* file = ::fdopen(descriptor, "wb");
    if (!file) {
        ::close(descriptor);
        std::remove(pattern.c_str());
        return false;
    }
    // Each step runs only if every earlier step succeeded. fclose runs in all cases and also
    // closes the descriptor, and any failure removes the temporary file so the target is left
    // untouched.
    bool ok = ::fchmod(descriptor, permissionsFor(target)) == 0;
    ok = ok && (writer ? writer(file, bytes.data(), bytes.size()) : writeAll(file, bytes.data(), bytes.size()));
    ok = ok && std::fflush(file) == 0 && ::fsync(descriptor) == 0;
    ok = std::fclose(file) == 0 && ok;
    ok = ok && std::rename(pattern.c_str(), target.c_str()) == 0;
    if (!ok)
        std::remove(pattern.c_str());
    return ok;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return false;
    std::ifstream in(path, std::ios::binary);
    bytes.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return in.good() && in.gcount() == static_cast<std::streamsize>(bytes.size());
}

} // namespace

bool saveProjectFile(const std::string& path, const ProjectByteWriter& writer)
{
    return replaceFile(editor::absoluteFromWritable(path), encodeProject(*AppDocument::getInstance()), writer);
}

bool readProjectFile(const std::string& path, ProjectData& out)
{
    std::vector<uint8_t> bytes;
    return readWholeFile(editor::absoluteFromWritable(path), bytes) && decodeProject(bytes, out);
}

} // namespace editor
