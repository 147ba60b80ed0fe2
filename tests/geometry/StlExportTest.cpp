/*
 * Tests ASCII and binary STL export of letter lists and single letters. The ASCII tests compare
 * whole files with a golden fixture and cover empty lists, faceless letters, paths relative to the
 * given folder, and writes that fail. The binary tests read the file back as raw little-endian
 * bytes: an 80-byte header, a 32-bit triangle count, then 50-byte triangle records. A closed box
 * is also run through the admesh command-line tool, whose report must show no repairs.
 */
#include "LetterFixtures.h"

#include "geometry/StlExport.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using engine::Vec3;

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds the value from the highest byte down, so the bytes are read as little-endian whatever the
// host order. For example, 0E 00 00 00 gives 14.
uint32_t uint32At(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)]);
    return value;
}

// Copies the assembled bits into a float, which gives the IEEE single-precision value the file
// stores.
float float32At(const std::string& bytes, size_t offset)
{
    const uint32_t bits = uint32At(bytes, offset);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

LetterList listOf(std::vector<LetterModel> letters)
{
    LetterList list;
    list.letters = std::move(letters);
    return list;
}

// The per-letter file at this position in a test folder.
// The letter written as binary STL to a file of that path.
void writeBinaryFile(const LetterModel& letter, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(writeBinaryStl(letter, file, 1.0f));
    ASSERT_EQ(std::fclose(file), 0);
}

} // namespace

TEST(AsciiStl, TwoFaceLetterMatchesTheGoldenFile)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("letters.stl");
    ASSERT_TRUE(exportAsciiStl(path, listOf({testletters::twoFaceLetter()}), dir.path()));
    EXPECT_EQ(readFile(path), readFile(testsupport::fixturePath("geometry/two_faces.stl")));
}

TEST(AsciiStl, EmptyListAndFacelessLetter)
{
    testsupport::TempDir dir;
    // An empty list still creates the file, with no content. Each faceless letter still writes its
    // own solid/endsolid pair.
    ASSERT_TRUE(exportAsciiStl(dir.file("empty.stl"), LetterList(), dir.path()));
    EXPECT_TRUE(fs::exists(dir.file("empty.stl")));
    EXPECT_EQ(readFile(dir.file("empty.stl")), "");

    ASSERT_TRUE(exportAsciiStl(dir.file("faceless.stl"), listOf({LetterModel(), LetterModel()}), dir.path()));
    EXPECT_EQ(readFile(dir.file("faceless.stl")), "solid Default\nendsolid Default\nsolid Default\nendsolid Default\n");
}

TEST(AsciiStl, RelativePathLandsInTheGivenFolder)
{
    testsupport::TempDir dir;
    fs::create_directory(dir.path() / "sub");
    // The relative path is resolved against the folder argument, not against the working
    // directory.
    ASSERT_TRUE(exportAsciiStl("sub/all.stl", listOf({testletters::twoFaceLetter()}), dir.path()));
    EXPECT_EQ(readFile(dir.file("sub/all.stl")), readFile(testsupport::fixturePath("geometry/two_faces.stl")));
}

TEST(AsciiStl, UnwritableFolderOrFullDiskReturnsFalse)
{
    testsupport::TempDir dir;
    // Export fails when the subfolder is missing, and the subfolder is not created.
    EXPECT_FALSE(exportAsciiStl(dir.file("missing/letters.stl"), listOf({testletters::twoFaceLetter()}), dir.path()));
    EXPECT_FALSE(fs::exists(dir.file("missing")));
    if (fs::exists("/dev/full")) { // accepts the open, fails every write
        EXPECT_FALSE(exportAsciiStl("/dev/full", listOf({testletters::twoFaceLetter()}), dir.path()));
    }
}

