/*
 * Converts between the alternatives of Value's variant. Numeric types go through asDouble. Strings
 * are parsed and numbers printed in the C locale, so '.' is always the decimal point. Vectors,
 * maps and empty values give 0, false, "" or a shared empty container.
 */
#include "Value.h"

#include <charconv>
#include <cstdlib>
#include <sstream>

namespace engine {

Value::Value(ValueVector v) : _data(std::move(v)) {}
Value::Value(ValueMap v) : _data(std::move(v)) {}

namespace {

double parseNumber(const std::string& text)
{
    // Reads the leading number and ignores the rest: "2.5kg" gives 2.5, and "abc" fails and gives
    // 0.
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double result = 0.0;
    in >> result;
    return in.fail() ? 0.0 : result;
}

} // namespace

double Value::asDouble() const
{
    // The cases follow the variant's index order, which getType casts to Type.
    switch (getType()) {
    case Type::INTEGER: return std::get<int>(_data);
    case Type::FLOAT: return std::get<float>(_data);
    case Type::DOUBLE: return std::get<double>(_data);
    case Type::BOOLEAN: return std::get<bool>(_data) ? 1.0 : 0.0;
    case Type::STRING: return parseNumber(std::get<std::string>(_data));
    // NONE, VECTOR and MAP give 0.
    default: return 0.0;
    }
}

int Value::asInt() const
{
    if (getType() == Type::INTEGER)
        return std::get<int>(_data);
    if (getType() == Type::STRING) {
        const std::string& text = std::get<std::string>(_data);
        int result = 0;
        // Base 10, stops at the first non-digit: "42x" gives 42 and "3.9" gives 3. Leading blanks,
        // a '+' or out-of-range text fail and leave result at 0.
        std::from_chars(text.data(), text.data() + text.size(), result);
        return result;
    }
    // Other types truncate toward zero through asDouble: 2.9f gives 2, true gives 1.
    return static_cast<int>(asDouble());
}

bool Value::asBool() const
{
    if (getType() == Type::STRING) {
        const std::string& text = std::get<std::string>(_data);
        // Only "", "0" and "false" are false, so "no" or "0.0" count as true.
        return !(text.empty() || text == "0" || text == "false");
    }
    // Any nonzero number is true; NONE, vector and map reach asDouble's 0 and are false.
    return asDouble() != 0.0;
}

std::string Value::asString() const
{
    std::ostringstream out;
    // Default stream precision of six significant digits: 3.14159265 prints "3.14159".
    out.imbue(std::locale::classic());
    switch (getType()) {
    case Type::STRING: return std::get<std::string>(_data);
    case Type::INTEGER: out << std::get<int>(_data); break;
    case Type::FLOAT: out << std::get<float>(_data); break;
    case Type::DOUBLE: out << std::get<double>(_data); break;
    case Type::BOOLEAN: return std::get<bool>(_data) ? "true" : "false";
    default: return {};
    }
    return out.str();
}

const ValueVector& Value::asValueVector() const
{
    // Static so the returned reference outlives the call when the variant holds another type.
    static const ValueVector empty;
    const auto* vector = std::get_if<ValueVector>(&_data);
    return vector ? *vector : empty;
}

const ValueMap& Value::asValueMap() const
{
    static const ValueMap empty;
    const auto* map = std::get_if<ValueMap>(&_data);
    return map ? *map : empty;
}

// Variant equality needs the same alternative, so Value(1) != Value(1.0f).
bool Value::operator==(const Value& other) const { return _data == other._data; }

} // namespace engine
