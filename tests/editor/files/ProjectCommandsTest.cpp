/*
 * Drives the project commands (New, Open, Save and the close check) against a document, a real
 * undo history and undo commands, and a scene fake that records its calls and flags. The scripted
 * chooser and message fakes answer from queues, so each test decides in advance how save prompts,
 * file choices and replace questions are answered. storedProject writes the two-letter sample to
 * disk and empties the document, and editedDesign sets up a modified one-letter design with one
 * undo step. The tests then check the document, the history, the scene and the bytes on disk after
 * each command.
 */
#include "editor/files/SampleProject.h"
#include "support/FreshDocument.h"

#include "editor/files/FileChoice.h"
#include "editor/files/ProjectCommands.h"
#include "editor/files/ProjectFile.h"

#include "support/EditorFakes.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

using testsupport::fileBytes;
using testsupport::letterWithBody;
using testsupport::triangle;

using namespace editor;

namespace {

using Bytes = std::vector<uint8_t>;

// Members are built in declaration order, and each hands its references to the next: scene needs
// document, undo needs scene and history, commands needs scene's roles and undo. Reordering them
// would pass objects that are not yet constructed.
class ProjectCommandsTest : public ::testing::Test {
protected:
    AppDocument& document = testsupport::freshDocument();
    UndoRedoManager history;
    testsupport::EditorSceneFake scene{document};
    UndoCommands undo{scene, scene, document, history};
    testsupport::ScriptedFileDialogs dialogs;
    testsupport::RecordingMessages messages;
    ProjectCommands commands{scene.roles(), undo, document, dialogs, messages, history};
    testsupport::TempDir folder;

    // The two-letter design as a file; the document is left empty.
    std::string storedProject(const std::string& name)
    {
        // Fills the document, saves it, then resets it, so the test starts from an empty design
        // with only the file on disk.
        testsupport::fillTwoLetterDocument(document);
        const std::string path = folder.file(name);
        EXPECT_TRUE(saveProjectFile(path));
        testsupport::freshDocument();
        return path;
    }