TEST(BinaryStl, BodyThenPlateLittleEndian)
{
    testsupport::TempDir dir;
    LetterModel letter;
    letter.body = testletters::fanMesh(10);
    letter.plate = testletters::fanMesh(4, -1.0f);
    const std::string path = dir.file("letter.stl");
    writeBinaryFile(letter, path);

    const std::string bytes = readFile(path);
    // 784 = 84 + 14 × 50: ten body triangles followed by four plate triangles.
    ASSERT_EQ(bytes.size(), 784u);
    EXPECT_EQ(uint32At(bytes, 80), 14u);
    // The header is this text, then eight digits, then zero bytes up to byte 80.
    const std::string text = "quarnstone stl export: ";
    EXPECT_EQ(bytes.substr(0, text.size()), text);
    for (size_t i = text.size(); i < text.size() + 8; ++i)
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(bytes[i]))) << "header byte " << i;
    EXPECT_EQ(bytes.substr(text.size() + 8, 80 - text.size() - 8), std::string(80 - text.size() - 8, '\0'));

    // Triangle 0 is the body's first face, triangle 10 the plate's first face.
    const auto expectTriangle = [&](size_t triangle, const MeshData& mesh) {
        // Each record has the normal at +0 and the corners at +12, +24 and +36, three floats each,
        // then a two-byte attribute at +48 that must be zero.
        const size_t at = 84 + 50 * triangle;
        const MeshFace& face = mesh.faces[0];
        EXPECT_EQ(Vec3(float32At(bytes, at), float32At(bytes, at + 4), float32At(bytes, at + 8)), face.normal);
        for (size_t corner = 0; corner < 3; ++corner) {
            const size_t p = at + 12 + 12 * corner;
            EXPECT_EQ(Vec3(float32At(bytes, p), float32At(bytes, p + 4), float32At(bytes, p + 8)),
                      mesh.vertices[face.v[corner]].position);
        }
        EXPECT_EQ(bytes[at + 48], '\0');
        EXPECT_EQ(bytes[at + 49], '\0');
    };
    expectTriangle(0, letter.body);
    expectTriangle(10, letter.plate);
}

namespace {

// The counts admesh reports for a file, by the label of their line (first column: the original file).
std::map<std::string, long> admeshReport(const std::string& path)
{
    std::map<std::string, long> counts;
    // stderr is merged into the pipe so that all of admesh's report lines are parsed.
    std::FILE* pipe = popen(("admesh '" + path + "' 2>&1").c_str(), "r");
    // A failed pipe gives an empty map, which the test reports as admesh not having run.
    if (!pipe)
        return counts;
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe))
        output += buffer;
    pclose(pipe);
    // The label must start with a letter and is matched lazily up to the colon. Only the first
    // integer after the colon is captured, which is the original file's column.
    const std::regex line(R"(^([A-Za-z][A-Za-z0-9 ]*?)\s*:\s*(-?\d+))");
    std::istringstream lines(output);
    for (std::string text; std::getline(lines, text);) {
        std::smatch match;
        if (std::regex_search(text, match, line))
            counts[match[1]] = std::stol(match[2]);
    }
    return counts;
}

} // namespace

TEST(BinaryStl, ClosedBoxPassesAdmesh)
{
    testsupport::TempDir dir;
    LetterModel letter;
    // A box mesh closed on all six sides has two triangles per side, hence the 12 facets expected
    // below.
    letter.body = testletters::boxMesh(Vec3(0, 0, 0), Vec3(10, 20, 5));
    const std::string path = dir.file("box.stl");
    writeBinaryFile(letter, path);

    const std::map<std::string, long> report = admeshReport(path);
    ASSERT_EQ(report.count("Number of facets"), 1u) << "admesh did not run";
    EXPECT_EQ(report.at("Number of facets"), 12);
    // Any nonzero repair count means admesh found the exported box open, degenerate or
    // misoriented.
    for (const char* label : {"Total disconnected facets", "Degenerate facets", "Edges fixed", "Facets removed",
                              "Facets added", "Facets reversed", "Backwards edges", "Normals fixed"}) {
        ASSERT_EQ(report.count(label), 1u) << label;
        EXPECT_EQ(report.at(label), 0) << label;
    }
}
