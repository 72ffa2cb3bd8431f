#pragma once
// The editor that the host's gui extension drives. One object per plug-in
// instance, made when the plug-in is created, so its state outlives the window,
// which comes and goes with create and destroy.
//
// The host cannot resize the editor: it asks for a new size itself through
// EditorHost::request_resize. Sizes towards the host are the logical size times
// the host's scale factor.
#include <cstdint>
#include <string_view>

#include "clap_abi/ext/gui.hpp"
#include "editor_size.hpp"

namespace framework {

// The one window API the editor embeds into on this platform.
#if defined(_WIN32)
inline constexpr const char* k_window_api = "win32";
#else
inline constexpr const char* k_window_api = "x11";
#endif

// What the host offers the editor. Each call answers false when the host lacks
// the extension. Main (GUI) thread only.
class EditorHost {
public:
    virtual bool request_resize(Size physical) = 0;
    // The host's timers (Linux hosts drive embedded windows with them).
    virtual bool register_timer(uint32_t period_ms, clap_id& timer_id) = 0;
    virtual bool unregister_timer(clap_id timer_id) = 0;
    // Asks the host to call Editor::on_main_thread soon. Any thread.
    virtual void request_callback() = 0;
    // Tells the host that the saved state changed in a way it cannot see (a
    // drawn gain, the window size; not a parameter), once per finished edit.
    virtual void mark_dirty() = 0;
    // (Linux) Asks the host to watch a file descriptor for reading and to call
    // Editor::on_fd when it is readable; false when the host cannot.
    virtual bool register_fd(int fd) = 0;
    virtual bool unregister_fd(int fd) = 0;

protected:
    ~EditorHost() = default;
};

class Editor {
public:
    explicit Editor(EditorSize& size) : size_(size) {}
    virtual ~Editor() = default;
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // Only k_window_api, embedded in a host window.
    virtual bool is_api_supported(std::string_view api, bool is_floating) const;
    virtual const char* preferred_api() const { return k_window_api; }

    // Window lifetime: create, then set_parent, ... destroy.
    virtual bool create(std::string_view api, bool is_floating) = 0;
    virtual void destroy() = 0;
    virtual bool set_parent(const clap_window_t& parent) = 0;

    // Records the host's scale factor (finite and above 0).
    virtual bool set_scale(double scale);
    // The host shows or hides the embedded window (it stays open either way).
    virtual bool show() { return true; }
    virtual bool hide() { return true; }
    // The editor size times the scale.
    virtual Size size() const { return scaled(size_.get(), scale_); }
    // Succeeds only for the size the editor already has.
    virtual bool set_size(Size physical) const { return physical == size(); }

    // A host timer registered through EditorHost fired.
    virtual void on_timer(clap_id) {}
    // A file descriptor registered through EditorHost is readable.
    virtual void on_fd(int) {}
    // The host's answer to EditorHost::request_callback, on the main thread.
    virtual void on_main_thread() {}
    // Parameter values changed behind the editor's back (an applied edit or a
    // loaded state). May come from the audio thread: keep it to a flag.
    virtual void params_changed() {}

protected:
    double scale() const { return scale_; }
    EditorSize& editor_size() const { return size_; }

private:
    EditorSize& size_;
    double scale_ = 1.0;
};

}  // namespace framework
