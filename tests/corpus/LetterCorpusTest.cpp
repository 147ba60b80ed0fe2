// Letters as a new user makes them: every printable ASCII character of every DejaVu face, set as text,
// scaled so that "H" is 100 mm high, built with the parameters the panel hands over in every finish it
// offers, and with the fillet at the panel's limits. Each letter must come out a sound solid or be reported
// as failed, and no fillet letter is lost that a plain top builds; the totals per mode are printed. One
// test per mode, so that a filter runs some of them (--gtest_filter='*fillet*'). The CJK run builds the 500
// most frequent Japanese and the 466 most frequent Chinese characters in every installed CJK face, typed at
// the text dialog's middle size, and prints each failure with its cause.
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
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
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
    // Fields typed in the given order after the others (the pen before the wall it bounds).
    std::vector<std::pair<const char*, const char*>> fields = {};
};

void PrintTo(const Mode& mode, std::ostream* out)
{
    *out << mode.name;
}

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
    for (const auto& [field, text] : mode.fields)
        enter(field, text);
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
    // The fillet at the panel's limits: its largest height over the smallest wall (also on the lowest
    // letter that takes it whole: the panel keeps the fillet 4 mm below the letter's height), and the
    // thickest wall under its smallest and largest height. The smallest height over the smallest wall is
    // the smallest fillet mode above.
    const std::pair<const char*, const char*> smallestWall[] = {{"TFPen", "0.4"}, {"TFWallWidth", "0.4"}};
    const std::pair<const char*, const char*> thickestWall = {"TFWallWidth", "4.0"};
    const std::pair<const char*, const char*> smallestFillet = {"TFUpFiled", "1.0"};
    const std::pair<const char*, const char*> largestFillet = {"TFUpFiled", "8.0"};
    const std::pair<const char*, const char*> lowestLetter = {"TFHeight", "12"};
    const char* fillet = "CheckBoxUpField";
    modes.push_back({.name = "sweep fillet 8, wall 0.4", .topBox = fillet,
                     .fields = {smallestWall[0], smallestWall[1], largestFillet}});
    modes.push_back({.name = "sweep fillet 8, wall 0.4, height 12", .topBox = fillet,
                     .fields = {smallestWall[0], smallestWall[1], largestFillet, lowestLetter}});
    modes.push_back({.name = "sweep fillet 1, wall 4", .topBox = fillet, .fields = {thickestWall, smallestFillet}});
    modes.push_back({.name = "sweep fillet 8, wall 4", .topBox = fillet, .fields = {thickestWall, largestFillet}});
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

// The characters of a list file (lines of characters) typed in the face at the text dialog's middle size,
// one outline group each, as the editor hands them to the builder.
FaceCharacters typedList(const std::string& face, const std::string& list)
{
    std::ifstream in(std::string(LUMARIX_CORPUS_FOLDER) + "/" + list);
    std::string characters;
    for (std::string line; std::getline(in, line);)
        characters += line;
    FaceCharacters set{std::filesystem::path(face).stem().string() + " " + list, {}, {}};
    TextOutline text;
    if (!text.build({face, characters, 360, 0}, set.groups))
        return set;
    set.characters = text.groupCharacters();
    editor::checkExtrudeOutlines(set.groups);
    return set;
}

struct ModeTotals {
    int letters = 0;
    int flagged = 0;
    int filletLeftOut = 0;
    int damagedUnflagged = 0;
    int lostUnflagged = 0;
    int lostThoughPlainTopBuilds = 0;
    // Failed letters whose strokes are too thin for the step top: the builder's rule, not a fault.
    int thinForStep = 0;
    std::map<std::string, std::string> flaggedByFace;
    std::map<std::string, std::string> thinForStepByFace;
    std::map<std::string, std::string> leftOutByFace;
};

bool soundLetter(const LetterModel& letter)
{
    return checkBody(letter.body).sound() && (letter.plate.faces.empty() || checkBody(letter.plate).sound());
}

