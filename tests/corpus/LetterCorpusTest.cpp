// Letters as a new user makes them: every printable ASCII character of every DejaVu face, set as text,
// scaled so that "H" is 100 mm high, built with the parameters the panel hands over in every finish it
// offers, and with the fillet at the panel's limits. Each letter must come out a sound solid or be reported
// as failed, and no fillet letter is lost that a plain top builds; the totals per mode are printed. One
// test per mode, so that a filter runs some of them (--gtest_filter='*fillet*'). The CJK survey below builds
// frequent Chinese and Japanese characters and the common Hangul syllables in every face of every installed
// CJK font, and prints the failures per face with their causes.
#include "base/TextConversion.h"
#include "editor/files/ExtrudeCommand.h"
#include "editor/panel/ParamPanel.h"
#include "geometry/BodyCheck.h"
#include "geometry/builder/LetterBuilder.h"
#include "import/TextOutline.h"
#include "support/EditorFakes.h"
#include "support/EditorRoleFakes.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <unordered_map>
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

// What became of one character in one mode.
struct LetterFate {
    bool failed = false;
    // Failed with a step top whose strokes are too thin for it: the builder's rule, not a fault.
    bool thinForStep = false;
    // Failed with strokes narrower somewhere than two walls: the narrowest stroke in mm; 0 otherwise.
    float thinStrokeWidth = 0.0f;
    bool filletLeftOut = false;
    bool damagedUnflagged = false;
    bool lostUnflagged = false;
    bool lostThoughPlainTopBuilds = false;
};

LetterFate buildLetter(LetterBuilder& builder, const Paths& character, const LetterParams& params)
{
    std::vector<LetterModel> letters;
    const LetterBuildResult result = builder.build({character}, letters, params);
    LetterFate fate;
    fate.filletLeftOut = !result.filletLeftOut.empty();
    if (!result) {
        fate.failed = true;
        fate.thinForStep = !result.strokesTooThinForStep.empty();
        if (!result.strokesThinnerThanWalls.empty())
            fate.thinStrokeWidth = result.strokesThinnerThanWalls.front().width;
        fate.lostThoughPlainTopBuilds = params.topMode == TOP_FILLET && letters.empty() &&
                                        buildsWithPlainTop(builder, character, params);
    } else if (letters.size() != 1) {
        fate.lostUnflagged = true;
    } else if (!soundLetter(letters[0])) {
        fate.damagedUnflagged = true;
    }
    return fate;
}

// The counts of one mode, and per face the letters built and the characters failed, by cause.
struct ModeTotals {
    int letters = 0;
    int flagged = 0;
    int filletLeftOut = 0;
    int damagedUnflagged = 0;
    int lostUnflagged = 0;
    int lostThoughPlainTopBuilds = 0;
    int thinForStep = 0;
    std::map<std::string, int> lettersByFace;
    std::map<std::string, int> flaggedCountByFace;
    // Failed with no cause named.
    std::map<std::string, std::string> flaggedByFace;
    std::map<std::string, std::string> thinForStepByFace;
    // Failed for strokes thinner than two walls, each character with its narrowest stroke.
    std::map<std::string, std::string> thinStrokesByFace;
    std::map<std::string, std::string> leftOutByFace;

    void add(const std::string& face, const std::string& character, const LetterFate& fate)
    {
        ++letters;
        ++lettersByFace[face];
        if (fate.filletLeftOut) {
            ++filletLeftOut;
            leftOutByFace[face] += character;
        }
        if (fate.failed) {
            ++flagged;
            ++flaggedCountByFace[face];
            if (fate.thinForStep) {
                ++thinForStep;
                thinForStepByFace[face] += character;
            } else if (fate.thinStrokeWidth > 0.0f) {
                char width[32];
                std::snprintf(width, sizeof width, " %.2f mm ", fate.thinStrokeWidth);
                thinStrokesByFace[face] += character + width;
            } else {
                flaggedByFace[face] += character;
            }
        }
        damagedUnflagged += fate.damagedUnflagged ? 1 : 0;
        lostUnflagged += fate.lostUnflagged ? 1 : 0;
        lostThoughPlainTopBuilds += fate.lostThoughPlainTopBuilds ? 1 : 0;
    }

    // Adds the other's counts, its characters after these.
    void add(const ModeTotals& other)
    {
        letters += other.letters;
        flagged += other.flagged;
        filletLeftOut += other.filletLeftOut;
        damagedUnflagged += other.damagedUnflagged;
        lostUnflagged += other.lostUnflagged;
        lostThoughPlainTopBuilds += other.lostThoughPlainTopBuilds;
        thinForStep += other.thinForStep;
        for (const auto& [face, count] : other.lettersByFace)
            lettersByFace[face] += count;
        for (const auto& [face, count] : other.flaggedCountByFace)
            flaggedCountByFace[face] += count;
        for (auto [mine, theirs] : {std::pair{&flaggedByFace, &other.flaggedByFace},
                                    std::pair{&thinForStepByFace, &other.thinForStepByFace},
                                    std::pair{&thinStrokesByFace, &other.thinStrokesByFace},
                                    std::pair{&leftOutByFace, &other.leftOutByFace}})
            for (const auto& [face, characters] : *theirs)
                (*mine)[face] += characters;
    }
};