    // A modified design of one letter with one recorded step.
    void editedDesign()
    {
        // pushInitialUndoState makes the single step that later checks see as stepCount 1.
        document.letters.letters = {letterWithBody(4, triangle(0))};
        undo.pushInitialUndoState();
        scene.modified = true;
    }
};

TEST_F(ProjectCommandsTest, PromptsOnlyForAModifiedDesignWithOutlinesOrLetters)
{
    // Only a modified design that has outlines or letters prompts; an unmodified design, or a
    // modified but empty one, goes straight to New. Every case answers Don't save, so New always
    // proceeds.
    const struct {
        bool modified, outlines, letters, prompt;
    } cases[] = {
        {false, true, true, false}, {true, false, false, false}, {true, true, false, true}, {true, false, true, true},
    };
    for (const auto& c : cases) {
        testsupport::freshDocument();
        messages.questions.clear();
        scene.modified = c.modified;
        if (c.outlines)
            document.workingOutlines = {{{0, 0}, {1, 0}}};
        if (c.letters)
            document.letters.letters = {letterWithBody(0, triangle(0))};
        messages.saveAnswers = {engine::SaveAnswer::DontSave};
        commands.onBtnNew();
        EXPECT_EQ(messages.questions.size(), c.prompt ? 1u : 0u) << c.modified << c.outlines << c.letters;
        EXPECT_TRUE(document.letters.letters.empty());
        EXPECT_FALSE(scene.modified);
    }
}

TEST_F(ProjectCommandsTest, NewStartsAFreshDesignAndKeepsTheOutlineScale)
{
    // recordLetters adds a second step; New must leave one step at cursor 0 with undo and redo
    // both off.
    editedDesign();
    scene.modified = false;
    document.outlineScale = 2.0f;
    document.openedFilePath = "/somewhere/old.lmx";
    undo.recordLetters(0);
    scene.modified = false;

    commands.onBtnNew();
    EXPECT_TRUE(document.letters.letters.empty());
    EXPECT_EQ(document.nextModelId, 0);
    EXPECT_EQ(history.stepCount(), 1);
    EXPECT_EQ(history.cursor(), 0);
    EXPECT_FALSE(scene.undoEnabled);
    EXPECT_FALSE(scene.redoEnabled);
    EXPECT_EQ(document.outlineScale, 2.0f);
    EXPECT_TRUE(document.openedFilePath.empty());
    // The new name ends in an underscore and a number of four or five digits, as newProjectName
    // pads it.
    EXPECT_TRUE(std::regex_search(scene.shownName, std::regex("_[0-9]{4,5}$"))) << scene.shownName;
    EXPECT_EQ(document.projectPath, scene.shownName);
    EXPECT_EQ(scene.calls.back(), "resetView");
}

// While the curve tool is active New returns at once: no scene calls, and the letter stays.
TEST_F(ProjectCommandsTest, NewDoesNothingWhileTheCurveToolIsActive)
{
    editedDesign();
    scene.curveEdit = true;
    commands.onBtnNew();
    EXPECT_TRUE(scene.calls.empty());
    EXPECT_EQ(document.letters.letters.size(), 1u);
}

TEST_F(ProjectCommandsTest, NewKeepsTheDesignWhenThePromptedSaveIsCancelledOrFails)
{
    // The first Save finds no chooser answer (a cancel); the second chooses a missing folder, and
    // that failed write shows the only message. The design stays in both cases.
    editedDesign();
    messages.saveAnswers = {engine::SaveAnswer::Save, engine::SaveAnswer::Save};
    commands.onBtnNew(); // save dialog cancelled
    dialogs.answers = {folder.file("missing/sign")};
    commands.onBtnNew(); // save fails
    EXPECT_EQ(document.letters.letters.size(), 1u);
    EXPECT_EQ(history.stepCount(), 1);
    EXPECT_TRUE(scene.modified);
    EXPECT_EQ(messages.shown.size(), 1u);

    // A reachable name: the save writes "sign.lmx" and New then clears the design.
    dialogs.answers = {folder.file("sign")};
    messages.saveAnswers = {engine::SaveAnswer::Save};
    commands.onBtnNew();
    EXPECT_TRUE(document.letters.letters.empty());
    EXPECT_FALSE(fileBytes(folder.file("sign.lmx")).empty());
}

TEST_F(ProjectCommandsTest, OpenHoldsTheEmptyAndTheLoadedDesign)
{
    // storedProject leaves an empty document, and the scale of 2.0 set next must be reset to 1 by
    // opening.
    const std::string path = storedProject("sign.lmx");
    document.outlineScale = 2.0f;
    dialogs.answers = {path};
    commands.onBtnOpen();

    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0],
              "open|" + openDialogTitle(engine::Application::getCurrentLanguage()) + "|LMX File(*.lmx)");
    ASSERT_EQ(document.letters.letters.size(), 2u);
    // Opening records two steps, the empty design and then the loaded one, with the cursor on the
    // loaded one, so undo returns to empty and redo brings the letters back.
    EXPECT_EQ(history.stepCount(), 2);
    EXPECT_EQ(history.cursor(), 1);
    EXPECT_TRUE(scene.undoEnabled);
    EXPECT_FALSE(scene.redoEnabled);
    EXPECT_EQ(document.outlineScale, 1.0f);
    EXPECT_EQ(scene.shownScale, 1.0f);
    EXPECT_EQ(scene.lengthText, "20.000");
    // The scene shows the full path without its extension, while projectPath keeps only the bare
    // name.
    EXPECT_EQ(scene.shownName, folder.file("sign"));
    EXPECT_EQ(document.projectPath, "sign");
    EXPECT_EQ(document.openedFilePath, path);

    undo.onBtnUndo();
    EXPECT_TRUE(document.letters.letters.empty());
    EXPECT_TRUE(document.workingOutlines.empty());
    undo.onBtnRedo();
    ASSERT_EQ(document.letters.letters.size(), 2u);
    EXPECT_EQ(document.letters.letters[0].body.faces.size(), 4u);
    EXPECT_EQ(document.workingOutlines.size(), 1u);
}

