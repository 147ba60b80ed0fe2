/*
 * Checks the file CRC helper against a fixture's expected value and a missing path, then checks
 * zipSingleFile by running the system unzip tool on its output: integrity, extraction, password,
 * entry name, failure cases and the stored date. Small helpers write and read files byte for byte,
 * and entryDateOf reads the date and time words straight from the first local header. Each zip
 * test works in its own temporary directory.
 */
#include "base/FileFunctions.h"
#include "base/ZipWriter.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <utime.h>

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// Runs unzip with the arguments; its exit code (-1 when it could not start).
int runUnzip(const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess unzip;
    unzip.start("unzip", arguments);
    // Waits up to 30 seconds. A timeout or a failed start returns -1, which every caller treats as
    // a failure.
    if (!unzip.waitForFinished(30000))
        return -1;
    if (output)
        *output = unzip.readAllStandardOutput();
    return unzip.exitCode();
}

// 5000 lines of G-code-like text, so the archive must handle content across more than one copy
// block.
std::string makeJobText()
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "G1 X" + std::to_string(i % 200) + " Y" + std::to_string(i % 97) + " E0.5\n";
    return text;
}

// Gives the file a modification time in local time.
void setLocalModificationTime(const std::string& path, int year, int month, int day, int hour, int minute, int second)
{
    struct tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 lets mktime decide whether daylight saving applies on that date, so the file gets exactly
    // the given local wall-clock time.
    local.tm_isdst = -1;
    const time_t when = std::mktime(&local);
    const utimbuf times{when, when};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

// The date and time of the archive's first entry as its local header stores them, "YYYY-MM-DD hh:mm:ss".
std::string entryDateOf(const std::string& archive)
{
    const std::string bytes = readAll(archive);
    // Reading the word at offset 12 needs 14 bytes; a shorter file gives an empty string, which
    // matches no expected date.
    if (bytes.size() < 14)
        return "";
    // A little-endian 16-bit value starting at the given offset.
    const auto word = [&bytes](std::size_t at) {
        return unsigned(static_cast<unsigned char>(bytes[at])) | unsigned(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    const unsigned time = word(10);
    const unsigned date = word(12);
    char text[32];
    // The date packs years since 1980 into its top seven bits, then month and day. The time packs
    // hour, minute and seconds halved. A time of 13:07:33 stores a seconds field of 16 and prints
    // as 32.
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", 1980 + (date >> 9), (date >> 5) & 15, date & 31,
                  time >> 11, (time >> 5) & 63, (time & 31) * 2);
    return text;
}

} // namespace

TEST(FileCrcTest, KnownCheckValueAndMissingFile)
{
    std::vector<char> buffer(kFileCrcBufferSize);
    // Preset to 1 so the test sees the function overwrite it. A missing file sets it to 0 and
    // returns -1.
    unsigned long crc = 1;
    EXPECT_EQ(getFileCrc(testsupport::fixturePath("crc/check.txt"), buffer.data(), &crc), 0);
    EXPECT_EQ(crc, 0xCBF43926ul);
    crc = 1;
    EXPECT_EQ(getFileCrc("/no/such/file", buffer.data(), &crc), -1);
    EXPECT_EQ(crc, 0ul);
}

TEST(ZipSingleFileTest, ArchiveTestsCleanAndHoldsTheFileUnderItsName)
{
    testsupport::TempDir dir;
    const std::string job = dir.file("name.gx");
    const std::string content = makeJobText(); // larger than one copy block
    writeFile(job, content);
    const std::string archive = dir.file("job.zip");
    ASSERT_TRUE(zipSingleFile(job, archive, nullptr));
    EXPECT_EQ(runUnzip({"-tq", QString::fromStdString(archive)}), 0);
    QByteArray extracted;
    EXPECT_EQ(runUnzip({"-p", QString::fromStdString(archive), "name.gx"}, &extracted), 0);
    EXPECT_EQ(extracted.toStdString(), content);
}

TEST(ZipSingleFileTest, PasswordProtectsTheEntry)
{
    testsupport::TempDir dir;
    const std::string job = dir.file("name.gx");
    writeFile(job, makeJobText());
    const std::string archive = dir.file("job.gmz");
    ASSERT_TRUE(zipSingleFile(job, archive, "s3cret"));
    const QString archiveArg = QString::fromStdString(archive);
    EXPECT_EQ(runUnzip({"-tq", "-P", "s3cret", archiveArg}), 0);
    EXPECT_NE(runUnzip({"-tq", "-P", "wrong", archiveArg}), 0);
}

TEST(ZipSingleFileTest, EntryNameFollowsTheLastSeparatorOfEitherKind)
{
    testsupport::TempDir dir;
    // On a POSIX system this makes a directory literally named "C:\x", so the path holds both
    // backslash and slash. The entry name must keep only what follows the last of either.
    std::filesystem::create_directories(dir.path() / "C:\\x" / "y");
    const std::string source = (dir.path() / "C:\\x" / "y" / "name.gx").string();
    writeFile(source, "G28\n");
    const std::string archive = dir.file("out.zip");
    ASSERT_TRUE(zipSingleFile(source, archive, nullptr));
    QByteArray listing;
    EXPECT_EQ(runUnzip({"-Z1", QString::fromStdString(archive)}, &listing), 0);
    EXPECT_EQ(listing.trimmed().toStdString(), "name.gx");
}

TEST(ZipSingleFileTest, MissingSourceKeepsAnEarlierArchive)
{
    testsupport::TempDir dir;
    const std::string archive = dir.file("job.gmz");
    writeFile(archive, "earlier archive bytes");
    EXPECT_FALSE(zipSingleFile(dir.file("missing.gx"), archive, "pw"));
    EXPECT_FALSE(zipSingleFile(dir.file("missing.gx"), archive, nullptr));
    EXPECT_EQ(readAll(archive), "earlier archive bytes");
    // Only the earlier archive is left in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1); // no temporary left
}

TEST(ZipSingleFileTest, UnwritableTargetFails)
{
    testsupport::TempDir dir;
    const std::string job = dir.file("name.gx");
    writeFile(job, "G28\n");
    EXPECT_FALSE(zipSingleFile(job, dir.file("no-such-folder/job.zip"), nullptr));
}

// The entry carries the file's modification time, in the two-second steps and the years a zip date has.
TEST(ZipSingleFileTest, EntryIsDatedByTheFilesModificationTime)
{
    struct Case {
        int year;
        const char* expected;
    };
    // A 1975 time lies before the earliest zip date, so the entry must read 1980-01-01 00:00:00.
    // Each case uses a fresh directory.
    for (const Case& c : {Case{2026, "2026-12-15 13:07:32"}, Case{1975, "1980-01-01 00:00:00"}}) {
        testsupport::TempDir dir;
        const std::string job = dir.file("name.gx");
        writeFile(job, "G28\n");
        setLocalModificationTime(job, c.year, 12, 15, 13, 7, 33);
        const std::string archive = dir.file("job.gmz");
        ASSERT_TRUE(zipSingleFile(job, archive, "pw"));
        EXPECT_EQ(entryDateOf(archive), c.expected) << c.year;
        EXPECT_EQ(runUnzip({"-tq", "-P", "pw", QString::fromStdString(archive)}), 0);
    }
}