unsigned workerCount()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Runs the work on as many threads as this test may use processors, and waits for them.
template <typename Work>
void onEveryProcessor(Work work)
{
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < workerCount(); ++i)
        workers.emplace_back(work);
    for (std::thread& worker : workers)
        worker.join();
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
    onEveryProcessor([&] {
        LetterBuilder builder;
        for (size_t f = nextFace++; f < faces.size(); f = nextFace++) {
            const FaceCharacters& face = faces[f];
            ModeTotals local;
            for (size_t c = 0; c < face.groups.size(); ++c)
                local.add(face.face, face.characters[c], buildLetter(builder, face.groups[c], params));
            std::lock_guard lock(totalLock);
            total.add(local);
        }
    });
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
    for (const auto& [face, characters] : total.thinStrokesByFace)
        std::printf("    %-36s strokes thinner than two walls: %s\n", face.c_str(), characters.c_str());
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

// The CJK survey: the characters of the lists below in every face fontconfig lists for Chinese, Japanese or
// Korean text, each face of a collection on its own, each character as if typed alone in the text dialog.
// A character the face lacks is left out (not taken from another face) and counted apart. One test per
// finish and size (--gtest_filter='Modes/CjkCorpus.*fill*120'); LUMARIX_CJK_FACES (an ECMAScript expression
// searched in the face's name and file, "UnBatang|Nanum") and LUMARIX_CJK_CHARACTERS (the characters, "둘로")
// narrow a run. Characters are typed a hundred at a time and each moved to its place when typed alone (the
// same contours up to a unit where a glyph's own contours cross); LUMARIX_CJK_TYPED_ALONE types each alone.

// The most frequent Japanese and Chinese characters, and the 2,350 Hangul syllables of KS X 1001 in code
// order: hangul-ks-x-1001.txt holds one row a line, made by `iconv -f EUC-KR -t UTF-8` over the byte pairs
// B0A1..B0FE, B1A1..B1FE, ... C8A1..C8FE.
constexpr std::array<const char*, 3> kCjkLists = {"frequent-japanese.txt", "frequent-chinese.txt",
                                                  "hangul-ks-x-1001.txt"};

std::string environmentText(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Characters typed in one text: a line short enough to keep its far end in the range the text is typed in;
// one with LUMARIX_CJK_TYPED_ALONE set, each character typed alone (slower: the face is read per character).
size_t charactersPerText()
{
    return environmentText("LUMARIX_CJK_TYPED_ALONE").empty() ? 100 : 1;
}

// The characters of the lists, each once, in list order; only those of LUMARIX_CJK_CHARACTERS when it is set.
std::u32string cjkCharacters()
{
    std::string text;
    for (const char* list : kCjkLists) {
        std::ifstream in(std::string(LUMARIX_CORPUS_FOLDER) + "/" + list);
        for (std::string line; std::getline(in, line);)
            text += line;
    }
    const std::wstring chosen = toWide(environmentText("LUMARIX_CJK_CHARACTERS"));
    std::u32string characters;
    for (wchar_t character : toWide(text))
        if (characters.find(static_cast<char32_t>(character)) == std::u32string::npos &&
            (chosen.empty() || chosen.find(character) != std::wstring::npos))
            characters.push_back(static_cast<char32_t>(character));
    return characters;
}

// A face of the survey: its family, style and index in the file ("Noto Sans CJK SC Bold #2"), and the
// characters of the lists it has glyphs for.
struct CjkFace {
    std::string name;
    std::string file;
    int index = 0;
    std::u32string characters;
    size_t lacking = 0;
};

std::string fontconfigString(FcPattern* font, const char* object)
{
    FcChar8* value = nullptr;
    return FcPatternGetString(font, object, 0, &value) == FcResultMatch && value
               ? reinterpret_cast<const char*>(value)
               : "";
}

CjkFace cjkFace(FcPattern* font, const std::u32string& characters)
{
    CjkFace face;
    FcPatternGetInteger(font, FC_INDEX, 0, &face.index);
    face.file = std::filesystem::canonical(fontconfigString(font, FC_FILE)).string();
    face.name = fontconfigString(font, FC_FAMILY) + " " + fontconfigString(font, FC_STYLE) + " #" +
                std::to_string(face.index);
    FcCharSet* has = nullptr;
    FcPatternGetCharSet(font, FC_CHARSET, 0, &has);
    for (char32_t character : characters)
        if (has && FcCharSetHasChar(has, static_cast<FcChar32>(character)))
            face.characters.push_back(character);
    face.lacking = characters.size() - face.characters.size();
    return face;
}

// Every face fontconfig lists for :lang=zh, ja or ko, each file once (a link counts as the file it names),
// sorted by name.
const std::vector<CjkFace>& installedCjkFaces()
{
    static const std::vector<CjkFace> faces = [] {
        const std::u32string characters = cjkCharacters();
        std::map<std::pair<std::string, int>, CjkFace> found;
        std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
            FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_CHARSET, nullptr), FcObjectSetDestroy);
        for (const char* language : {":lang=zh", ":lang=ja", ":lang=ko"}) {
            std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
                FcNameParse(reinterpret_cast<const FcChar8*>(language)), FcPatternDestroy);
            std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> listed(
                FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
            for (int i = 0; listed && i < listed->nfont; ++i) {
                CjkFace face = cjkFace(listed->fonts[i], characters);
                found.try_emplace({face.file, face.index}, std::move(face));
            }
        }
        std::vector<CjkFace> sorted;
        for (auto& [key, face] : found)
            sorted.push_back(std::move(face));
        std::sort(sorted.begin(), sorted.end(), [](const CjkFace& a, const CjkFace& b) { return a.name < b.name; });
        return sorted;
    }();
    return faces;
}

