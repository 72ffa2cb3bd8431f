#pragma once
// The editor's way to change parameters so that the host records them:
// begin a gesture, set normalized values, end the gesture. A value takes
// effect on its parameter at once, so what the host reads (its value, a state
// saved now) and the next processed block follow the edit even while the host
// is not processing. Each call also queues one edit and asks the host for a
// parameter flush; it never blocks. The framework hands the queued edits to
// the host in order after the next processed piece of a block (or in the
// host's flush), as gesture and value events.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "clap_abi/version.hpp"
#include "drop_oldest_queue.hpp"
#include "param.hpp"

namespace framework {

struct ParamEdit {
    enum class Kind : uint8_t { Begin, Value, End };
    Kind kind = Kind::Value;
    clap_id param = 0;
    double normalized = 0.0;  // Value only: the unmodulated value as the parameter took it
};

class ParamSetter {
public:
    // Edits waiting for the host; when full the oldest is dropped.
    static constexpr std::size_t k_capacity = 1024;

    explicit ParamSetter(std::function<void()> request_flush);

    // Main (GUI) thread.
    void begin_set(const Param& param);
    void set_normalized(Param& param, double normalized);
    void end_set(const Param& param);

    // Framework side: the oldest pending edit.
    std::optional<ParamEdit> take() { return edits_.pop(); }

private:
    void queue(ParamEdit edit);

    std::function<void()> request_flush_;
    DropOldestQueue<ParamEdit, k_capacity> edits_;
};

}  // namespace framework
