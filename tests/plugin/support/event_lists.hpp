/*
 * Declares the host-side event lists tests hand to a plug-in. InputEvents is filled by chained
 * calls that each return *this, and clap() gives the plug-in a clap_input_events_t whose callbacks
 * read the stored events. OutputEvents gives a clap_output_events_t whose pushes land in its
 * public events vector. Both lists point back at their owner, so neither may be copied.
 */
#pragma once
// Host-side event lists: input events built by a test, output events recorded.
#include <cstdint>
#include <cstring>
#include <vector>

#include "clap_abi/clap.hpp"

namespace test_host {

class InputEvents {
public:
    InputEvents();
    InputEvents(const InputEvents&) = delete;
    InputEvents& operator=(const InputEvents&) = delete;

    // Notes on port 0; a key or channel of -1 addresses every one.
    InputEvents& note_on(uint32_t time, int16_t key, double velocity, int16_t channel = 0);
    InputEvents& note_off(uint32_t time, int16_t key, int16_t channel = 0);
    InputEvents& choke(uint32_t time, int16_t key, int16_t channel = 0);
    InputEvents& midi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2);
    InputEvents& param_value(uint32_t time, clap_id param, double value);
    InputEvents& param_mod(uint32_t time, clap_id param, double amount);
    InputEvents& transport(uint32_t time);

    const clap_input_events_t* clap() const { return &list_; }
    // Empties the events but keeps list_ and its ctx, so a pointer from clap() stays usable for
    // the next block.
    void clear() { events_.clear(); }

private:
    template <class Event>
    InputEvents& add(const Event& event) {
        // Rounds the byte size up to whole 8-byte words: for example a 52-byte event gets 7 words,
        // which is 56 bytes.
        std::vector<uint64_t> storage((sizeof event + 7) / 8);
        std::memcpy(storage.data(), &event, sizeof event);
        events_.push_back(std::move(storage));
        return *this;
    }

    std::vector<std::vector<uint64_t>> events_;  // 8-byte aligned copies
    clap_input_events_t list_;
};

// One pushed event reduced to its type and time, plus the parameter id for parameter value and
// gesture events.
struct OutputEvent {
    uint16_t type = 0;
    uint32_t time = 0;
    clap_id param = 0;
    double value = 0.0;  // param values only
};

class OutputEvents {
public:
    OutputEvents();
    OutputEvents(const OutputEvents&) = delete;
    OutputEvents& operator=(const OutputEvents&) = delete;

    const clap_output_events_t* clap() const { return &list_; }
    // Filled in push order by the plug-in; tests read or clear it directly.
    std::vector<OutputEvent> events;

private:
    clap_output_events_t list_;
};

}  // namespace test_host
