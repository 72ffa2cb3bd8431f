#pragma once
// What the plug-in hands its editor when both are created: the shared
// parameters (with the drawn gains and the window size) and the snapshot queue.
#include <cstdint>
#include <memory>
#include <string>

#include "snapshot_queue.hpp"
#include "vorel_params.hpp"

namespace vorel::link {

// The preset the host loaded last through the preset-load extension, which the
// editor's preset bar then names. Main thread only (the editor's thread too).
struct HostPreset {
    uint64_t loads = 0;       // counts the host's loads
    std::string name;         // the preset's name
    std::string factory_key;  // a factory preset's load key, else empty
    std::string path;         // a user preset's file, else empty
    core::Settings sound{};   // the values it set
};

struct EditorLink {
    std::shared_ptr<VorelParams> params;
    std::shared_ptr<SnapshotQueue> snapshots;
    std::shared_ptr<HostPreset> host_preset;  // null: no host loads presets
};

}  // namespace vorel::link
