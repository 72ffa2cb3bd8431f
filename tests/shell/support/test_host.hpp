#pragma once
// A small in-process CLAP host for tests: the tools' host context, which
// counts what the plug-in asks of it, with answers a test can steer, and a
// plug-in instance driven through the C ABI.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clap_abi/clap.hpp"
#include "vorel/tools/event_lists.hpp"
#include "vorel/tools/host_context.hpp"

namespace test_host {

// Beyond the context's extensions: a gui extension that records the resize
// requests. Its thread check answers truthfully: the main thread is the one
// that created the host, the audio thread the one inside an AudioThread.

class TestHost final : public tools::ExtraExtensions {
public:
    TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    const clap_host_t* clap() const { return context_.clap(); }
    tools::HostRequests requests() const { return context_.requests(); }
    const std::string& last_preset_error() const { return context_.last_preset_error(); }
    // Before the plug-in is created: a host without any extension.
    void offer_no_extensions() { context_.offer_no_extensions(); }

    std::vector<std::pair<uint32_t, uint32_t>> resizes;  // what the plug-in asked for, in order

private:
    friend class AudioThread;
    const void* extension(const char* id) const override;

    tools::HostContext context_{{"test host", "vorel", "1.0"}};
};

// While it lives, the calling thread is the host's audio thread: the host does
// its audio work on whichever thread asks for it, one at a time (not nested).
class AudioThread {
public:
    explicit AudioThread(TestHost& host) : host_(host) { host_.context_.become_audio_thread(); }
    ~AudioThread() { host_.context_.leave_audio_thread(); }
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;

private:
    TestHost& host_;
};

// Interleaving-free audio: one vector per channel, processed in place.
using Channels = std::vector<std::vector<float>>;

// The calls CLAP puts on the audio thread (start and stop processing, process,
// reset, and a flush while active) are made on the calling thread as the
// host's audio thread; all others on the calling thread as it is.
class TestPlugin {
public:
    // Creates `plugin_id` from `factory` and initialises it; check created().
    TestPlugin(const clap_plugin_factory_t& factory, TestHost& host, const char* plugin_id);
    ~TestPlugin();
    TestPlugin(const TestPlugin&) = delete;
    TestPlugin& operator=(const TestPlugin&) = delete;

    bool created() const { return plugin_ != nullptr; }
    const clap_plugin_t* clap() const { return plugin_; }

    template <class Extension>
    const Extension* extension(const char* id) const {
        return static_cast<const Extension*>(plugin_->get_extension(plugin_, id));
    }

    bool activate(double sample_rate, uint32_t max_frames = 4096);
    void deactivate();
    bool start_processing();
    void reset();

    // Processes `frames` of `audio` in place (separate input and output
    // buffers unless `in_place`); `audio` must hold `frames` per channel.
    // With `sidechain`, a second input port holds its channels (none is a
    // port without channels).
    clap_process_status process(Channels& audio, uint32_t frames, const tools::InputEvents* events = nullptr,
                                tools::OutputEvents* out = nullptr, bool in_place = false,
                                const Channels* sidechain = nullptr);
    // One block of silence.
    clap_process_status process_silence(uint32_t frames, uint32_t channels = 2);

    // Parameters on the host's value scale.
    std::optional<double> value(clap_id param) const;
    std::optional<std::string> text(clap_id param, double value) const;
    std::optional<double> parse(clap_id param, const std::string& text) const;
    void flush(const tools::InputEvents* in, tools::OutputEvents* out);

    std::vector<uint8_t> save() const;
    bool load(const std::vector<uint8_t>& bytes);

    uint32_t latency() const;
    uint32_t tail() const;

private:
    TestHost& host_;
    const clap_plugin_t* plugin_ = nullptr;
    bool active_ = false;
    bool processing_ = false;
};

// A state blob: the 8-byte little-endian length, then `document`.
std::vector<uint8_t> state_blob(const std::string& document);
// `json` with its quotes escaped, as it stands inside a JSON string (a field's text).
std::string json_escaped(const std::string& json);
// The document of a blob (no length check).
std::string state_document(const std::vector<uint8_t>& blob);

}  // namespace test_host
