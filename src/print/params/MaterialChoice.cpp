/*
 * Keeps the printer's material codes as list rows. The constructor's fallback row means the list
 * is never empty, so the row 0 that codeAt gives for an out-of-range row always exists.
 */
#include "print/params/MaterialChoice.h"

#include "base/LanguageTable.h"

#include <algorithm>

namespace print {

MaterialChoice::MaterialChoice(std::vector<std::string> codes) : _codes(std::move(codes))
{
    if (_codes.empty())
        _codes.push_back("PLA");
}

const std::string& MaterialChoice::codeAt(std::size_t row) const { return _codes.at(row < size() ? row : 0); }

std::string MaterialChoice::labelAt(std::size_t row) const
{
    const std::string& code = codeAt(row);
    if (code == "RQF")
        return getText("PRINT_MATRIAL_ABF");
    if (code == "PLA")
        return getText("PRINT_MATRIAL_PLA");
    return code;
}

// A missing code answers 0, the same as a match in the first row.
std::size_t MaterialChoice::rowOfCode(const std::string& code) const
{
    const auto found = std::find(_codes.begin(), _codes.end(), code);
    return found == _codes.end() ? 0 : static_cast<std::size_t>(found - _codes.begin());
}

} // namespace print
