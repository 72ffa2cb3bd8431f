#pragma once
// IBStream: the host's byte stream that a component's state is written to and read from.
#include "funknown.hpp"

namespace vst3_abi {

// IBStream::seek modes
enum seek_modes : int32_t {
    seek_set = 0,  // from the start
    seek_cur = 1,  // from the current position
    seek_end = 2,  // from the end
};

// One position for reading and writing. The counts' out-pointers may be null.
class IBStream : public FUnknown {
public:
    virtual tresult VST3_ABI_CALL read(void* buffer, int32_t num_bytes, int32_t* num_bytes_read) = 0;
    virtual tresult VST3_ABI_CALL write(void* buffer, int32_t num_bytes, int32_t* num_bytes_written) = 0;
    virtual tresult VST3_ABI_CALL seek(int64_t position, int32_t mode, int64_t* new_position) = 0;
    virtual tresult VST3_ABI_CALL tell(int64_t* position) = 0;

    static constexpr Uid iid = make_uid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
};

}  // namespace vst3_abi
