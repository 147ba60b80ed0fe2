// Job names and the names of a job's files.
#include "print/PrintFixtures.h"

#include "print/job/JobFiles.h"
#include "print/params/JobName.h"

#include <gtest/gtest.h>

using namespace print;

namespace {

// Accepted names come back trimmed and cut to 16 characters. For example, "ABCDEFGHIJKLMNO  Q" is
// first cut to "ABCDEFGHIJKLMNO " and then trimmed, which leaves 15.
TEST(JobName, TypedNamesAreOneFileNameComponent)
{
    const std::pair<const char*, const char*> usable[] = {
        {"  Sign 1  ", "Sign 1"},
        {"...", "..."},
        {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOP"},
        {"ÄÖÜäöüßÄÖÜäöüßÄÖX", "ÄÖÜäöüßÄÖÜäöüßÄÖ"}, // cut after 16 characters, not 16 bytes
        {"招牌招牌招牌招牌招牌招牌招牌招牌招牌", "招牌招牌招牌招牌招牌招牌招牌招牌"},
        {"ABCDEFGHIJKLMNO  Q", "ABCDEFGHIJKLMNO"},
    };
    for (const auto& [typed, name] : usable) {
        const JobNameCheck check = checkJobName(typed);
        EXPECT_TRUE(check.ok()) << typed;
        EXPECT_EQ(check.name, name);
    }
    // Refused names get a problem key and an empty name. The causes are: blank after trimming, a
    // path separator, exactly "." or ".." (while "..." passes), a control character, or a byte
    // that is not valid UTF-8.
    const std::pair<const char*, const char*> refused[] = {
        {"", "PRINT_JOBNAME_EMPTY"},       {"   ", "PRINT_JOBNAME_EMPTY"},   {"a/b", "PRINT_JOBNAME_CHARS"},
        {"a\\b", "PRINT_JOBNAME_CHARS"},   {".", "PRINT_JOBNAME_CHARS"},     {"..", "PRINT_JOBNAME_CHARS"},
        {"tab\tname", "PRINT_JOBNAME_CHARS"}, {"bell\x7f", "PRINT_JOBNAME_CHARS"}, {"bad\xff", "PRINT_JOBNAME_CHARS"},
    };
    for (const auto& [typed, key] : refused) {
        const JobNameCheck check = checkJobName(typed);
        EXPECT_EQ(check.problemKey, key) << typed;
        EXPECT_TRUE(check.name.empty());
    }
}

// The default is the project file's stem plus the two digits drawn from the random source, here
// 07. In this table a stem of up to 14 bytes stays whole and a longer one comes back as its first
// 12 characters, so the name stays within 16 characters. An empty stem, a trailing separator or
// ".." leaves only the digits, and control characters are dropped.
TEST(JobName, DefaultIsTheProjectStemAndTwoDigits)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/home/anna/signs/Sign.lmx", "Sign07"},
        {"C:\\Users\\anna\\Sign.lmx", "Sign07"},
        {"Sign", "Sign07"},
        {"", "07"},
        {"/home/anna/signs/", "07"},
        {"/home/anna/..", "07"},
        {"/a/Fourteen bytes.lmx", "Fourteen bytes07"},
        {"/a/Fifteen bytes!!.lmx", "Fifteen byte07"},
        {"/a/Bäckerei Süd.lmx", "Bäckerei Süd07"},             // 14 characters, 16 bytes: cut to 12
        {"/a/招牌招牌招牌招牌招牌招牌招牌.lmx", "招牌招牌招牌招牌招牌招牌07"},
        {"/a/tab\tin name.lmx", "tabin name07"},
    };
    printtest::FixedRandom random(7);
    for (const auto& [project, name] : cases) {
        const std::string made = defaultJobName(project, random);
        EXPECT_EQ(made, name) << project;
        const JobNameCheck check = checkJobName(made);
        EXPECT_TRUE(check.ok()) << made;
        EXPECT_EQ(check.name, made);
    }
}

// Workspace files are named from the task, with a model index for each model's files, while the
// upload archive takes the job name. temporaryFiles is compared as a vector, so its order counts,
// and it leaves out the config file.
TEST(JobFiles, NamesFollowTheTaskAndTheJob)
{
    print::PrintTask task = printtest::task(2, 20.0f);
    const JobFiles files("/w/", task);
    EXPECT_EQ(files.config(), "/w/config-fdm.cfg");
    EXPECT_EQ(files.modelStl(1), "/w/Task01_37_1.stl");
    EXPECT_EQ(files.modelContours(0), "/w/Task01_37_0.gp");
    EXPECT_EQ(files.thumbnail(), "/w/Task01thumb.bmp");
    EXPECT_EQ(files.gcode(), "/w/Task01_37.g");
    EXPECT_EQ(files.jobFile(), "/w/Task01_37.gx");
    EXPECT_EQ(files.uploadArchive(), "/w/Sign07.gzip");
    const std::vector<std::string> removed{"/w/Task01_37.stl",   "/w/Sign07.gzip",     "/w/Task01_37.g",
                                           "/w/Task01_37.gx",    "/w/Task01thumb.bmp", "/w/Task01_37_0.stl",
                                           "/w/Task01_37_1.stl", "/w/Task01_37_0.gp",  "/w/Task01_37_1.gp"};
    EXPECT_EQ(files.temporaryFiles(), removed);
    EXPECT_EQ(taskName(3), "Task03");
    printtest::FixedRandom random(5);
    EXPECT_EQ(randomDigits(random), "05");
}

} // namespace
