#pragma once
// The gui command: a plug-in's editor embedded in a window of the host's as a
// DAW embeds it, while the plug-in processes a looped signal.
#include <memory>

#include "gui_audio.hpp"
#include "gui_host.hpp"
#include "gui_options.hpp"
#include "outcome.hpp"
#include "session.hpp"

namespace host {

// `gui_host` is the one the session's plug-in was created with; the audio
// runs in blocks of `block` frames. The plug-in is destroyed here, before the
// host's window (unless the options say otherwise).
Status run_gui(std::unique_ptr<Session> session, GuiHost& gui_host, const GuiOptions& options,
               LoopedSignal signal, uint32_t block);

}  // namespace host
