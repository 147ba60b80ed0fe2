#pragma once

#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

// Variant value of property lists and preference data, with the engine's lenient conversions.
class Value {
public:
    enum class Type { NONE, INTEGER, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP };

    Value() = default;
    explicit Value(int v) : _data(v) {}
    explicit Value(float v) : _data(v) {}
    explicit Value(double v) : _data(v) {}
    explicit Value(bool v) : _data(v) {}
    explicit Value(const char* v) : _data(std::string(v)) {}
    explicit Value(std::string v) : _data(std::move(v)) {}
    explicit Value(ValueVector v);
    explicit Value(ValueMap v);

    Type getType() const { return static_cast<Type>(_data.index()); }
    bool isNull() const { return getType() == Type::NONE; }

    int asInt() const;
    double asDouble() const;
    bool asBool() const;
    // Numbers in the C locale; a vector or map gives "".
    std::string asString() const;
    // Empty for any other type.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;

    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, int, float, double, bool, std::string, ValueVector, ValueMap> _data;
};

} // namespace engine
