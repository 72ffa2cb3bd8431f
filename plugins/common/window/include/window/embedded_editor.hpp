#pragma once
// The editor embedded in the host's window: the editor object of a plug-in
// instance as the host's gui extension sees it. It opens the toolkit's child
// window in the host's window, runs the editor's frames there (on input, and
// at least every 40 ms) and carries the resize grip's requests to the host.
// The frames' content comes from a FrameClient, which never touches the
// platform.
#include <memory>
#include <optional>

#include "framework/editor.hpp"
#include "ui/frame_client.hpp"

namespace window {

// The logical size a window opens at: the saved size, each side no larger
// than the work area (in the window system's pixels) holds at `scale`, and
// never below `minimum`. The saved size itself is left as it is.
framework::Size size_on_screen(framework::Size saved, framework::Size minimum, std::optional<framework::Size> work_area,
                               double scale);

// `size` (the saved editor size) and `host` outlive the editor.
std::unique_ptr<framework::Editor> make_embedded_editor(framework::EditorSize& size, framework::EditorHost& host,
                                                        std::unique_ptr<ui::FrameClient> client);

}  // namespace window
