// The clipping count beside the union it stands for: each drawing of the survey turned by 0, 90, 180 and 270
// degrees and mirrored, under even-odd and nonzero filling, with its outlines the same way round and every
// other one reversed. The counters are the count's (crossings, steps, piled edges, accepted); the time is the
// processor time of the library's union of the outline set as the drawing loaders run it.
#include "geometry/ClipWork.h"
#include "geometry/RepeatedOutlines.h"
#include "support/CrossingDrawings.h"
#include "support/PileDrawings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Thin upright bars as a drawing page gives them (Svg*ThinBarsReversedByTurns of the import tests): page points
// read as floats, turned into millimetres and centred in single precision, so that the 3 um steps come out as
// 2 to 4 units. Standing on their shared end, or hanging from it; every other one reversed.
Paths pageThinBars(int count, bool standing)
{
    const double length = 70.0 / 0.35277778, width = 1.0 / 0.35277778, step = 0.003 / 0.35277778;
    std::vector<std::array<float, 4>> bars; // x0, x1, shared y, other y in page points (y down)
    float top = 1e9f, bottom = -1e9f;
    for (int i = 0; i < count; ++i) {
        const double shared = standing ? 300.0 : 100.0;
        const double other = standing ? shared - length + step * i : shared + length - step * i;
        bars.push_back({std::stof(std::to_string(100.0)), std::stof(std::to_string(100.0 + width)),
                        std::stof(std::to_string(shared)), std::stof(std::to_string(other))});
        top = std::min({top, bars.back()[2], bars.back()[3]});
        bottom = std::max({bottom, bars.back()[2], bars.back()[3]});
    }
    const float mm = 0.35277778f;
    const float cx = (bars[0][0] * mm + bars[0][1] * mm) / 2.0f, cy = (-(top * mm) + -(bottom * mm)) / 2.0f;
    const auto unit = [](float value) { return static_cast<ClipperLibX::cInt>(value * 1000.0f); };
    Paths paths;
    for (size_t i = 0; i < bars.size(); ++i) {
        const auto& [x0, x1, shared, other] = bars[i];
        const auto point = [&](float x, float y) { return IntPoint{unit(x * mm - cx), unit(-(y * mm) - cy)}; };
        Path path{point(x0, shared), point(x1, shared), point(x1, other), point(x0, other)};
        if (i % 2)
            std::reverse(path.begin() + 1, path.end());
        paths.push_back(std::move(path));
    }
    return paths;
}

struct Drawing {
    std::string name;
    std::function<Paths()> outlines;
};

std::vector<Drawing> drawings()
{
    std::vector<Drawing> list;
    for (int n : {60, 100, 150, 200, 250, 300})
        list.push_back({"barsThreeMicrometresApart:" + std::to_string(n), [n] { return pile::barsALittleApart(n, 3); }});
    for (int n : {250, 300, 320})
        for (bool standing : {true, false})
            list.push_back({std::string(standing ? "pageBarsStanding:" : "pageBarsHanging:") + std::to_string(n),
                            [n, standing] { return pageThinBars(n, standing); }});
    for (int n : {60, 100})
        list.push_back({"barsTenthOfAMillimetreApart:" + std::to_string(n), [n] { return pile::barsALittleApart(n, 100); }});
    for (int n : {85, 100, 200, 300, 400})
        list.push_back({"barsOfSteppedHeights:" + std::to_string(n), [n] { return pile::barsOfSteppedHeights(n); }});
    for (int n : {60, 200})
        list.push_back({"barsOnABaseline:" + std::to_string(n), [n] { return pile::barsOnABaseline(n); }});
    for (int n : {60, 400})
        list.push_back({"squaresInPlace:" + std::to_string(n), [n] { return pile::squaresInPlace(n); }});
    for (int n : {5, 12, 20, 30, 40})
        list.push_back({"shiftedTextCopies:" + std::to_string(n), [n] { return pile::shiftedTextCopies(n); }});
    list.push_back({"shiftedWordCopies:20", [] { return pile::shiftedTextCopies(20, "SIGN"); }});
    for (int n : {201, 401, 701, 1001})
        list.push_back({"star:" + std::to_string(n), [n] { return Paths{crossing::starOutline(n, n / 2)}; }});
    for (int n : {140, 300, 600})
        list.push_back({"circlesOf2000Points:" + std::to_string(n), [n] { return crossing::circleOutlines(n, 2000, 1000); }});
    list.push_back({"nestedDiamonds:2700", [] { return crossing::nestedDiamondOutlines(2700); }});
    return list;
}

