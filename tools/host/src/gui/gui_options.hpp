#pragma once
// The options of the gui command.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/gui_host.hpp"
#include "vorel/tools/outcome.hpp"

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

// A drag with the left button from (x, y) by (dx, dy) window pixels.
struct PointerDrag {
    PointerPoint from;
    GripDrag by;
};

struct GuiOptions {
    std::optional<std::string> input;       // --input WAV, looped (otherwise a test signal)
    std::optional<std::string> screenshot;  // --screenshot OUT.png, taken after the last frame
    std::optional<uint32_t> frames;         // --frames N: run N frames, then close (otherwise until closed)
    std::optional<WindowSize> size;         // --size WxH: the host window (otherwise the editor's size)
    std::optional<double> scale;            // --scale S: the host's scale factor for the editor
    std::optional<double> rescale;          // --rescale S: a new scale factor once the frames have run
    std::vector<PointerPoint> clicks;       // --click X,Y (repeatable), before the drags
    std::vector<PointerDrag> drags;         // --drag X,Y,DX,DY (repeatable), before the grip drag
    std::optional<GripDrag> drag_grip;      // --drag-grip DX,DY
    // A lazy host: no processing while its transport is stopped, parameter
    // flushes only when it chooses.
    uint32_t stopped_frames = 0;      // --stopped-frames N: processing starts after N frames
    uint32_t flush_every = 1;         // --flush-every N: flush requests served every N frames; 0 never
    uint32_t reopen = 0;              // --reopen N: open and close the editor N times first
    uint32_t instances = 1;           // --instances N: N plug-ins, their editors open at once
    bool leave_open = false;          // --leave-open: destroy the plug-in with its editor open
    bool close_window_first = false;  // --close-window-first: our window goes before the editor
    bool timer_support = true;        // --no-timer-support: offer the plug-in no host timers
    bool fd_support = true;           // --no-fd-support: offer the plug-in no file-descriptor support
    bool xembed = false;              // --xembed: map the editor only as the XEmbed protocol says (Linux)
};

struct GuiOptionName {
    std::string_view name;
    bool takes_value;
};

inline constexpr std::array<GuiOptionName, 18> k_gui_option_names{{
    {"--input", true},
    {"--screenshot", true},
    {"--frames", true},
    {"--size", true},
    {"--scale", true},
    {"--rescale", true},
    {"--click", true},
    {"--drag", true},
    {"--drag-grip", true},
    {"--stopped-frames", true},
    {"--flush-every", true},
    {"--reopen", true},
    {"--instances", true},
    {"--leave-open", false},
    {"--close-window-first", false},
    {"--no-timer-support", false},
    {"--no-fd-support", false},
    {"--xembed", false},
}};

// Sets the option `name` (one of k_gui_option_names) from its value.
tools::Status set_gui_option(GuiOptions& options, std::string_view name, const std::string& value);

}  // namespace host
