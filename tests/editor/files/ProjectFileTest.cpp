/*
 * Checks the project file codec: encodeProject turns the fixture's AppDocument into bytes,
 * decodeProject and readProjectFile turn bytes or a file back into ProjectData, and
 * saveProjectFile writes the file to disk. Tests read and patch fixed little-endian offsets
 * through u32At and putU32. Those offsets only hold for the file sizes the tests assert: 84 bytes
 * empty, 456 with one bare letter and 540 with one triangle letter. Older versions come from
 * writeProjectVersion and the two-letter document from fillTwoLetterDocument. Each test's fixture
 * takes its document from freshDocument.
 */
#include "editor/files/OlderVersionWriter.h"
#include "editor/files/SampleProject.h"
#include "support/FreshDocument.h"

#include "editor/files/ProjectFile.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

using testsupport::fileBytes;
using testsupport::letterWithBody;
using testsupport::triangle;

using namespace editor;

namespace {

using Bytes = std::vector<uint8_t>;

// Reads four bytes as a little-endian value: the loop starts at the highest byte and shifts it up,
// so bytes 01 00 00 00 give 1. bytes.at throws std::out_of_range past the end, so a wrong offset
// becomes a test error rather than a silent read.
uint32_t u32At(const Bytes& bytes, size_t offset)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | bytes.at(offset + static_cast<size_t>(i));
    return v;
}

// Writes the value lowest byte first, the inverse of u32At; 0xFFFFFFFF sets all four bytes to
// 0xFF.
void putU32(Bytes& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + static_cast<size_t>(i)) = static_cast<uint8_t>(value >> (8 * i));
}

void writeBytes(const std::string& path, const Bytes& bytes)
{
    // Binary mode keeps bytes unchanged where text mode would translate line endings; the stream
    // closes at scope end, before the caller reads the file back.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ProjectFileTest : public ::testing::Test {
protected:
    // saveProjectFile is called below without a document, yet its output must equal
    // encodeProject(document), so both work on this same object.
    AppDocument& document = testsupport::freshDocument();

    Bytes twoLetterFile()
    {
        testsupport::fillTwoLetterDocument(document);
        return encodeProject(document);
    }

    // One letter with an empty name and nothing stored but a one-triangle body.
    Bytes oneTriangleFile()
    {
        document.letters.letters = {letterWithBody(0, triangle(0))};
        return encodeProject(document);
    }

    // EXPECT rather than ASSERT, because ASSERT_* cannot be used in a function that returns a
    // value; a failed decode is reported and the partly filled data still returned.
    static ProjectData decoded(const Bytes& bytes)
    {
        ProjectData data;
        EXPECT_TRUE(decodeProject(bytes, data));
        return data;
    }
};

TEST_F(ProjectFileTest, EmptyDocumentIsEightyFourBytes)
{
    document.nextModelId = 7;
    const Bytes bytes = encodeProject(document);
    ASSERT_EQ(bytes.size(), 84u);
    // The header text is NUL-terminated and zero-padded up to byte 64: 13 characters, then 51 zero
    // bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "Lumarix V1011");
    EXPECT_TRUE(std::all_of(bytes.begin() + 13, bytes.begin() + 64, [](uint8_t b) { return b == 0; }));
    // After the header come the group count at 64, polyline count at 68, letter count at 72, next
    // model id at 76 and the trailing value at 80, in the file's last four bytes.
    EXPECT_EQ(u32At(bytes, 64), 0u);
    EXPECT_EQ(u32At(bytes, 68), 0u);
    EXPECT_EQ(u32At(bytes, 72), 0u);
    EXPECT_EQ(u32At(bytes, 76), 7u);
    EXPECT_EQ(u32At(bytes, 80), 0xFFFFFFFFu);
}

