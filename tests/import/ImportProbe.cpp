// Imports one file the way the program does and reports the outcome on standard output, then its own peak
// memory, so that a test can run each import in a process of its own:
//   import_probe drawing|svg|stl <path>
//   ok <groups> <points> <width mm> <height mm>   or   fail <reason> <line> <limit hit>
//   maxrss <kilobytes>
// or builds one character from the circles a file lists, one a line as "<x> <y> <radius> <points>" in
// millimetres, the letters of an imported drawing, or those of a text (lines: font file, text, dialog size),
// on one thread:
//   import_probe letters|build|text <path>
//   built <letters> failed <characters> [refused <limit hit> <characters within the budget>]
//   (or the import's "fail ..." line)
//   maxrss <kilobytes>
#include "app/StlImport.h"
#include "geometry/LetterModel.h"
#include "geometry/builder/LetterBuilder.h"
#include "import/OutlineFile.h"
#include "import/SvgLoader.h"
#include "import/TextOutline.h"

#include "support/PeakMemory.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The SVG reader on a page file, as the drawing loaders use it.
class SvgFileLoader : public SvgLoader {
public:
    bool load(std::string path) override { return loadSvg(path); }
    bool getOutlines(OutlineGroups& groups) override { return buildOutlines(groups); }
};

const char* limitName(BudgetLimit limit)
{
    switch (limit) {
    case BudgetLimit::None: return "None";
    case BudgetLimit::Points: return "Points";
    case BudgetLimit::Crossings: return "Crossings";
    case BudgetLimit::ClipSteps: return "ClipSteps";
    case BudgetLimit::Cancelled: return "Cancelled";
    case BudgetLimit::MeshWork: return "MeshWork";
    }
    return "?";
}

const char* reasonName(LoaderBase::Failure failure)
{
    switch (failure) {
    case LoaderBase::Failure::None: return "None";
    case LoaderBase::Failure::CannotRead: return "CannotRead";
    case LoaderBase::Failure::Corrupt: return "Corrupt";
    case LoaderBase::Failure::NothingToImport: return "NothingToImport";
    case LoaderBase::Failure::TooComplex: return "TooComplex";
    }
    return "?";
}

void reportFailure(const LoaderBase& loader)
{
    std::printf("fail %s %d %s\n", reasonName(loader.failure()), loader.failureLine(), limitName(loader.budgetLimit()));
}

void importDrawing(LoaderBase& loader, const std::string& path)
{
    OutlineGroups groups;
    if (!loader.load(path) || !loader.getOutlines(groups)) {
        reportFailure(loader);
        return;
    }
    size_t points = 0;
    for (const auto& polyline : loader.polylines)
        points += polyline.size();
    const engine::Vec4 bounds = getPathsBounds(loader.polylines);
    std::printf("ok %zu %zu %.3f %.3f\n", groups.size(), points, bounds.z - bounds.x, bounds.w - bounds.y);
}

Path circlePath(double x, double y, double radius, int points)
{
    Path path;
    path.reserve(static_cast<size_t>(std::max(points, 0)));
    for (int i = 0; i < points; ++i) {
        const double angle = 2.0 * M_PI * i / points;
        path.push_back({std::llround((x + radius * std::cos(angle)) * 1000.0),
                        std::llround((y + radius * std::sin(angle)) * 1000.0)});
    }
    return path;
}

// The letters of the groups, built as the panel starts letters: pen and wall 0.6 mm, 30 mm high.
void buildLetters(const OutlineGroups& groups)
{
    LetterParams params;
    params.charHeight = 30.0f;
    params.wallWidth = 0.6f;
    params.penWidth = 0.6f;
    LetterBuilder builder;
    builder.setThreadCount(1);
    std::vector<LetterModel> letters;
    const LetterBuildResult result = builder.build(groups, letters, params);
    std::printf("built %zu failed %zu", letters.size(), result.failedCharacters.size());
    if (result.refused())
        std::printf(" refused %s %zu", limitName(result.refusedFor), result.charactersWithinBudget);
    std::printf("\n");
}

// One character of the listed circles.
void buildCircles(const std::string& path)
{
    std::ifstream in(path);
    OutlineGroups groups(1);
    double x = 0.0, y = 0.0, radius = 0.0;
    int points = 0;
    while (in >> x >> y >> radius >> points)
        groups.front().push_back(circlePath(x, y, radius, points));
    buildLetters(groups);
}

// The text of a file's second line set in the font its first line names, at the text dialog's size on its
// third line, built into letters.
void buildText(const std::string& path)
{
    std::ifstream in(path);
    TextOutlineParams text;
    std::getline(in, text.fontFile);
    std::getline(in, text.text);
    in >> text.size;
    TextOutline outline;
    OutlineGroups groups;
    if (!outline.build(text, groups)) {
        std::printf("fail NothingToImport 0 None\n");
        return;
    }
    buildLetters(groups);
}

void importAndBuild(LoaderBase& loader, const std::string& path)
{
    OutlineGroups groups;
    if (!loader.load(path) || !loader.getOutlines(groups))
        reportFailure(loader);
    else
        buildLetters(groups);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::string kind = argv[1];
    const std::string path = argv[2];
    if (kind == "stl") {
        LetterModel letter;
        if (loadStlModel(letter, engine::Vec3(), path))
            std::printf("ok 1 %zu 0 0\n", letter.body.vertices.size());
        else
            std::printf("fail Refused 0\n");
    } else if (kind == "letters") {
        buildCircles(path);
    } else if (kind == "text") {
        buildText(path);
    } else if (kind == "svg") {
        SvgFileLoader loader;
        importDrawing(loader, path);
    } else {
        OutlineFile file(path);
        if (!file.loader())
            return 2;
        if (kind == "build")
            importAndBuild(*file.loader(), path);
        else
            importDrawing(*file.loader(), path);
    }
    std::printf("maxrss %ld\n", testsupport::peakMemoryKilobytes());
    return 0;
}
