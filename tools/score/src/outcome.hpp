#pragma once
// Errors of the command-line tool: a value, or the one line that ends the run.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace score {

struct Failure {
    std::string message;
};

// Nothing, or what went wrong.
using Check = std::optional<Failure>;

template <class T>
class Outcome {
public:
    Outcome(T value) : state_(std::move(value)) {}
    Outcome(Failure failure) : state_(std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    const Failure& failure() const { return std::get<1>(state_); }

private:
    std::variant<T, Failure> state_;
};

}  // namespace score
