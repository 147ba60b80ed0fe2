/*
 * Builds the paths of one job's files by joining names onto the writable folder, which must end in
 * a separator, and removes the temporary ones.
 */
#include "print/job/JobFiles.h"

#include "print/params/PrintTask.h"

#include "engine/core/FileUtils.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace print {

// _modelCount fixes how many per-letter STL and contour names temporaryFiles lists.
JobFiles::JobFiles(std::string writableFolder, const PrintTask& task)
    : _folder(std::move(writableFolder)), _name(task.name), _base(task.name + "_" + task.suffix),
      _jobFileName(task.jobFileName), _modelCount(task.modelIndices.size())
{
}

std::string JobFiles::config() const { return _folder + "config-fdm.cfg"; }

std::string JobFiles::modelStl(std::size_t position) const
{
    return _folder + _base + "_" + std::to_string(position) + ".stl";
}

std::string JobFiles::modelContours(std::size_t position) const
{
    return _folder + _base + "_" + std::to_string(position) + ".gp";
}

std::string JobFiles::thumbnail() const { return _folder + _name + "thumb.bmp"; }

std::string JobFiles::gcode() const { return _folder + _base + ".g"; }

// For example, W/a_b.g gives W/a_b.gx.
std::string JobFiles::jobFile() const { return gcode() + "x"; }

std::string JobFiles::uploadArchive() const { return _folder + _jobFileName + "zip"; }

std::vector<std::string> JobFiles::temporaryFiles() const
{
    // The list starts with the combined name_suffix.stl, which none of the getters here returns.
    std::vector<std::string> files{_folder + _base + ".stl", uploadArchive(), gcode(), jobFile(), thumbnail()};
    for (std::size_t i = 0; i < _modelCount; ++i)
        files.push_back(modelStl(i));
    for (std::size_t i = 0; i < _modelCount; ++i)
        files.push_back(modelContours(i));
    return files;
}

void JobFiles::removeTemporaryFiles() const
{
    for (const std::string& file : temporaryFiles()) {
        // With the error-code overload, a missing file or a failed removal is ignored instead of
        // throwing, so the remaining files are still tried.
        std::error_code error;
        std::filesystem::remove(file, error);
    }
}

std::string writableFolder()
{
    const std::string folder = engine::FileUtils::getInstance()->getWritablePath();
    std::error_code error;
    // A folder that cannot be created is not reported here.
    std::filesystem::create_directories(folder, error); // a fresh installation has none yet
    return folder;
}

} // namespace print