// The installed faces whose name or file matches LUMARIX_CJK_FACES.
std::vector<CjkFace> chosenCjkFaces()
{
    const std::regex chosen(environmentText("LUMARIX_CJK_FACES"));
    std::vector<CjkFace> faces;
    for (const CjkFace& face : installedCjkFaces())
        if (std::regex_search(face.name + " " + face.file, chosen))
            faces.push_back(face);
    return faces;
}

// A fixed random order of the characters: by a multiplicative hash of the code point, then the code point.
uint32_t sampleRank(char32_t character) { return static_cast<uint32_t>(character) * 2654435761u; }

// The first `count` characters of the face in that order, in list order; all of them for a count of 0. Faces
// that have the same characters get the same sample.
std::u32string sampledCharacters(const std::u32string& characters, size_t count)
{
    if (count == 0 || characters.size() <= count)
        return characters;
    std::u32string ranked = characters;
    std::sort(ranked.begin(), ranked.end(), [](char32_t a, char32_t b) {
        return std::pair(sampleRank(a), a) < std::pair(sampleRank(b), b);
    });
    ranked.resize(count);
    std::u32string sample;
    for (char32_t character : characters)
        if (ranked.find(character) != std::u32string::npos)
            sample.push_back(character);
    return sample;
}

// The characters typed in the face at the size, each group in the place the character has when typed alone:
// moved from its place in the typed line by whole units, as the text places glyphs.
std::vector<std::pair<std::string, Paths>> typedAlone(const CjkFace& face, const std::u32string& characters, int size)
{
    TextOutline text;
    OutlineGroups groups;
    std::vector<std::pair<std::string, Paths>> typed;
    if (!text.build({face.file, toUtf8(std::wstring(characters.begin(), characters.end())), size, 0, face.index},
                    groups))
        return typed;
    for (size_t g = 0; g < groups.size(); ++g) {
        const std::string& character = text.groupCharacters()[g];
        const size_t i = characters.find(static_cast<char32_t>(toWide(character).at(0)));
        const GlyphOutline& glyph = text.glyphs()[i];
        IntPoint alone;
        IntPoint inLine;
        if (!mmToUnits(-glyph.advance / 2.0f, alone.X) || !mmToUnits(-glyph.height / 2.0f, alone.Y) ||
            !mmToUnits(text.origins()[i].x, inLine.X) || !mmToUnits(text.origins()[i].y, inLine.Y))
            continue;
        OutlineGroups group{groups[g]};
        for (Path& path : group[0])
            for (IntPoint& point : path) {
                point.X += alone.X - inLine.X;
                point.Y += alone.Y - inLine.Y;
            }
        editor::checkExtrudeOutlines(group);
        typed.emplace_back(character, std::move(group[0]));
    }
    return typed;
}

// The fates of the outlines built so far in one run. The builder gives one outline one letter, so a
// character whose outline another face drew the same (the faces of a collection share most glyphs) gets the
// fate of that build.
class FateCache {
public:
    std::optional<LetterFate> find(const Paths& outline)
    {
        std::lock_guard lock(_lock);
        const auto bucket = _fates.find(outlineHash(outline));
        if (bucket != _fates.end())
            for (const auto& [built, fate] : bucket->second)
                if (built == outline)
                    return fate;
        return std::nullopt;
    }
    void add(const Paths& outline, const LetterFate& fate)
    {
        std::lock_guard lock(_lock);
        _fates[outlineHash(outline)].emplace_back(outline, fate);
    }

private:
    static uint64_t outlineHash(const Paths& outline)
    {
        uint64_t hash = 1469598103934665603ull;
        auto mix = [&hash](int64_t value) { hash = (hash ^ static_cast<uint64_t>(value)) * 1099511628211ull; };
        for (const Path& path : outline) {
            mix(static_cast<int64_t>(path.size()));
            for (const IntPoint& point : path) {
                mix(point.X);
                mix(point.Y);
            }
        }
        return hash;
    }

