#pragma once

#include "print/PrintFixtures.h"

#include "print/job/JobFiles.h"
#include "print/job/SliceJobRunner.h"

#include "slicing/SlicingFiles.h"
#include "support/Fixtures.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace printtest {

// The main thread of a test: what the runner posts waits here until the test runs it.
class MainQueue {
public:
    print::SliceJobRunner::Post post()
    {
        return [this](std::function<void()> function) {
            const std::lock_guard<std::mutex> lock(_mutex);
            _queued.push_back(std::move(function));
        };
    }

    // Runs what was posted until `done` holds; false when it does not within the time.
    bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            if (!runPending())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // True when something ran.
    bool runPending()
    {
        std::vector<std::function<void()>> queued;
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            queued.swap(_queued);
        }
        for (auto& function : queued)
            function();
        return !queued.empty();
    }

private:
    std::mutex _mutex;
    std::vector<std::function<void()>> _queued;
};

// A G-code of two layers with extruding moves.
inline const char* twoLayerGcode()
{
    return ";layer:0.2\n"
           "G1 F1200 X0 Y0 Z0.2\n"
           "G1 X20 Y0 E1\n"
           "G1 X20 Y20 E2\n"
           ";layer:0.2\n"
           "G1 X0 Y0 Z0.4\n"
           "G1 X20 Y0 E3\n"
           "G1 X20 Y20 E4\n";
}

// A slicer of a few shell lines ("$2" is the G-code path the slicer is given).
inline std::string writeFakeSlicer(const testsupport::TempDir& dir, const std::string& name, const std::string& body)
{
    const std::string path = dir.file(name);
    slicingtest::writeFile(path, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

// A one-letter task in STL mode with its STL written (as the print command leaves it) in `folder`.
inline print::SliceJobInput stlJob(const std::string& folder, const std::string& slicerProgram)
{
    print::SliceJobInput input = print::snapshotTask(task(1, 10.0f), {boxLetter("A", 20.0f, 10.0f)});
    input.params = defaultParams();
    input.params.slicerMode = 1;
    input.taskBox = input.letters[0].body.getAABB();
    input.folder = folder;
    input.slicerProgram = slicerProgram;
    input.exitWaitMs = 2000;
    slicingtest::writeFile(print::JobFiles(folder, input.task).modelStl(0), "solid stand-in\n");
    return input;
}

// The files of the job but the configuration that exist in the folder.
inline std::vector<std::string> remainingJobFiles(const print::SliceJobInput& input)
{
    std::vector<std::string> remaining;
    for (const std::string& file : print::JobFiles(input.folder, input.task).temporaryFiles())
        if (std::filesystem::exists(file))
            remaining.push_back(file);
    return remaining;
}

} // namespace printtest
