#include "editor/panel/PanelNumbers.h"

#include "base/Numbers.h"

namespace editor {
namespace {

// A field's text may start with spaces and tabs.
constexpr std::string_view kFieldBlanks = " \t";

} // namespace

double decimalOf(const std::string& text)
{
    const base::ParsedNumber<double> number = base::readLeadingNumber<double>(text, kFieldBlanks);
    return number.ok() ? number.value : 0.0;
}

int wholeOf(const std::string& text)
{
    const base::ParsedNumber<int> number = base::readLeadingNumber<int>(text, kFieldBlanks);
    return number.ok() || number.error == base::NumberError::OutOfRange ? number.value : 0;
}

} // namespace editor
