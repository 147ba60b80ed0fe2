/*
 * Loads the painted test drawing once in the process's current locale and once under the German
 * locale, which writes numbers with a decimal comma. The two contour sets must be equal. The test
 * is skipped when that locale is not installed.
 */
#include "import/CdrFileLoader.h"

#include "CdrTestDrawing.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

ContourSet loadPainted(const std::string& path)
{
    std::vector<std::unique_ptr<DrawingDocumentParser>> parsers;
    parsers.push_back(std::make_unique<FakeDocumentParser>(true, paintTestDrawing));
    CdrFileLoader loader(std::move(parsers));
    OutlineGroups groups;
    EXPECT_TRUE(loader.load(path));
    EXPECT_TRUE(loader.getOutlines(groups));
    EXPECT_EQ(groups.size(), 3u); // the three letters of the first page
    return loader.polylines;
}

TEST(CdrLocale, GermanNumericLocaleChangesNothing)
{
    testsupport::TempDir dir;
    const ContourSet inC = loadPainted(dir.file("letters.cdr"));
    ASSERT_FALSE(inC.empty());

    // The string is copied because a later `setlocale` call may overwrite the returned text.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not available (LOCPATH not set up)";
    const ContourSet inGerman = loadPainted(dir.file("letters.cdr"));
    // The locale is restored before comparing, so a failed expectation does not leave it changed.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(inGerman, inC);
}

} // namespace
