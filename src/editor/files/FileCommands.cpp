/*
 * Implements Import and Export. Import asks for a file and routes it by extension to a drawing
 * read or an STL read. It runs the read as the work's long part, then the matching finish, which
 * either names the file in a refusal or changes the document, the views and the undo history. A
 * drawing replaces the source and working outlines at scale 1. An STL model becomes one letter,
 * set on the ground and selected. Export writes every letter into one ASCII STL file chosen
 * through chooseSaveTarget.
 */
#include "editor/files/FileCommands.h"

#include "app/AppDocument.h"
#include "app/StlImport.h"
#include "base/CancellableFile.h"
#include "base/LanguageTable.h"
#include "base/Numbers.h"
#include "base/StringFunctions.h"
#include "editor/files/DocumentChecks.h"
#include "editor/files/FileChoice.h"
#include "editor/files/NewLetters.h"
#include "editor/history/UndoStepRecorder.h"
#include "editor/view/TransformModes.h"
#include "engine/core/FileUtils.h"
#include "engine/platform/DesktopPorts.h"
#include "geometry/LetterModel.h"
#include "geometry/StlExport.h"
#include "import/OutlineFile.h"

#include <algorithm>
#include <memory>

namespace editor {
namespace {

bool hasPoints(const OutlineGroups& groups)
{
    // A file that yields only empty paths is treated as a failed read.
    return std::any_of(groups.begin(), groups.end(), [](const Paths& group) {
        return std::any_of(group.begin(), group.end(), [](const Path& path) { return !path.empty(); });
    });
}

// Moves the mesh so that its box is centred on the z axis and stands on z = 0; normals stay.
void standOnGround(MeshData& mesh)
{
    // A box from (2,4,5) to (6,8,9) has centre (4,6,7) and shift (-4,-6,-5), which gives a box
    // from (-2,-2,0) to (2,2,4).
    const engine::AABB box = mesh.getAABB();
    const engine::Vec3 centre = box.getCenter();
    const engine::Vec3 shift(-centre.x, -centre.y, -box._min.z);
    for (MeshVertex& vertex : mesh.vertices)
        vertex.position += shift;
    // Marks the cached box stale, since the vertices have moved.
    mesh.boxValid = false;
}

// The extensions of the files the import reads: drawings, and STL models that become letters.
const char* const kDrawingExtensions[] = {"cdr", "nc", "dxf"};
constexpr const char* kStlExtension = "stl";

bool readsDrawing(const std::string& extension)
{
    // Compared exactly against the dotless names, so the extension must arrive in that form.
    return std::find(std::begin(kDrawingExtensions), std::end(kDrawingExtensions), extension) !=
           std::end(kDrawingExtensions);
}

// ".cdr, .nc, .dxf, .stl"
std::string importedExtensions()
{
    std::string list;
    for (const char* extension : kDrawingExtensions)
        list.append(".").append(extension).append(", ");
    return list.append(".").append(kStlExtension);
}

// The refusal of a file under an extension the import does not read: it names the file and the
// extensions it reads.
std::string unreadExtensionText(const std::string& path)
{
    // The first "%s" of the text takes the path, and a second one, if present, takes the extension
    // list.
    std::string text = textNamingFile("IMPORT_UNREAD_EXTENSION", path);
    const std::size_t marker = text.find("%s");
    if (marker != std::string::npos)
        text.replace(marker, 2, importedExtensions());
    return text;
}

} // namespace

const char* const FileCommands::kImportFilter = "*.cdr,*.stl,*.nc,*.dxf (*.cdr *.stl *.nc *.dxf);;CDR File(*.cdr);;"
                                                "STL File(*.stl);;NC File(*.nc);;DXF File(*.dxf)";
const char* const FileCommands::kExportFilter = "STL File(*.stl)";

FileCommands::FileCommands(Ports ports, const LayerColorTable& bands, engine::Color4B letterColour,
                           engine::LanguageType systemLanguage)
    : _ports(ports), _bands(bands), _letterColour(letterColour), _systemLanguage(systemLanguage),
      _work(&immediateCommandWork())
{
}

void FileCommands::onBtnImport()
{
    const std::optional<std::string> chosen =
        _ports.dialogs.chooseOpenFile(importDialogTitle(_systemLanguage), kImportFilter);
    if (!chosen || chosen->empty())
        return;
    // Stored before any check, so lastImportPath also names a file whose extension is refused.
    _lastImportPath = absoluteFromWritable(*chosen);
    const std::string extension = getFileExtension(_lastImportPath);
    // STL goes to the model read and the drawing extensions to the outline read; anything else
    // only gets a message.
    if (extension == kStlExtension)
        startImport(_lastImportPath, true);
    else if (readsDrawing(extension))
        startImport(_lastImportPath, false);
    else
        _ports.messages.showMessage(getText("TIP_TIP"), unreadExtensionText(_lastImportPath));
}

void FileCommands::startImport(const std::string& path, bool stl)
{
    if (stl) {
        // Shared holders carry the read from the long part to the finish, which may run after
        // startImport has returned.
        auto letter = std::make_shared<std::optional<LetterModel>>();
        _work->run([letter, path] { *letter = readStl(path); },
                   [this, letter, path] { finishStlImport(path, std::move(*letter)); });
    } else {
        auto drawing = std::make_shared<DrawingRead>();
        // Only the drawing read takes the cancel flag; the STL read runs to its end.
        _work->run([drawing, path, cancelled = _work->cancelFlag()] { *drawing = readDrawing(path, cancelled); },
                   [this, drawing, path] { finishOutlineImport(path, std::move(*drawing)); });
    }
}

FileCommands::DrawingRead FileCommands::readDrawing(const std::string& path, const std::atomic<bool>* cancelled)
{
    OutlineFile file(path);
    LoaderBase* loader = file.loader();
    DrawingRead drawing;
    // Watching the flag before load lets the load end early once the flag is set.
    if (loader)
        loader->watchCancel(cancelled);
    // Fails when there is no loader, the load fails, the outlines cannot be extracted, or they
    // have no points; the loader is asked why only when it exists.
    if (!loader || !loader->load(path) || !loader->getOutlines(drawing.groups) || !hasPoints(drawing.groups)) {
        drawing.tooComplex = loader && loader->failure() == LoaderBase::Failure::TooComplex;
        drawing.limit = loader ? loader->budgetLimit() : BudgetLimit::None;
        // Partial groups are dropped, so a failed read carries nothing to commit.
        drawing.groups.clear();
        return drawing;
    }
    drawing.loaded = true;
    drawing.polylines = std::move(loader->polylines);
    return drawing;
}

const char* FileCommands::tooComplexTextKey(BudgetLimit limit)
{
    switch (limit) {
    case BudgetLimit::Crossings: return "IMPORT_TOO_MANY_CROSSINGS";
    case BudgetLimit::CrossingsInOutline: return "IMPORT_TOO_MANY_CROSSINGS_IN_OUTLINE";
    case BudgetLimit::ClipSteps: return "IMPORT_TOO_MANY_OVERLAPS";
    case BudgetLimit::ClipStepsInOutline: return "IMPORT_TOO_MANY_OVERLAPS_IN_OUTLINE";
    case BudgetLimit::PiledEdges: return "IMPORT_TOO_MANY_PILED_EDGES";
    case BudgetLimit::PiledEdgesInOutline: return "IMPORT_TOO_MANY_PILED_EDGES_IN_OUTLINE";
    case BudgetLimit::UnpackedBytes: return "IMPORT_TOO_MUCH_PACKED";
    case BudgetLimit::FileBytes: return "IMPORT_FILE_TOO_LARGE";
    // Limits without their own text, such as None, get the general too-complex text.
    default: return "IMPORT_TOO_COMPLEX";
    }
}

bool FileCommands::finishOutlineImport(const std::string& path, DrawingRead drawing)
{
    // A read that was called off is dropped without a message.
    if (drawing.limit == BudgetLimit::Cancelled)
        return false;
    // Failed reads that are not too complex get the generic failure text.
    if (!drawing.loaded)
        return refuseImport(path, drawing.tooComplex ? tooComplexTextKey(drawing.limit) : "IMPORT_FAIL");
    commitOutlines(std::move(drawing.groups), std::move(drawing.polylines));
    return true;
}

void FileCommands::commitOutlines(OutlineGroups groups, ContourSet polylines)
{
    AppDocument& document = _ports.document;
    DesignView& design = _ports.design;
    document.sourceOutlines = std::move(groups);
    // Outlines from a file have no typed characters, and the scale goes back to 1.
    document.sourceCharacters.clear();
    document.workingOutlines = std::move(polylines);
    document.outlineScale = 1.0f;

    const engine::Vec4 bounds = getPathsBounds(document.workingOutlines);
    design.drawOutlines(document.workingOutlines);
    design.setOutlineBounds(bounds);
    // The bounds are (min x, min y, max x, max y), so z - x is the length and w - y the width, at
    // three decimals: (0,0,120.5,40) shows 120.500 and 40.000.
    design.showOutlineSize(base::formatFixed(float(bounds.z - bounds.x), 3), base::formatFixed(float(bounds.w - bounds.y), 3),
                           OutlineSizeField::None);
    design.setModified(true);
    design.setOutlineCommandsEnabled(true);
    // The result sets both the panel's flag and the state of the outer top widgets.
    const bool valid = outlinesValid(document.sourceOutlines);
    design.setOutlinesValid(valid);
    design.updateOuterTopWidgets(valid);
    // No letter indices are given: the step holds only the new outlines.
    _ports.recorder.recordOutlinesAndLetters({}, TOOL_MOVE);
}

std::optional<LetterModel> FileCommands::readStl(const std::string& path)
{
    // A model is read by its size, which a pipe or a device does not give; and one whose writer sends nothing
    // would keep the reading waiting.
    if (base::isSpecialFile(path))
        return std::nullopt;
    LetterModel letter;
    // Loaded with no offset; it is placed later by standOnGround.
    if (!loadStlModel(letter, engine::Vec3(0.0f, 0.0f, 0.0f), path))
        return std::nullopt;
    return letter;
}

bool FileCommands::finishStlImport(const std::string& path, std::optional<LetterModel> read)
{
    if (!read)
        return refuseImport(path);
    LetterModel& letter = *read;
    AppDocument& document = _ports.document;
    // When the new faces would pass the limit, checkFaceLimit has already warned the user, so no
    // refusal text follows.
    if (checkFaceLimit(document.letters, letter, _ports.messages))
        return false;
    // Grounded after the check and before appending, so the document only receives the centred
    // model.
    standOnGround(letter.body);
    const std::size_t index = appendNewLetter(document, std::move(letter), _letterColour, _bands);
    const LetterModel& added = document.letters.letters[index];
    _ports.letters.addLetterNode(added);
    _ports.design.setModified(true);
    // The undo step names only the new letter's index.
    _ports.recorder.recordOutlinesAndLetters({static_cast<int>(index)}, TOOL_MOVE);
    // The gizmo goes to the centre of the grounded box, read from the document's entry.
    _ports.letters.selectImportedLetter(static_cast<int>(index), added.body.getAABB().getCenter());
    return true;
}

bool FileCommands::refuseImport(const std::string& path, const char* textKey)
{
    _ports.messages.showMessage(getText("TIP_TIP"), textNamingFile(textKey, path));
    return false;
}

void FileCommands::onBtnExport()
{
    const LetterList& letters = _ports.document.letters;
    // With no letters, no chooser is shown.
    if (letters.letters.empty())
        return;
    const std::optional<std::string> path = chooseSaveTarget(_ports.dialogs, _ports.messages,
                                                             exportDialogTitle(_systemLanguage), kExportFilter, ".stl");
    if (!path)
        return;
    // Success and failure both end in a message; a failure names the target path.
    if (exportAsciiStl(*path, letters, engine::FileUtils::getInstance()->getWritablePath()))
        _ports.messages.showMessage(getText("TIP_TIP"), getText("TIP_SAVESUC"));
    else
        _ports.messages.showMessage(getText("TIP_TIP"), textNamingFile("EXPORT_FAIL", *path));
}

} // namespace editor
