/*
 * Checks that ASCII STL export does not depend on the C locale. With a German locale active, whose
 * decimal point is a comma, exporting a two-face letter must give a file byte for byte equal to
 * the stored fixture. readFile reads in binary mode, so line ends are compared exactly as written.
 */
#include "LetterFixtures.h"

#include "geometry/StlExport.h"

#include "support/Fixtures.h"
#include "support/GermanLocale.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using testsupport::GermanLocale;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(AsciiStlLocale, DecimalCommaLocaleChangesNothing)
{
    testsupport::TempDir dir;
    LetterList list;
    list.letters.push_back(testletters::twoFaceLetter());
    GermanLocale german;
    ASSERT_TRUE(german.active()) << "de_DE.UTF-8 could not be set (LOCPATH and localedef)";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    ASSERT_TRUE(exportAsciiStl(dir.file("letters.stl"), list, dir.path()));
    EXPECT_EQ(readFile(dir.file("letters.stl")), readFile(testsupport::fixturePath("geometry/two_faces.stl")));
}
