#include "LetterFixtures.h"

#include "geometry/StlExport.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <iterator>
#include <locale>
#include <string>

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Decimal comma for C++ streams.
class CommaDecimal : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
};

// Switches the C locale to German and the C++ global locale to a decimal comma for one test.
class GermanLocale {
public:
    GermanLocale() : _previousC(std::setlocale(LC_ALL, nullptr)), _previousCpp(std::locale())
    {
        _active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        if (_active)
            std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    }
    ~GermanLocale()
    {
        std::locale::global(_previousCpp);
        std::setlocale(LC_ALL, _previousC.c_str());
    }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

    bool active() const { return _active; }

private:
    std::string _previousC;
    std::locale _previousCpp;
    bool _active = false;
};

} // namespace

TEST(AsciiStlLocale, DecimalCommaLocaleChangesNothing)
{
    testsupport::TempDir dir;
    LetterList list;
    list.letters.push_back(testletters::twoFaceLetter());
    GermanLocale german;
    ASSERT_TRUE(german.active()) << "de_DE.UTF-8 could not be set (LOCPATH and localedef)";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    ASSERT_TRUE(exportAsciiStl(dir.file("letters.stl"), list));
    EXPECT_EQ(readFile(dir.file("letters.stl")), readFile(testsupport::fixturePath("geometry/two_faces.stl")));
}
