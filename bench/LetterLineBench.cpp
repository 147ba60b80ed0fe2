// Lines of text as a user makes them: typed in the bold DejaVu face through the editor's text path, the em
// scaled to 100 mm, built with the panel's default parameters in every top and bottom finish it offers.
#include "GlyphOutlines.h"

#include "editor/files/ExtrudeCommand.h"
#include "editor/panel/ParamPanel.h"
#include "geometry/builder/LetterBuilder.h"
#include "import/TextOutline.h"
#include "support/EditorFakes.h"
#include "support/EditorRoleFakes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Nominal size the text is typed at; the outlines are then scaled so that the em is exactly kEmMm.
constexpr int kTypedSize = 283;
constexpr float kEmMm = 100.0f;

float heightOf(const Paths& group)
{
    ContourSet polylines;
    intPathsToPolygons(group, polylines);
    const engine::Vec4 bounds = getPathsBounds(polylines);
    return bounds.w - bounds.y;
}

// The height of "H" at an em of kEmMm, from the font's own units.
float emReferenceHeight()
{
    static const float height =
        heightOf(testsupport::glyphOutlines(testsupport::glyphFontPath(), "H", kEmMm).front());
    return height;
}

OutlineGroups typedText(const std::string& line)
{
    TextOutline text;
    OutlineGroups groups;
    if (!text.build({testsupport::glyphFontPath(), line, kTypedSize, 0}, groups))
        throw std::runtime_error("cannot set the bench text");
    const std::vector<std::string>& characters = text.groupCharacters();
    const auto h = std::find(characters.begin(), characters.end(), "H");
    if (h == characters.end())
        throw std::runtime_error("the bench text needs an H");
    const float scale = emReferenceHeight() / heightOf(groups[static_cast<size_t>(h - characters.begin())]);
    groups = editor::scaleOutlines(groups, scale);
    editor::checkExtrudeOutlines(groups);
    return groups;
}

const OutlineGroups& textLine(const std::string& line)
{
    static std::map<std::string, OutlineGroups> lines;
    auto found = lines.find(line);
    if (found == lines.end())
        found = lines.emplace(line, typedText(line)).first;
    return found->second;
}

// The panel as the editor starts it with no stored preferences, with the given finish boxes ticked.
LetterParams panelParams(const char* topBox, const char* bottomBox)
{
    testsupport::MemoryPreferences preferences;
    testsupport::RecordingMessages messages;
    testsupport::NullDesignView host;
    editor::ParamPanel panel(preferences, messages, host);
    panel.buildParamPanel();
    panel.loadBuildParams();
    // A bump top needs a wall of at least 1.2 mm: the smallest wall that offers it.
    if (topBox && std::string(topBox) == "CheckBoxUpBump") {
        panel.onParamFieldTyped("TFWallWidth", "1.2");
        panel.onParamFieldEditingEnd("TFWallWidth");
    }
    if (topBox)
        panel.onUpModeCheckBox(topBox, true);
    if (bottomBox)
        panel.onDownModeCheckBox(bottomBox, true);
    for (const char* box : {topBox, bottomBox})
        if (box && !panel.widget(box).ticked)
            throw std::runtime_error(std::string("the panel does not offer ") + box);
    return panel.collectBuildParams();
}

struct BodyTotals {
    double faces = 0.0;
    double volume = 0.0;
};

// Face count and enclosed volume (mm³) of every body: two versions that build the same letters agree on
// both (the volume to rounding, whatever the triangulation of flat faces).
BodyTotals bodyTotals(const std::vector<LetterModel>& letters)
{
    BodyTotals totals;
    for (const LetterModel& letter : letters) {
        const MeshData& body = letter.body;
        totals.faces += static_cast<double>(body.faces.size());
        for (const MeshFace& face : body.faces) {
            const engine::Vec3& a = body.vertices[static_cast<size_t>(face.v[0])].position;
            const engine::Vec3& b = body.vertices[static_cast<size_t>(face.v[1])].position;
            const engine::Vec3& c = body.vertices[static_cast<size_t>(face.v[2])].position;
            totals.volume += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                              double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                              double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) / 6.0;
        }
    }
    return totals;
}

// threads: 1 for one core, 0 for every hardware thread.
void buildLine(benchmark::State& state, const std::string& line, const char* topBox, const char* bottomBox,
               unsigned threads)
{
    const OutlineGroups& groups = textLine(line);
    LetterParams params = panelParams(topBox, bottomBox);
    params.outlineBounds = testsupport::outlineGroupsBounds(groups);
    LetterBuilder builder;
    builder.setThreadCount(threads);
    size_t failed = 0;
    std::vector<LetterModel> letters;
    for (auto _ : state) {
        letters.clear();
        failed = builder.build(groups, letters, params).failedCharacters.size();
        benchmark::DoNotOptimize(letters.data());
    }
    state.counters["failed"] = static_cast<double>(failed);
    const BodyTotals totals = bodyTotals(letters);
    state.counters["faces"] = totals.faces;
    state.counters["volume"] = totals.volume;
}

constexpr const char* kLine = "THE QUICK BROWN FOX!";

struct Finish {
    const char* name;
    const char* box;
};

constexpr Finish kTops[] = {{"ring", nullptr},
                            {"step", "CheckBoxUpStep"},
                            {"fill", "CheckBoxUpFill"},
                            {"fillet", "CheckBoxUpField"},
                            {"bump", "CheckBoxUpBump"}};
constexpr Finish kBottoms[] = {{"ring", nullptr},
                               {"fill", "CheckBoxDownFill"},
                               {"widen", "CheckBoxDownWiden"},
                               {"step", "CheckBoxDownStep"}};

void registerLine(const std::string& name, const std::string& line, const char* topBox, const char* bottomBox)
{
    for (const auto& [cores, threads] : {std::pair<const char*, unsigned>{"1", 1u}, {"all", 0u}})
        benchmark::RegisterBenchmark((name + "/cores:" + cores).c_str(), buildLine, line, topBox, bottomBox, threads)
            ->Unit(benchmark::kMillisecond);
}

void registerBenchmarks()
{
    for (const Finish& top : kTops)
        for (const Finish& bottom : kBottoms)
            registerLine(std::string("line/top:") + top.name + "/bottom:" + bottom.name, kLine, top.box, bottom.box);
    registerLine("hello/top:ring/bottom:ring", "HELLO", nullptr, nullptr);
}

const bool registered = (registerBenchmarks(), true);

} // namespace
