// Make 3D of outlines the build's budget refuses, and of a long build called off by closing the window: the
// user reads why, no letter is built and the outlines stay as they were.
#include "GlyphOutlines.h"
#include "editor/files/DocumentCommandFakes.h"
#include "support/BuildDrawings.h"
#include "support/EditorFakes.h"
#include "support/Fixtures.h"
#include "support/FreshDocument.h"
#include "support/PanelFinishes.h"

#include "base/LanguageTable.h"
#include "editor/files/CommandWork.h"
#include "editor/files/ExtrudeCommand.h"
#include "editor/files/FileCommands.h"
#include "editor/files/NewLetters.h"
#include "geometry/builder/LetterBuilder.h"
#include "import/TextOutline.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include <time.h>

namespace {

using namespace std::chrono_literals;

constexpr int kLargestDialogSize = 600;

// The processor time that a build called off by a close may take after it, on its two threads together (the
// tests build on two threads, as a machine of two cores does): each thread ends at its next step (the longest
// steps that cannot be called off, an offset of a ring of a thousand paths, take a tenth of a second), so on
// two cores the close ends the build within a second. Processor time, not the time on the clock: on a busy
// machine the build waits for the processor, and the close with it. The sanitizer trees run the same steps
// several times slower. How long a user waits for a close is measured in bench/ (bench_long_builds,
// closeDuring*).
#if defined(__SANITIZE_THREAD__)
constexpr auto kCloseWork = 1s * 15;
#elif defined(__SANITIZE_ADDRESS__)
constexpr auto kCloseWork = 1s * 5;
#else
constexpr auto kCloseWork = 1s;
#endif

// The processor time of this process so far, every thread's (also of threads that have ended).
std::chrono::nanoseconds processorTime()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

class BuildRefusalTest : public ::testing::Test {
protected:
    BuildRefusalTest() : document(testsupport::freshDocument()) {}

    // The outlines of a typed text, as the text dialog leaves them.
    void typeText(const std::string& text, const std::string& font = testsupport::glyphFontPath())
    {
        TextOutline outline;
        ASSERT_TRUE(outline.build({font, text, kLargestDialogSize, 0}, document.sourceOutlines));
        document.sourceCharacters = outline.groupCharacters();
        outline.takeContours(document.workingOutlines);
    }

    editor::ExtrudeCommand extrudeCommand()
    {
        return editor::ExtrudeCommand({document, messages, host, host, undo, factory}, editor::kLetterColour);
    }

    // Nothing was built or recorded, and the outlines are those the build started from.
    void expectNothingBuiltAndOutlinesKept(const OutlineGroups& outlines, const std::vector<std::string>& characters)
    {
        EXPECT_TRUE(document.letters.letters.empty());
        EXPECT_EQ(document.sourceOutlines, outlines);
        EXPECT_EQ(document.sourceCharacters, characters);
        EXPECT_FALSE(document.workingOutlines.empty());
        EXPECT_TRUE(undo.steps.empty());
        EXPECT_TRUE(host.calls.empty());
    }

    // Imports the drawing the writer makes, as the editor's import does, and starts the test's records afresh.
    void importDrawing(const std::function<void(std::ostream&)>& write)
    {
        testsupport::ScriptedFileDialogs dialogs;
        editor::FileCommands files({document, dialogs, messages, host, host, undo}, LetterParams().colorTable,
                                   editor::kLetterColour, engine::LanguageType::ENGLISH);
        testsupport::TempDir folder;
        const std::string path = folder.file("drawing.dxf");
        {
            std::ofstream out(path);
            write(out);
        }
        dialogs.answers.push_back(path);
        files.onBtnImport();
        ASSERT_TRUE(messages.shown.empty()) << messages.shown.front();
        ASSERT_EQ(document.sourceOutlines.size(), 1u);
        host.calls.clear();
        undo.steps.clear();
    }

    // Starts the build on two threads on the window's work, lets it work for `running` of processor time,
    // then closes the window: the build takes less than kCloseWork of processor time after the close, and
    // ends with no message, nothing built and the outlines kept.
    void expectCloseEndsTheBuild(const LetterParams& params, std::chrono::milliseconds running)
    {
        const OutlineGroups outlines = document.sourceOutlines;
        const std::vector<std::string> characters = document.sourceCharacters;
        editor::ExtrudeCommand command = extrudeCommand();
        auto work = std::make_unique<editor::BackgroundCommandWork>([](bool) {});
        command.useWork(*work);
        builder.setThreadCount(2);

        const auto started = processorTime();
        command.onButtonExtrude(params);
        // The event loop finishes a build that ended; the clock only guards against one that never gets the
        // processor.
        const auto giveUp = std::chrono::steady_clock::now() + 5min;
        while (processorTime() - started < running && work->busy() && std::chrono::steady_clock::now() < giveUp) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_TRUE(work->busy()) << "the build is long enough to be called off";
        const auto closing = processorTime();
        work.reset();
        const auto afterClose = std::chrono::duration_cast<std::chrono::milliseconds>(processorTime() - closing);
        EXPECT_LT(afterClose, kCloseWork) << afterClose.count() << " ms of processor time after the close";

        EXPECT_TRUE(messages.shown.empty());
        expectNothingBuiltAndOutlinesKept(outlines, characters);
    }

