// A drawing imported and extruded by the letter builder on the editor's background work, and exported, gives
// closed letters in the STL file; a build still running when the work ends changes nothing.
#include "LetterChecks.h"
#include "editor/files/DocumentCommandFakes.h"
#include "support/EditorFakes.h"
#include "support/Fixtures.h"
#include "support/FreshDocument.h"

#include "app/StlImport.h"
#include "base/LanguageTable.h"
#include "editor/files/CommandWork.h"
#include "editor/files/ExtrudeCommand.h"
#include "editor/files/FileCommands.h"
#include "editor/files/NewLetters.h"
#include "geometry/builder/LetterBuilder.h"

#include <gtest/gtest.h>

namespace {

// The editor's import and Make 3D with the real letter builder, both on one background work as the editor
// runs them.
class ExtrudeExportTest : public testing::Test {
protected:
    ExtrudeExportTest()
    {
        files.useWork(*work);
        extrude.useWork(*work);
    }
    void importDrawing()
    {
        dialogs.answers.push_back(testsupport::fixturePath("editor/files/LOGO.DXF"));
        files.onBtnImport();
        work->waitUntilIdle();
        ASSERT_TRUE(messages.shown.empty());
        ASSERT_FALSE(document.sourceOutlines.empty());
    }

    AppDocument& document = testsupport::freshDocument();
    testsupport::ScriptedFileDialogs dialogs;
    testsupport::RecordingMessages messages;
    testsupport::RecordingCommandHost host;
    testsupport::RecordingUndo undo;
    LetterParams params;
    LetterBuilder builder;
    editor::BuilderLetterFactory factory{builder};
    editor::FileCommands files{{document, dialogs, messages, host, host, undo}, params.colorTable,
                               editor::kLetterColour, engine::LanguageType::ENGLISH};
    editor::ExtrudeCommand extrude{{document, messages, host, host, undo, factory}, editor::kLetterColour};
    std::unique_ptr<editor::BackgroundCommandWork> work = std::make_unique<editor::BackgroundCommandWork>([](bool) {});
};

TEST_F(ExtrudeExportTest, ExportedLettersOfADrawingAreClosedSolids)
{
    importDrawing();
    extrude.onButtonExtrude(params);
    work->waitUntilIdle();
    ASSERT_EQ(document.letters.letters.size(), 2u);
    ASSERT_TRUE(messages.shown.empty());
    testsupport::TempDir folder;
    dialogs.answers.push_back(folder.file("sign"));
    files.onBtnExport();
    EXPECT_EQ(messages.shown, std::vector<std::string>{getText("TIP_TIP") + "|" + getText("TIP_SAVESUC")});

    // One solid per letter: the ring's outer and inner walls stand apart, the block is one piece.
    const std::vector<std::string> solids = testsupport::splitSolids(folder.file("sign.stl"), folder.path().string());
    ASSERT_EQ(solids.size(), 2u);
    const int parts[] = {2, 1};
    for (std::size_t i = 0; i < solids.size(); ++i) {
        SCOPED_TRACE(solids[i]);
        MeshData exported;
        ASSERT_TRUE(loadStlMesh(exported, engine::Vec3(), solids[i]));
        EXPECT_EQ(exported.faces.size(), document.letters.letters[i].body.faces.size());
        testsupport::expectClosedSolid(exported, parts[i]);
        testsupport::admeshCheck(solids[i], parts[i]);
    }
}

// Closing the editor during Make 3D: the work waits for the build and drops its result.
TEST_F(ExtrudeExportTest, ABuildStillRunningWhenTheWorkEndsChangesNothing)
{
    importDrawing();
    const OutlineGroups outlines = document.sourceOutlines;
    extrude.onButtonExtrude(params);
    ASSERT_TRUE(work->busy());
    work.reset();
    EXPECT_TRUE(document.letters.letters.empty());
    EXPECT_EQ(document.sourceOutlines, outlines);
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