// Whether the character comes out as one sound letter with a plain top in place of the fillet.
bool buildsWithPlainTop(LetterBuilder& builder, const Paths& character, LetterParams params)
{
    params.topMode = TOP_NONE;
    std::vector<LetterModel> letters;
    return builder.build({character}, letters, params) && letters.size() == 1 && soundLetter(letters[0]);
}

unsigned workerCount()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

const std::vector<FaceCharacters>& corpusFaces()
{
    static const std::vector<FaceCharacters> faces = [] {
        std::vector<FaceCharacters> read;
        for (const std::string& face : dejaVuFaces())
            read.push_back(faceCharacters(face));
        return read;
    }();
    return faces;
}

// Every character of every face in one mode, the faces spread over the processors this test may use.
ModeTotals buildCorpus(const std::vector<FaceCharacters>& faces, const LetterParams& params)
{
    ModeTotals total;
    std::mutex totalLock;
    std::atomic<size_t> nextFace{0};
    auto work = [&] {
        LetterBuilder builder;
        for (size_t f = nextFace++; f < faces.size(); f = nextFace++) {
            const FaceCharacters& face = faces[f];
            ModeTotals local;
            std::string flagged;
            std::string thinForStep;
            std::string leftOut;
            for (size_t c = 0; c < face.groups.size(); ++c) {
                std::vector<LetterModel> letters;
                const LetterBuildResult result = builder.build({face.groups[c]}, letters, params);
                ++local.letters;
                if (!result.filletLeftOut.empty()) {
                    ++local.filletLeftOut;
                    leftOut += face.characters[c];
                }
                if (!result) {
                    ++local.flagged;
                    const bool thin = !result.strokesTooThinForStep.empty();
                    local.thinForStep += thin ? 1 : 0;
                    (thin ? thinForStep : flagged) += face.characters[c];
                    if (params.topMode == TOP_FILLET && letters.empty() &&
                        buildsWithPlainTop(builder, face.groups[c], params))
                        ++local.lostThoughPlainTopBuilds;
                } else if (letters.size() != 1) {
                    ++local.lostUnflagged;
                } else if (!soundLetter(letters[0])) {
                    ++local.damagedUnflagged;
                }
            }
            std::lock_guard lock(totalLock);
            total.letters += local.letters;
            total.flagged += local.flagged;
            total.filletLeftOut += local.filletLeftOut;
            total.damagedUnflagged += local.damagedUnflagged;
            total.lostUnflagged += local.lostUnflagged;
            total.lostThoughPlainTopBuilds += local.lostThoughPlainTopBuilds;
            total.thinForStep += local.thinForStep;
            if (!flagged.empty())
                total.flaggedByFace[face.face] = flagged;
            if (!thinForStep.empty())
                total.thinForStepByFace[face.face] = thinForStep;
            if (!leftOut.empty())
                total.leftOutByFace[face.face] = leftOut;
        }
    };
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < workerCount(); ++i)
        workers.emplace_back(work);
    for (std::thread& worker : workers)
        worker.join();
    return total;
}

// The sums over the modes run, printed when the program ends.
class CorpusTotals : public testing::Environment {
public:
    static void add(const ModeTotals& mode)
    {
        s_letters += mode.letters;
        s_flagged += mode.flagged;
        s_filletLeftOut += mode.filletLeftOut;
    }
    void TearDown() override
    {
        std::printf("%-40s %6d letters %5d failed %5d fillet left out\n", "all modes", s_letters, s_flagged,
                    s_filletLeftOut);
    }

private:
    static inline int s_letters = 0;
    static inline int s_flagged = 0;
    static inline int s_filletLeftOut = 0;
};

const testing::Environment* const corpusTotals = testing::AddGlobalTestEnvironment(new CorpusTotals);

