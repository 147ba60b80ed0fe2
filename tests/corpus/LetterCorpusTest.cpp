// Letters as a new user makes them: every printable ASCII character of every DejaVu face, set as text,
// scaled so that "H" is 100 mm high, built with the parameters the panel hands over in every finish it
// offers. Each letter must come out a sound solid or be reported as failed; the totals per mode are printed.
#include "editor/files/ExtrudeCommand.h"
#include "editor/panel/ParamPanel.h"
#include "geometry/BodyCheck.h"
#include "geometry/builder/LetterBuilder.h"
#include "import/TextOutline.h"
#include "support/EditorFakes.h"
#include "support/EditorRoleFakes.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using editor::ParamPanel;

// One way of filling in the panel. A null box leaves that end without a finish.
struct Mode {
    std::string name;
    const char* topBox = nullptr;
    const char* bottomBox = nullptr;
    bool smallest = false;
    const char* leanAngle = nullptr;
    bool leanPlacement = false;
    bool supportPlate = false;
    const char* arcDepth = nullptr;
};

// The panel as the editor starts it with no stored preferences, filled in as the mode says. None when the
// panel does not offer the mode's finishes together.
std::optional<LetterParams> panelParams(const Mode& mode)
{
    testsupport::MemoryPreferences preferences;
    testsupport::RecordingMessages messages;
    testsupport::NullDesignView host;
    ParamPanel panel(preferences, messages, host);
    panel.buildParamPanel();
    panel.loadBuildParams();
    auto enter = [&panel](const std::string& field, const std::string& text) {
        panel.onParamFieldTyped(field, text);
        panel.onParamFieldEditingEnd(field);
    };
    if (mode.smallest) {
        // Each field at the lowest value its range allows; the wall's lowest is the pen width.
        const std::pair<const char*, const char*> lowest[] = {
            {"TFPen", "0.4"},     {"TFWallWidth", "0.4"},  {"TFHeight", "5.0"},     {"TFUpStepH", "1.0"},
            {"TFUpStpW", "0.8"},  {"TFUpFill", "1.0"},     {"TFUpFiled", "1.0"},    {"TextUpBump", "1.0"},
            {"TFDownFillH", "1.0"}, {"TFDownWiden", "0.8"}, {"TFDownStepUp", "1.0"}, {"TFDownStepWidth", "0.8"}};
        for (const auto& [field, text] : lowest)
            enter(field, text);
    }
    // A bump top needs a wall of at least 1.2 mm: the smallest wall that offers it.
    if (mode.topBox && std::string(mode.topBox) == "CheckBoxUpBump")
        enter("TFWallWidth", "1.2");
    if (mode.leanAngle)
        enter("TFLeanAngle", mode.leanAngle);
    if (mode.arcDepth)
        enter("TFArcR", mode.arcDepth);
    std::vector<const char*> boxes;
    for (const char* box : {mode.topBox, mode.bottomBox})
        if (box)
            boxes.push_back(box);
    if (mode.leanPlacement)
        boxes.push_back("CheckBoxLeanPlace");
    if (mode.supportPlate)
        boxes.push_back("CheckBoxDownSupport");
    for (const char* box : boxes) {
        if (!panel.widget(box).enabled)
            return std::nullopt;
        const bool top = std::find(ParamPanel::s_upCheckBoxNames.begin(), ParamPanel::s_upCheckBoxNames.end(),
                                   std::string(box)) != ParamPanel::s_upCheckBoxNames.end();
        if (top)
            panel.onUpModeCheckBox(box, true);
        else
            panel.onDownModeCheckBox(box, true);
    }
    for (const char* box : boxes)
        if (!panel.widget(box).ticked)
            return std::nullopt;
    return panel.collectBuildParams();
}

std::vector<Mode> corpusModes()
{
    const std::pair<const char*, const char*> tops[] = {{"ring", nullptr},
                                                        {"step", "CheckBoxUpStep"},
                                                        {"fill", "CheckBoxUpFill"},
                                                        {"fillet", "CheckBoxUpField"},
                                                        {"bump", "CheckBoxUpBump"}};
    const std::pair<const char*, const char*> bottoms[] = {{"ring", nullptr},
                                                           {"fill", "CheckBoxDownFill"},
                                                           {"widen", "CheckBoxDownWiden"},
                                                           {"step", "CheckBoxDownStep"}};
    std::vector<Mode> modes;
    for (bool smallest : {false, true})
        for (const auto& [topName, topBox] : tops)
            for (const auto& [bottomName, bottomBox] : bottoms)
                modes.push_back({std::string(smallest ? "smallest" : "default") + " top " + topName + ", bottom " +
                                     bottomName,
                                 topBox, bottomBox, smallest});
    modes.push_back({.name = "lean 5", .leanAngle = "5"});
    modes.push_back({.name = "lean 5 placed, support plate", .leanAngle = "5", .leanPlacement = true,
                     .supportPlate = true});
    modes.push_back({.name = "arc depth 5", .arcDepth = "5"});
    modes.push_back({.name = "support plate", .supportPlate = true});
    return modes;
}

