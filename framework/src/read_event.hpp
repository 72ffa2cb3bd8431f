#pragma once
// A copy of the host event behind `header` as the type it claims to be, or
// nullopt when its size is too small for that type.
#include <cstring>
#include <optional>

#include "clap_abi/events.hpp"

namespace framework {

template <class Event>
std::optional<Event> read_event(const clap_event_header_t& header) {
    if (header.size < sizeof(Event)) return std::nullopt;
    Event event;
    std::memcpy(&event, &header, sizeof event);
    return event;
}

}  // namespace framework