TEST_F(ProjectFileTest, BareLetterFieldsSitAtTheirOffsets)
{
    document.nextModelId = 5;
    document.trailingValue = 1234;
    document.letters.letters = {LetterModel{}};
    const Bytes bytes = encodeProject(document);
    // One default letter adds 372 bytes to the empty file's 84; its record starts at 80, right
    // after the next model id, and pushes the trailing value to 452.
    ASSERT_EQ(bytes.size(), 456u);
    EXPECT_EQ(u32At(bytes, 72), 1u);
    EXPECT_EQ(u32At(bytes, 76), 5u);
    // The name length sits at 355 and the body's vertex count at 428, offsets 275 and 348 into the
    // letter record.
    EXPECT_EQ(u32At(bytes, 355), 0u);
    EXPECT_EQ(u32At(bytes, 428), 0u);
    EXPECT_EQ(u32At(bytes, 452), 1234u);
}

TEST_F(ProjectFileTest, TwoLetterDocumentMatchesItsStoredFile)
{
    EXPECT_EQ(twoLetterFile(), fileBytes(testsupport::fixturePath("projectfile/two_letters.lmx")));
}

TEST_F(ProjectFileTest, RoundTripIsByteIdenticalAndRebuildsTopology)
{
    const Bytes first = twoLetterFile();
    // Decoding rebuilds topology: each body gets edges, each face its edge links (e[0] no longer
    // -1), and a component count.
    ProjectData data = decoded(first);
    ASSERT_EQ(data.letters.size(), 2u);
    EXPECT_EQ(data.letters[1].name, "B\xC3\xA9");
    for (const LetterModel& letter : data.letters) {
        EXPECT_FALSE(letter.body.edges.empty());
        for (const MeshFace& face : letter.body.faces)
            EXPECT_NE(face.e[0], -1);
        EXPECT_EQ(letter.body.componentCount, 1);
    }
    // The plate is one triangle, so rebuilding gives it three edges.
    EXPECT_EQ(data.letters[0].plate.edges.size(), 3u);

    document.sourceOutlines = data.sourceOutlines;
    document.workingOutlines = data.workingOutlines;
    document.letters.letters = data.letters;
    // Writing the decoded fields back and encoding again must give identical bytes, so a round
    // trip neither loses nor changes anything stored.
    EXPECT_EQ(encodeProject(document), first);
}

TEST_F(ProjectFileTest, OutlinesAreStoredScaledAndTruncatedTowardZero)
{
    testsupport::fillTwoLetterDocument(document);
    // Integer outline points are multiplied by outlineScale when written; with scale 2, (1000,
    // -1500) becomes (2000, -3000) and the working point (1, -1.5) becomes (2, -3).
    document.sourceOutlines = {{{{1000, -1500}, {3, -3}}}};
    document.workingOutlines = {{{1.0f, -1.5f}}};
    document.outlineScale = 2.0f;
    ProjectData twice = decoded(encodeProject(document));
    EXPECT_EQ(twice.sourceOutlines[0][0][0], IntPoint(2000, -3000));
    EXPECT_EQ(twice.workingOutlines[0][0], engine::Vec2(2.0f, -3.0f));
    // Cuts, hole points, outline records and meshes keep their sizes.
    EXPECT_EQ(twice.letters[0].bottomOuterCut, document.letters.letters[0].bottomOuterCut);
    EXPECT_EQ(twice.letters[0].holePoints, document.letters.letters[0].holePoints);
    EXPECT_EQ(twice.letters[0].outlines.shapes[0].paths, document.letters.letters[0].outlines.shapes[0].paths);
    // Mesh positions are not scaled: the tetrahedron's second vertex stays at (10, 0, 0).
    EXPECT_EQ(twice.letters[0].body.vertices[1].position, engine::Vec3(10, 0, 0));

    document.outlineScale = 0.5f;
    ProjectData half = decoded(encodeProject(document));
    // At scale 0.5, (3, -3) gives (1.5, -1.5), truncated toward zero to (1, -1) rather than
    // floored to (1, -2).
    EXPECT_EQ(half.sourceOutlines[0][0][1], IntPoint(1, -1));
}

