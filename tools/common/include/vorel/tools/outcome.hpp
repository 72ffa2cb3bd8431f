#pragma once
// Errors of the tools and test hosts as values: a message for the user, or a
// result. (The DSP library's dsp::Result carries static texts only, for the
// audio thread; these messages are built from paths and values.)
#include <string>
#include <utility>
#include <variant>

namespace tools {

// What went wrong, said in one line for the user.
struct Failure {
    std::string message;
};

// A value or the failure that prevented it.
template <class T>
class [[nodiscard]] Outcome {
public:
    Outcome(T value) : state_(std::move(value)) {}
    Outcome(Failure failure) : state_(std::move(failure)) {}

    explicit operator bool() const { return state_.index() == 0; }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const T& value() const& { return std::get<0>(state_); }
    const std::string& error() const { return std::get<1>(state_).message; }
    Failure failure() const { return std::get<1>(state_); }

private:
    std::variant<T, Failure> state_;
};

// The outcome of a step that yields nothing but success.
struct Done {};
using Status = Outcome<Done>;

inline Failure fail(std::string message) { return Failure{std::move(message)}; }

}  // namespace tools
