#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

// Composite formatting in the en-US culture: "{0}", "{1}", "{1:D2}",
// "{0:f1}", "{0:N0}" placeholders, "{{" and "}}" for literal braces, and
// alignment ("{0,5}" right, "{0,-5}" left, counted in code points). Formats
// D, F, N (2 decimals by default), G and R; numbers round as Numbers.h says.
namespace engine::text {

// One argument of a composite format.
class FormatArg {
public:
    FormatArg(int v) : value_(static_cast<std::int64_t>(v)) {}
    FormatArg(long v) : value_(static_cast<std::int64_t>(v)) {}
    FormatArg(long long v) : value_(static_cast<std::int64_t>(v)) {}
    FormatArg(unsigned v) : value_(static_cast<std::int64_t>(v)) {}
    FormatArg(unsigned long v) : value_(static_cast<std::int64_t>(v)) {}
    FormatArg(unsigned long long v) : value_(static_cast<std::int64_t>(v)) {}
    FormatArg(float v) : value_(static_cast<double>(v)) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(bool v) : value_(std::string(v ? "True" : "False")) {}
    FormatArg(const char* v) : value_(std::string(v ? v : "")) {}
    FormatArg(std::string_view v) : value_(std::string(v)) {}
    FormatArg(const std::string& v) : value_(v) {}

    const std::variant<std::int64_t, double, std::string>& value() const { return value_; }

private:
    std::variant<std::int64_t, double, std::string> value_;
};

// Formats `format` with `args`. A placeholder whose index has no argument, or
// a malformed placeholder, is copied through as written.
std::string formatList(std::string_view format, std::initializer_list<FormatArg> args);

// formatText("{0} of {1:D2}", 3, 7) == "3 of 07".
template <typename... Args>
std::string formatText(std::string_view format, const Args&... args) {
    return formatList(format, {FormatArg(args)...});
}

}  // namespace engine::text
