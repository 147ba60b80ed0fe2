#include "base/FileFunctions.h"
#include "base/ZipWriter.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <iterator>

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
    if (!unzip.waitForFinished(30000))
        return -1;
    if (output)
        *output = unzip.readAllStandardOutput();
    return unzip.exitCode();
}

std::string makeJobText()
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "G1 X" + std::to_string(i % 200) + " Y" + std::to_string(i % 97) + " E0.5\n";
    return text;
}

} // namespace

TEST(FileCrcTest, KnownCheckValueAndMissingFile)
{
    std::vector<char> buffer(kFileCrcBufferSize);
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
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1); // no temporary left
}

TEST(ZipSingleFileTest, UnwritableTargetFails)
{
    testsupport::TempDir dir;
    const std::string job = dir.file("name.gx");
    writeFile(job, "G28\n");
    EXPECT_FALSE(zipSingleFile(job, dir.file("no-such-folder/job.zip"), nullptr));
}
