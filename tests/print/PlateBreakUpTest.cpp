/*
 * Checks how splitIntoParts and PlateBreakUp::press break letters made of separate parts into one
 * letter per part. The test letters come from letterOfParts, which merges box meshes into one body
 * and keeps one outline record and one base, with one square per part tagged by the part's index.
 * The checks cover the part names and plate-wide ids, each part's own faces and outlines, dropping
 * thin specks, setting raised parts down on the bed, turning clockwise records counter-clockwise,
 * and a second press that restores the document.
 */
#include "PlateFixtures.h"

#include "print/PlateBreakUp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using engine::Vec3;
using testplate::boxLetter;

namespace {

// Opposite corners of an axis-aligned box in mm: low is the minimum corner and high the maximum; x
// and y give the footprint and z the height.
struct PartBox {
    Vec3 low;
    Vec3 high;
};

// A counter-clockwise square path of the part's footprint, in units.
Path squareOf(const PartBox& box, bool clockwise)
{
    // Scales mm to integer path units at 1000 per mm and truncates, so 15 mm becomes 15000.
    auto unit = [](float mm) { return static_cast<ClipperLibX::cInt>(mm * 1000.0f); };
    Path path{{unit(box.low.x), unit(box.low.y)},
              {unit(box.high.x), unit(box.low.y)},
              {unit(box.high.x), unit(box.high.y)},
              {unit(box.low.x), unit(box.high.y)}};
    // Reversing the four corners gives high-left, high-right, low-right, low-left, which is the
    // same square run clockwise.
    if (clockwise)
        std::reverse(path.begin(), path.end());
    return path;
}

// A letter of separate box parts whose one outline record and base hold one square per part, tagged with
// the part's component; the parts listed in clockwiseParts run clockwise in the record.
LetterModel letterOfParts(const std::string& name, const std::vector<PartBox>& parts,
                          const std::vector<int32_t>& clockwiseParts = {})
{
    LetterModel letter;
    letter.name = name;
    std::vector<Vec3> points;
    std::vector<testletters::Triangle> triangles;
    OutlineShape record;
    // The fields get distinct non-zero values of both signs, so the clockwise test can see each
    // one negated on its own.
    record.kind = 1;
    record.offset = 0.5f;
    record.width = -1.0f;
    record.endOffset = 0.25f;
    record.endWidth = -0.75f;
    for (size_t p = 0; p < parts.size(); ++p) {
        const MeshData box = testletters::boxMesh(parts[p].low, parts[p].high);
        // This part's first index in the merged point list; adding it to the box's face indices
        // keeps each triangle on its own part's vertices.
        const auto first = static_cast<int32_t>(points.size());
        for (const MeshVertex& vertex : box.vertices)
            points.push_back(vertex.position);
        for (const MeshFace& face : box.faces)
            triangles.push_back({face.v[0] + first, face.v[1] + first, face.v[2] + first});
        const bool clockwise = std::find(clockwiseParts.begin(), clockwiseParts.end(), static_cast<int32_t>(p)) !=
                               clockwiseParts.end();
        record.paths.push_back(squareOf(parts[p], clockwise));
        record.components.push_back(static_cast<int32_t>(p));
        // The base square always runs counter-clockwise; only the record follows clockwiseParts.
        letter.outlines.base.paths.push_back(squareOf(parts[p], false));
        letter.outlines.base.components.push_back(static_cast<int32_t>(p));
    }
    // pathCount is set from the finished list, so it matches the number of squares, one per part.
    record.pathCount = static_cast<int32_t>(record.paths.size());
    letter.outlines.shapes.push_back(record);
    letter.body = testletters::meshOf(points, triangles);
    return letter;
}

// Three strokes side by side, 10 mm high.
LetterModel wLike()
{
    // Strokes 10 mm wide with 5 mm gaps, starting at x = 0, 15 and 30.
    return letterOfParts("W", {{{0, 0, 0}, {10, 30, 10}}, {{15, 0, 0}, {25, 30, 10}}, {{30, 0, 0}, {40, 30, 10}}});
}

std::vector<std::string> namesOf(const std::vector<LetterModel>& letters)
{
    std::vector<std::string> names;
    for (const LetterModel& letter : letters)
        names.push_back(letter.name);
    return names;
}

std::vector<int32_t> idsOf(const std::vector<LetterModel>& letters)
{
    std::vector<int32_t> ids;
    for (const LetterModel& letter : letters)
        ids.push_back(letter.id);
    return ids;
}

// The letter is taken by value, so a fixture can be renamed inside an initializer list.
LetterModel named(LetterModel letter, const std::string& name, int32_t id)
{
    letter.name = name;
    letter.id = id;
    return letter;
}

} // namespace

