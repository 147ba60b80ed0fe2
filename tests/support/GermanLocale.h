#pragma once

#include <clocale>
#include <locale>
#include <string>

namespace testsupport {

// Decimal comma for C++ streams.
class CommaDecimal : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
};

// Switches the C locale to German and the C++ global locale to a decimal comma for one test (the test
// program finds the locale through LOCPATH, see lumarix_add_locale_tests).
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

} // namespace testsupport
