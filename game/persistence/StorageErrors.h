#pragma once
// Errors the storages raise for misuse by the calling code (never for bad saved data).
#include <stdexcept>
#include <string>

namespace Game {

// A required argument was null; Parameter() names it.
class ArgumentNullError : public std::invalid_argument {
public:
    explicit ArgumentNullError(const std::string& parameter)
        : std::invalid_argument("Value cannot be null. (Parameter '" + parameter + "')"),
          m_parameter(parameter) {}
    const std::string& Parameter() const { return m_parameter; }

private:
    std::string m_parameter;
};

class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class NotSupportedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A record could not be turned into JSON or back.
class RecordJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Game
