// Import of drawings and STL letters, and the STL export of all letters, over the document.
#include "editor/files/DocumentCommandFakes.h"
#include "support/EditorFakes.h"
#include "support/Fixtures.h"
#include "support/FreshDocument.h"
#include "support/TricklingDrawing.h"

#include "app/StlImport.h"
#include "base/LanguageTable.h"
#include "editor/files/DocumentChecks.h"
#include "editor/files/FileChoice.h"
#include "editor/files/FileCommands.h"
#include "editor/files/NewLetters.h"
#include "geometry/ClipWork.h"
#include "import/CdrFileLoader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <set>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::fixturePath;
using testsupport::letterWithFaces;

// A test name from a file name: letters and digits kept, anything else an underscore.
std::string nameOf(const std::string& text)
{
    // Parameterised test names may hold only letters, digits and underscores, so "LOGO.DXF"
    // becomes "LOGO_DXF" and "old.stl.bak" becomes "old_stl_bak"; the cast to unsigned char keeps
    // isalnum defined for bytes above 127.
    std::string name = text;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Fixture files for these tests live under editor/files in the fixture tree.
std::string editorFixture(const std::string& name) { return fixturePath("editor/files/" + name); }

std::string fileText(const std::string& path)
{
    // Read in binary so an exported file compares byte for byte; a file that cannot be opened
    // gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A letter with one triangle, enough for the export.
LetterModel triangleLetter(int32_t id)
{
    // Three vertices and one face over indices 0, 1 and 2, so the exporter has exactly one
    // triangle to write.
    LetterModel letter;
    letter.id = id;
    letter.body.vertices.resize(3);
    letter.body.vertices[1].position = engine::Vec3(1.0f, 0.0f, 0.0f);
    letter.body.vertices[2].position = engine::Vec3(0.0f, 1.0f, 0.0f);
    MeshFace face;
    face.v = {0, 1, 2};
    letter.body.faces.push_back(face);
    return letter;
}

// Each test starts from a fresh document and shares one set of recording fakes with every
// FileCommands it builds.
class FileCommandsTest : public ::testing::Test {
protected:
    FileCommandsTest() : document(testsupport::freshDocument())
    {
        // Band 0 gets values unlike any default: alpha 0.5 lets the STL test see the imported
        // letter's band made opaque (1.0), while green 0.5, fraction 0.4 and extruder 1 must come
        // through unchanged.
        bands.colour[0] = engine::Color4F(0.25f, 0.5f, 0.75f, 0.5f);
        bands.fraction[0] = 0.4f;
        bands.extruder[0] = 1;
    }

    // A new FileCommands per call, over the same document and fakes, so whatever a test checks
    // afterwards is what those fakes recorded; host fills two roles at once.
    editor::FileCommands commands()
    {
        return editor::FileCommands({document, dialogs, messages, host, host, undo}, bands, editor::kLetterColour,
                                    engine::LanguageType::ENGLISH);
    }

    // Imports through the chooser, as the Import button does (the work runs at once).
    void importFile(editor::FileCommands& files, const std::string& path)
    {
        // The scripted chooser hands out queued answers in order; with none queued it answers as a
        // cancel.
        dialogs.answers.push_back(path);
        files.onBtnImport();
    }

    // Outlines that a refused import must leave in place.
    void giveOutlines()
    {
        // X of 1000 and scale 2.0 differ from anything an import sets (a drawing import sets scale
        // 1), so expectOutlinesUntouched detects even a partial replacement.
        document.sourceOutlines = {{{{0, 0}, {1000, 0}, {1000, 1000}}}};
        document.workingOutlines = {{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}}};
        document.outlineScale = 2.0f;
    }

    // Checks the markers that giveOutlines planted.
    void expectOutlinesUntouched() const
    {
        ASSERT_EQ(document.sourceOutlines.size(), 1u);
        EXPECT_EQ(document.sourceOutlines[0][0][1].X, 1000);
        EXPECT_EQ(document.workingOutlines.size(), 1u);
        EXPECT_EQ(document.outlineScale, 2.0f);
    }

    AppDocument& document;
    LayerColorTable bands;
    testsupport::ScriptedFileDialogs dialogs;
    testsupport::RecordingMessages messages;
    testsupport::RecordingCommandHost host;
    testsupport::RecordingUndo undo;
};

// No answer is queued, so the chooser cancels; it must still have been asked once, as
// "open|title|filter", and nothing else may happen.
TEST_F(FileCommandsTest, ImportAsksWithTheImportTitleAndFilterAndCancelDoesNothing)
{
    commands().onBtnImport();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0], std::string("open|Import File|") + editor::FileCommands::kImportFilter);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(undo.steps.empty());
}

