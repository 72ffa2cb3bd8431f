#pragma once
// The editor's way to change parameters so that the host records them:
// begin a gesture, set normalized values, end the gesture. Each call queues one
// edit and asks the host for a parameter flush; it never blocks. The framework
// hands the edits to the host in order after the next processed piece of a
// block (or in the host's flush), applying each value to its parameter then.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "bounded_queue.hpp"
#include "clap_abi/version.hpp"
#include "param.hpp"

namespace framework {

struct ParamEdit {
    enum class Kind : uint8_t { Begin, Value, End };
    Kind kind = Kind::Value;
    clap_id param = 0;
    float normalized = 0.0f;  // Value only
};

class ParamSetter {
public:
    // Edits waiting for the host; when full the oldest is dropped.
    static constexpr std::size_t k_capacity = 1024;

    explicit ParamSetter(std::function<void()> request_flush);

    void begin_set(const Param& param);
    void set_normalized(const Param& param, float normalized);
    void end_set(const Param& param);

    // Framework side: the oldest pending edit.
    std::optional<ParamEdit> take() { return edits_.pop(); }

private:
    void queue(ParamEdit edit);

    std::function<void()> request_flush_;
    BoundedQueue<ParamEdit, k_capacity> edits_;
};

}  // namespace framework