// Test names of the modes: letters and digits kept, the rest as underscores.
std::string modeTestName(const std::string& mode)
{
    std::string name;
    for (char c : mode)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// Prints the mode's totals and failures, and checks that every letter is sound or reported as failed.
void reportMode(const std::string& mode, const ModeTotals& total)
{
    CorpusTotals::add(total);
    std::printf("%-40s %6d letters %5d failed (%d strokes too thin for the step) %5d fillet left out\n",
                mode.c_str(), total.letters, total.flagged, total.thinForStep, total.filletLeftOut);
    for (const auto& [face, characters] : total.flaggedByFace)
        std::printf("    %-36s %s\n", face.c_str(), characters.c_str());
    for (const auto& [face, characters] : total.thinForStepByFace)
        std::printf("    %-36s strokes too thin for the step: %s\n", face.c_str(), characters.c_str());
    for (const auto& [face, characters] : total.leftOutByFace)
        std::printf("    %-36s fillet left out: %s\n", face.c_str(), characters.c_str());
    EXPECT_EQ(total.damagedUnflagged, 0) << "damaged letters reported as built";
    EXPECT_EQ(total.lostUnflagged, 0) << "letters lost without a report";
    EXPECT_EQ(total.lostThoughPlainTopBuilds, 0) << "fillet letters lost although a plain top builds them";
}

class LetterCorpus : public testing::TestWithParam<Mode> {};

TEST_P(LetterCorpus, EveryLetterIsSoundOrReportedAsFailed)
{
    const Mode& mode = GetParam();
    const std::optional<LetterParams> params = panelParams(mode);
    if (!params) {
        std::printf("%-40s not offered by the panel\n", mode.name.c_str());
        return;
    }
    for (const FaceCharacters& face : corpusFaces())
        EXPECT_EQ(face.characters.size(), 94u) << face.face;
    ASSERT_GE(corpusFaces().size(), 20u) << "the DejaVu core and extra faces are not installed";
    reportMode(mode.name, buildCorpus(corpusFaces(), *params));
}

INSTANTIATE_TEST_SUITE_P(Modes, LetterCorpus, testing::ValuesIn(corpusModes()),
                         [](const testing::TestParamInfo<Mode>& info) { return modeTestName(info.param.name); });

// The frequent characters of both lists in every CJK face installed beside the one the tests use.
const std::vector<FaceCharacters>& cjkCorpusFaces()
{
    static const std::vector<FaceCharacters> faces = [] {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(LUMARIX_CJK_FOLDER))
            if (entry.path().filename().string().find("CJK") != std::string::npos)
                files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        std::vector<FaceCharacters> read;
        for (const std::string& file : files)
            for (const char* list : {"frequent-japanese.txt", "frequent-chinese.txt"})
                read.push_back(typedList(file, list));
        return read;
    }();
    return faces;
}

class CjkCorpus : public testing::TestWithParam<Mode> {};

TEST_P(CjkCorpus, EveryLetterIsSoundOrReportedAsFailed)
{
    const Mode& mode = GetParam();
    for (const FaceCharacters& face : cjkCorpusFaces())
        EXPECT_GE(face.characters.size(), 466u) << face.face;
    ASSERT_GE(cjkCorpusFaces().size(), 4u) << "the Noto Sans CJK faces (fonts-noto-cjk) are not installed";
    reportMode("CJK " + mode.name, buildCorpus(cjkCorpusFaces(), *panelParams(mode)));
}

INSTANTIATE_TEST_SUITE_P(Modes, CjkCorpus,
                         testing::Values(Mode{"top fill, bottom fill", "CheckBoxUpFill", "CheckBoxDownFill"},
                                         Mode{"top step, bottom step", "CheckBoxUpStep", "CheckBoxDownStep"},
                                         Mode{"top fillet, bottom ring", "CheckBoxUpField"},
                                         Mode{"top ring, bottom ring"}),
                         [](const testing::TestParamInfo<Mode>& info) { return modeTestName(info.param.name); });

} // namespace
