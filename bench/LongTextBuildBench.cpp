// Builds that are long for their size: texts of hundreds of letters typed at the text dialog's largest size
// (the time per letter should stay flat as the text grows), the 500 most frequent Japanese characters in the
// CJK face, also in one build with a fillet top, which the build refuses before it starts, and the floor plan of
// 12,500 rooms and the plates of hundreds and thousands of holes with a fillet top, which the build refuses for
// its mesh work; and how long a close of the window waits for a build it calls off.
#include "GlyphOutlines.h"
#include "ScratchFile.h"
#include "support/BuildDrawings.h"
#include "support/PanelFinishes.h"

#include "base/TextConversion.h"
#include "editor/files/ExtrudeCommand.h"
#include "geometry/builder/LetterBuilder.h"
#include "import/DxfFileLoader.h"
#include "import/TextOutline.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace {

constexpr int kLargestDialogSize = 600;

OutlineGroups typedText(int letters)
{
    TextOutline outline;
    OutlineGroups groups;
    if (!outline.build({testsupport::glyphFontPath(), buildwork::latinSignText(letters), kLargestDialogSize, 0},
                       groups))
        throw std::runtime_error("the bench font does not load");
    return groups;
}

void buildLongText(benchmark::State& state, int32_t topMode)
{
    const int letters = static_cast<int>(state.range(0));
    const OutlineGroups groups = typedText(letters);
    LetterParams params;
    params.topMode = topMode;
    LetterBuilder builder;
    builder.setThreadCount(1);
    for (auto _ : state) {
        std::vector<LetterModel> built;
        const LetterBuildResult result = builder.build(groups, built, params);
        if (result.refused())
            state.SkipWithError("the build was refused");
        benchmark::DoNotOptimize(built.data());
    }
    state.counters["letters"] = letters;
    // Seconds per letter: flat when the build is linear in its letters.
    state.counters["perLetter"] =
        benchmark::Counter(static_cast<double>(letters), benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(buildLongText, fillTop, TOP_FILL)->Arg(100)->Arg(250)->Arg(500)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(buildLongText, filletTop, TOP_FILLET)->Arg(100)->Arg(250)->Arg(500)->Unit(benchmark::kSecond);

// The 500 most frequent Japanese characters typed at the text dialog's largest size in Noto Sans CJK Regular,
// through the extrude command's checks.
OutlineGroups frequentJapanese()
{
    std::ifstream in(std::string(LUMARIX_CORPUS_FOLDER) + "/frequent-japanese.txt");
    std::string characters;
    for (std::string line; std::getline(in, line);)
        characters += line;
    TextOutline outline;
    OutlineGroups groups;
    if (testsupport::cjkFontPath().empty() ||
        !outline.build({testsupport::cjkFontPath(), characters, kLargestDialogSize, 0}, groups))
        throw std::runtime_error("the CJK font (fonts-noto-cjk) or the character list does not load");
    editor::checkExtrudeOutlines(groups);
    return groups;
}

// With a fill top and a fill bottom, on one thread, 100 characters a build (the budget takes 250 CJK
// characters): perLetter beside the Latin text's.
void buildFrequentJapanese(benchmark::State& state)
{
    static const OutlineGroups groups = frequentJapanese();
    LetterParams params;
    params.topMode = TOP_FILL;
    params.bottomMode = BOTTOM_FILL;
    LetterBuilder builder;
    builder.setThreadCount(1);
    constexpr size_t kPerBuild = 100;
    size_t failed = 0;
    for (auto _ : state) {
        failed = 0;
        for (size_t first = 0; first < groups.size(); first += kPerBuild) {
            const OutlineGroups part(groups.begin() + static_cast<std::ptrdiff_t>(first),
                                     groups.begin() + static_cast<std::ptrdiff_t>(std::min(first + kPerBuild, groups.size())));
            std::vector<LetterModel> built;
            const LetterBuildResult result = builder.build(part, built, params);
            if (result.refused())
                state.SkipWithError("the build was refused");
            failed += result.failedCharacters.size();
            benchmark::DoNotOptimize(built.data());
        }
    }
    state.counters["letters"] = static_cast<double>(groups.size());
    state.counters["failed"] = static_cast<double>(failed);
    state.counters["perLetter"] =
        benchmark::Counter(static_cast<double>(groups.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
}

BENCHMARK(buildFrequentJapanese)->Unit(benchmark::kSecond);

// The same 500 characters in one build with a fillet top and the panel's other first values, as Make 3D builds
// them on every hardware thread: the budget refuses the build before it starts, naming the characters that fit
// (within). With 1, the build of those first characters, which the budget takes.
void buildFrequentJapaneseFilletTop(benchmark::State& state)
{
    static const OutlineGroups groups = frequentJapanese();
    const LetterParams params = testsupport::panelParamsWithFinishes("CheckBoxUpField", nullptr);
    LetterBuilder builder;
    std::vector<LetterModel> unused;
    const size_t fitting = builder.build(groups, unused, params).charactersWithinBudget;
    const OutlineGroups built =
        state.range(0) == 0 ? groups : OutlineGroups(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(fitting));
    LetterBuildResult result;
    size_t letters = 0;
    for (auto _ : state) {
        std::vector<LetterModel> made;
        result = builder.build(built, made, params);
        letters = made.size();
    }
    state.counters["characters"] = static_cast<double>(built.size());
    state.counters["letters"] = static_cast<double>(letters);
    state.counters["refused"] = result.refused() ? 1.0 : 0.0;
    state.counters["within"] = static_cast<double>(result.charactersWithinBudget);
}

BENCHMARK(buildFrequentJapaneseFilletTop)->Arg(0)->Arg(1)->Unit(benchmark::kSecond);

OutlineGroups importedDrawing(const std::function<void(std::ostream&)>& write)
{
    benchsupport::ScratchFile file("lumarix_bench_drawing.dxf");
    {
        std::ofstream out(file.path());
        write(out);
    }
    DxfFileLoader loader;
    OutlineGroups groups;
    if (!loader.load(file.path()) || !loader.getOutlines(groups))
        throw std::runtime_error("the drawing does not import");
    return groups;
}

// Builds the drawing on one thread, which refuses it.
void buildRefused(benchmark::State& state, const OutlineGroups& groups, const LetterParams& params)
{
    LetterBuilder builder;
    builder.setThreadCount(1);
    for (auto _ : state) {
        std::vector<LetterModel> built;
        if (!builder.build(groups, built, params).refused())
            state.SkipWithError("the build was not refused");
    }
}

void buildRoomPlan(benchmark::State& state)
{
    buildRefused(state, importedDrawing(buildwork::writeLargeRoomPlan), LetterParams());
}

BENCHMARK(buildRoomPlan)->Unit(benchmark::kMillisecond);

// One outline of the given number of holes with a fillet top.
void buildPlateWithHolesFilletTop(benchmark::State& state)
{
    const int holes = static_cast<int>(state.range(0));
    LetterParams params;
    params.topMode = TOP_FILLET;
    buildRefused(state, importedDrawing([holes](std::ostream& out) { buildwork::writePlateWithHoles(out, holes); }),
                 params);
}

BENCHMARK(buildPlateWithHolesFilletTop)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// Six Chinese characters typed at the text dialog's middle size turned into outlines: in the bench's Latin
// font, which lacks them (they come from the installed face that has them), and in the CJK face itself.
void typeChineseText(benchmark::State& state, bool latinFont)
{
    const std::string font = latinFont ? testsupport::glyphFontPath() : testsupport::cjkFontPath();
    for (auto _ : state) {
        TextOutline outline;
        OutlineGroups groups;
        if (!outline.build({font, "\xE6\x88\x90\xE5\xB8\xB8\xE7\xAD\x89\xE8\xA6\xAA\xE4\xBC\x9A\xE6\x96\xB0", 360, 0}, groups))
            state.SkipWithError("the font does not load");
        benchmark::DoNotOptimize(groups.data());
    }
}

BENCHMARK_CAPTURE(typeChineseText, latinFont, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(typeChineseText, cjkFace, false)->Unit(benchmark::kMillisecond);

// 1,000 CJK characters typed at the text dialog's start size turned into outlines: /0 U+4E00 on, /1 成 1,000
// times. In DejaVu Sans, which lacks every one (each comes from the installed face fontconfig picks for it), in
// that face itself (the label names it), and in Noto Sans CJK. `firstBuild` (ms) is the case's first build in
// the program: with nothing looked up before when the case runs alone.
enum class CjkTextFont { latin, standIn, noto };

std::u32string thousandCjkCharacters(bool repeated)
{
    std::u32string characters;
    for (char32_t character = U'\u4E00'; characters.size() < 1000; ++character)
        characters.push_back(repeated ? U'\u6210' : character);
    return characters;
}

void typeThousandCjk(benchmark::State& state, CjkTextFont chosen)
{
    const std::u32string characters = thousandCjkCharacters(state.range(0) != 0);
    const std::string text = toUtf8(std::wstring(characters.begin(), characters.end()));
    FontFace face{"", LUMARIX_DEJAVU_SANS, 0};
    if (chosen == CjkTextFont::standIn)
        face = faceForCharacter(characters.front(), face, -1).value_or(FontFace());
    else if (chosen == CjkTextFont::noto)
        face = {"", testsupport::cjkFontPath(), 0};
    state.SetLabel(face.file);
    // The text dialog has listed the installed faces before a text is typed: fontconfig has read its caches.
    benchmark::DoNotOptimize(installedFaces(-1));
    static std::map<std::pair<CjkTextFont, int64_t>, double> firstBuildMs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TextOutline outline;
        OutlineGroups groups;
        if (face.file.empty() || !outline.build({face.file, text, 360, 0, face.index}, groups) ||
            groups.size() != characters.size())
            state.SkipWithError("the font (fonts-dejavu-core, fonts-noto-cjk) does not load or lacks characters");
        benchmark::DoNotOptimize(groups.data());
        firstBuildMs.try_emplace(
            {chosen, state.range(0)},
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["firstBuild"] = firstBuildMs[{chosen, state.range(0)}];
}

BENCHMARK_CAPTURE(typeThousandCjk, latinFont, CjkTextFont::latin)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(typeThousandCjk, standInFace, CjkTextFont::standIn)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(typeThousandCjk, notoSansCjk, CjkTextFont::noto)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A build with a fillet top on every hardware thread, as Make 3D runs it on the window's work, called off
// after `running` as a close of the window calls it off; the time is from the call to the build's end, what
// the close waits for.
void closeDuringBuild(benchmark::State& state, const OutlineGroups& groups, std::chrono::milliseconds running)
{
    LetterParams params;
    params.topMode = TOP_FILLET;
    for (auto _ : state) {
        std::atomic<bool> cancelled{false};
        std::atomic<bool> ended{false};
        LetterBuilder builder;
        builder.watchCancel(&cancelled);
        std::thread build([&] {
            std::vector<LetterModel> built;
            builder.build(groups, built, params);
            ended = true;
        });
        std::this_thread::sleep_for(running);
        const bool endedBeforeTheClose = ended;
        const auto closing = std::chrono::steady_clock::now();
        cancelled = true;
        build.join();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - closing).count());
        if (endedBeforeTheClose)
            state.SkipWithError("the build ended before the close");
    }
}

void closeDuringLongText(benchmark::State& state)
{
    closeDuringBuild(state, typedText(500), std::chrono::milliseconds(300));
}

BENCHMARK(closeDuringLongText)->UseManualTime()->Unit(benchmark::kMillisecond);

// The fillet top of one outline of five hundred holes, whose build runs out of its work after about a second
// (a thousand holes are refused before the build).
void closeDuringPlateWithHolesFilletTop(benchmark::State& state)
{
    closeDuringBuild(state, importedDrawing([](std::ostream& out) { buildwork::writePlateWithHoles(out, 500); }),
                     std::chrono::milliseconds(300));
}

BENCHMARK(closeDuringPlateWithHolesFilletTop)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