TEST_F(ProjectFileTest, PlateColourWinsAndLongNamesSurvive)
{
    testsupport::fillTwoLetterDocument(document);
    document.letters.letters.resize(1);
    // An empty plate still writes its 12-byte record, and that record carries the letter's colour.
    document.letters.letters[0].plate = MeshData{};
    document.letters.letters[0].name = std::string(200, 'n');
    Bytes bytes = encodeProject(document);
    // The plate record is the letter's last 12 bytes before the trailing value: its colour at -8.
    const size_t plateColour = bytes.size() - 4 - 4;
    // Only the red byte is patched; reading takes the letter colour from the plate record, so red
    // comes back as 7 while green keeps 133.
    bytes[plateColour] = 7;

    ProjectData data = decoded(bytes);
    EXPECT_EQ(data.letters[0].colour.r, 7);
    EXPECT_EQ(data.letters[0].colour.g, 133);
    EXPECT_EQ(data.letters[0].name, std::string(200, 'n'));
}

// Version by version, which letter fields the file carries; the others keep a new letter's values.
TEST_F(ProjectFileTest, ReadsEveryVersionFromOneThousandOn)
{
    testsupport::fillTwoLetterDocument(document);
    struct Row {
        const char* field;
        int32_t firstVersion;
        bool (*present)(const LetterModel&);
    };
    // Each row names a group of letter fields, the first version that stores them and a check that
    // they hold the values fillTwoLetterDocument sets.
    const Row rows[] = {
        {"leanOn", 1001, [](const LetterModel& l) { return l.leanOn && l.topStepOrFillet; }},
        {"bottomFillMark", 1002, [](const LetterModel& l) { return l.bottomFillMark == 7 && l.topFillMark == 6; }},
        {"topMarks", 1003, [](const LetterModel& l) { return l.topMarkLow == 3 && l.topMarkHigh == 4; }},
        {"outer cuts", 1004, [](const LetterModel& l) { return !l.bottomOuterCut.empty() && !l.topOuterCut.empty(); }},
        {"leanAngle", 1005, [](const LetterModel& l) { return l.leanAngle == 5; }},
        {"inner cuts", 1006, [](const LetterModel& l) { return !l.topInnerCut.empty(); }},
        {"holePoints", 1007, [](const LetterModel& l) { return !l.holePoints.empty(); }},
        {"outline records", 1008, [](const LetterModel& l) { return l.outlines.shapes.size() == 1; }},
        {"plate", 1009, [](const LetterModel& l) { return l.plate.faces.size() == 1; }},
        {"adjust", 1010, [](const LetterModel& l) { return !l.outlines.shapes.empty() && l.outlines.shapes[0].adjust > 0; }},
        {"bottom step", 1011, [](const LetterModel& l) {
             return l.bottomStepOn && l.bottomMarkLow == 1 && l.bottomMarkHigh == 2;
         }},
    };
    // Before a row's firstVersion the check must fail, because unstored fields keep a new letter's
    // values, which differ from the fixture's.
    for (int32_t version = 1000; version <= 1011; ++version) {
        SCOPED_TRACE(version);
        const Bytes bytes = testsupport::writeProjectVersion(document, version);
        ProjectData data;
        ASSERT_TRUE(decodeProject(bytes, data));
        ASSERT_EQ(data.letters.size(), 2u);
        const LetterModel& letter = data.letters[0];
        EXPECT_EQ(letter.name, "A");
        EXPECT_EQ(letter.body.faces.size(), 4u);
        EXPECT_EQ(letter.bandFraction[0], 0.5f);
        EXPECT_EQ(data.letters[1].id, 1);
        for (const Row& row : rows)
            EXPECT_EQ(row.present(letter), version >= row.firstVersion) << row.field;
        // At the current version the older-version writer must produce exactly what encodeProject
        // does.
        if (version == 1011) {
            EXPECT_EQ(bytes, encodeProject(document));
        }
    }
}