// groups is the expected number of source outline groups; size is the text the host is given to
// show the outline size.
struct DrawingCase {
    const char* file;
    std::size_t groups;
    const char* size;
};

class DrawingImportTest : public FileCommandsTest, public ::testing::WithParamInterface<DrawingCase> {};

// The drawing replaces the outlines at scale 1, the letters stay, one step without geometry is recorded.
TEST_P(DrawingImportTest, ReplacesTheOutlinesAndKeepsTheLetters)
{
    // Outlines, a character and a letter with id 4 are all present beforehand, so the test can
    // tell what the import replaces (outlines, characters) from what it keeps (letters).
    giveOutlines();
    document.sourceCharacters = {"A"};
    document.letters.letters.push_back(triangleLetter(4));
    dialogs.answers.push_back(editorFixture(GetParam().file));
    editor::FileCommands files = commands();
    files.onBtnImport();

    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(files.lastImportPath(), editorFixture(GetParam().file));
    EXPECT_EQ(document.sourceOutlines.size(), GetParam().groups);
    EXPECT_TRUE(document.sourceCharacters.empty());
    EXPECT_FALSE(document.workingOutlines.empty());
    EXPECT_EQ(document.outlineScale, 1.0f);
    ASSERT_EQ(document.letters.letters.size(), 1u);
    EXPECT_EQ(document.letters.letters[0].id, 4);
    // The host calls must come in exactly this order; the first carries the count of working
    // outlines the import produced.
    const std::vector<std::string> expected = {"drawOutlines " + std::to_string(document.workingOutlines.size()),
                                               "setOutlineBounds",
                                               std::string("showOutlineSize ") + GetParam().size,
                                               "modified",
                                               "commands on",
                                               "valid yes",
                                               "outerTop on"};
    EXPECT_EQ(host.calls, expected);
    // Exactly one undo step, holding the outline groups but no letter geometry.
    ASSERT_EQ(undo.steps.size(), 1u);
    EXPECT_TRUE(undo.steps[0].lettersWithGeometry.empty());
    EXPECT_EQ(undo.steps[0].toolMode, 102);
    EXPECT_EQ(undo.steps[0].outlineGroups, GetParam().groups);
}

// One drawing in each readable format, with its expected group count and size text.
INSTANTIATE_TEST_SUITE_P(Drawings, DrawingImportTest,
                         ::testing::Values(DrawingCase{"LOGO.DXF", 2, "50.000 20.000"},
                                           DrawingCase{"letter_l.nc", 1, "30.000 50.000"}),
                         [](const auto& info) { return nameOf(info.param.file); });

// A file to import, and whether its extension is one the import reads.
struct RefusalCase {
    // extensionRead tells whether the file should be refused for its content or for its extension.
    const char* file;
    bool extensionRead;
};

class RefusedImportTest : public FileCommandsTest, public ::testing::WithParamInterface<RefusalCase> {};