    static std::string warning(const std::string& text) { return "!" + getText("TIP_WARNING") + "|" + text; }

    // The number in the one warning shown, which is the key's text with a number for its "%d"; -1 when no such
    // warning was shown.
    int numberInTheOneWarning(const char* key) const
    {
        const std::string text = getText(key);
        const std::string before = warning(text.substr(0, text.find("%d")));
        EXPECT_EQ(messages.shown.size(), 1u);
        if (messages.shown.size() != 1 || !messages.shown.front().starts_with(before)) {
            ADD_FAILURE() << "not the warning " << key << ": " << testing::PrintToString(messages.shown);
            return -1;
        }
        return std::stoi(messages.shown.front().substr(before.size()));
    }

    AppDocument& document;
    testsupport::RecordingMessages messages;
    testsupport::RecordingCommandHost host;
    testsupport::RecordingUndo undo;
    LetterBuilder builder;
    editor::BuilderLetterFactory factory{builder};
};

TEST_F(BuildRefusalTest, ATextTooLongForOneBuildSaysHowManyCharactersFitAndKeepsTheWholeText)
{
    typeText(buildwork::latinSignText(3000));
    const OutlineGroups outlines = document.sourceOutlines;
    const std::vector<std::string> characters = document.sourceCharacters;

    EXPECT_EQ(extrudeCommand().onButtonExtrude(LetterParams()), 0u);

    const int fit = numberInTheOneWarning("BUILD_TEXT_TOO_LONG");
    EXPECT_GE(fit, 500);
    EXPECT_LT(fit, 3000);
    expectNothingBuiltAndOutlinesKept(outlines, characters);
}

// The 500 most frequent Japanese characters typed at the largest size in the CJK face, Make 3D with a fillet top
// and the panel's other first values: the work they take passes what one build may do, so the build is refused
// after its first characters, naming how many characters fit.
TEST_F(BuildRefusalTest, AFilletTopOverTooLongATextIsRefusedNamingTheCharactersThatFit)
{
    if (testsupport::cjkFontPath().empty())
        FAIL() << "no CJK font: install fonts-noto-cjk (scripts/install-deps.sh)";
    std::ifstream in(std::string(LUMARIX_CORPUS_FOLDER) + "/frequent-japanese.txt");
    std::string characters;
    for (std::string line; std::getline(in, line);)
        characters += line;
    typeText(characters, testsupport::cjkFontPath());
    ASSERT_EQ(document.sourceOutlines.size(), 500u);
    const OutlineGroups outlines = document.sourceOutlines;
    const std::vector<std::string> typed = document.sourceCharacters;

    EXPECT_EQ(extrudeCommand().onButtonExtrude(testsupport::panelParamsWithFinishes("CheckBoxUpField", nullptr)), 0u);

    const int fit = numberInTheOneWarning("BUILD_FILLET_TEXT_TOO_LONG");
    EXPECT_GE(fit, 100);
    EXPECT_LT(fit, 500);
    expectNothingBuiltAndOutlinesKept(outlines, typed);
}

// A drawing that imports, and whose build would take more work than a build may do.
TEST_F(BuildRefusalTest, ABigDrawingTheBuildRefusesReadsTheBuildBudgetMessage)
{
    importDrawing([](std::ostream& out) { buildwork::writeLargeRoomPlan(out); });
    const OutlineGroups outlines = document.sourceOutlines;

    EXPECT_EQ(extrudeCommand().onButtonExtrude(LetterParams()), 0u);

    EXPECT_EQ(messages.shown, std::vector<std::string>{warning(getText("BUILD_TOO_COMPLEX"))});
    expectNothingBuiltAndOutlinesKept(outlines, {});
}

// The window's work is destroyed when the window closes: it calls the build off and waits for it.
TEST_F(BuildRefusalTest, ClosingTheWindowDuringALongBuildEndsItWithinASecondOfWorkAndKeepsTheOutlines)
{
    typeText(buildwork::latinSignText(500));
    LetterParams params;
    params.topMode = TOP_FILLET;
    expectCloseEndsTheBuild(params, 300ms);
}

// The fillet top of one outline with five hundred holes offsets and stitches rings of hundreds of paths each:
// they are called off with the rest of the build. Its work is not expected to pass what a build may do (a
// thousand holes are refused before the build), but it runs out of it after about a second of processor time
// here, and its fillet top starts after a quarter of that: the window closes half-way through.
TEST_F(BuildRefusalTest, ClosingTheWindowDuringTheFilletTopOfHundredsOfHolesEndsItWithinASecondOfWork)
{
    importDrawing([](std::ostream& out) { buildwork::writePlateWithHoles(out, 500); });
    LetterParams params;
    params.topMode = TOP_FILLET;
    expectCloseEndsTheBuild(params, 500ms);
}

} // namespace