TEST_F(ProjectFileTest, VersionComesFromTheHeaderTextOnly)
{
    auto header = [](const std::string& text) {
        // 66 zero bytes keep the text NUL-terminated and let it run past the 64 bytes the version
        // is read from.
        Bytes bytes(66, 0);
        std::memcpy(bytes.data(), text.data(), std::min<size_t>(text.size(), 66));
        return bytes;
    };
    EXPECT_EQ(projectFileVersion(header("Lumarix V1011")), 1011);
    // The first run of digits decides, with or without a V before it, and text without digits
    // gives 0.
    EXPECT_EQ(projectFileVersion(header("Lumarix V1005 V1011")), 1005);
    EXPECT_EQ(projectFileVersion(header("1005 Lumarix")), 1005);
    EXPECT_EQ(projectFileVersion(header("Lumarix")), 0);
    // Only the first 64 bytes count: after 62 x's, V is at 62 and 7 at 63, so 712 is cut to 7.
    EXPECT_EQ(projectFileVersion(header(std::string(62, 'x') + "V712")), 7);
}

TEST_F(ProjectFileTest, EveryPrefixOfAValidFileIsRefused)
{
    const Bytes bytes = twoLetterFile();
    // Every length from 0 to one byte short must fail, so each read must check the bytes left
    // before using them.
    for (size_t size = 0; size < bytes.size(); ++size) {
        ProjectData data;
        ASSERT_FALSE(decodeProject(std::span(bytes).first(size), data)) << size;
    }
}

TEST_F(ProjectFileTest, DamagedCountsAndIndicesAreRefused)
{
    const Bytes valid = oneTriangleFile();
    // The size pins down the layout that the offsets below depend on.
    ASSERT_EQ(valid.size(), 540u);
    const struct {
        const char* what;
        size_t offset;
        uint32_t value;
    } damages[] = {
        {"group count", 64, 0x7FFFFFFF},
        {"polyline count", 68, 0x7FFFFFFF},
        {"letter count", 72, 0x7FFFFFFF},
        {"name length", 355, 0xFFFFFFFF},
        {"outline record count", 379, 0x7FFFFFFF},
        {"base component count", 420, 0x7FFFFFFF},
        {"base path count", 424, 0x7FFFFFFF},
        {"vertex count -1", 428, 0xFFFFFFFF},
        {"vertex count", 428, 0x7FFFFFFF},
        {"face count -1", 432, 0xFFFFFFFF},
        {"face index = V", 520, 3},
        {"face index -1", 512, 0xFFFFFFFF},
    };
    for (const auto& damage : damages) {
        Bytes bytes = valid;
        // Each damage starts from a fresh copy, so exactly one field is wrong at a time.
        putU32(bytes, damage.offset, damage.value);
        ProjectData data;
        EXPECT_FALSE(decodeProject(bytes, data)) << damage.what;
    }
}

