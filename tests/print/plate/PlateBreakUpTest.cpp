/*
 * Checks how letters are split so that each separate part becomes a letter of its own.
 * splitIntoParts does the splitting and can also count the tiny parts it drops.
 * PlateBreakUp::press switches a plate between the split letters and the document's whole letters.
 * The helpers build a letter of three separate strokes, give letters a name and id, and collect
 * names and ids in plate order, so that a whole plate can be compared in one assertion.
 */
#include "print/PlateFixtures.h"

#include "print/plate/PlateBreakUp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Vec3;
using testplate::boxLetter;
using testplate::letterOfParts;
using testplate::squareOf;

namespace {

// Three strokes side by side, 10 mm high.
LetterModel wLike()
{
    // The three boxes span x 0–10, 15–25 and 30–40, with 5 mm gaps between them, so the letter has
    // three separate parts of equal size.
    return letterOfParts("W", {{{0, 0, 0}, {10, 30, 10}}, {{15, 0, 0}, {25, 30, 10}}, {{30, 0, 0}, {40, 30, 10}}});
}

// Keeps plate order, so a comparison also checks the order in which the parts were emitted.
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

// Works on a copy, so the same fixture can be placed several times on one plate under different
// names and ids.
LetterModel named(LetterModel letter, const std::string& name, int32_t id)
{
    letter.name = name;
    letter.id = id;
    return letter;
}

} // namespace

// The part letters are named after their source letter with a suffix, "W_0" to "W_2". One-part
// letters keep their name unchanged.
TEST(PlateBreakUp, PartsBecomeLettersNumberedOverThePlate)
{
    const std::vector<LetterModel> plate{named(boxLetter(10, 10), "A", 7), named(wLike(), "W", 8),
                                         named(boxLetter(10, 10), "B", 9)};
    const std::vector<LetterModel> split = splitIntoParts(plate);
    EXPECT_EQ(namesOf(split), (std::vector<std::string>{"A", "W_0", "W_1", "W_2", "B"}));
    // Ids are renumbered over the whole plate in output order: the input ids 7, 8 and 9 become 0
    // to 4.
    EXPECT_EQ(idsOf(split), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    const LetterModel& middle = split[2];
    // The middle part holds only its own stroke: 12 faces against the whole W's 36. Its box still
    // starts at x 15, so splitting does not move a part.
    EXPECT_EQ(middle.body.faces.size(), 12u);
    EXPECT_FLOAT_EQ(middle.body.getAABB()._min.x, 15.0f);
    ASSERT_EQ(middle.outlines.shapes.size(), 1u);
    // The middle part's single outline shape is exactly the square of its own stroke.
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
    for (const Case& c : {Case{0.5f, {"i_0"}}, Case{0.51f, {"i_0", "i_1"}}}) {
        // The dot sits at z 3, above the stem's 10 mm height range, and is only dotHeight tall. At
        // 0.5 mm it is the boundary speck that gets dropped; at 0.51 mm it survives.
        const LetterModel i = letterOfParts("i", {{{0, 0, 0}, {3, 20, 10}}, {{0, 24, 3}, {3, 27, 3 + c.dotHeight}}});
        // Starts at -1, so the checks below show that splitIntoParts wrote the count: 1 at 0.5 mm
        // and 0 at 0.51 mm.
        int dropped = -1;
        const std::vector<LetterModel> split = splitIntoParts({i}, &dropped);
        EXPECT_EQ(namesOf(split), c.names) << c.dotHeight;
        EXPECT_EQ(dropped, int(2 - c.names.size())) << c.dotHeight;
        for (const LetterModel& part : split) {
            // A minimum z of 0 together with an unchanged height shows that the dot was lowered by
            // 3, not stretched down to the bed.
            EXPECT_FLOAT_EQ(part.body.getAABB()._min.z, 0.0f) << part.name;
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
    // The expected result is that the first stroke keeps its values and the second stroke,
    // split[1], comes out turned.
    const LetterModel w = letterOfParts("W", {{{0, 0, 0}, {10, 30, 10}}, {{15, 0, 0}, {25, 30, 10}}}, {1});
    const std::vector<LetterModel> split = splitIntoParts({w});
    ASSERT_EQ(split.size(), 2u);
    const OutlineShape& kept = split[0].outlines.shapes[0];
    const OutlineShape& turned = split[1].outlines.shapes[0];
    EXPECT_FALSE(turned.isFirstPathClockwise());
    // Reversing a path keeps its four corners.
    EXPECT_EQ(turned.paths[0].size(), 4u);
    EXPECT_FLOAT_EQ(kept.offset, 0.5f);
    EXPECT_FLOAT_EQ(kept.width, -1.0f);
    // The turned part's offset and width are the kept part's values with their signs flipped. Its
    // end offset and end width change sign in the same way.
    EXPECT_FLOAT_EQ(turned.offset, -0.5f);
    EXPECT_FLOAT_EQ(turned.width, 1.0f);
    EXPECT_FLOAT_EQ(turned.endOffset, -0.25f);
    EXPECT_FLOAT_EQ(turned.endWidth, 0.75f);
}

// Press alternates between two results. The first press splits the plate and returns true. The
// second press puts back copies of the document's letters and returns false.
TEST(PlateBreakUp, SecondPressRestoresTheDocumentsLetters)
{
    const std::vector<LetterModel> document = {named(wLike(), "W", 0), named(boxLetter(10, 10), "O", 1)};
    // The plate starts as a copy, so the document stays unchanged as the source for restoring.
    std::vector<LetterModel> plate = document;
    PlateBreakUp breakUp;
    EXPECT_TRUE(breakUp.press(plate, document));
    EXPECT_EQ(namesOf(plate), (std::vector<std::string>{"W_0", "W_1", "W_2", "O"}));
    EXPECT_FALSE(breakUp.press(plate, document));
    EXPECT_EQ(namesOf(plate), (std::vector<std::string>{"W", "O"}));
    // The restored W has all 36 faces again, so it is the whole letter and not the first part.
    EXPECT_EQ(plate[0].body.faces.size(), 36u);

    std::vector<LetterModel> empty;
    // An empty plate stays empty and press returns false, even though the document still has
    // letters.
    EXPECT_FALSE(breakUp.press(empty, document));
    EXPECT_TRUE(empty.empty());
}
