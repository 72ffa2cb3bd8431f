#pragma once
// What a plug-in built on the framework implements, and what the framework
// hands it: the audio layout and buffer configuration at initialisation, and
// per piece of a block the main buffer, the sidechain input and the piece's
// note events.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "clap_abi/process.hpp"
#include "editor.hpp"
#include "note_events.hpp"
#include "param.hpp"
#include "persisted_field.hpp"

namespace framework {

// One selectable audio layout: a main input and a main output of equal width
// (and a sidechain input of the same width, for a plug-in that has one).
struct AudioLayout {
    clap_id id;
    const char* name;
    uint32_t channels;
    const char* port_type;
};

struct BufferConfig {
    float sample_rate = 0.0f;
    uint32_t min_frames = 0;
    uint32_t max_frames = 0;
};

// Takes the latency that initialisation reports.
class InitContext {
public:
    void set_latency(uint32_t samples) { latency_ = samples; }
    std::optional<uint32_t> latency() const { return latency_; }

private:
    std::optional<uint32_t> latency_;
};

// The main output buffer of one piece; the framework has already copied the
// main input into it. `sidechain`: the sidechain input's channels of the
// piece, read-only, empty when the host connects no sidechain.
struct AudioBlock {
    std::span<float* const> channels;
    uint32_t frames = 0;
    std::span<const float* const> sidechain{};
};

// What one activation builds for processing (the engine, say). Made by
// Plugin::initialize on the main thread, taken in by Plugin::commit on the
// audio thread, and destroyed on the main thread once a later commit has
// replaced it: the audio thread never builds, destroys or waits for one.
class Activation {
public:
    virtual ~Activation() = default;
    // Clears its audio history as Plugin::reset would once committed. Main
    // thread, before commit (a state loaded while active).
    virtual void reset() = 0;
};

class Plugin {
public:
    virtual ~Plugin() = default;

    // Main thread (activation, state load): process may be running, so this
    // touches nothing that process uses. Builds what an activation with
    // `layout` and `buffer` needs and reports its latency through `context`;
    // null refuses the activation.
    virtual std::unique_ptr<Activation> initialize(const AudioLayout& layout, const BufferConfig& buffer,
                                                   InitContext& context) = 0;
    // Audio thread, at the start of the first process or reset call after the
    // main thread built `activation`: no allocation, no waiting, nothing
    // destroyed. Makes `activation` the one process uses and returns the one
    // it replaces (null if none), which the framework destroys on the main
    // thread. `was_reset`: the activation was reset, and the plug-in's own
    // counts restart as in reset().
    virtual std::unique_ptr<Activation> commit(std::unique_ptr<Activation> activation, bool was_reset) = 0;
    // Audio thread.
    virtual void reset() = 0;
    virtual clap_process_status process(AudioBlock& block, NoteEvents& events) = 0;

    // The host parameters in the order the host lists them, and the fields
    // saved beside them. Fixed for the plug-in's life.
    virtual std::span<Param* const> params() = 0;
    virtual std::span<PersistedField* const> fields() = 0;
    // The editor object, or null for a plug-in without one.
    virtual Editor* editor() = 0;
    // Main thread: the host loaded the preset `name` through the preset-load
    // extension (from `location` of `location_kind`, with `load_key`; either
    // may be empty), and its values are the plug-in's now.
    virtual void preset_loaded(std::string_view /*name*/, uint32_t /*location_kind*/, std::string_view /*location*/,
                               std::string_view /*load_key*/) {}
};

}  // namespace framework