std::vector<std::string> dejaVuFaces()
{
    std::vector<std::string> faces;
    for (const auto& entry : std::filesystem::directory_iterator(LUMARIX_DEJAVU_FOLDER))
        if (entry.path().extension() == ".ttf")
            faces.push_back(entry.path().string());
    std::sort(faces.begin(), faces.end());
    return faces;
}

// The face's printable ASCII characters set as one text, one outline group each, scaled by one factor so
// that "H" is 100 mm high.
struct FaceCharacters {
    std::string face;
    std::vector<std::string> characters;
    OutlineGroups groups;
};

FaceCharacters faceCharacters(const std::string& face)
{
    std::string printable;
    for (char c = '!'; c <= '~'; ++c)
        printable += c;
    FaceCharacters set{std::filesystem::path(face).stem().string(), {}, {}};
    TextOutline text;
    if (!text.build({face, printable, 360, 0}, set.groups))
        return set;
    set.characters = text.groupCharacters();
    const auto h = std::find(set.characters.begin(), set.characters.end(), "H");
    if (h == set.characters.end())
        return set;
    ContourSet polylines;
    intPathsToPolygons(set.groups[static_cast<size_t>(h - set.characters.begin())], polylines);
    const engine::Vec4 bounds = getPathsBounds(polylines);
    set.groups = editor::scaleOutlines(set.groups, 100.0f / (bounds.w - bounds.y));
    editor::checkExtrudeOutlines(set.groups);
    return set;
}

struct ModeTotals {
    int letters = 0;
    int flagged = 0;
    int damagedUnflagged = 0;
    int lostUnflagged = 0;
    std::map<std::string, std::string> flaggedByFace;
};

bool soundLetter(const LetterModel& letter)
{
    return checkBody(letter.body).sound() && (letter.plate.faces.empty() || checkBody(letter.plate).sound());
}

unsigned workerCount()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

TEST(LetterCorpus, EveryLetterIsSoundOrReportedAsFailed)
{
    const std::vector<Mode> modes = corpusModes();
    std::vector<LetterParams> params;
    std::vector<const Mode*> offered;
    for (const Mode& mode : modes) {
        if (std::optional<LetterParams> p = panelParams(mode)) {
            params.push_back(*p);
            offered.push_back(&mode);
        } else {
            std::printf("%-40s not offered by the panel\n", mode.name.c_str());
        }
    }
    std::vector<FaceCharacters> faces;
    for (const std::string& face : dejaVuFaces()) {
        faces.push_back(faceCharacters(face));
        EXPECT_EQ(faces.back().characters.size(), 94u) << face;
    }
    ASSERT_GE(faces.size(), 20u) << "the DejaVu core and extra faces are not installed";

    std::vector<ModeTotals> totals(offered.size());
    std::mutex totalsLock;
    std::atomic<size_t> nextJob{0};
    const size_t jobCount = offered.size() * faces.size();
    auto work = [&] {
        LetterBuilder builder;
        for (size_t job = nextJob++; job < jobCount; job = nextJob++) {
            const size_t m = job / faces.size();
            const FaceCharacters& face = faces[job % faces.size()];
            ModeTotals local;
            std::string flagged;
            for (size_t c = 0; c < face.groups.size(); ++c) {
                std::vector<LetterModel> letters;
                const bool failed = !builder.build({face.groups[c]}, letters, params[m]);
                ++local.letters;
                if (failed) {
                    ++local.flagged;
                    flagged += face.characters[c];
                } else if (letters.size() != 1) {
                    ++local.lostUnflagged;
                } else if (!soundLetter(letters[0])) {
                    ++local.damagedUnflagged;
                }
            }
            std::lock_guard lock(totalsLock);
            ModeTotals& total = totals[m];
            total.letters += local.letters;
            total.flagged += local.flagged;
            total.damagedUnflagged += local.damagedUnflagged;
            total.lostUnflagged += local.lostUnflagged;
            if (!flagged.empty())
                total.flaggedByFace[face.face] = flagged;
        }
    };
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < workerCount(); ++i)
        workers.emplace_back(work);
    for (std::thread& worker : workers)
        worker.join();

    int allLetters = 0;
    int allFlagged = 0;
    for (size_t m = 0; m < offered.size(); ++m) {
        const ModeTotals& total = totals[m];
        std::printf("%-40s %6d letters %5d failed\n", offered[m]->name.c_str(), total.letters, total.flagged);
        for (const auto& [face, characters] : total.flaggedByFace)
            std::printf("    %-36s %s\n", face.c_str(), characters.c_str());
        allLetters += total.letters;
        allFlagged += total.flagged;
        EXPECT_EQ(total.damagedUnflagged, 0) << offered[m]->name << ": damaged letters reported as built";
        EXPECT_EQ(total.lostUnflagged, 0) << offered[m]->name << ": letters lost without a report";
    }
    std::printf("%-40s %6d letters %5d failed\n", "all modes", allLetters, allFlagged);
}

} // namespace
