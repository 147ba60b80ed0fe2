#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace print {

// The rows of the dialog's material list: one row per material code the printer offers, in its order,
// each with a label of its own. A row maps to its own code.
class MaterialChoice {
public:
    // No codes give the single row "PLA".
    explicit MaterialChoice(std::vector<std::string> codes);

    std::size_t size() const { return _codes.size(); }
    // A row outside the list gives the first row's code.
    const std::string& codeAt(std::size_t row) const;
    // "RQF" and "PLA" are shown by their language texts, every other material by its code.
    std::string labelAt(std::size_t row) const;
    // The first row offering the code; the first row when none does.
    std::size_t rowOfCode(const std::string& code) const;

private:
    std::vector<std::string> _codes;
};

} // namespace print