    std::mutex _lock;
    std::unordered_map<uint64_t, std::vector<std::pair<Paths, LetterFate>>> _fates;
};

// Every character of every face at the size in one mode, or the face's sample of that many: texts of each face
// spread over the processors this test may use, face by face, so that a face's outlines shared with the one
// before are mostly built by then. Each builder works on its own thread only.
ModeTotals surveyCjk(const std::vector<CjkFace>& faces, int size, const LetterParams& params, size_t sampled)
{
    struct Text {
        const CjkFace* face;
        std::u32string characters;
    };
    std::vector<Text> texts;
    for (const CjkFace& face : faces) {
        const std::u32string characters = sampledCharacters(face.characters, sampled);
        for (size_t first = 0; first < characters.size(); first += charactersPerText())
            texts.push_back({&face, characters.substr(first, charactersPerText())});
    }
    std::vector<ModeTotals> results(texts.size());
    FateCache built;
    std::atomic<size_t> nextText{0};
    onEveryProcessor([&] {
        LetterBuilder builder;
        builder.setThreadCount(1);
        for (size_t t = nextText++; t < texts.size(); t = nextText++)
            for (const auto& [character, outline] : typedAlone(*texts[t].face, texts[t].characters, size)) {
                std::optional<LetterFate> fate = built.find(outline);
                if (!fate) {
                    fate = buildLetter(builder, outline, params);
                    built.add(outline, *fate);
                }
                results[t].add(texts[t].face->name, character, *fate);
            }
    });
    ModeTotals total;
    for (const ModeTotals& result : results)
        total.add(result);
    return total;
}

// A finish at a size, over every face, each with all its characters or a fixed sample of that many.
struct CjkRun {
    Mode mode;
    int size = 360;
    size_t sampled = 0;
};

void PrintTo(const CjkRun& run, std::ostream* out)
{
    *out << run.mode.name << ", size " << run.size;
}

class CjkCorpus : public testing::TestWithParam<CjkRun> {};

TEST_P(CjkCorpus, EveryLetterIsSoundOrReportedAsFailed)
{
    const CjkRun& run = GetParam();
    ASSERT_FALSE(installedCjkFaces().empty()) << "no CJK face is installed (scripts/install-deps.sh)";
    const std::vector<CjkFace> faces = chosenCjkFaces();
    std::string name = "CJK " + run.mode.name + ", size " + std::to_string(run.size);
    if (run.sampled > 0)
        name += ", " + std::to_string(run.sampled) + " characters a face";
    const ModeTotals total = surveyCjk(faces, run.size, *panelParams(run.mode), run.sampled);
    reportMode(name, total);
    std::printf("    %-44s %7s %7s %7s\n", "per face", "letters", "failed", "lacking");
    for (const CjkFace& face : faces) {
        const auto count = [&face](const std::map<std::string, int>& counts) {
            const auto found = counts.find(face.name);
            return found == counts.end() ? 0 : found->second;
        };
        std::printf("    %-44s %7d %7d %7zu\n", face.name.c_str(), count(total.lettersByFace),
                    count(total.flaggedCountByFace), face.lacking);
    }
}

// Fill and plain finishes at the text dialog's smallest and start sizes in every face with all its characters;
// the step and fillet tops, whose builds take longer, at the start size in every face with a fixed sample.
const Mode kFill{"top fill, bottom fill", "CheckBoxUpFill", "CheckBoxDownFill"};
const Mode kPlain{"top ring, bottom ring"};
constexpr size_t kSampledPerFace = 200;

INSTANTIATE_TEST_SUITE_P(Modes, CjkCorpus,
                         testing::Values(CjkRun{kFill, 120}, CjkRun{kFill, 360}, CjkRun{kPlain, 120},
                                         CjkRun{kPlain, 360},
                                         CjkRun{{"top step, bottom step", "CheckBoxUpStep", "CheckBoxDownStep"},
                                                360, kSampledPerFace},
                                         CjkRun{{"top fillet, bottom ring", "CheckBoxUpField"}, 360,
                                                kSampledPerFace}),
                         [](const testing::TestParamInfo<CjkRun>& info) {
                             return modeTestName(info.param.mode.name + " size " + std::to_string(info.param.size));
                         });

} // namespace