TEST_F(ProjectFileTest, NumbersThatAreNotFiniteAreRefused)
{
    LetterModel letter = letterWithBody(0, triangle(0));
    letter.bandFraction[0] = 0.25f;
    letter.topFillMark = 1.5f;
    letter.bottomMarkHigh = 2.5f;
    letter.holePoints = {{1.0f, 2.0f}};
    letter.outlines.base.z = 3.5f;
    letter.outlines.base.adjust = 0.75f;
    document.letters.letters = {letter};
    const Bytes valid = encodeProject(document);
    const struct {
        const char* what;
        size_t offset;
        float stored;
    } fields[] = {
        {"band fraction", 284, 0.25f},
        {"top fill mark", 338, 1.5f},
        {"bottom mark high", 351, 2.5f},
        {"hole point y", 383, 2.0f},
        {"outline base z", 399, 3.5f},
        {"outline base adjust", 424, 0.75f},
        {"second vertex x", 472, 4.0f},
        {"third vertex y", 500, 4.0f},
    };
    for (const auto& field : fields) {
        // First confirm each offset really holds the value set above, so the test cannot pass by
        // patching the wrong bytes.
        ASSERT_EQ(u32At(valid, field.offset), std::bit_cast<uint32_t>(field.stored)) << field.what;
        // NaN, +infinity and -infinity must each be refused in every listed field.
        for (const float value : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity()}) {
            Bytes bytes = valid;
            putU32(bytes, field.offset, std::bit_cast<uint32_t>(value));
            ProjectData data;
            EXPECT_FALSE(decodeProject(bytes, data)) << field.what << " = " << value;
        }
    }
    // A stored normal is worked out again on reading: a damaged one loads and is replaced.
    const size_t firstNormalZ = 468;
    // The first vertex's stored normal z is 1.0; after loading it must be 1.0 again despite the
    // NaN written there.
    ASSERT_EQ(u32At(valid, firstNormalZ), std::bit_cast<uint32_t>(1.0f));
    Bytes bytes = valid;
    putU32(bytes, firstNormalZ, std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN()));
    const ProjectData data = decoded(bytes);
    ASSERT_EQ(data.letters.size(), 1u);
    EXPECT_EQ(data.letters[0].body.vertices[0].normal.z, 1.0f);

    // Finite positions at both ends of the float range: the body's box has no finite size.
    Bytes spanning = valid;
    // 3e38 and -3e38 are each finite, but their span of 6e38 exceeds the float maximum of about
    // 3.4e38, so the box size is infinite and the file is refused.
    putU32(spanning, 472, std::bit_cast<uint32_t>(3e38f));
    putU32(spanning, 496, std::bit_cast<uint32_t>(-3e38f));
    ProjectData refused;
    EXPECT_FALSE(decodeProject(spanning, refused));
}

// The read that Open does: a damaged or missing file is refused (Open then changes nothing, ProjectCommandsTest).
TEST_F(ProjectFileTest, ReadsAWholeFileAndRefusesADamagedOrMissingOne)
{
    testsupport::TempDir folder;
    Bytes bytes = oneTriangleFile();
    // The same face index damage as above, so the file exists but cannot be decoded.
    putU32(bytes, 520, 3);
    writeBytes(folder.file("bad.lmx"), bytes);
    ProjectData refused;
    EXPECT_FALSE(readProjectFile(folder.file("bad.lmx"), refused));
    // A missing file fails the same way as a damaged one.
    EXPECT_FALSE(readProjectFile(folder.file("missing.lmx"), refused));

    writeBytes(folder.file("good.lmx"), oneTriangleFile());
    ProjectData read;
    ASSERT_TRUE(readProjectFile(folder.file("good.lmx"), read));
    ASSERT_EQ(read.letters.size(), 1u);
    EXPECT_EQ(read.letters[0].body.faces.size(), 1u);
}

TEST_F(ProjectFileTest, FailedSavesLeaveTheOldFile)
{
    testsupport::TempDir folder;
    const std::string target = folder.file("sign.lmx");
    // A folder that does not exist cannot receive the file, so the save fails.
    EXPECT_FALSE(saveProjectFile(folder.file("missing/sign.lmx")));

    testsupport::fillTwoLetterDocument(document);
    writeBytes(target, Bytes{1, 2, 3});
    // Writer that stores half of the data and then reports failure.
    auto halfThenFail = [](std::FILE* file, const uint8_t* data, size_t size) {
        std::fwrite(data, 1, size / 2, file);
        return false;
    };
    EXPECT_FALSE(saveProjectFile(target, halfThenFail));
    // The old three bytes remain and the folder holds only that one entry, so a failed save leaves
    // neither a partial file nor a leftover extra file.
    EXPECT_EQ(fileBytes(target), (Bytes{1, 2, 3}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator{}), 1);

    // With the default writer the save succeeds and the file holds exactly encodeProject's bytes.
    EXPECT_TRUE(saveProjectFile(target));
    EXPECT_EQ(fileBytes(target), encodeProject(document));
}

} // namespace
