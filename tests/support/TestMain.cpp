// Shared main of the test programs: parses the GoogleTest flags first and creates the Qt application
// only when tests run, never when they are merely listed (listing needs no display). Every test leaves
// behind a fresh document and undo history for the next.
#include "support/FreshDocument.h"

#include <gtest/gtest.h>

#ifdef LUMARIX_TEST_WIDGETS
#include "app/GuardedApplication.h"
#include "engine/render/SurfaceFormat.h"
#include "support/EscapedExceptions.h"
#if defined(LUMARIX_TEST_GL) && defined(__SANITIZE_ADDRESS__)
#include "support/GlDriverPin.h"
#endif

// The program's application object, except that an exception that reaches the event loop fails the test
// that was running (or goes to the report a test of the guard set), where the program tells the user.
class TestApplication final : public GuardedApplication {
public:
    using GuardedApplication::GuardedApplication;

protected:
    void reportEscapedException(const std::string& what) override
    {
        if (const auto& report = testsupport::escapedExceptionReport())
            report(what);
        else
            ADD_FAILURE() << "an exception reached the event loop: " << what;
    }
};
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// The settings, data, cache, runtime and temporary folders of this test process, inside the tests' temporary
// folder: test programs run in parallel, and one's preferences or job files must never become another's. A
// process that ends removes its folder but for what its tests left in its temporary folder, which the test
// run names. The mark "unfinished" stays in the folder of a process that did not end (a test that ran out of
// its time and was killed, or crashed): that test has failed under its own name, and the run removes its
// folder without reporting it again (TempFolder.cmake).
std::string processFolder()
{
    return std::string(LUMARIX_TEST_HOME) + "/tmp/process-" + std::to_string(getpid());
}

constexpr const char* kOwnFolders[] = {"config", "data", "cache", "runtime"};

std::string unfinishedMark()
{
    return processFolder() + "/unfinished";
}

// Settings, data, runtime and temporary files of tests live in the build tree, never in the user's
// folders (the test run checks that the temporary folders are left empty); widget tests draw offscreen and
// GL tests use software GLX on the X display.
void prepareEnvironment()
{
    // Test programs run in parallel: another one may be creating the shared folder, so no call may throw.
    const std::string own = processFolder();
    std::error_code ignored;
    for (const char* folder : kOwnFolders)
        std::filesystem::create_directories(own + "/" + folder, ignored);
    std::filesystem::create_directories(own + "/tmp", ignored);
    std::ofstream(unfinishedMark()).flush();
    std::filesystem::permissions(own + "/runtime", std::filesystem::perms::owner_all, ignored);
    setenv("XDG_CONFIG_HOME", (own + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (own + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (own + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (own + "/runtime").c_str(), 1);
    setenv("TMPDIR", (own + "/tmp").c_str(), 1);
#if defined(LUMARIX_TEST_GL)
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_XCB_GL_INTEGRATION", "xcb_glx", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
#elif defined(LUMARIX_TEST_WIDGETS)
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
}

// The process-wide document and undo history, reset after each test.
class FreshProcessState : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { testsupport::freshDocument(); }
};

// Registered before any of the program's singletons exists, so that it runs after they are gone and
// have stored their settings. The temporary folder goes only when the tests left it empty.
void removeProcessFolder()
{
    std::error_code ignored;
    const std::string own = processFolder();
    for (const char* folder : kOwnFolders)
        std::filesystem::remove_all(own + "/" + folder, ignored);
    std::filesystem::remove(unfinishedMark(), ignored);
    std::filesystem::remove(own + "/tmp", ignored);
    std::filesystem::remove(own, ignored);
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    prepareEnvironment();
#ifdef LUMARIX_TEST_WIDGETS
    engine::setDefaultSurfaceFormat();
#endif
    std::atexit(removeProcessFolder);
    TestApplication app(argc, argv);
    TestApplication::setApplicationName("Lumarix");
    TestApplication::setOrganizationName("Lumarix");
#if defined(LUMARIX_TEST_GL) && defined(__SANITIZE_ADDRESS__)
    testsupport::keepGlDriverLoaded();
#endif
    testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessState);
    return RUN_ALL_TESTS();
}
