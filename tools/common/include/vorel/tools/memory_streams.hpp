#pragma once
// In-memory host streams for state save and load. Each call moves at most
// `chunk` bytes, as hosts that stream a project file do, so plug-ins must
// loop; an output stream can also be made to fail.
#include <cstdint>
#include <limits>
#include <vector>

#include "clap_abi/stream.hpp"

namespace tools {

class MemoryOutput {
public:
    explicit MemoryOutput(uint64_t chunk = std::numeric_limits<uint64_t>::max());
    const clap_ostream_t* clap() const { return &stream_; }
    std::vector<uint8_t> bytes;
    uint64_t chunk;
    bool fail = false;  // every write reports an error

private:
    clap_ostream_t stream_;
};

class MemoryInput {
public:
    explicit MemoryInput(std::vector<uint8_t> bytes, uint64_t chunk = std::numeric_limits<uint64_t>::max());
    const clap_istream_t* clap() const { return &stream_; }
    std::vector<uint8_t> bytes;
    uint64_t chunk;
    std::size_t position = 0;

private:
    clap_istream_t stream_;
};

}  // namespace tools
