#pragma once
// The parameter changes of one block: a queue of timed values per changed parameter.
#include "funknown.hpp"

namespace vst3_abi {

using ParamID = uint32_t;   // 0 to k_max_param_id; the ids above are the host's
using ParamValue = double;  // normalized, 0 to 1

inline constexpr ParamID k_no_param_id = 0xFFFFFFFF;
inline constexpr ParamID k_max_param_id = 0x7FFFFFFF;

// The points of one parameter in the block, by ascending sample offset. The value between two
// points is linear; before the first it runs from the value the parameter had.
class IParamValueQueue : public FUnknown {
public:
    virtual ParamID VST3_ABI_CALL getParameterId() = 0;
    virtual int32_t VST3_ABI_CALL getPointCount() = 0;
    virtual tresult VST3_ABI_CALL getPoint(int32_t index, int32_t& sample_offset, ParamValue& value) = 0;
    virtual tresult VST3_ABI_CALL addPoint(int32_t sample_offset, ParamValue value, int32_t& index) = 0;

    static constexpr Uid iid = make_uid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
};

// One queue per parameter that changes in the block.
class IParameterChanges : public FUnknown {
public:
    virtual int32_t VST3_ABI_CALL getParameterCount() = 0;
    virtual IParamValueQueue* VST3_ABI_CALL getParameterData(int32_t index) = 0;
    // Adds a queue for `id` at the end; stores its position in `index`.
    virtual IParamValueQueue* VST3_ABI_CALL addParameterData(const ParamID& id, int32_t& index) = 0;

    static constexpr Uid iid = make_uid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
};

}  // namespace vst3_abi
