/*
 * Presents a host IBStream as the CLAP input and output streams. The stream is the context, and
 * each call passes one int32-sized piece to the host and reports the bytes done, or -1 when the
 * host fails.
 */
#include "streams.hpp"

#include <algorithm>
#include <limits>

namespace framework::vst3 {
namespace {

// IBStream counts in int32; larger requests are cut, and the blob reader asks again.
int32_t chunk(uint64_t size) {
    // A 5 GiB request becomes 2147483647 bytes, and the caller sees a short count.
    return static_cast<int32_t>(std::min<uint64_t>(size, std::numeric_limits<int32_t>::max()));
}

int64_t read(const clap_istream_t* stream, void* buffer, uint64_t size) {
    int32_t done = 0;
    auto* host = static_cast<vst3_abi::IBStream*>(stream->ctx);
    if (host->read(buffer, chunk(size), &done) != vst3_abi::result_ok) return -1;
    return done;
}

int64_t write(const clap_ostream_t* stream, const void* buffer, uint64_t size) {
    int32_t done = 0;
    auto* host = static_cast<vst3_abi::IBStream*>(stream->ctx);
    if (host->write(const_cast<void*>(buffer), chunk(size), &done) != vst3_abi::result_ok) return -1;
    return done;
}

}  // namespace

clap_istream_t input_stream(vst3_abi::IBStream& stream) { return {&stream, read}; }
clap_ostream_t output_stream(vst3_abi::IBStream& stream) { return {&stream, write}; }

}  // namespace framework::vst3
