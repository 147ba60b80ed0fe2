// Builds that are long for their size: texts of hundreds of letters typed at the text dialog's largest size
// (the time per letter should stay flat as the text grows), the 500 most frequent Japanese characters in the
// CJK face, also in one build with a fillet top, which the build refuses after its first characters, the fillet
// top's work beside what the builder knows of it before the build, and the floor plan of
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
#include <limits>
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

// Builds the characters, as Make 3D does on every hardware thread, and counts the letters, the verdict and the
// characters the build names as fitting (within).
void buildAndCount(benchmark::State& state, const OutlineGroups& groups, const LetterParams& params)
{
    LetterBuilder builder;
    LetterBuildResult result;
    size_t letters = 0;
    for (auto _ : state) {
        std::vector<LetterModel> made;
        result = builder.build(groups, made, params);
        letters = made.size();
    }
    state.counters["characters"] = static_cast<double>(groups.size());
    state.counters["letters"] = static_cast<double>(letters);
    state.counters["refused"] = result.refused() ? 1.0 : 0.0;
    state.counters["within"] = static_cast<double>(result.charactersWithinBudget);
}

// The same 500 characters in one build with a fillet top and the panel's other first values: the build refuses
// them after its first characters, naming the characters that surely fit (within). With 1, the build of those
// first characters, which the budget takes.
void buildFrequentJapaneseFilletTop(benchmark::State& state)
{
    static const OutlineGroups groups = frequentJapanese();
    const LetterParams params = testsupport::panelParamsWithFinishes("CheckBoxUpField", nullptr);
    LetterBuilder builder;
    std::vector<LetterModel> unused;
    const size_t fitting = builder.build(groups, unused, params).charactersWithinBudget;
    buildAndCount(state,
                  state.range(0) == 0 ? groups
                                      : OutlineGroups(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(fitting)),
                  params);
}

BENCHMARK(buildFrequentJapaneseFilletTop)->Arg(0)->Arg(1)->Unit(benchmark::kSecond);

// The faces of the fillet estimate's range: a Latin sans, its thinnest cut and the CJK face.
std::string filletFace(int64_t face)
{
    const std::string folder = testsupport::glyphFontPath().substr(0, testsupport::glyphFontPath().rfind('/') + 1);
    switch (face) {
    case 0:
        return folder + "DejaVuSans.ttf";
    case 1:
        return folder + "DejaVuSans-ExtraLight.ttf";
    default:
        return testsupport::cjkFontPath();
    }
}

// The work a build with a fillet top charges beside what the builder knows before it (LetterBuilder::filletTopWork),
// on every hardware thread as Make 3D builds and on one: `least` must stay at or under `charged` (leastRatio
// and leastRatioOneThread at least 1, the first figure the build refuses on before it starts), `most` at or
// over it (mostRatio at most 1, the figure the characters named as fitting are counted by).
void measureFilletWork(benchmark::State& state, const OutlineGroups& groups, const LetterParams& params)
{
    long long least[2] = {0, 0};
    long long most = 0;
    long long charged[2] = {0, 0};
    for (auto _ : state) {
        for (const unsigned threads : {0u, 1u}) {
            LetterBuilder builder;
            builder.setThreadCount(threads);
            builder.setMeshWorkLimit(std::numeric_limits<long long>::max() / 4);
            std::vector<LetterModel> built;
            charged[threads] = builder.build(groups, built, params).meshWork;
            builder.startCharacter(params);
            least[threads] = 0;
            most = 0;
            for (const Paths& contours : groups) {
                const LetterBuilder::FilletWork work = builder.filletTopWork(contours);
                least[threads] += work.least;
                most += work.most;
            }
        }
    }
    const auto ratio = [](long long a, long long b) { return static_cast<double>(a) / static_cast<double>(std::max(b, 1LL)); };
    state.counters["least"] = static_cast<double>(least[0]);
    state.counters["charged"] = static_cast<double>(charged[0]);
    state.counters["most"] = static_cast<double>(most);
    state.counters["leastRatio"] = ratio(charged[0], least[0]);
    state.counters["leastRatioOneThread"] = ratio(charged[1], least[1]);
    state.counters["mostRatio"] = ratio(charged[0], most);
}

