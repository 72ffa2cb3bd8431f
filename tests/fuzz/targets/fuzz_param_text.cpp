// The parameter texts through the plug-in's C entry, and note names. For every
// parameter, a text the plug-in accepts gives a finite value on the host's
// scale within the parameter's range, and the text of that value is accepted
// again and gives the same value; the text of any value fits the host's buffer
// of any size. A note name that parses names its note again when written.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dsp/notes.hpp"
#include "test_host.hpp"

extern "C" const clap_plugin_entry_t clap_entry;

namespace {

struct Plugin {
    Plugin() {
        clap_entry.init("");
        const auto& factory =
            *static_cast<const clap_plugin_factory_t*>(clap_entry.get_factory(clap_abi::k_plugin_factory_id));
        instance =
            std::make_unique<test_host::TestPlugin>(factory, host, factory.get_plugin_descriptor(&factory, 0)->id);
        params = instance->extension<clap_plugin_params_t>(clap_abi::k_ext_params);
        for (uint32_t i = 0; i < params->count(instance->clap()); ++i) {
            clap_param_info_t info{};
            params->get_info(instance->clap(), i, &info);
            infos.push_back(info);
        }
    }
    test_host::TestHost host;
    std::unique_ptr<test_host::TestPlugin> instance;
    const clap_plugin_params_t* params = nullptr;
    std::vector<clap_param_info_t> infos;
};

Plugin& plugin() {
    static Plugin p;
    return p;
}

std::optional<std::string> text_of(const clap_param_info_t& info, double value, uint32_t capacity) {
    // Exactly `capacity` bytes on the heap, so a write past them is caught.
    const std::unique_ptr<char[]> buffer(new char[capacity > 0 ? capacity : 1]);
    const auto& p = plugin();
    if (!p.params->value_to_text(p.instance->clap(), info.id, value, capacity > 0 ? buffer.get() : nullptr, capacity))
        return std::nullopt;
    if (std::memchr(buffer.get(), '\0', capacity) == nullptr) std::abort();  // not terminated
    return std::string(buffer.get());
}

std::optional<double> value_of(const clap_param_info_t& info, const std::string& text) {
    double value = 0.0;
    const auto& p = plugin();
    if (!p.params->text_to_value(p.instance->clap(), info.id, text.c_str(), &value)) return std::nullopt;
    return value;
}

void check_parse(const clap_param_info_t& info, const std::string& text) {
    const auto value = value_of(info, text);
    if (!value) return;
    if (!std::isfinite(*value) || *value < info.min_value || *value > info.max_value) std::abort();
    const auto written = text_of(info, *value, 256);
    if (!written) std::abort();
    const auto again = value_of(info, *written);
    if (!again || std::fabs(*again - *value) > 1e-9 * (info.max_value - info.min_value)) std::abort();
}

void check_note_name(const std::string& text) {
    const auto note = dsp::parse_note_name(text);
    if (!note) return;
    if (dsp::parse_note_name(dsp::note_name(*note)) != note) std::abort();
    if (dsp::parse_note_name(dsp::note_name(*note, true)) != note) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const auto& infos = plugin().infos;
    const clap_param_info_t& info = infos[in.ConsumeIntegralInRange<std::size_t>(0, infos.size() - 1)];
    const double value = in.ConsumeFloatingPoint<double>();
    const auto capacity = in.ConsumeIntegralInRange<uint32_t>(0, 40);
    (void)text_of(info, value, capacity);
    const std::string text = in.ConsumeRemainingBytesAsString();
    for (const clap_param_info_t& each : infos) check_parse(each, text);
    check_note_name(text);
    return 0;
}
