#pragma once
// The state blob on the host's streams: an unsigned 64-bit little-endian byte
// length, then the document itself.
#include <optional>
#include <string>
#include <string_view>

#include "clap_abi/stream.hpp"

namespace framework {

// The largest document accepted; a longer length is taken as a damaged blob.
inline constexpr uint64_t k_max_state_bytes = uint64_t{16} << 20;

// False as soon as a write reports 0 bytes or fewer.
bool write_state_blob(const clap_ostream_t& stream, std::string_view document);

// nullopt when the stream ends (or fails) before the length or the document is complete.
std::optional<std::string> read_state_blob(const clap_istream_t& stream);

}  // namespace framework
