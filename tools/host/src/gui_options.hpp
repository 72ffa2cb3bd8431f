#pragma once
// The options of the gui command.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui_host.hpp"
#include "outcome.hpp"

namespace host {

// A point in the editor window's pixels.
struct PointerPoint {
    int x = 0;
    int y = 0;
};

// A drag of the editor's resize grip by (dx, dy) window pixels.
struct GripDrag {
    int dx = 0;
    int dy = 0;
};

struct GuiOptions {
    std::optional<std::string> input;       // --input WAV, looped (otherwise a test signal)
    std::optional<std::string> screenshot;  // --screenshot OUT.png, taken after the last frame
    std::optional<uint32_t> frames;         // --frames N: run N frames, then close (otherwise until closed)
    std::optional<WindowSize> size;         // --size WxH: the host window (otherwise the editor's size)
    std::optional<double> scale;            // --scale S: the host's scale factor for the editor
    std::vector<PointerPoint> clicks;       // --click X,Y (repeatable), before the grip drag
    std::optional<GripDrag> drag_grip;      // --drag-grip DX,DY
    uint32_t reopen = 0;                    // --reopen N: open and close the editor N times first
    uint32_t instances = 1;                 // --instances N: N plug-ins, their editors open at once
    bool leave_open = false;                // --leave-open: destroy the plug-in with its editor open
    bool close_window_first = false;        // --close-window-first: our window goes before the editor
    bool timer_support = true;              // --no-timer-support: offer the plug-in no host timers
};

struct GuiOptionName {
    std::string_view name;
    bool takes_value;
};

inline constexpr std::array<GuiOptionName, 12> k_gui_option_names{{
    {"--input", true},
    {"--screenshot", true},
    {"--frames", true},
    {"--size", true},
    {"--scale", true},
    {"--click", true},
    {"--drag-grip", true},
    {"--reopen", true},
    {"--instances", true},
    {"--leave-open", false},
    {"--close-window-first", false},
    {"--no-timer-support", false},
}};

// Sets the option `name` (one of k_gui_option_names) from its value.
Status set_gui_option(GuiOptions& options, std::string_view name, const std::string& value);

}  // namespace host
