#pragma once
// Errors as values: a static message text, never an exception.
#include <utility>
#include <variant>

namespace dsp {

// A failure carries one static message; an empty message means success.
struct [[nodiscard]] Status {
    const char* error = nullptr;

    static constexpr Status ok() { return {}; }
    static constexpr Status fail(const char* message) { return {message}; }
    constexpr explicit operator bool() const { return error == nullptr; }
};

// A value or a static error message.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Status failure) : state_(failure.error) {}

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const T& value() const& { return std::get<0>(state_); }
    const char* error() const { return has_value() ? nullptr : std::get<1>(state_); }

private:
    std::variant<T, const char*> state_;
};

}  // namespace dsp
