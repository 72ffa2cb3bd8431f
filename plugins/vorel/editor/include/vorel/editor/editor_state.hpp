#pragma once
// What the editor keeps from frame to frame. Made once per plug-in instance,
// so it outlives every window that is opened and closed.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "vorel/core/engine_snapshot.hpp"
#include "vorel/core/parameters.hpp"
#include "vorel/editor/preset_bar.hpp"

namespace vorel::editor {

inline constexpr std::string_view k_intro_text =
    "Draw gains on the harmonics. They follow the note: harmonic 3 stays harmonic 3 on every pitch.";

// One flag per continuous parameter, at its continuous_index: tilt, odd-even,
// between, width, smooth, gate, mix, output.
using OpenGestures = std::array<bool, core::k_continuous_param_count>;

// The column and value of the previous pointer position of a drawing drag.
struct Stroke {
    unsigned harmonic_index;  // 0..31
    float gain;               // dB
};

struct EditorState {
    std::optional<Stroke> stroke;
    std::string hint{k_intro_text};  // the hint line; the intro text unless a widget says more
    core::EngineSnapshot readout{};  // the last snapshot, levels held for display
    bool pointer_down = false;       // some pointer button is held in this frame
    bool advanced = false;           // ADVANCED view; MAIN when false
    OpenGestures open_gestures{};    // a host edit gesture is open
    PresetBarState presets;          // the current preset and the preset menu
};

}  // namespace vorel::editor