std::string variantName(int quarterTurns, bool mirrored, ClipperLibX::PolyFillType fill, bool reversed)
{
    return "/turn:" + std::to_string(90 * quarterTurns) + (mirrored ? "/mirrored" : "") +
           (fill == ClipperLibX::pftEvenOdd ? "/evenodd" : "/nonzero") + (reversed ? "/reversedByTurns" : "/sameWay");
}

void setCountCounters(benchmark::State& state, const Paths& paths, ClipperLibX::PolyFillType fill)
{
    const ClipWork work = measureClipWork(paths, std::numeric_limits<long long>::max(),
                                          std::numeric_limits<long long>::max(), fill,
                                          std::numeric_limits<long long>::max());
    const ClipWork limited = measureClipWork(paths, kMaxClipCrossings, kMaxClipSweepSteps, fill);
    state.counters["crossings"] = static_cast<double>(work.crossings);
    state.counters["steps"] = static_cast<double>(work.sweepSteps);
    state.counters["piled"] = static_cast<double>(work.piledEdges);
    state.counters["accepted"] = limited.withinLimits ? 1 : 0;
}

// The time is that of the union as drawn.
void measureUnion(benchmark::State& state, const Paths& paths, ClipperLibX::PolyFillType fill)
{
    for (auto _ : state) {
        ClipperLibX::Clipper clipper;
        clipper.AddPaths(paths, ClipperLibX::ptSubject, true);
        Paths out;
        clipper.Execute(ClipperLibX::ctUnion, out, fill, fill);
        benchmark::DoNotOptimize(out);
    }
    setCountCounters(state, paths, fill);
}

// The time is that of the union the way round the import's count takes it (accepted: whether the import takes
// it; turned: whether that is a quarter turn round); the counters are those of the count that way round.
void measureImportUnion(benchmark::State& state, const Paths& paths, ClipperLibX::PolyFillType fill)
{
    PointBudget budget;
    ClipTurn turn = ClipTurn::AsDrawn;
    const bool accepted = spendClipWork(paths, budget, fill, &turn);
    const Paths subject = turn == ClipTurn::QuarterTurn ? quarterTurned(paths) : paths;
    measureUnion(state, subject, fill);
    state.counters["accepted"] = accepted ? 1 : 0;
    state.counters["turned"] = turn == ClipTurn::QuarterTurn ? 1 : 0;
}

// The time is that of the count.
void measureCount(benchmark::State& state, const Paths& paths, ClipperLibX::PolyFillType fill)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(measureClipWork(paths, kMaxClipCrossings, kMaxClipSweepSteps, fill));
    setCountCounters(state, paths, fill);
}

// Whether the import's count takes the set of outlines (the counts are quick, the unions of refused sets take
// up to minutes).
bool importTakes(const Paths& paths, ClipperLibX::PolyFillType fill)
{
    return measureClipWork(paths, kMaxClipCrossings, kMaxClipSweepSteps, fill).withinLimits;
}

} // namespace

// By default each drawing is counted as drawn (not turned, mirrored or reversed), and united where the count
// takes it: a run of under a minute. With LUMARIX_CLIP_SURVEY=all in the environment every variant is counted
// and united, those the count refuses too: the survey the limits were set against, hours of processor time.
int main(int argc, char** argv)
{
    const char* survey = std::getenv("LUMARIX_CLIP_SURVEY");
    const bool everyVariant = survey && std::string(survey) == "all";
    for (const Drawing& drawing : drawings())
        for (int quarterTurns = 0; quarterTurns < 4; ++quarterTurns)
            for (bool mirrored : {false, true})
                for (auto fill : {ClipperLibX::pftEvenOdd, ClipperLibX::pftNonZero})
                    for (bool reversed : {false, true}) {
                        const auto outlines = [drawing, quarterTurns, mirrored, fill, reversed] {
                            Paths paths = pile::turned(drawing.outlines(), quarterTurns, mirrored);
                            if (reversed)
                                paths = pile::reversedByTurns(std::move(paths));
                            return withoutRepeatedOutlines(paths, fill);
                        };
                        if (!everyVariant && (quarterTurns != 0 || mirrored || reversed))
                            continue;
                        const bool unions = everyVariant || importTakes(outlines(), fill);
                        for (auto [kind, measure] : {std::pair{"union/", &measureUnion}, std::pair{"count/", &measureCount},
                                                     std::pair{"import/", &measureImportUnion}}) {
                            if (!unions && measure != &measureCount)
                                continue;
                            benchmark::RegisterBenchmark(
                                (std::string(kind) + drawing.name + variantName(quarterTurns, mirrored, fill, reversed)).c_str(),
                                [outlines, fill, measure](benchmark::State& state) { measure(state, outlines(), fill); })
                                ->Iterations(1)
                                ->MeasureProcessCPUTime()
                                ->Unit(benchmark::kMillisecond);
                        }
                    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
