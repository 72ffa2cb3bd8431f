#pragma once
// Vorel on the framework: builds the engine on activation (on the main
// thread; the audio thread takes it in at its next call), and per piece of a
// block turns the parameters into settings when any was written since the
// engine took the last ones, feeds the engine the piece's note events and
// frames, and publishes a snapshot for the editor every snapshot_interval
// samples.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "framework/module.hpp"
#include "framework/plugin.hpp"
#include "held_keys.hpp"
#include "vorel/core/engine.hpp"
#include "vorel/link/editor_link.hpp"
#include "vorel/link/snapshot_queue.hpp"
#include "vorel/link/vorel_params.hpp"

namespace vorel::shell {

class VorelPlugin final : public framework::Plugin {
public:
    explicit VorelPlugin(const framework::Services& services);
    ~VorelPlugin() override;

    std::unique_ptr<framework::Activation> initialize(const framework::AudioLayout& layout,
                                                      const framework::BufferConfig& buffer,
                                                      framework::InitContext& context) override;
    std::unique_ptr<framework::Activation> commit(std::unique_ptr<framework::Activation> activation,
                                                  bool was_reset) override;
    void reset() override;
    clap_process_status process(framework::AudioBlock& block, framework::NoteEvents& events) override;

    std::span<framework::Param* const> params() override { return param_list_; }
    std::span<framework::PersistedField* const> fields() override { return field_list_; }
    framework::Editor* editor() override { return editor_.get(); }
    void preset_loaded(std::string_view name, uint32_t location_kind, std::string_view location,
                       std::string_view load_key) override;

    // What the editor is given: the shared parameters and the snapshot queue.
    link::EditorLink editor_link() const { return {params_, snapshots_, host_preset_}; }

private:
    // Hands the engine the settings of the parameters when they may have
    // changed since it took the last ones.
    void take_settings();
    void dispatch(const framework::NoteEvent& event);
    // Counts frames towards the snapshot interval and publishes one when it is reached.
    void count_towards_snapshot(uint64_t frames);

    std::shared_ptr<link::VorelParams> params_;
    std::shared_ptr<link::SnapshotQueue> snapshots_;
    std::shared_ptr<link::HostPreset> host_preset_ = std::make_shared<link::HostPreset>();  // main thread
    // Audio thread (commit, reset and process): the committed activation, its
    // engine, and what process keeps between calls.
    std::unique_ptr<framework::Activation> activation_;
    core::Engine* engine_ = nullptr;  // in activation_, null before the first activation
    core::Gains last_gains_{};
    // The parameters' change count the engine's settings were built at; none
    // when the next call must build and apply them (after a commit or a reset).
    std::optional<uint64_t> taken_changes_;
    HeldKeys held_keys_;  // audio thread: what a wildcard release lets go of
    // Audio thread: the note the replaced engine left sounding on the note
    // output, released at the start of the next process call; -1 for none.
    int16_t orphaned_note_ = -1;
    uint64_t samples_since_snapshot_ = 0;
    uint64_t snapshot_interval_ = 1600;
    std::array<framework::Param*, core::k_param_count> param_list_;
    std::array<framework::PersistedField*, 2> field_list_;
    std::unique_ptr<framework::Editor> editor_;
};

}  // namespace vorel::shell