TEST_F(ProjectCommandsTest, NextIdFollowsTheLargestOpenedId)
{
    // Ids are saved out of order; the next id is the largest plus one (7 + 1 = 8), not the last id
    // plus one.
    for (int32_t id : {3, 7, 5})
        document.letters.letters.push_back(letterWithBody(id, triangle(0)));
    const std::string path = folder.file("ids.lmx");
    ASSERT_TRUE(saveProjectFile(path));
    testsupport::freshDocument();

    EXPECT_TRUE(commands.openProject(path));
    EXPECT_EQ(document.nextModelId, 8);
    ASSERT_GE(scene.calls.size(), 3u);
    EXPECT_EQ(scene.calls.front(), "busy") << "the busy sign shows while the project is read and shown";
    EXPECT_EQ(scene.calls.back(), "idle");
}

TEST_F(ProjectCommandsTest, DamagedFileChangesNothing)
{
    // A file holding only the header text, then a path that does not exist. Each is refused with
    // one message and a busy/idle pair, and leaves the design, history and shown name as they
    // were.
    std::ofstream(folder.file("bad.lmx"), std::ios::binary) << "Lumarix V1011";
    editedDesign();
    scene.shownName = "mine";
    for (const std::string& path : {folder.file("bad.lmx"), folder.file("none.lmx")}) {
        EXPECT_FALSE(commands.openProject(path));
        EXPECT_EQ(document.letters.letters.size(), 1u);
        EXPECT_EQ(history.stepCount(), 1);
        EXPECT_EQ(scene.shownName, "mine");
        EXPECT_EQ(scene.calls, (std::vector<std::string>{"busy", "idle"})) << "the busy sign goes with the refusal";
        scene.calls.clear();
    }
    EXPECT_EQ(messages.shown.size(), 2u);
}

// The design opened from "first" is edited and answered Save, so it is written over "first"
// without asking where; the bytes must equal the edited design encoded before the second open.
TEST_F(ProjectCommandsTest, PromptBeforeOpenSavesOverTheOpenedFile)
{
    const std::string first = storedProject("first.lmx");
    const std::string second = storedProject("second.lmx");
    ASSERT_TRUE(commands.openProject(first));
    document.letters.letters.push_back(letterWithBody(9, triangle(3)));
    scene.modified = true;
    const Bytes edited = encodeProject(document);

    messages.saveAnswers = {engine::SaveAnswer::Save};
    commands.openWithPrompt(second);
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(fileBytes(first), edited);
    EXPECT_EQ(document.openedFilePath, second);
    EXPECT_EQ(document.letters.letters.size(), 2u);
    EXPECT_FALSE(scene.modified);
}

TEST_F(ProjectCommandsTest, PromptBeforeOpenAsksWhereToSaveANeverOpenedDesign)
{
    const std::string other = storedProject("other.lmx");
    editedDesign();
    messages.saveAnswers = {engine::SaveAnswer::Save};
    // A nullopt answer is a cancelled chooser, so the save fails and Open is abandoned.
    dialogs.answers = {std::nullopt};
    commands.openWithPrompt(other);
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(document.letters.letters.size(), 1u);
    EXPECT_EQ(history.stepCount(), 1);
    EXPECT_TRUE(scene.modified);

    messages.saveAnswers = {engine::SaveAnswer::Save};
    dialogs.answers = {folder.file("mine")};
    commands.openWithPrompt(other);
    EXPECT_FALSE(fileBytes(folder.file("mine.lmx")).empty());
    EXPECT_EQ(document.letters.letters.size(), 2u);
    EXPECT_FALSE(scene.modified);
}

// Don't save opens the other file at once, yet the design is still flagged modified and the path
// stays pending.
TEST_F(ProjectCommandsTest, PromptDontSaveOpensAndStaysModified)
{
    const std::string other = storedProject("other.lmx");
    editedDesign();
    messages.saveAnswers = {engine::SaveAnswer::DontSave};
    commands.openWithPrompt(other);
    EXPECT_EQ(commands.pendingOpenPath(), other);
    EXPECT_EQ(document.letters.letters.size(), 2u);
    EXPECT_TRUE(scene.modified);
}