// Only the multi-part W splits, into parts named with an underscore and the part index in part
// order. The one-part boxes keep their names. The input ids 7, 8 and 9 are replaced by positions
// over the whole plate, 0 to 4.
TEST(PlateBreakUp, PartsBecomeLettersNumberedOverThePlate)
{
    const std::vector<LetterModel> plate{named(boxLetter(10, 10), "A", 7), named(wLike(), "W", 8),
                                         named(boxLetter(10, 10), "B", 9)};
    const std::vector<LetterModel> split = splitIntoParts(plate);
    EXPECT_EQ(namesOf(split), (std::vector<std::string>{"A", "W_0", "W_1", "W_2", "B"}));
    EXPECT_EQ(idsOf(split), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    // split[2] is W_1, the middle stroke: 12 faces are one box, its lowest x is 15, and its record
    // holds only its own square.
    const LetterModel& middle = split[2];
    EXPECT_EQ(middle.body.faces.size(), 12u);
    EXPECT_FLOAT_EQ(middle.body.getAABB()._min.x, 15.0f);
    ASSERT_EQ(middle.outlines.shapes.size(), 1u);
    EXPECT_EQ(middle.outlines.shapes[0].paths, Paths{squareOf({{15, 0, 0}, {25, 30, 10}}, false)});
    EXPECT_EQ(middle.outlines.base.paths.size(), 1u);
}

// Specks of 0.5 mm or less are dropped; a higher part floating above the bed is set down on it.
TEST(PlateBreakUp, LowPartsAreDroppedAndRaisedPartsSetDown)
{
    struct Case {
        float dotHeight;
        std::vector<std::string> names;
    };
    // The dot is 0.5 mm high in the first case, so only the stem is left; at 0.51 mm it is kept as
    // i_1.
    for (const Case& c : {Case{0.5f, {"i_0"}}, Case{0.51f, {"i_0", "i_1"}}}) {
        // The dot floats between z = 3 and 3 + dotHeight above the 10 mm stem.
        const LetterModel i = letterOfParts("i", {{{0, 0, 0}, {3, 20, 10}}, {{0, 24, 3}, {3, 27, 3 + c.dotHeight}}});
        const std::vector<LetterModel> split = splitIntoParts({i});
        EXPECT_EQ(namesOf(split), c.names) << c.dotHeight;
        for (const LetterModel& part : split) {
            EXPECT_FLOAT_EQ(part.body.getAABB()._min.z, 0.0f) << part.name;
            // Setting a part down moves it without scaling: the stem stays 10 mm high and the dot
            // keeps dotHeight.
            EXPECT_NEAR(part.body.getAABB().getSize().z, part.name == "i_0" ? 10.0f : c.dotHeight, 1e-5) << part.name;
        }
    }
}

TEST(PlateBreakUp, LettersOnASupportPlateOrOfOnePartStayWhole)
{
    LetterModel onPlate = wLike();
    onPlate.plate = testletters::fanMesh(2);
    LetterModel single = boxLetter(10, 10);
    single.name = "I";
    const std::vector<LetterModel> split = splitIntoParts({onPlate, single});
    EXPECT_EQ(namesOf(split), (std::vector<std::string>{"W", "I"}));
    EXPECT_EQ(idsOf(split), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(split[0].body.faces.size(), 36u);
}

// A part whose records start clockwise gets its paths reversed and its offsets and widths negated.
TEST(PlateBreakUp, ClockwisePartsAreTurnedCounterClockwise)
{
    // Part 1 runs clockwise and part 0 does not. Only part 1's record values change sign: 0.5 to
    // -0.5, -1 to 1, 0.25 to -0.25 and -0.75 to 0.75. Its path keeps its four corners.
    const LetterModel w = letterOfParts("W", {{{0, 0, 0}, {10, 30, 10}}, {{15, 0, 0}, {25, 30, 10}}}, {1});
    const std::vector<LetterModel> split = splitIntoParts({w});
    ASSERT_EQ(split.size(), 2u);
    const OutlineShape& kept = split[0].outlines.shapes[0];
    const OutlineShape& turned = split[1].outlines.shapes[0];
    EXPECT_FALSE(turned.isFirstPathClockwise());
    EXPECT_EQ(turned.paths[0].size(), 4u);
    EXPECT_FLOAT_EQ(kept.offset, 0.5f);
    EXPECT_FLOAT_EQ(kept.width, -1.0f);
    EXPECT_FLOAT_EQ(turned.offset, -0.5f);
    EXPECT_FLOAT_EQ(turned.width, 1.0f);
    EXPECT_FLOAT_EQ(turned.endOffset, -0.25f);
    EXPECT_FLOAT_EQ(turned.endWidth, 0.75f);
}

// press toggles. The first press splits a plate that equals the document and returns true. The
// second returns false and puts back the document's whole letters, the W again with 36 faces. An
// empty plate gives false and stays empty.
TEST(PlateBreakUp, SecondPressRestoresTheDocumentsLetters)
{
    LetterList document;
    document.letters = {named(wLike(), "W", 0), named(boxLetter(10, 10), "O", 1)};
    LetterList plate = document;
    PlateBreakUp breakUp;
    EXPECT_TRUE(breakUp.press(plate, document));
    EXPECT_EQ(namesOf(plate.letters), (std::vector<std::string>{"W_0", "W_1", "W_2", "O"}));
    EXPECT_FALSE(breakUp.press(plate, document));
    EXPECT_EQ(namesOf(plate.letters), (std::vector<std::string>{"W", "O"}));
    EXPECT_EQ(plate.letters[0].body.faces.size(), 36u);

    LetterList empty;
    EXPECT_FALSE(breakUp.press(empty, document));
    EXPECT_TRUE(empty.letters.empty());
}
