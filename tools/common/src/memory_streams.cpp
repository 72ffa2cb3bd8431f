/*
 * Backs CLAP output and input streams with byte vectors. Each call moves at most chunk bytes, so
 * callers have to loop over partial writes and reads.
 */
#include "vorel/tools/memory_streams.hpp"

#include <algorithm>
#include <cstring>

namespace tools {

MemoryOutput::MemoryOutput(uint64_t chunk) : chunk(chunk) {
    stream_.ctx = this;
    stream_.write = [](const clap_ostream_t* stream, const void* data, uint64_t size) -> int64_t {
        auto& self = *static_cast<MemoryOutput*>(stream->ctx);
        // While fail is set, every write reports -1 and stores nothing.
        if (self.fail) return -1;
        const uint64_t count = std::min(size, self.chunk);
        const auto* bytes = static_cast<const uint8_t*>(data);
        self.bytes.insert(self.bytes.end(), bytes, bytes + count);
        return static_cast<int64_t>(count);
    };
}

MemoryInput::MemoryInput(std::vector<uint8_t> bytes, uint64_t chunk) : bytes(std::move(bytes)), chunk(chunk) {
    stream_.ctx = this;
    stream_.read = [](const clap_istream_t* stream, void* data, uint64_t size) -> int64_t {
        auto& self = *static_cast<MemoryInput*>(stream->ctx);
        const uint64_t left = self.bytes.size() - self.position;
        // For example, with 10 bytes, position 8, chunk 4 and a request of 16, the read returns 2.
        // At the end it returns 0.
        const uint64_t count = std::min({size, self.chunk, left});
        if (count > 0) std::memcpy(data, self.bytes.data() + self.position, count);  // an empty vector has no data
        self.position += count;
        return static_cast<int64_t>(count);
    };
}

}  // namespace tools