// Cancel for New and then for Open must leave the design bytes, history, names and paths exactly
// as they were, ask for no file and write nothing.
TEST_F(ProjectCommandsTest, PromptCancelBeforeNewOrOpenLeavesEverything)
{
    const std::string other = storedProject("other.lmx");
    editedDesign();
    document.openedFilePath = folder.file("mine.lmx");
    document.projectPath = "mine";
    scene.shownName = folder.file("mine");
    const Bytes design = encodeProject(document);
    for (const bool open : {false, true}) {
        messages.saveAnswers = {engine::SaveAnswer::Cancel};
        scene.calls.clear();
        if (open)
            commands.openWithPrompt(other);
        else
            commands.onBtnNew();
        EXPECT_EQ(encodeProject(document), design) << open;
        EXPECT_EQ(history.stepCount(), 1);
        EXPECT_EQ(history.cursor(), 0);
        EXPECT_TRUE(scene.modified);
        EXPECT_EQ(scene.shownName, folder.file("mine"));
        EXPECT_EQ(document.projectPath, "mine");
        EXPECT_EQ(document.openedFilePath, folder.file("mine.lmx"));
        EXPECT_TRUE(dialogs.asked.empty());
        EXPECT_FALSE(std::filesystem::exists(folder.file("mine.lmx")));
    }
    EXPECT_EQ(messages.questions.size(), 2u);
}

TEST_F(ProjectCommandsTest, SaveWritesTheNamedFileAndAsksBeforeReplacing)
{
    // The extension check is case-sensitive and looks only at the last suffix, so ".LMX" and
    // ".bak" names get ".lmx" appended.
    EXPECT_EQ(editor::withExtension("sign.lmx", ".lmx"), "sign.lmx");
    EXPECT_EQ(editor::withExtension("sign", ".lmx"), "sign.lmx");
    EXPECT_EQ(editor::withExtension("sign.LMX", ".lmx"), "sign.LMX.lmx");
    EXPECT_EQ(editor::withExtension("old.lmx.bak", ".lmx"), "old.lmx.bak.lmx");

    editedDesign();
    scene.shownName = "mine";
    document.projectPath = "mine";
    // With outline scale 2.0 the saved working outline (1,1) reads back as (2,2); Save changes
    // neither the shown name nor projectPath.
    document.outlineScale = 2.0f;
    document.workingOutlines = {{{1, 1}}};
    dialogs.answers = {folder.file("sign")};
    EXPECT_TRUE(commands.onBtnSave());
    EXPECT_FALSE(scene.modified);
    EXPECT_EQ(scene.shownName, "mine");
    EXPECT_EQ(document.projectPath, "mine");
    ProjectData saved;
    ASSERT_TRUE(readProjectFile(folder.file("sign.lmx"), saved));
    EXPECT_EQ(saved.workingOutlines[0][0], engine::Vec2(2, 2));
    EXPECT_TRUE(messages.questions.empty());

    scene.modified = true;
    // Declining the replace question fails the save and keeps the design modified; the file on
    // disk still holds the one letter from before.
    messages.okAnswers = {false};
    dialogs.answers = {folder.file("sign.lmx")};
    document.letters.letters.clear();
    EXPECT_FALSE(commands.onBtnSave());
    EXPECT_EQ(messages.questions.size(), 1u);
    EXPECT_TRUE(scene.modified);
    ASSERT_TRUE(readProjectFile(folder.file("sign.lmx"), saved));
    EXPECT_EQ(saved.letters.size(), 1u);
}

