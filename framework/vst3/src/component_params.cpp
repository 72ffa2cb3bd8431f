#include <algorithm>
#include <cmath>
#include <string_view>

#include "clap_abi/ext/params.hpp"
#include "component.hpp"
#include "vst3_abi/text.hpp"

namespace framework::vst3 {
namespace {

using namespace vst3_abi;

// The unit shown beside the number: a float parameter's unit without its leading space.
std::string_view unit_of(const Param& param) {
    const auto* with_unit = dynamic_cast<const FloatParam*>(&param);
    std::string_view unit = with_unit != nullptr ? std::string_view(with_unit->unit()) : std::string_view();
    while (!unit.empty() && unit.front() == ' ') unit.remove_prefix(1);
    return unit;
}

int32_t flags_of(const Param& param) {
    int32_t flags = param_can_automate;
    if ((param.flags() & clap_abi::param_is_bypass) != 0) flags |= param_is_bypass;
    if (dynamic_cast<const EnumParam*>(&param) != nullptr) flags |= param_is_list;
    return flags;
}

}  // namespace

Param* Component::find_param(ParamID id) const {
    const auto list = params();
    const auto found = std::find_if(list.begin(), list.end(), [id](const Param* p) { return p->clap_id() == id; });
    return found != list.end() ? *found : nullptr;
}

int32_t Component::getParameterCount() { return static_cast<int32_t>(params().size()); }

tresult Component::getParameterInfo(int32_t param_index, ParameterInfo& info) {
    const auto list = params();
    if (param_index < 0 || static_cast<std::size_t>(param_index) >= list.size()) return result_invalid_argument;
    const Param& param = *list[static_cast<std::size_t>(param_index)];
    info = ParameterInfo{};
    info.id = param.clap_id();
    copy_utf16(param.name(), info.title, std::size(info.title));
    copy_utf16(param.name(), info.shortTitle, std::size(info.shortTitle));
    copy_utf16(unit_of(param), info.units, std::size(info.units));
    info.stepCount = static_cast<int32_t>(param.step_count());
    info.defaultNormalizedValue = param.default_normalized();
    info.unitId = 0;
    info.flags = flags_of(param);
    return result_ok;
}

tresult Component::getParamStringByValue(ParamID id, ParamValue value_normalized, String128 string) {
    const Param* param = find_param(id);
    if (param == nullptr || string == nullptr || std::isnan(value_normalized)) return result_invalid_argument;
    return guarded([&] {
        copy_utf16(param->text(std::clamp(value_normalized, 0.0, 1.0)), string, std::size(String128{}));
        return result_ok;
    });
}

tresult Component::getParamValueByString(ParamID id, TChar* string, ParamValue& value_normalized) {
    const Param* param = find_param(id);
    if (param == nullptr || string == nullptr) return result_invalid_argument;
    return guarded([&] {
        const auto parsed = param->parse(utf8_of(string, std::size(String128{})));
        if (!parsed) return result_false;
        value_normalized = *parsed;
        return result_ok;
    });
}

// The plain scale is the CLAP build's host scale: whole steps for a stepped
// parameter, the normalized value for a continuous one.
ParamValue Component::normalizedParamToPlain(ParamID id, ParamValue value_normalized) {
    const Param* param = find_param(id);
    return param != nullptr ? param->to_host(std::clamp(value_normalized, 0.0, 1.0)) : value_normalized;
}

ParamValue Component::plainParamToNormalized(ParamID id, ParamValue plain_value) {
    const Param* param = find_param(id);
    return param != nullptr ? param->from_host(plain_value) : plain_value;
}

ParamValue Component::getParamNormalized(ParamID id) {
    const Param* param = find_param(id);
    return param != nullptr ? param->unmodulated_normalized() : 0.0;
}

// The host shows a change it also sends to the processor; the shared
// parameter takes it at once, and again from the processor's queue.
tresult Component::setParamNormalized(ParamID id, ParamValue value) {
    Param* param = find_param(id);
    if (param == nullptr) return result_invalid_argument;
    param->set_normalized(value);
    return result_ok;
}

// Each edit has already set its parameter; the host records it here, in the
// order the edits were made.
void Component::hand_over_edits() {
    while (const auto edit = setter_.take()) {
        if (handler_ == nullptr) continue;
        switch (edit->kind) {
            case ParamEdit::Kind::Begin: handler_->beginEdit(edit->param); break;
            case ParamEdit::Kind::Value: handler_->performEdit(edit->param, edit->normalized); break;
            case ParamEdit::Kind::End: handler_->endEdit(edit->param); break;
        }
    }
}

}  // namespace framework::vst3