// Unusable files name themselves in a message and change nothing; a file under an extension the import
// does not read is told, in each language, which extensions it reads.
TEST_P(RefusedImportTest, ShowsAMessageAndKeepsTheDocument)
{
    giveOutlines();
    document.letters.letters.push_back(triangleLetter(0));
    const std::string path = editorFixture(GetParam().file);
    // Three languages in turn; the messages are cleared and an answer queued each time, because
    // every pass builds a fresh FileCommands.
    for (int language = 0; language < 3; ++language) {
        loadLanguageTable(LanguageTable::fileForLanguage(language));
        messages.shown.clear();
        dialogs.answers.push_back(path);
        commands().onBtnImport();

        ASSERT_EQ(messages.shown.size(), 1u);
        const std::string& shown = messages.shown[0];
        EXPECT_NE(shown.find(path), std::string::npos);
        // A readable extension gets the exact import-failure text naming the path; any other
        // extension gets a text that lists all four readable extensions and leaves no "%s"
        // unfilled.
        if (GetParam().extensionRead) {
            EXPECT_EQ(shown, getText("TIP_TIP") + "|" + editor::textNamingFile("IMPORT_FAIL", path));
        } else {
            for (const char* extension : {".cdr", ".nc", ".dxf", ".stl"})
                EXPECT_NE(shown.find(extension), std::string::npos) << language << ": " << shown;
            EXPECT_EQ(shown.find("%s"), std::string::npos) << shown;
        }
    }
    // Back to language 0, so later tests compare against its texts.
    loadLanguageTable(LanguageTable::fileForLanguage(0));
    expectOutlinesUntouched();
    EXPECT_EQ(document.letters.letters.size(), 1u);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(undo.steps.empty());
}

// Missing, unreadable and out-of-range files under readable extensions, and files with an unread
// extension or none at all.
INSTANTIATE_TEST_SUITE_P(Files, RefusedImportTest,
                         ::testing::Values(RefusalCase{"unreadable.nc", true}, RefusalCase{"missing.dxf", true},
                                           RefusalCase{"missing.stl", true}, RefusalCase{"beyond_float_range.stl", true},
                                           RefusalCase{"box.txt", false}, RefusalCase{"LOGO", false},
                                           RefusalCase{"drawing.svg", false}),
                         [](const auto& info) { return nameOf(info.param.file); });

// Two imports of one box: ids 0 and 1 follow nextModelId, and the box spans x -10..10, y -5..5 and
// z 0..10, so it is centred in x and y and stands on z 0; selection is at z 5, half its height.
TEST_F(FileCommandsTest, StlLetterStandsCentredOnTheGroundWithTheNextIdAndOpaqueBands)
{
    editor::FileCommands files = commands();
    importFile(files, editorFixture("box.stl"));
    importFile(files, editorFixture("box.stl"));

    ASSERT_EQ(document.letters.letters.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const LetterModel& letter = document.letters.letters[i];
        EXPECT_EQ(letter.id, i);
        EXPECT_EQ(letter.name, getText("STR_MODE_NAME") + std::to_string(i));
        EXPECT_EQ(letter.colour, editor::kLetterColour);
        const engine::AABB& box = letter.body.getAABB();
        EXPECT_EQ(box._min, engine::Vec3(-10.0f, -5.0f, 0.0f));
        EXPECT_EQ(box._max, engine::Vec3(10.0f, 5.0f, 10.0f));
        EXPECT_EQ(letter.bandColour[0].a, 1.0f);
        EXPECT_EQ(letter.bandColour[0].g, 0.5f);
        EXPECT_EQ(letter.bandFraction[0], 0.4f);
        EXPECT_EQ(letter.bandExtruder[0], 1);
    }
    EXPECT_EQ(document.nextModelId, 2);
    ASSERT_EQ(undo.steps.size(), 2u);
    EXPECT_EQ(undo.steps[0].lettersWithGeometry, std::vector<int>{0});
    EXPECT_EQ(undo.steps[1].lettersWithGeometry, std::vector<int>{1});
    EXPECT_EQ(undo.steps[1].toolMode, 102);
    const std::vector<std::string> expected = {"addLetterNode 0", "modified", "select 0 at 0.0 0.0 5.0",
                                               "addLetterNode 1", "modified", "select 1 at 0.0 0.0 5.0"};
    EXPECT_EQ(host.calls, expected);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FileCommandsTest, StlBeyondTheFaceLimitIsRefusedWithTheWarning)
{
    // The existing letter has 12 faces fewer than the limit, so the first 12-face box lands
    // exactly on the limit and is accepted; the second would exceed it and is refused, leaving
    // nextModelId at 1 and a single undo step.
    document.letters.letters.push_back(letterWithFaces(editor::kFaceLimit - 12));
    editor::FileCommands files = commands();
    importFile(files, editorFixture("box.stl")); // 12 faces: exactly the limit
    importFile(files, editorFixture("box.stl"));

    EXPECT_EQ(document.letters.letters.size(), 2u);
    EXPECT_EQ(document.nextModelId, 1);
    EXPECT_EQ(undo.steps.size(), 1u);
    EXPECT_EQ(messages.shown, std::vector<std::string>{getText("TIP_WARNING") + "|" + getText("MODEL_OUTOF")});
}

