#pragma once
// The gui command: a plug-in's editor embedded in a window of the host's as a
// DAW embeds it, while the plug-in processes a looped signal.
#include <memory>
#include <vector>

#include "gui/gui_audio.hpp"
#include "gui/gui_host.hpp"
#include "gui/gui_options.hpp"
#include "session/session.hpp"
#include "vorel/tools/outcome.hpp"

namespace host {

// One plug-in instance with its editor in a window of ours, processing on an
// audio thread of its own.
struct GuiInstance {
    std::unique_ptr<GuiHost> gui_host;  // the one the plug-in was created with; it outlives the plug-in
    std::unique_ptr<Session> session;
};

// The editors of all instances, open at the same time, each in its own
// window; the audio runs in blocks of `block` frames. The plug-ins are
// destroyed here, before the host's windows (unless the options say otherwise).
tools::Status run_gui(std::vector<GuiInstance> instances, const GuiOptions& options, const LoopedSignal& signal,
                      uint32_t block);

}  // namespace host
