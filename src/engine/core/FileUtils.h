#pragma once

#include "Value.h"

#include <string>
#include <vector>

namespace engine {

// Resource look-up and file helpers. Relative names are searched in the resource folders:
// "<exe dir>/resources/", then "<exe dir>/../share/lumarix/resources/", then any added search path.
class FileUtils {
public:
    static FileUtils* getInstance();

    // An absolute path comes back unchanged; a relative name its first existing match, or "".
    std::string fullPathForFilename(const std::string& filename) const;
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);

    bool isFileExist(const std::string& path) const;
    bool isAbsolutePath(const std::string& path) const;
    bool removeFile(const std::string& path) const;
    // Lower-case extension with its dot, taken from the last path component only ("" when none).
    std::string getFileExtension(const std::string& path) const;

    // The per-user folder for the program's own files, ending in "/".
    std::string getWritablePath() const;

    std::string getStringFromFile(const std::string& filename) const;
    std::vector<unsigned char> getDataFromFile(const std::string& filename) const;
    bool writeStringToFile(const std::string& data, const std::string& fullPath) const;
    bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const;

    // Property lists: an unreadable or malformed file, or a root of another type, gives an empty result.
    ValueVector getValueVectorFromFile(const std::string& filename) const;

private:
    FileUtils();

    std::vector<std::string> _searchPaths;
};

} // namespace engine
