// Imports one file the way the program does and reports the outcome: one line of
//   ok <groups> <points> <width mm> <height mm>   or   fail <reason> <line> <limit hit>
// for a drawing (kind drawing, svg or stl), or, for kind letters, one character built from the circles a file
// lists, one a line as "<x> <y> <radius> <points>" in millimetres, and for kind build the letters of an
// imported drawing (kind fillet: with a fillet top), and for kind text the letters of a text (the file's lines: font file, text, dialog size),
// built on one thread:
//   built <letters> failed <characters> [refused <limit hit> <characters within the budget>]
//   (or the import's "fail ..." line)
// or, for kind cancel, the import of a drawing on a thread of its own, called off a tenth of a second after it
// started as closing the window does: the import's line. An import still running a second after the cancel
// is reported as "still reading 1 s after the cancel" with the peak memory, and the process ends at once
// (so kind cancel is for the probe's own process only).
// The import probe (ImportProbeMain.cpp) runs one in a process of its own; the hostile-file test also runs
// them in the test process.
#include "ImportProbe.h"

#include "app/StlImport.h"
#include "geometry/LetterModel.h"
#include "geometry/builder/LetterBuilder.h"
#include "import/OutlineFile.h"
#include "import/SvgLoader.h"
#include "support/SvgFileLoader.h"
#include "import/TextOutline.h"

#include "support/PeakMemory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using testsupport::SvgFileLoader;

namespace {

const char* limitName(BudgetLimit limit)
{
    switch (limit) {
    case BudgetLimit::None: return "None";
    case BudgetLimit::Points: return "Points";
    case BudgetLimit::Crossings: return "Crossings";
    case BudgetLimit::ClipSteps: return "ClipSteps";
    case BudgetLimit::CrossingsInOutline: return "CrossingsInOutline";
    case BudgetLimit::ClipStepsInOutline: return "ClipStepsInOutline";
    case BudgetLimit::PiledEdges: return "PiledEdges";
    case BudgetLimit::PiledEdgesInOutline: return "PiledEdgesInOutline";
    case BudgetLimit::Cancelled: return "Cancelled";
    case BudgetLimit::UnpackedBytes: return "UnpackedBytes";
    case BudgetLimit::FileBytes: return "FileBytes";
    case BudgetLimit::MeshWork: return "MeshWork";
    }
    return "?";
}

const char* reasonName(LoaderBase::Failure failure)
{
    switch (failure) {
    case LoaderBase::Failure::None: return "None";
    case LoaderBase::Failure::CannotRead: return "CannotRead";
    case LoaderBase::Failure::Corrupt: return "Corrupt";
    case LoaderBase::Failure::NothingToImport: return "NothingToImport";
    case LoaderBase::Failure::TooComplex: return "TooComplex";
    }
    return "?";
}

template <typename... Values>
std::string printed(const char* format, Values... values)
{
    char line[256];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

std::string failureOutcome(const LoaderBase& loader)
{
    return printed("fail %s %d %s", reasonName(loader.failure()), loader.failureLine(), limitName(loader.budgetLimit()));
}

std::string importDrawing(LoaderBase& loader, const std::string& path)
{
    OutlineGroups groups;
    if (!loader.load(path) || !loader.getOutlines(groups))
        return failureOutcome(loader);
    size_t points = 0;
    for (const auto& polyline : loader.polylines)
        points += polyline.size();
    const engine::Vec4 bounds = getPathsBounds(loader.polylines);
    return printed("ok %zu %zu %.3f %.3f", groups.size(), points, bounds.z - bounds.x, bounds.w - bounds.y);
}

Path circlePath(double x, double y, double radius, int points)
{
    Path path;
    path.reserve(static_cast<size_t>(std::max(points, 0)));
    for (int i = 0; i < points; ++i) {
        const double angle = 2.0 * M_PI * i / points;
        path.push_back({std::llround((x + radius * std::cos(angle)) * 1000.0),
                        std::llround((y + radius * std::sin(angle)) * 1000.0)});
    }
    return path;
}

// The letters of the groups, built as the panel starts letters: pen and wall 0.6 mm, 30 mm high, with the
// given top.
std::string buildLetters(const OutlineGroups& groups, int topMode = LetterParams().topMode)
{
    LetterParams params;
    params.topMode = topMode;
    params.charHeight = 30.0f;
    params.wallWidth = 0.6f;
    params.penWidth = 0.6f;
    LetterBuilder builder;
    builder.setThreadCount(1);
    std::vector<LetterModel> letters;
    const LetterBuildResult result = builder.build(groups, letters, params);
    std::string outcome = printed("built %zu failed %zu", letters.size(), result.failedCharacters.size());
    if (result.refused())
        outcome += printed(" refused %s %zu", limitName(result.refusedFor), result.charactersWithinBudget);
    return outcome;
}

// One character of the listed circles.
std::string buildCircles(const std::string& path)
{
    std::ifstream in(path);
    OutlineGroups groups(1);
    double x = 0.0, y = 0.0, radius = 0.0;
    int points = 0;
    while (in >> x >> y >> radius >> points)
        groups.front().push_back(circlePath(x, y, radius, points));
    return buildLetters(groups);
}

// The text of a file's second line set in the font its first line names, at the text dialog's size on its
// third line, built into letters.
std::string buildText(const std::string& path)
{
    std::ifstream in(path);
    TextOutlineParams text;
    std::getline(in, text.fontFile);
    std::getline(in, text.text);
    in >> text.size;
    TextOutline outline;
    OutlineGroups groups;
    if (!outline.build(text, groups))
        return "fail NothingToImport 0 None";
    return buildLetters(groups);
}

std::string importAndBuild(LoaderBase& loader, const std::string& path, int topMode)
{
    OutlineGroups groups;
    if (!loader.load(path) || !loader.getOutlines(groups))
        return failureOutcome(loader);
    return buildLetters(groups, topMode);
}

// The import called off while it runs.
std::string importCalledOff(const std::string& path)
{
    OutlineFile file(path);
    if (!file.loader())
        return {};
    std::atomic<bool> cancelled{false};
    file.loader()->watchCancel(&cancelled);
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::string outcome;
    std::thread import([&] {
        std::string line = importDrawing(*file.loader(), path);
        std::lock_guard lock(mutex);
        outcome = std::move(line);
        done = true;
        ended.notify_one();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cancelled = true;
    std::unique_lock lock(mutex);
    if (ended.wait_for(lock, std::chrono::seconds(1), [&] { return done; })) {
        lock.unlock();
        import.join();
        return outcome;
    }
    std::printf("still reading 1 s after the cancel\nmaxrss %ld\n", testsupport::peakMemoryKilobytes());
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

std::string importOutcome(const std::string& kind, const std::string& path)
{
    if (kind == "stl") {
        LetterModel letter;
        if (loadStlModel(letter, engine::Vec3(), path))
            return printed("ok 1 %zu 0 0", letter.body.vertices.size());
        return "fail Refused 0";
    }
    if (kind == "letters")
        return buildCircles(path);
    if (kind == "text")
        return buildText(path);
    if (kind == "cancel")
        return importCalledOff(path);
    if (kind == "svg") {
        SvgFileLoader loader;
        return importDrawing(loader, path);
    }
    OutlineFile file(path);
    if (!file.loader())
        return {};
    if (kind == "build" || kind == "fillet")
        return importAndBuild(*file.loader(), path, kind == "fillet" ? TOP_FILLET : LetterParams().topMode);
    return importDrawing(*file.loader(), path);
}
