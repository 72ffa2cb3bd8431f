#pragma once
// A plug-in on the framework that records what the framework hands it, with
// one parameter of each kind, an editor size field and a recording editor.
#include <functional>
#include <string>
#include <vector>

#include "framework/editor_size.hpp"
#include "framework/module.hpp"
#include "framework/param.hpp"

namespace framework_test {

struct Piece {
    uint32_t frames = 0;
    float first_sample = 0.0f;  // channel 0 at index 0, as copied from the input
    float gain = 0.0f;          // the float parameter's current value when the piece began
    std::vector<framework::NoteEvent> notes;
    bool flush_to_zero = false;
};

class RecordingEditor final : public framework::Editor {
public:
    explicit RecordingEditor(framework::EditorSize& size) : Editor(size) {}
    bool create(std::string_view api, bool) override {
        calls.push_back("create " + std::string(api));
        return true;
    }
    void destroy() override { calls.push_back("destroy"); }
    bool set_parent(const clap_window_t& parent) override {
        calls.push_back("parent " + std::string(parent.api));
        return true;
    }
    void on_timer(clap_id id) override { calls.push_back("timer " + std::to_string(id)); }
    void params_changed() override { ++changes; }

    std::vector<std::string> calls;
    int changes = 0;
};

class RecordingPlugin final : public framework::Plugin {
public:
    explicit RecordingPlugin(const framework::Services& services);
    static RecordingPlugin* last;  // the most recently created

    std::unique_ptr<framework::Activation> initialize(const framework::AudioLayout& layout,
                                                      const framework::BufferConfig& buffer,
                                                      framework::InitContext& context) override;
    std::unique_ptr<framework::Activation> commit(std::unique_ptr<framework::Activation> activation,
                                                  bool was_reset) override;
    void reset() override;
    clap_process_status process(framework::AudioBlock& block, framework::NoteEvents& events) override;
    std::span<framework::Param* const> params() override { return param_list; }
    std::span<framework::PersistedField* const> fields() override { return field_list; }
    framework::Editor* editor() override { return &recording_editor; }

    framework::FloatParam gain{"gain", "Gain", {-10.0f, 10.0f}, 0.0f, " dB"};
    framework::IntParam steps{"steps", "Steps", 1, 5, 3};
    framework::Param* param_list[2] = {&gain, &steps};
    framework::EditorSize size{"editor", {400, 300}, {200, 100}};
    framework::PersistedField* field_list[1] = {&size};
    RecordingEditor recording_editor{size};
    framework::Services services;

    // Recorded
    std::vector<std::string> initialized;  // "<layout name> <rate>"
    std::vector<std::string> committed;    // "<layout name> <rate>", " reset" when reset before
    int resets = 0;                        // of the plug-in or of an activation
    bool reset_flush_to_zero = false;
    std::vector<Piece> pieces;
    // Behaviour
    bool fail_initialize = false;
    uint32_t latency = 100;
    // Run inside initialize, and when a replaced activation is destroyed.
    std::function<void()> while_initializing;
    std::function<void()> while_destroying;
};

inline constexpr const char* k_recording_id = "org.example.recording";
extern const framework::Definition k_recording_definition;

}  // namespace framework_test