// With no letters, export returns before asking for a name.
TEST_F(FileCommandsTest, ExportWithoutLettersAsksNothing)
{
    commands().onBtnExport();
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_TRUE(messages.shown.empty());
}

// typed is the name given to the chooser; written is the file that must then exist.
struct ExportNameCase {
    const char* typed;
    const char* written;
};

class ExportNameTest : public FileCommandsTest, public ::testing::WithParamInterface<ExportNameCase> {};

TEST_P(ExportNameTest, AppendsTheExtensionOnlyWhenMissing)
{
    testsupport::TempDir folder;
    document.letters.letters.push_back(triangleLetter(0));
    dialogs.answers.push_back(folder.file(GetParam().typed));
    commands().onBtnExport();

    EXPECT_EQ(dialogs.asked, std::vector<std::string>{std::string("save|Export File|") +
                                                      editor::FileCommands::kExportFilter});
    EXPECT_TRUE(std::filesystem::exists(folder.file(GetParam().written)));
    // The folder holds exactly one entry, so no second file was written under another name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    EXPECT_EQ(messages.shown, std::vector<std::string>{getText("TIP_TIP") + "|" + getText("TIP_SAVESUC")});
    EXPECT_TRUE(messages.questions.empty());
}

// The check is case-sensitive and looks only at the last suffix: "sign.STL" and "old.stl.bak" both
// get ".stl" appended.
INSTANTIATE_TEST_SUITE_P(Names, ExportNameTest,
                         ::testing::Values(ExportNameCase{"sign", "sign.stl"}, ExportNameCase{"sign.stl", "sign.stl"},
                                           ExportNameCase{"sign.STL", "sign.STL.stl"},
                                           ExportNameCase{"old.stl.bak", "old.stl.bak.stl"}),
                         [](const auto& info) { return nameOf(info.param.typed); });

// The question must name the file actually written (with ".stl" appended), not the typed name;
// answering false leaves "keep" in place.
TEST_F(FileCommandsTest, OverwriteQuestionNamesTheWrittenFileAndCancelKeepsIt)
{
    testsupport::TempDir folder;
    const std::string written = folder.file("sign.stl");
    std::ofstream(written) << "keep";
    std::ofstream(folder.file("other")) << "unrelated";
    document.letters.letters.push_back(triangleLetter(0));

    dialogs.answers.push_back(folder.file("sign"));
    messages.okAnswers.push_back(false);
    commands().onBtnExport();
    EXPECT_EQ(messages.questions,
              std::vector<std::string>{getText("TIP_TIP") + "|" + editor::textNamingFile("FILE_EXISTS", written)});
    EXPECT_EQ(fileText(written), "keep");
    EXPECT_TRUE(messages.shown.empty());

    dialogs.answers.push_back(folder.file("sign"));
    messages.okAnswers.push_back(true);
    commands().onBtnExport();
    // rfind from position 0 tests whether the text starts with "solid", so an answer of true let
    // the export replace the file.
    EXPECT_EQ(fileText(written).rfind("solid", 0), 0u);

    // "other" exists but "other.stl", the file written, does not: no question.
    dialogs.answers.push_back(folder.file("other"));
    // No ok answer is queued here, since no question is expected; the question count stays at 2
    // and the unrelated file keeps its text.
    commands().onBtnExport();
    EXPECT_EQ(messages.questions.size(), 2u);
    EXPECT_EQ(fileText(folder.file("other")), "unrelated");
}

