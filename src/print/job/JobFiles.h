#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace print {

struct PrintTask;

// The files of one print job in the writable folder W, named from the task's name, suffix and job file
// name. Every writer, the slicer's command line and the clean-up take their names from here.
class JobFiles {
public:
    JobFiles(std::string writableFolder, const PrintTask& task);

    // W + "config-fdm.cfg"; shared by every job and never removed.
    std::string config() const;
    // W + name_suffix_i.stl: the letter at position i of the task, as binary STL.
    std::string modelStl(std::size_t position) const;
    // W + name_suffix_i.gp: the letter's layer contours.
    std::string modelContours(std::size_t position) const;
    // W + name + "thumb.bmp".
    std::string thumbnail() const;
    // W + name_suffix.g: the slicer's G-code.
    std::string gcode() const;
    // The G-code's name + "x": the job file.
    std::string jobFile() const;
    // W + job file name + "zip": the job file zipped for the upload.
    std::string uploadArchive() const;

    // What is removed when a job is dropped, fails or has been sent, in that order; the configuration stays.
    std::vector<std::string> temporaryFiles() const;
    // Deletes those of them that exist (from any thread: plain file calls).
    void removeTemporaryFiles() const;

private:
    std::string _folder;
    std::string _name;
    std::string _base; // name + "_" + suffix
    std::string _jobFileName;
    std::size_t _modelCount = 0;
};

// The application's writable folder (ends in "/"), made when it does not exist yet.
std::string writableFolder();

} // namespace print