// A few characters of a sign text typed at the size (face 0 DejaVu Sans, 1 its ExtraLight cut: 12 letters; 2 the
// CJK face: 4 characters) with a fillet of the radius over a wall in tenths of a millimetre, the panel's other
// first values.
void filletWorkBesideEstimate(benchmark::State& state)
{
    const int64_t face = state.range(3);
    TextOutline outline;
    OutlineGroups groups;
    const std::string text = face == 2 ? buildwork::cjkText(4) : buildwork::latinSignText(12);
    if (!outline.build({filletFace(face), text, static_cast<int>(state.range(1)), 0}, groups))
        throw std::runtime_error("the face does not load");
    editor::checkExtrudeOutlines(groups);
    LetterParams params = testsupport::panelParamsWithFinishes("CheckBoxUpField", nullptr);
    params.topFillHeight = static_cast<float>(state.range(0));
    params.wallWidth = static_cast<float>(state.range(2)) / 10.0f;
    measureFilletWork(state, groups, params);
}

BENCHMARK(filletWorkBesideEstimate)
    ->ArgsProduct({{1, 2, 4, 8}, {60, 120, 360, 600}, {6, 20}, {0, 1, 2}})
    ->ArgNames({"radius", "size", "wall", "face"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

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

// One outline of the given number of holes with a fillet of the radius over a wall in tenths of a millimetre,
// the panel's other first values.
void filletPlateWorkBesideEstimate(benchmark::State& state)
{
    const int holes = static_cast<int>(state.range(0));
    LetterParams params = testsupport::panelParamsWithFinishes("CheckBoxUpField", nullptr);
    params.topFillHeight = static_cast<float>(state.range(1));
    params.wallWidth = static_cast<float>(state.range(2)) / 10.0f;
    measureFilletWork(state, importedDrawing([holes](std::ostream& out) { buildwork::writePlateWithHoles(out, holes); }),
                      params);
}

BENCHMARK(filletPlateWorkBesideEstimate)
    ->ArgsProduct({{100, 400}, {1, 2, 8}, {6, 20}})
    ->ArgsProduct({{1000}, {1, 2}, {6, 20}})
    ->ArgNames({"holes", "radius", "wall"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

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

// The builds of the fillet estimate's cases, each one build on every hardware thread as Make 3D runs it:
// 0 90 CJK characters spread over their block at size 120 in the CJK face, radius 8; 1 550 letters of a sign
// text in DejaVu Sans ExtraLight at 120, radius 8 (both the panel's other first values); 2 a plate of 400
// holes with the builder's defaults and a fillet top; 3 the 500 frequent Japanese characters at 600 with the
// builder's defaults and a fillet top; 4 the same with the panel's first values; 5 their first 460 so.
OutlineGroups filletCaseGroups(int64_t which)
{
    std::ifstream in(std::string(LUMARIX_CORPUS_FOLDER) + "/frequent-japanese.txt");
    std::string japanese;
    for (std::string line; std::getline(in, line);)
        japanese += line;
    const auto typed = [](const std::string& font, const std::string& text, int size) {
        TextOutline outline;
        OutlineGroups groups;
        if (!outline.build({font, text, size, 0}, groups))
            throw std::runtime_error("the face does not load");
        editor::checkExtrudeOutlines(groups);
        return groups;
    };
    const std::string folder = testsupport::glyphFontPath().substr(0, testsupport::glyphFontPath().rfind('/') + 1);
    switch (which) {
    case 0:
        return typed(testsupport::cjkFontPath(), buildwork::cjkText(90), 120);
    case 1:
        return typed(folder + "DejaVuSans-ExtraLight.ttf", buildwork::latinSignText(550), 120);
    case 2:
        return importedDrawing([](std::ostream& out) { buildwork::writePlateWithHoles(out, 400); });
    case 5: {
        OutlineGroups groups = typed(testsupport::cjkFontPath(), japanese, 600);
        groups.resize(460);
        return groups;
    }
    default:
        return typed(testsupport::cjkFontPath(), japanese, 600);
    }
}

LetterParams filletCaseParams(int64_t which)
{
    LetterParams params = testsupport::panelParamsWithFinishes("CheckBoxUpField", nullptr);
    if (which < 2)
        params.topFillHeight = 8.0f;
    if (which == 2 || which == 3) {
        params = LetterParams();
        params.topMode = TOP_FILLET;
    }
    return params;
}

void filletCase(benchmark::State& state)
{
    buildAndCount(state, filletCaseGroups(state.range(0)), filletCaseParams(state.range(0)));
}

BENCHMARK(filletCase)->DenseRange(0, 5)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
