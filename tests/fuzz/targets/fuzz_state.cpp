// Saved states from outside: the blob is read from a stream, parsed and
// applied to Vorel's parameter set, then the parameters are turned into
// settings and every parameter reads the input as typed text. Whatever loads
// must save back and load again into the same document.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "framework/plugin_state.hpp"
#include "framework/state_stream.hpp"
#include "vorel/link/vorel_params.hpp"

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

int64_t read(const clap_istream_t* stream, void* buffer, uint64_t size) {
    auto& input = *static_cast<Input*>(stream->ctx);
    const size_t count = std::min<uint64_t>(size, input.size - input.position);
    std::memcpy(buffer, input.data + input.position, count);
    input.position += count;
    return static_cast<int64_t>(count);
}

std::string saved(vorel::link::VorelParams& params) {
    const auto list = params.all();
    const auto fields = params.fields();
    return framework::write_state_document(framework::capture_state("0.3.0", list, fields));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vorel::link::VorelParams params;
    for (framework::Param* param : params.all())
        (void)param->parse(std::string_view(reinterpret_cast<const char*>(data), size));

    Input input{data, size};
    const clap_istream_t stream{&input, read};
    const auto document = framework::read_state_blob(stream);
    if (!document) return 0;
    const auto state = framework::parse_state_document(*document);
    if (!state) return 0;
    const auto list = params.all();
    const auto fields = params.fields();
    framework::apply_state(*state, list, fields);
    (void)vorel::link::build_settings(params, vorel::core::Gains{});

    const std::string first = saved(params);
    const auto again = framework::parse_state_document(first);
    if (!again) std::abort();
    vorel::link::VorelParams reloaded;
    const auto reloaded_list = reloaded.all();
    const auto reloaded_fields = reloaded.fields();
    framework::apply_state(*again, reloaded_list, reloaded_fields);
    if (saved(reloaded) != first) std::abort();
    return 0;
}
