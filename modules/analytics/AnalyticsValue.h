#pragma once
// A loosely typed value of event data and user properties: text, 32-bit integer, double, boolean,
// or none.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace Brisk::Analytics {

class AnalyticsValue {
public:
    AnalyticsValue() = default;  // none
    AnalyticsValue(std::string text) : m_value(std::move(text)) {}
    AnalyticsValue(std::string_view text) : m_value(std::string(text)) {}
    AnalyticsValue(const char* text) : m_value(std::string(text)) {}
    AnalyticsValue(int32_t number) : m_value(number) {}
    AnalyticsValue(double number) : m_value(number) {}
    AnalyticsValue(bool flag) : m_value(flag) {}

    bool isNone() const { return std::holds_alternative<std::monostate>(m_value); }
    bool isText() const { return std::holds_alternative<std::string>(m_value); }
    bool isInt() const { return std::holds_alternative<int32_t>(m_value); }
    bool isDouble() const { return std::holds_alternative<double>(m_value); }
    bool isBool() const { return std::holds_alternative<bool>(m_value); }

    // The held value; the type must match (check first).
    const std::string& text() const { return std::get<std::string>(m_value); }
    int32_t intValue() const { return std::get<int32_t>(m_value); }
    double doubleValue() const { return std::get<double>(m_value); }
    bool boolValue() const { return std::get<bool>(m_value); }

    // The text form as queued events keep it: numbers in the shortest form that reads back, booleans
    // as "True"/"False"; none gives the empty text (callers that persist none use a marker).
    std::string ToText() const;

    friend bool operator==(const AnalyticsValue&, const AnalyticsValue&) = default;

private:
    std::variant<std::monostate, std::string, int32_t, double, bool> m_value;
};

}  // namespace Brisk::Analytics
