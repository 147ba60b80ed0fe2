/*
 * Tests how SlicerConfig::write reports files it cannot open or fully write, and how DiskFile
 * behaves before opening and when seeking and reading through its stream buffer. MemoryFile is a
 * VirtualFile kept in memory that counts writes and can shorten one of them. A test can therefore
 * count the writer's calls first and then make exactly the last one fail.
 */
#include "slicing/SlicerConfig.h"
#include "slicing/SlicerConfigFile.h"

#include "SlicingFiles.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <istream>
#include <iterator>

namespace {

using slicerConfig::DiskFile;

// A file in memory that refuses its write number `refuse` (counting from 1; 0 refuses none).
class MemoryFile : public slicerConfig::VirtualFile {
public:
    explicit MemoryFile(int refuse = 0) : _refuse(refuse) {}

    void open(bool) override { _open = true; }
    bool close() override
    {
        _open = false;
        return true;
    }
    bool flush() override { return true; }
    std::string path() const override { return "memory"; }
    int64_t read(void*, int64_t) override { return -1; }
    int64_t write(const void* buffer, int64_t length) override
    {
        // The refused write returns one byte less than asked and appends nothing; the test expects
        // the writer to treat any count below length as a failure.
        if (++_writes == _refuse)
            return length - 1;
        _content.append(static_cast<const char*>(buffer), static_cast<size_t>(length));
        return length;
    }
    int seek(int64_t, int) override { return -1; }
    int64_t tell() override { return -1; }

    int writes() const { return _writes; }
    const std::string& content() const { return _content; }

private:
    int _refuse;
    int _writes = 0;
    bool _open = false;
    std::string _content;
};

// Fails the test if action returns normally, and compares the runtime_error's message exactly;
// other exception types are not caught here.
void expectRuntimeError(const std::function<void()>& action, const std::string& message)
{
    try {
        action();
        ADD_FAILURE() << "no error, expected " << message;
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), message);
    }
}

TEST(SlicerConfigWriter, RefusedWritesThrow)
{
    // /dev/full accepts the open but fails writes, so this reaches the write error rather than the
    // open error.
    expectRuntimeError([] { SlicerConfig::write(std::make_shared<DiskFile>("/dev/full"), SlicerConfig()); },
                       "fail to write file /dev/full");

    testsupport::TempDir dir;
    const std::string missing = dir.file("no-such-folder/config-fdm.cfg");
    expectRuntimeError([&] { SlicerConfig::write(std::make_shared<DiskFile>(missing), SlicerConfig()); },
                       "fail to open file " + missing);

    auto counting = std::make_shared<MemoryFile>();
    SlicerConfig::write(counting, SlicerConfig());
    // This first run only counts writes; since the content ends in a newline, the last write
    // carries at least that byte.
    ASSERT_EQ(counting->content().back(), '\n');
    // Refusing only that last write shows a short final write is still reported.
    auto refusingLast = std::make_shared<MemoryFile>(counting->writes());
    expectRuntimeError([&] { SlicerConfig::write(refusingLast, SlicerConfig()); }, "fail to write file memory");
}

TEST(SlicerConfigDiskFile, ClosedFileRefusesEverything)
{
    testsupport::TempDir dir;
    DiskFile file(dir.file("never-opened"));
    char buffer[4] = {};
    EXPECT_EQ(file.read(buffer, 4), -1);
    EXPECT_EQ(file.write(buffer, 4), -1);
    EXPECT_EQ(file.seek(0, 0), -1);
    // Closing a file that was never opened succeeds and creates nothing on disk.
    EXPECT_TRUE(file.close());
    EXPECT_FALSE(std::filesystem::exists(dir.file("never-opened")));
}

TEST(SlicerConfigDiskFile, SeeksAndReadsThroughAStream)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("data");
    slicingtest::writeFile(path, "0123456789");
    DiskFile file(path);
    file.open(false);
    // Whence 3 lies outside 0 to 2 and fails; 2 seeks from the end (tell 10) and 1 from the
    // current position (10 - 3 = 7).
    EXPECT_EQ(file.seek(0, 3), -1);
    EXPECT_EQ(file.seek(0, 2), 0);
    EXPECT_EQ(file.tell(), 10);
    EXPECT_EQ(file.seek(-3, 1), 0);
    EXPECT_EQ(file.tell(), 7);

    std::istream in(file.streambuf());
    in.seekg(2);
    EXPECT_EQ(in.get(), '2');
    // After reading '2' the stream sits at 3, so +3 lands on 6 and the rest reads "6789".
    in.seekg(3, std::ios::cur);
    EXPECT_EQ(in.tellg(), 6);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "6789");
    EXPECT_TRUE(file.close());
}

} // namespace
