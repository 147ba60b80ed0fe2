// Saving and opening a project of 200 letters built from a typed text, as the editor does.
#include "app/AppDocument.h"
#include "editor/files/ProjectFile.h"
#include "geometry/builder/LetterBuilder.h"
#include "import/TextOutline.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>

namespace {

constexpr size_t kLetterCount = 200;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The letters of one typed line, repeated until the document holds 200 of them.
void fillDocument(AppDocument& document)
{
    TextOutlineParams text;
    text.fontFile = kFont;
    text.text = "THE QUICK BROWN FOX!";
    text.size = 283;
    TextOutline outline;
    OutlineGroups groups;
    // If the outline cannot be built, the benchmark stops with an exception rather than measuring
    // an empty document.
    if (!outline.build(text, groups))
        throw std::runtime_error("the bench font cannot be read");
    std::vector<LetterModel> line;
    LetterBuilder builder;
    builder.build(groups, line, LetterParams());
    // Cleared first so the document holds exactly kLetterCount letters even if it already had
    // some.
    document.letters.letters.clear();
    for (size_t i = 0; i < kLetterCount; ++i) {
        // The typed line's letters are copied cyclically: if the line built 17 letters, letter 20
        // is a copy of line letter 3.
        LetterModel letter = line[i % line.size()];
        // Ids run 0 to 199 without duplicates, so nextModelId below is the first free id.
        letter.id = static_cast<int32_t>(i);
        document.letters.letters.push_back(std::move(letter));
    }
    document.sourceOutlines = groups;
    outline.takeContours(document.workingOutlines);
    document.nextModelId = static_cast<int32_t>(kLetterCount);
    document.outlineScale = 1.0f;
}

std::string projectPath()
{
    return (std::filesystem::temp_directory_path() / "lumarix-bench-project.lmx").string();
}

void BM_SaveProject200Letters(benchmark::State& state)
{
    AppDocument& document = *AppDocument::getInstance();
    fillDocument(document);
    const std::string path = projectPath();
    // The save takes only a path; what it writes comes from the document filled above.
    for (auto _ : state)
        if (!editor::saveProjectFile(path))
            state.SkipWithError("the project was not saved");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}
// Real time is reported because the save writes a file, and waits on the disk are not CPU time.
BENCHMARK(BM_SaveProject200Letters)->Unit(benchmark::kMillisecond)->UseRealTime();

// The read that the editor's Open does (ProjectCommands) before it shows the project.
void BM_LoadProject200Letters(benchmark::State& state)
{
    AppDocument& document = *AppDocument::getInstance();
    fillDocument(document);
    const std::string path = projectPath();
    // Saved once before the loop; a failed save shows up as a failed load below.
    editor::saveProjectFile(path);
    editor::ProjectData data;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh ProjectData, untimed, so each read starts empty and the letter count check sees
        // only what this read produced.
        data = editor::ProjectData();
        state.ResumeTiming();
        if (!editor::readProjectFile(path, data) || data.letters.size() != kLetterCount)
            state.SkipWithError("the project was not loaded");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadProject200Letters)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
