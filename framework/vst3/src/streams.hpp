#pragma once
// The host's IBStream as the CLAP streams the state blob is read from and
// written to, so both formats share one blob format and one reader.
#include "clap_abi/stream.hpp"
#include "vst3_abi/stream.hpp"

namespace framework::vst3 {

// Reads and writes at the stream's current position; a failed call reads as an error (-1).
clap_istream_t input_stream(vst3_abi::IBStream& stream);
clap_ostream_t output_stream(vst3_abi::IBStream& stream);

}  // namespace framework::vst3
