#pragma once
// The exceptions of the foundation library (state machines, weighted choice). They are raised only for
// programming and configuration errors, with fixed texts; game code itself does not throw.

#include <stdexcept>
#include <string>

namespace brawl {

// A bad argument. what() is the message, followed by " (Parameter '<name>')" when a parameter is named,
// e.g. "action parameter must not be null (Parameter 'action')"; Message() and ParamName() give the parts.
class ArgumentError : public std::invalid_argument {
public:
    explicit ArgumentError(const std::string& message, const std::string& paramName = {})
        : std::invalid_argument(paramName.empty() ? message : message + " (Parameter '" + paramName + "')"),
          message_(message),
          paramName_(paramName) {}

    const std::string& Message() const { return message_; }
    const std::string& ParamName() const { return paramName_; }

private:
    std::string message_;
    std::string paramName_;
};

// An operation the object does not support in its current configuration; what() is the message.
class NotSupportedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A lookup of a key that is not there; what() is the message.
class KeyNotFoundError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// A call that is not valid for the object's data (e.g. weights that do not cover a draw); what() is the
// message.
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace brawl
