// Whole-text letter builds, one case per top finish and one with a step bottom, so that builder changes can be compared.
#include "GlyphOutlines.h"

#include "geometry/builder/LetterBuilder.h"

#include <benchmark/benchmark.h>

namespace {

// The outlines are built once, on the first call, and every case that calls this shares them. Font
// loading and outline extraction therefore stay out of all the timed loops.
const OutlineGroups& benchText()
{
    static const OutlineGroups groups =
        testsupport::glyphOutlines(testsupport::glyphFontPath(), "HELLO WORLD 0123456789", 100.0f);
    return groups;
}

// The bottomMode parameter defaults to BOTTOM_NONE, so only the stepBottom case passes a bottom
// finish. The step height and bump height are set for every case.
void buildText(benchmark::State& state, int32_t topMode, int32_t bottomMode = BOTTOM_NONE)
{
    const OutlineGroups& groups = benchText();
    LetterParams params;
    params.topMode = topMode;
    params.bottomMode = bottomMode;
    params.bottomStepHeight = 2.0f;
    params.bumpHeight = 1.5f;
    // The bounds span the whole group set and are computed before the loop, so this cost is not
    // timed.
    params.outlineBounds = testsupport::outlineGroupsBounds(groups);
    // One builder is reused by every iteration of the case.
    LetterBuilder builder;
    for (auto _ : state) {
        // Each iteration starts from an empty vector. The letters of the previous iteration are
        // destroyed inside the timed loop.
        std::vector<LetterModel> letters;
        builder.build(groups, letters, params);
        // This keeps the compiler from dropping the build as unused work.
        benchmark::DoNotOptimize(letters.data());
    }
}

BENCHMARK_CAPTURE(buildText, ringCapTop, TOP_NONE)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buildText, fillTop, TOP_FILL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buildText, curvedTop, TOP_CURVED)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buildText, stepTop, TOP_STEP)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buildText, filletTop, TOP_FILLET)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buildText, bumpTop, TOP_BUMP)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buildText, stepBottom, TOP_NONE, BOTTOM_STEP)->Unit(benchmark::kMillisecond);

void buildArchedText(benchmark::State& state)
{
    LetterParams params;
    params.arcMode = 1;
    params.charHeight = 20.0f;
    params.arcMargin = 2.0f;
    params.arcDepth = 1.0f;
    LetterBuilder builder;
    for (auto _ : state) {
        std::vector<LetterModel> letters;
        // benchText() returns the cached outlines, so calling it in the loop adds only a
        // static-guard check.
        builder.build(benchText(), letters, params);
        benchmark::DoNotOptimize(letters.data());
    }
}

void buildTextWithPlate(benchmark::State& state)
{
    // This text has its own function-local static, built on the first run of this case and reused
    // after that.
    static const OutlineGroups groups = testsupport::glyphOutlines(testsupport::glyphFontPath(), "ij%ä:", 100.0f);
    LetterParams params;
    params.supportPlate = true;
    LetterBuilder builder;
    for (auto _ : state) {
        std::vector<LetterModel> letters;
        builder.build(groups, letters, params);
        benchmark::DoNotOptimize(letters.data());
    }
}

BENCHMARK(buildArchedText)->Unit(benchmark::kMillisecond);
BENCHMARK(buildTextWithPlate)->Unit(benchmark::kMillisecond);

} // namespace
