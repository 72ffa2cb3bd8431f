/*
 * Implements the in-process test host and the plug-in wrapper declared beside it. The host
 * registers itself as its context's extra extensions, so the context can reach it back through
 * host_of and ask it for the gui extension, whose resize callback appends to resizes. TestPlugin
 * creates and initialises an instance from a factory, then tracks active_ and processing_ so
 * deactivate and the destructor can unwind in CLAP's order. Calls CLAP puts on the audio thread
 * run inside an AudioThread scope. The parameter, state, latency and tail helpers fetch the
 * plug-in's extension anew on each call.
 */
#include "test_host.hpp"

#include <cstring>

#include "vorel/tools/memory_streams.hpp"

namespace test_host {
namespace {

// Works only for hosts made by a TestHost: the constructor stored it as the context's extra
// extensions, so the stored pointer is downcast back to it.
TestHost& host_of(const clap_host_t* host) { return static_cast<TestHost&>(*tools::HostContext::extra_of(host)); }

// Only the second entry does anything: it records the requested size and accepts it; the others
// ignore the call or answer false.
const clap_host_gui_t k_gui{
    [](const clap_host_t*) {},
    [](const clap_host_t* h, uint32_t width, uint32_t height) {
        host_of(h).resizes.emplace_back(width, height);
        return true;
    },
    [](const clap_host_t*) { return false; },
    [](const clap_host_t*) { return false; },
    [](const clap_host_t*, bool) {},
};

}  // namespace

// Registering here lets extension() be consulted and lets host_of find this object from the raw
// host pointer.
TestHost::TestHost() { context_.add_extensions(*this); }

// Any id other than the gui one gets null from this object.
const void* TestHost::extension(const char* id) const {
    if (std::strcmp(id, clap_abi::k_ext_gui) == 0) return &k_gui;
    return nullptr;
}

// A failed create leaves plugin_ null; a failed init destroys the instance and clears plugin_, so
// created() is false and the destructor skips it.
TestPlugin::TestPlugin(const clap_plugin_factory_t& factory, TestHost& host, const char* plugin_id) : host_(host) {
    plugin_ = factory.create_plugin(&factory, host.clap(), plugin_id);
    if (plugin_ != nullptr && !plugin_->init(plugin_)) {
        plugin_->destroy(plugin_);
        plugin_ = nullptr;
    }
}

TestPlugin::~TestPlugin() {
    if (plugin_ == nullptr) return;
    deactivate();
    plugin_->destroy(plugin_);
}

// Deactivating first lets a second activate with a new rate unwind the earlier one; the 1 is the
// minimum block size.
bool TestPlugin::activate(double sample_rate, uint32_t max_frames) {
    deactivate();
    active_ = plugin_->activate(plugin_, sample_rate, 1, max_frames);
    return active_;
}

// Processing is stopped before deactivation, as CLAP orders them; both flags are cleared whatever
// the plug-in answers.
void TestPlugin::deactivate() {
    if (processing_) {
        const AudioThread audio_thread(host_);
        plugin_->stop_processing(plugin_);
    }
    if (active_) plugin_->deactivate(plugin_);
    processing_ = active_ = false;
}

bool TestPlugin::start_processing() {
    const AudioThread audio_thread(host_);
    // Only a successful start is remembered, so deactivate stops only what really started.
    processing_ = plugin_->start_processing(plugin_);
    return processing_;
}

void TestPlugin::reset() {
    const AudioThread audio_thread(host_);
    plugin_->reset(plugin_);
}

// The copy in input gives separate input buffers; with in_place the inputs point into audio itself
// and the copy goes unused. With no sidechain only the first input buffer is counted, so the
// second entry is ignored.
clap_process_status TestPlugin::process(Channels& audio, uint32_t frames, const tools::InputEvents* events,
                                        tools::OutputEvents* out, bool in_place, const Channels* sidechain) {
    Channels input = audio;
    std::vector<float*> in_pointers;
    std::vector<float*> out_pointers;
    for (std::size_t c = 0; c < audio.size(); ++c) {
        in_pointers.push_back(in_place ? audio[c].data() : input[c].data());
        out_pointers.push_back(audio[c].data());
    }
    const auto count = static_cast<uint32_t>(audio.size());
    std::vector<float*> side_pointers;
    if (sidechain != nullptr) {
        for (const std::vector<float>& channel : *sidechain)
            side_pointers.push_back(const_cast<float*>(channel.data()));
    }
    const auto side_count = static_cast<uint32_t>(side_pointers.size());
    const clap_audio_buffer_t in_buffers[] = {{in_pointers.data(), nullptr, count, 0, 0},
                                              {side_pointers.data(), nullptr, side_count, 0, 0}};
    clap_audio_buffer_t out_buffer{out_pointers.data(), nullptr, count, 0, 0};
    tools::InputEvents no_events;
    tools::OutputEvents ignored{tools::OutputEvents::Record::none};
    // No steady time (-1), no transport, one output port; the fallback event lists outlive the
    // call.
    const clap_process_t process{-1,
                                 frames,
                                 nullptr,
                                 in_buffers,
                                 &out_buffer,
                                 sidechain != nullptr ? 2u : 1u,
                                 1,
                                 (events != nullptr ? *events : no_events).clap(),
                                 (out != nullptr ? *out : ignored).clap()};
    const AudioThread audio_thread(host_);
    return plugin_->process(plugin_, &process);
}

// For example, process_silence(128) processes 2 channels of 128 zeros.
clap_process_status TestPlugin::process_silence(uint32_t frames, uint32_t channels) {
    Channels audio(channels, std::vector<float>(frames, 0.0f));
    return process(audio, frames);
}

// A failed get_value becomes nullopt rather than the 0.0 left in value.
std::optional<double> TestPlugin::value(clap_id param) const {
    const auto* params = extension<clap_plugin_params_t>(clap_abi::k_ext_params);
    double value = 0.0;
    if (!params->get_value(plugin_, param, &value)) return std::nullopt;
    return value;
}

std::optional<std::string> TestPlugin::text(clap_id param, double value) const {
    const auto* params = extension<clap_plugin_params_t>(clap_abi::k_ext_params);
    char buffer[256];
    // The text is read up to its terminating null within the 256-byte buffer.
    if (!params->value_to_text(plugin_, param, value, buffer, sizeof buffer)) return std::nullopt;
    return std::string(buffer);
}

std::optional<double> TestPlugin::parse(clap_id param, const std::string& text) const {
    const auto* params = extension<clap_plugin_params_t>(clap_abi::k_ext_params);
    double value = 0.0;
    if (!params->text_to_value(plugin_, param, text.c_str(), &value)) return std::nullopt;
    return value;
}

// The optional defers the AudioThread scope: an inactive plug-in is flushed on the calling thread
// as it is.
void TestPlugin::flush(const tools::InputEvents* in, tools::OutputEvents* out) {
    const auto* params = extension<clap_plugin_params_t>(clap_abi::k_ext_params);
    tools::InputEvents no_events;
    tools::OutputEvents ignored{tools::OutputEvents::Record::none};
    std::optional<AudioThread> audio_thread;
    if (active_) audio_thread.emplace(host_);
    params->flush(plugin_, (in != nullptr ? *in : no_events).clap(), (out != nullptr ? *out : ignored).clap());
}

std::vector<uint8_t> TestPlugin::save() const {
    const auto* state = extension<clap_plugin_state_t>(clap_abi::k_ext_state);
    tools::MemoryOutput output;
    // A failed save yields an empty vector.
    if (!state->save(plugin_, output.clap())) return {};
    return output.bytes;
}

bool TestPlugin::load(const std::vector<uint8_t>& bytes) {
    const auto* state = extension<clap_plugin_state_t>(clap_abi::k_ext_state);
    tools::MemoryInput input(bytes);
    return state->load(plugin_, input.clap());
}

uint32_t TestPlugin::latency() const { return extension<clap_plugin_latency_t>(clap_abi::k_ext_latency)->get(plugin_); }

uint32_t TestPlugin::tail() const { return extension<clap_plugin_tail_t>(clap_abi::k_ext_tail)->get(plugin_); }

// Only double quotes are escaped: a"b becomes a\"b; backslashes pass unchanged.
std::string json_escaped(const std::string& json) {
    std::string text;
    for (char c : json) {
        if (c == '"') text += '\\';
        text += c;
    }
    return text;
}

std::vector<uint8_t> state_blob(const std::string& document) {
    std::vector<uint8_t> blob(8);
    const uint64_t size = document.size();
    // Least significant byte first: a 300-byte document starts 0x2C, 0x01, then six zeros.
    for (int i = 0; i < 8; ++i) blob[i] = static_cast<uint8_t>(size >> (8 * i));
    blob.insert(blob.end(), document.begin(), document.end());
    return blob;
}

std::string state_document(const std::vector<uint8_t>& blob) {
    // Fewer than 8 bytes give an empty string; otherwise everything after the prefix, whatever
    // length it states.
    return blob.size() < 8 ? std::string() : std::string(blob.begin() + 8, blob.end());
}

}  // namespace test_host
