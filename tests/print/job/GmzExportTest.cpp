// The job archive: its name and its password.
#include "print/PrintFixtures.h"

#include "print/job/GmzExport.h"

#include "support/EditorFakes.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

using namespace print;

namespace {

// Runs unzip; its exit code (-1 when it could not run) and its output.
int runUnzip(const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess unzip;
    unzip.start("unzip", arguments);
    // Closing standard input means any read unzip tries sees end of file at once instead of
    // waiting on the test.
    unzip.closeWriteChannel();
    // Waits at most 30000 ms; a start failure or a timeout both come back as -1, which every check
    // below treats like a failing unzip.
    if (!unzip.waitForFinished(30000))
        return -1;
    if (output)
        *output = unzip.readAllStandardOutput();
    return unzip.exitCode();
}

TEST(GmzExport, ArchiveNames)
{
    // Each pair is a chosen path and the archive path expected: .gmz is added unless the file name
    // already ends in it, in any case, and a .gmz inside a folder name or before another suffix
    // does not count.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/anna/sign", "/home/anna/sign.gmz"},
        {"/home/anna/sign.gmz", "/home/anna/sign.gmz"},
        {"/home/anna/sign.GMZ", "/home/anna/sign.GMZ"},
        {"/home/anna/sign.gmz.old", "/home/anna/sign.gmz.old.gmz"},
        {"/home/anna/my.gmz/sign", "/home/anna/my.gmz/sign.gmz"},
    };
    for (const auto& [chosen, archive] : cases)
        EXPECT_EQ(gmzArchivePath(chosen), archive);
    // The default name replaces the job file's extension with .gmz.
    EXPECT_EQ(defaultGmzName("Sign07.g"), "Sign07.gmz");
}

TEST(GmzExport, PasswordIsASetting)
{
    testsupport::MemoryPreferences store;
    // With nothing stored, the built-in password is used: ten characters, each printable ASCII and
    // none a space.
    const std::string builtIn = gmzExportPassword(store);
    EXPECT_EQ(builtIn.size(), 10u);
    for (char c : builtIn)
        EXPECT_TRUE(c > ' ' && c < 127) << c;
    // An empty stored value does not replace the built-in password.
    store.setString(kGmzPasswordKey, "");
    EXPECT_EQ(gmzExportPassword(store), builtIn);
    store.setString(kGmzPasswordKey, "our own");
    EXPECT_EQ(gmzExportPassword(store), "our own");
}

TEST(GmzExport, ArchiveOpensWithTheSettingsPasswordOnly)
{
    testsupport::TempDir dir;
    const std::string jobFile = dir.file("Task01_37.gx");
    slicingtest::writeFile(jobFile, "xgcode 1.0\nG28\nG1 X10 Y10 E1\n");
    testsupport::MemoryPreferences store;
    store.setString(kGmzPasswordKey, "s3cret-pw!");
    // The chosen path has no suffix, so exportGmz adds .gmz; that is why the archive is opened as
    // sign.gmz below.
    ASSERT_TRUE(exportGmz(jobFile, dir.file("sign"), gmzExportPassword(store)));

    const QString archive = QString::fromStdString(dir.file("sign.gmz"));
    QByteArray listing;
    // -Z1 prints entry names only, one per line, without a password, so the archive must hold just
    // the job file under its bare name.
    ASSERT_EQ(runUnzip({"-Z1", archive}, &listing), 0);
    EXPECT_EQ(listing.trimmed().toStdString(), "Task01_37.gx");
    // -t tests each entry by decompressing it, -q keeps it quiet, -P passes the password; exit 0
    // means this password opens the archive.
    EXPECT_EQ(runUnzip({"-tq", "-P", "s3cret-pw!", archive}), 0);
    testsupport::MemoryPreferences fresh;
    // A fresh store gives the built-in password, which must not open an archive made with the
    // stored one.
    EXPECT_NE(runUnzip({"-tq", "-P", QString::fromStdString(gmzExportPassword(fresh)), archive}), 0);
    EXPECT_NE(runUnzip({"-tq", "-P", "", archive}), 0);

    // A job file that does not exist makes the export fail.
    EXPECT_FALSE(exportGmz(dir.file("missing.gx"), dir.file("other"), "pw"));
}

} // namespace