TEST_F(ProjectCommandsTest, FailedSaveKeepsModifiedAndTheOldFile)
{
    editedDesign();
    dialogs.answers = {folder.file("missing/sign")};
    EXPECT_FALSE(commands.onBtnSave());
    EXPECT_TRUE(scene.modified);
    EXPECT_EQ(messages.shown.size(), 1u);

    std::ofstream(folder.file("sign.lmx"), std::ios::binary) << "old";
    // The writer writes half the bytes and then reports failure; the existing "old" file must
    // still hold exactly its three bytes.
    commands.useByteWriter([](std::FILE* file, const uint8_t* data, size_t size) {
        std::fwrite(data, 1, size / 2, file);
        return false;
    });
    dialogs.answers = {folder.file("sign.lmx")};
    EXPECT_FALSE(commands.onBtnSave());
    EXPECT_TRUE(scene.modified);
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(fileBytes(folder.file("sign.lmx")), (Bytes{'o', 'l', 'd'}));
}

// Closing asks as Open does: Save writes over the opened file or to a chosen one and then lets the window
// go; Cancel, a cancelled chooser or a failed write keep it; Don't save and an unchanged design let it go.
TEST_F(ProjectCommandsTest, CloseAsksAsOpenDoesAndOnlyAWrittenOrGivenUpDesignLetsTheWindowGo)
{
    // Three refusals in a row: Cancel, then Save with a cancelled chooser, then Save into a
    // missing folder, whose failed write shows the one message.
    editedDesign();
    messages.saveAnswers = {engine::SaveAnswer::Cancel, engine::SaveAnswer::Save, engine::SaveAnswer::Save};
    dialogs.answers = {std::nullopt, folder.file("missing/sign")};
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_FALSE(commands.confirmClose()) << attempt;
    EXPECT_EQ(messages.questions.size(), 3u);
    EXPECT_EQ(messages.shown.size(), 1u) << "the failed write is told";
    EXPECT_EQ(document.letters.letters.size(), 1u);
    EXPECT_TRUE(scene.modified);

    messages.saveAnswers = {engine::SaveAnswer::Save};
    dialogs.answers = {folder.file("sign")};
    EXPECT_TRUE(commands.confirmClose());
    EXPECT_EQ(fileBytes(folder.file("sign.lmx")), encodeProject(document));

    // Once an opened file is set, Save writes over it without the chooser, so the asked count
    // stays at three.
    document.openedFilePath = folder.file("sign.lmx");
    document.letters.letters.push_back(letterWithBody(5, triangle(1)));
    messages.saveAnswers = {engine::SaveAnswer::Save};
    EXPECT_TRUE(commands.confirmClose());
    EXPECT_EQ(dialogs.asked.size(), 3u) << "the opened file is saved over without asking where";
    EXPECT_EQ(fileBytes(folder.file("sign.lmx")), encodeProject(document));

    // Don't save lets the window go, and an unmodified design lets it go without any question.
    messages.saveAnswers = {engine::SaveAnswer::DontSave};
    EXPECT_TRUE(commands.confirmClose());
    scene.modified = false;
    messages.questions.clear();
    EXPECT_TRUE(commands.confirmClose());
    EXPECT_TRUE(messages.questions.empty());
}

TEST_F(ProjectCommandsTest, DialogTitlesAndNewNames)
{
    EXPECT_EQ(openDialogTitle(engine::LanguageType::CHINESE), "打开文件");
    EXPECT_EQ(saveDialogTitle(engine::LanguageType::JAPANESE), "保存ファイル ");
    EXPECT_EQ(openDialogTitle(engine::LanguageType::JAPANESE), "打开ファイル ");
    EXPECT_EQ(saveDialogTitle(engine::LanguageType::GERMAN), "Save File");
    // The number is padded to four digits, and a fifth digit is kept rather than cut.
    EXPECT_EQ(newProjectName("20260203", 42), "20260203_0042");
    EXPECT_EQ(newProjectName("20260203", 10000), "20260203_10000");
    // An uppercase ".LMX" is stripped here, though withExtension treats ".LMX" as a different
    // extension; a path without an extension is returned as given.
    EXPECT_EQ(projectNameOfPath("/work/X.LMX"), "/work/X");
    EXPECT_EQ(projectNameOfPath("/work/X"), "/work/X");
}

} // namespace
