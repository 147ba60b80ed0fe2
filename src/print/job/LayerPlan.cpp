#include "print/job/LayerPlan.h"

#include "slicing/SlicerConfig.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace print {

namespace {

// 100 m: beyond any printer, and small enough that sums of layers stay within int.
constexpr float kMaxMicrometres = 1.0e8f;
constexpr float kMaxMillimetres = kMaxMicrometres / 1000.0f;
constexpr std::size_t kMaxLayers = 200000;
constexpr double kMinVariableThickness = 0.05;

// Millimetres × 1000 in single precision, truncated; none when not finite or out of range.
std::optional<int> micrometres(float mm)
{
    const float um = mm * 1000.0f;
    if (!std::isfinite(um) || std::fabs(um) > kMaxMicrometres)
        return std::nullopt;
    return static_cast<int>(um);
}

using ControlPoints = std::vector<std::pair<double, double>>;

// The job's points between (0, layer height) and (height, layer height); none when a point is not finite,
// too large, or the heights do not rise.
std::optional<ControlPoints> controlPoints(const SlicerConfig& config,
                                           const std::vector<std::pair<float, float>>& points, float heightMm)
{
    ControlPoints control;
    if (points.empty() || points.front().first > 0.0f)
        control.emplace_back(0.0, config.layerHeight);
    for (const auto& [height, thickness] : points) {
        if (!std::isfinite(height) || !std::isfinite(thickness) || std::fabs(height) > kMaxMillimetres ||
            std::fabs(thickness) > kMaxMillimetres || (!control.empty() && height <= control.back().first))
            return std::nullopt;
        control.emplace_back(height, thickness);
    }
    if (heightMm > control.back().first)
        control.emplace_back(heightMm, config.layerHeight);
    return control;
}

// The plan's last layer ends at the task's top, so that the slicer sees the task's own height: a top
// above it comes down to it; a small gap below it is closed by the last layer, a gap of a layer's least
// thickness or more gets a thin layer of its own.
void endAtTheTop(int heightUm, std::vector<int>& topsUm)
{
    if (topsUm.empty())
        return;
    while (topsUm.size() > 1 && topsUm[topsUm.size() - 2] >= heightUm)
        topsUm.pop_back();
    if (heightUm - topsUm.back() >= static_cast<int>(kMinVariableThickness * 1000.0))
        topsUm.push_back(heightUm);
    topsUm.back() = heightUm;
}

} // namespace

bool planUniformLayers(const SlicerConfig& config, int heightUm, std::vector<int>& thicknesses)
{
    thicknesses.clear();
    const std::optional<int> layer = micrometres(config.layerHeight);
    const std::optional<int> first = micrometres(config.firstLayerHeight);
    if (!layer || !first || *layer < 1)
        return false;
    const int64_t L = *layer;
    const int64_t M = std::max<int64_t>(*first, L);
    const int64_t X = M - L; // what the first layer has beyond a normal one
    const int64_t R = heightUm - X;
    const int64_t n = (R + L / 2) / L;
    if (n <= 1) {
        if (heightUm > M / 2)
            thicknesses.push_back(heightUm);
        return true;
    }
    if (n > static_cast<int64_t>(kMaxLayers))
        return false;
    // Spread the rest over the layers, in whole hundredths of a millimetre, the odd ones one by one.
    const int64_t r = std::min(std::max(R - n * L, n * (L / -5)), n * (L / 4));
    const int64_t a = ((r / n) / 10) * 10;
    thicknesses.assign(static_cast<std::size_t>(n), static_cast<int>(L + a));
    const int64_t k = std::clamp<int64_t>((r - n * a) / 10, -n, n);
    for (int64_t i = 0; i < k; ++i)
        thicknesses[static_cast<std::size_t>(i)] += 10;
    for (int64_t i = 0; i < -k; ++i)
        thicknesses[static_cast<std::size_t>(n - 1 - i)] -= 10;
    thicknesses.front() += static_cast<int>(X);
    return true;
}

bool planVariableLayers(const SlicerConfig& config, const std::vector<std::pair<float, float>>& points,
                        float heightMm, std::vector<int>& thicknesses)
{
    thicknesses.clear();
    const std::optional<int> layer = micrometres(config.layerHeight);
    const std::optional<int> first = micrometres(config.firstLayerHeight);
    if (!layer || !first || *layer < 1 || *first < 1 || !std::isfinite(heightMm) ||
        std::fabs(heightMm) > kMaxMillimetres)
        return false;
    const std::optional<ControlPoints> control = controlPoints(config, points, heightMm);
    if (!control)
        return false;
    const ControlPoints& c = *control;

    thicknesses.push_back(*first);
    double z = config.firstLayerHeight;
    std::size_t current = 0;
    while (current < c.size() && c[current].first <= z)
        ++current;
    // The first control point lies at or below 0, below z, so `current` has one before it.
    while (current < c.size()) {
        const auto [h0, t0] = c[current - 1];
        const auto [h1, t1] = c[current];
        auto thicknessAt = [&](double g) { return ((g - h0) * t1 + (h1 - g) * t0) / (h1 - h0); };
        // Looked up at the middle of the layer it makes, in two refinements.
        double g = std::min(z, h1);
        g = std::min(z + thicknessAt(g) / 2.0, h1);
        g = std::min(z + thicknessAt(g) / 2.0, h1);
        double t = std::round(thicknessAt(g) * 100.0) / 100.0;
        if (!(t >= kMinVariableThickness))
            t = kMinVariableThickness;
        z += t;
        if (z > heightMm + t / 2.0)
            break;
        if (thicknesses.size() >= kMaxLayers) {
            thicknesses.clear();
            return false;
        }
        thicknesses.push_back(static_cast<int>(t * 1000.0));
        while (current < c.size() && z >= c[current].first)
            ++current;
    }
    return true;
}

bool planLayerTops(float taskHeightMm, const SlicerConfig& config, const SliceJob& job, std::vector<int>& topsUm)
{
    topsUm.clear();
    const std::optional<int> heightUm = micrometres(taskHeightMm);
    if (!heightUm)
        return false;
    std::vector<int> thicknesses;
    if (job.layerPoints.empty()) {
        if (!planUniformLayers(config, *heightUm, thicknesses))
            return false;
    } else {
        const float h = static_cast<float>(*heightUm) / 1000.0f;
        if (config.firstLayerHeight > 2.0f * h)
            return true;
        if (!planVariableLayers(config, job.layerPoints, h, thicknesses))
            return false;
    }
    int top = 0;
    for (int thickness : thicknesses)
        topsUm.push_back(top += thickness);
    endAtTheTop(*heightUm, topsUm);
    return true;
}

} // namespace print