// The failure message names the path with ".stl" already appended, and no success message follows.
TEST_F(FileCommandsTest, ExportIntoAMissingFolderShowsAnErrorAndNoSuccess)
{
    testsupport::TempDir folder;
    document.letters.letters.push_back(triangleLetter(0));
    const std::string path = folder.file("missing/sign.stl");
    dialogs.answers.push_back(folder.file("missing/sign"));
    commands().onBtnExport();
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{getText("TIP_TIP") + "|" + editor::textNamingFile("EXPORT_FAIL", path)});
}

// The number as the texts write it: thousands apart by commas.
std::string withThousands(long long number)
{
    // Inserts from the right every three digits: 1234567 has size 7, so a comma goes in at 4
    // ("1234,567") and then at 1 ("1,234,567"); numbers of three digits or fewer get none.
    std::string digits = std::to_string(number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

// A drawing refused as too complex is told which limit it ran into, with that limit's number, in every language.
TEST(TooComplexMessageTest, NamesTheLimitHitWithItsNumberInEveryLanguage)
{
    // Each limit paired with the number its text must show; the two byte limits are shifted right
    // by 20, giving whole mebibytes rounded down.
    const struct {
        BudgetLimit limit;
        long long number;
    } cases[] = {{BudgetLimit::Points, kMaxDrawingPoints},
                 {BudgetLimit::Crossings, kMaxDrawingClipCrossings},
                 {BudgetLimit::ClipSteps, kMaxDrawingClipSteps},
                 {BudgetLimit::CrossingsInOutline, kMaxClipCrossings},
                 {BudgetLimit::ClipStepsInOutline, kMaxClipSweepSteps},
                 {BudgetLimit::PiledEdges, kMaxDrawingClipPiledEdges},
                 {BudgetLimit::PiledEdgesInOutline, kMaxClipPiledEdges},
                 {BudgetLimit::UnpackedBytes, static_cast<long long>(CdrFileLoader::kMaxInflatedBytes >> 20)},
                 {BudgetLimit::FileBytes, static_cast<long long>(LoaderBase::kMaxFileBytes >> 20)}};
    // In each language every text must contain its number, and the set's size equal to the number
    // of cases shows no two limits share a text.
    for (int language = 0; language < 3; ++language) {
        loadLanguageTable(LanguageTable::fileForLanguage(language));
        std::set<std::string> texts;
        for (const auto& c : cases) {
            const std::string text = getText(editor::FileCommands::tooComplexTextKey(c.limit));
            EXPECT_NE(text.find(withThousands(c.number)), std::string::npos) << language << ": " << text;
            texts.insert(text);
        }
        EXPECT_EQ(texts.size(), std::size(cases)) << "one text per limit";
    }
    // Restores language 0 for the tests that follow.
    loadLanguageTable(LanguageTable::fileForLanguage(0));
}

// Closing the editor ends the background work: an import still reading is called off at once, with no
// message and no change to the document. The drawing trickles on for a minute, so a reading that ignored
// the call would end only with it, and the writer would not see the pipe closed.
TEST_F(FileCommandsTest, AnImportStillReadingIsCalledOffWhenTheWorkEnds)
{
    // Outlines are planted first so the test can show that a called-off import leaves them alone.
    giveOutlines();
    testsupport::TempDir folder;
    testsupport::TricklingDrawing drawing(folder.file("slow.nc"));
    editor::FileCommands importing = commands();
    // A work of its own, held by pointer, so the test can end it partway through with reset.
    auto work = std::make_unique<editor::BackgroundCommandWork>([](bool) {});
    importing.useWork(*work);
    dialogs.answers.push_back(drawing.path());
    importing.onBtnImport();
    ASSERT_TRUE(work->busy());
    // Ending the work only calls off something if the import has already started reading, hence
    // this wait.
    ASSERT_TRUE(drawing.waitUntilRead(20)) << "the import reads the drawing";

    // Destroying the work is what ends it; the drawing must then see its file closed well before
    // its minute of trickling is over.
    work.reset();
    EXPECT_TRUE(drawing.waitUntilClosed()) << "the reading has ended";
    EXPECT_TRUE(messages.shown.empty());
    expectOutlinesUntouched();
}

// A drawing from a pipe whose writer sends nothing: closing the editor does not wait on its reading.
TEST_F(FileCommandsTest, AnImportWaitingOnAStalledPipeIsCalledOffWhenTheWorkEnds)
{
    giveOutlines();
    testsupport::TempDir folder;
    const std::string path = folder.file("stalled.dxf");
    // A named pipe, so that reading the path blocks rather than finding an end.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Opening a FIFO read-write does not wait for a reader, and keeps a writer attached so the
    // import's read never sees end-of-file.
    const int writer = open(path.c_str(), O_RDWR); // holds the pipe open and never writes
    ASSERT_GE(writer, 0);
    editor::FileCommands importing = commands();
    auto work = std::make_unique<editor::BackgroundCommandWork>([](bool) {});
    importing.useWork(*work);
    dialogs.answers.push_back(path);
    importing.onBtnImport();
    ASSERT_TRUE(work->busy());
    // Gives the import time to reach its blocking read before the work is ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    // The pipe gives no data and no end until the close has returned: a reading that ignored the call would
    // wait on it for good. Only as a guard against that hang, the pipe ends after a minute.
    std::promise<void> closeReturned;
    std::atomic<bool> pipeEndedByTheGuard{false};
    // The guard waits up to a minute for the signal that the work's destruction has returned; if
    // it does not arrive, closing the writer ends the pipe so the test fails instead of hanging.
    std::thread guard([&, returned = closeReturned.get_future()] {
        if (returned.wait_for(std::chrono::minutes(1)) == std::future_status::timeout) {
            pipeEndedByTheGuard = true;
            close(writer);
        }
    });
    // Only after reset returns is the guard told, so a reset that blocked on the pipe shows up as
    // the guard's timeout.
    work.reset();
    closeReturned.set_value();
    guard.join();
    EXPECT_FALSE(pipeEndedByTheGuard) << "the close waited on the pipe";
    // The writer is closed here only when the guard did not close it, so it is never closed twice.
    if (!pipeEndedByTheGuard)
        close(writer);
    EXPECT_TRUE(messages.shown.empty());
    expectOutlinesUntouched();
}

// A writer holds the pipe open and sends nothing, so a reading of it would never end; this call
// returning no value shows a pipe is refused rather than read.
TEST(ReadStlTest, AModelFromAPipeIsNotRead)
{
    testsupport::TempDir folder;
    const std::string path = folder.file("stalled.stl");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const int writer = open(path.c_str(), O_RDWR); // holds the pipe open and never writes
    ASSERT_GE(writer, 0);
    EXPECT_FALSE(editor::FileCommands::readStl(path).has_value());
    close(writer);
}

// With the flag already set, reading stops with limit Cancelled rather than with a refusal;
// passing nullptr means there is no flag, and the same file loads.
TEST(ReadDrawingTest, ACalledOffReadingIsToldApartFromARefusal)
{
    for (const char* drawing : {"editor/files/letter_l.nc", "editor/files/LOGO.DXF"}) {
        SCOPED_TRACE(drawing);
        std::atomic<bool> cancelled{true};
        const editor::FileCommands::DrawingRead read = editor::FileCommands::readDrawing(fixturePath(drawing), &cancelled);
        EXPECT_FALSE(read.loaded);
        EXPECT_EQ(read.limit, BudgetLimit::Cancelled);
        EXPECT_TRUE(editor::FileCommands::readDrawing(fixturePath(drawing), nullptr).loaded);
    }
}

} // namespace
