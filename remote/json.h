#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace brv::remote {

// A JSON value as the remote interfaces read and write it. Objects keep
// their members in order, so that what the program writes reads the same
// every time.
class Json {
public:
    using Array = std::vector<Json>;
    using Object = std::vector<std::pair<std::string, Json>>;

    Json() = default; // null
    Json(bool b) : value_(b) {}
    Json(int n) : value_(static_cast<double>(n)) {}
    Json(double n) : value_(n) {}
    Json(const char* s) : value_(std::string(s)) {}
    Json(std::string s) : value_(std::move(s)) {}
    Json(Array a) : value_(std::move(a)) {}
    Json(Object o) : value_(std::move(o)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    bool isBool() const { return std::holds_alternative<bool>(value_); }
    bool isNumber() const { return std::holds_alternative<double>(value_); }
    bool isString() const { return std::holds_alternative<std::string>(value_); }
    bool isArray() const { return std::holds_alternative<Array>(value_); }
    bool isObject() const { return std::holds_alternative<Object>(value_); }

    bool asBool() const { return std::get<bool>(value_); }
    double asNumber() const { return std::get<double>(value_); }
    const std::string& asString() const { return std::get<std::string>(value_); }
    const Array& asArray() const { return std::get<Array>(value_); }
    const Object& asObject() const { return std::get<Object>(value_); }

    // The member of an object with that name, or null when there is none
    // (or when this is not an object).
    const Json* find(std::string_view name) const;

    // Compact text, with the characters JSON requires escaped.
    std::string dump() const;

    bool operator==(const Json&) const = default;

private:
    std::variant<std::monostate, bool, double, std::string, Array, Object> value_;
};

// Nesting deeper than this is refused: the parser recurses once per level.
inline constexpr int kMaxJsonDepth = 32;

// Parses one JSON text (white space around it allowed). On failure returns
// nothing and, when error is given, says what was wrong and where.
std::optional<Json> parseJson(std::string_view text, std::string* error = nullptr);

} // namespace brv::remote
