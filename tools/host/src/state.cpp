/*
 * Saves and loads a plug-in's state through CLAP streams whose context points at a byte vector:
 * saving appends to it, loading reads it back through a cursor.
 */
#include "state.hpp"

#include <algorithm>
#include <cstring>

namespace host {
namespace {

// Like hosts that stream a project file, reads are served in pieces, so the
// plug-in's loop over short reads is exercised.
constexpr uint64_t k_read_piece = 512;

// Read position into a vector owned by the caller, which must outlive the stream.
struct ReadCursor {
    const std::vector<uint8_t>* bytes;
    std::size_t at = 0;
};

int64_t read_piece(const clap_istream_t* stream, void* buffer, uint64_t size) {
    auto& cursor = *static_cast<ReadCursor*>(stream->ctx);
    const uint64_t left = cursor.bytes->size() - cursor.at;
    // Gives the smallest of the request, what is left and 512: a 1300-byte blob read in 4096-byte
    // requests comes as 512, 512, 276, then 0 at the end.
    const uint64_t n = std::min({size, left, k_read_piece});
    if (n > 0) std::memcpy(buffer, cursor.bytes->data() + cursor.at, n);
    cursor.at += n;
    return static_cast<int64_t>(n);
}

int64_t append(const clap_ostream_t* stream, const void* buffer, uint64_t size) {
    auto& bytes = *static_cast<std::vector<uint8_t>*>(stream->ctx);
    const auto* first = static_cast<const uint8_t*>(buffer);
    // Accepts every byte, so the plug-in never sees a short write.
    bytes.insert(bytes.end(), first, first + size);
    return static_cast<int64_t>(size);
}

}  // namespace

Outcome<std::vector<uint8_t>> save_state(const Plugin& plugin) {
    const clap_plugin_state_t* state = plugin.extensions().state;
    if (state == nullptr) return fail("the plug-in has no state to save");
    std::vector<uint8_t> blob;
    const clap_ostream_t stream{&blob, &append};
    if (!state->save(&plugin.clap(), &stream)) return fail("the plug-in failed to save its state");
    return blob;
}

Status load_state(const Plugin& plugin, const std::vector<uint8_t>& blob) {
    const clap_plugin_state_t* state = plugin.extensions().state;
    if (state == nullptr) return fail("the plug-in cannot load a state");
    ReadCursor cursor{&blob};
    const clap_istream_t stream{&cursor, &read_piece};
    if (!state->load(&plugin.clap(), &stream)) return fail("the plug-in refused the state");
    return Done{};
}

}  // namespace host
