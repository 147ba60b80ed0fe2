/*
 * Builds the slicer's command line for a task, and lists the letter files that its warnings may
 * name. buildSlicerCommand begins with the output, configuration and volume arguments, then
 * appends one --model token for each letter, made from the letter's model file, its extruder bands
 * and the print parameters. A letter that cannot be described clears the arguments and returns an
 * error with a language key and a subject instead. Numbers are written in the classic C locale,
 * and the band helpers turn band extruders into a list of Z heights paired with the extruder used
 * from each height.
 */
#include "print/job/SlicerCommand.h"

#include "print/job/JobFiles.h"
#include "print/params/PrintParams.h"
#include "print/params/PrintTask.h"
#include "print/params/PrinterContext.h"

#include "editor/files/FileChoice.h"
#include "engine/core/FileUtils.h"
#include "geometry/LetterModel.h"

#include <algorithm>
#include <locale>
#include <sstream>
#include <utility>

namespace print {

namespace {

// This index caps b + 1, so the band loops below never read past the last band's extruder.
constexpr std::size_t kLastBand = COLOUR_BAND_COUNT - 1;

// The start extruder of a letter and its colour changes: one extruder throughout gives no list.
struct BandChoice {
    int extruder = 0;
    ZExtruders changes;
};

template <typename ListChanges>
BandChoice chooseBands(const std::array<int, 10>& extruders, ListChanges listChanges)
{
    int ones = 0;
    int zeros = 0;
    countSegmentExtruders(extruders, ones, zeros);
    BandChoice choice;
    // When all ten segments use extruder 1, or all use 0, the letter stays on that extruder and
    // the change list is left empty, which writeZExtruders then skips.
    if (ones == 10 || zeros == 10) {
        choice.extruder = ones == 10 ? 1 : 0;
        return choice;
    }
    listChanges(choice.changes);
    // Otherwise the start extruder is taken from the first entry, which the list helpers always
    // place at Z 0.
    choice.extruder = choice.changes.front().second;
    return choice;
}

std::ostringstream cLocaleStream()
{
    std::ostringstream out;
    // The classic locale keeps a float such as 1.5 from being written as 1,5.
    out.imbue(std::locale::classic());
    return out;
}

std::string letterLabel(const LetterModel& letter, std::size_t position)
{
    // An unnamed letter is labelled by its 1-based position: position 0 gives "1".
    return letter.name.empty() ? std::to_string(position + 1) : letter.name;
}

struct ModelFile {
    std::string path;
    const char* format = "";
};

// The letter's contour file in contour mode when it was written, else its STL file; none when that is missing.
std::optional<ModelFile> modelFile(std::size_t position, const PrintParams& params, const JobFiles& files)
{
    const std::string contours = files.modelContours(position);
    const engine::FileUtils* fileUtils = engine::FileUtils::getInstance();
    // In contour mode a written contour file wins; otherwise, or when it is missing, the STL file
    // is used.
    if (params.slicerMode == 0 && fileUtils->isFileExist(contours))
        return ModelFile{contours, "gp"};
    const std::string stl = files.modelStl(position);
    if (fileUtils->isFileExist(stl))
        return ModelFile{stl, "stl"};
    return std::nullopt;
}

std::string modelToken(const LetterModel& letter, const ModelFile& file, int sequence, const BandChoice& bands,
                       const PrintParams& params)
{
    const engine::AABB& box = letter.body.getAABB();
    std::ostringstream out = cLocaleStream();
    // The token is fields joined by '*', which is why buildSlicerCommand refuses paths that
    // contain '*'.
    out << "file:" << file.path << "*extruder:" << bands.extruder << "*type:model*format:" << file.format << "*"
        << "sequence:" << sequence << "*preExtrudeLen:" << kPreExtrudeLength << "*"
        << "decShellZ:" << (box._max.z - box._min.z) - letter.topFillMark;
    writeZExtruders(out, bands.changes);
    // Hole points are written only when an infill shape is set (non-negative) and the letter has
    // any, each as "x,y;".
    if (params.infillShape >= 0 && !letter.holePoints.empty()) {
        out << "*holePoints:";
        for (const engine::Vec2& point : letter.holePoints)
            out << point.x << "," << point.y << ";";
    }
    if (params.brim)
        out << "*brimExtruder:" << bands.extruder;
    return out.str();
}

} // namespace

std::string SlicerCommandError::message() const { return editor::textNamingFile(textKey, subject); }

SlicerCommand buildSlicerCommand(SlicerCommandMode mode, const PrintTask& task,
                                 const std::vector<LetterModel>& plateModels, const PrintParams& params,
                                 const PrinterContext& printer, const JobFiles& files)
{
    SlicerCommand command;
    command.arguments = {"rarorara.exe", "-G", files.gcode(), "--config", files.config(), "--maxsize",
                         std::to_string(printer.volumeX) + "x" + std::to_string(printer.volumeY) + "x" +
                             std::to_string(printer.volumeZ)};
    // fail empties the arguments, so an error never comes with a partly built command.
    auto fail = [&command](const char* textKey, std::string subject) {
        command.arguments.clear();
        command.error = SlicerCommandError{textKey, std::move(subject)};
        return command;
    };
    const bool perModel = mode == SlicerCommandMode::PerModel;
    // The task's bands are chosen once and shared by every letter unless the mode is per-model.
    const BandChoice taskBands =
        chooseBands(task.bandExtruders, [&task](ZExtruders& list) { listTaskZExtruders(task, list); });
    for (std::size_t i = 0; i < task.modelIndices.size(); ++i) {
        // An index off the plate fails with the generic slicing error.
        if (task.modelIndices[i] >= plateModels.size())
            return fail("SLICING_ERR", "");
        const LetterModel& letter = plateModels[task.modelIndices[i]];
        const std::optional<ModelFile> file = modelFile(i, params, files);
        if (!file)
            return fail("PRINT_NO_MODEL_FILE", letterLabel(letter, i));
        // A '*' in the path would split the token's fields, so such a path fails, naming the path.
        if (file->path.find('*') != std::string::npos)
            return fail("PRINT_PATH_ASTERISK", file->path);
        const BandChoice bands =
            perModel ? chooseBands(letter.bandExtruder,
                                   [&letter](ZExtruders& list) { listModelZExtruders(letter, list); })
                     : taskBands;
        command.arguments.push_back("--model");
        // Letters are numbered by sequence only in per-model mode; in per-task mode every token
        // gets 0.
        command.arguments.push_back(modelToken(letter, *file, perModel ? static_cast<int>(i) : 0, bands, params));
    }
    return command;
}

std::vector<LetterFile> taskLetterFiles(const PrintTask& task, const std::vector<LetterModel>& plateModels,
                                        const JobFiles& files)
{
    std::vector<LetterFile> letterFiles;
    for (std::size_t i = 0; i < task.modelIndices.size(); ++i) {
        // Off-plate indices are skipped here instead of failing, so the warnings of the other
        // letters still map.
        if (task.modelIndices[i] >= plateModels.size())
            continue;
        const std::string label = letterLabel(plateModels[task.modelIndices[i]], i);
        // Both the contour path and the STL path are listed under the same label, whichever of
        // them the command used.
        letterFiles.push_back({files.modelContours(i), label});
        letterFiles.push_back({files.modelStl(i), label});
    }
    return letterFiles;
}

void countSegmentExtruders(const std::array<int, 10>& extruders, int& ones, int& zeros)
{
    ones = 0;
    zeros = 0;
    for (int extruder : extruders) {
        // Values other than 0 and 1 count toward neither total.
        ones += extruder == 1 ? 1 : 0;
        zeros += extruder == 0 ? 1 : 0;
    }
}

void listModelZExtruders(const LetterModel& letter, ZExtruders& list)
{
    const engine::AABB& box = letter.body.getAABB();
    const float height = box._max.z - box._min.z;
    list.clear();
    list.emplace_back(0.0f, letter.bandExtruder[0]);
    for (std::size_t b = 0; b < COLOUR_BAND_COUNT; ++b)
        list.emplace_back(height * letter.bandFraction[b], letter.bandExtruder[std::min(b + 1, kLastBand)]);
}

void listTaskZExtruders(const PrintTask& task, ZExtruders& list)
{
    list.clear();
    list.emplace_back(0.0f, task.bandExtruders[0]);
    for (std::size_t b = 0; b < COLOUR_BAND_COUNT; ++b)
        list.emplace_back(task.bandHeights[b], task.bandExtruders[std::min(b + 1, kLastBand)]);
}

void writeZExtruders(std::ostream& out, const ZExtruders& list)
{
    // An empty list writes nothing, so a single-extruder letter has no zExtruders field.
    if (list.empty())
        return;
    std::ostringstream text = cLocaleStream();
    text << "*zExtruders:";
    for (const auto& [z, extruder] : list)
        text << z << "," << extruder << ";";
    out << text.str();
}

} // namespace print
