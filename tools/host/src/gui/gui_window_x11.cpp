// The host's window on Linux: a top-level X11 window on a display connection
// of the host's own; the plug-in makes its own connection for its editor.
#include "gui/gui_window.hpp"  // first: Xlib defines Status as a macro

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace host {
namespace {

// Passed to XCreateSimpleWindow as the background pixel value, so any part of the window the
// editor leaves uncovered is filled with it, and a capture shows it there.
constexpr unsigned long k_background = 0x202020;  // shows where the editor does not reach

// The colour of one pixel value of a true-colour image, as 0..255.
uint8_t channel(unsigned long pixel, unsigned long mask) {
    // A zero mask has no set bit, so the shift loop below would never end; such a channel reads as
    // 0.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    // The shift counts the mask's trailing zero bits, so the channel's bits line up at bit 0; for
    // example, a mask of 0x00ff00 gives a shift of 8.
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long max = mask >> shift;
    // Maps the channel's own range onto 0..255: with a 5-bit mask, max is 31, so a value of 31
    // gives 255 and a value of 16 gives 131.
    return static_cast<uint8_t>(value * 255u / max);
}

}  // namespace

struct GuiWindow::State {
    Display* display = nullptr;
    Window window = None;
    // handle() compares the first data word of each ClientMessage with this atom to see the window
    // manager's close request.
    Atom delete_message = None;
    // Stays None without xembed; asks_to_be_mapped reads the property named by this atom.
    Atom xembed_info = None;  // with --xembed: the editor's map requests come to us
    bool closed = false;
    // While this is true, fill() puts Button1Mask in each event's state, so moves sent between a
    // press and its release look like a drag.
    bool button_held = false;  // by send_pointer

    // The window is destroyed before its display connection is closed, because the id only means
    // something on that connection; if XOpenDisplay failed, both stay empty and nothing is freed.
    ~State() {
        if (window != None) XDestroyWindow(display, window);
        if (display != nullptr) XCloseDisplay(display);
    }
    void wait_until_mapped();
    void handle(const XEvent& event);
    bool asks_to_be_mapped(Window client) const;
    Window editor_window() const;
    template <class PointerEvent>
    void fill(PointerEvent& event, Window editor, int x, int y, int type) const;
};

const char* GuiWindow::api() { return clap_abi::k_window_api_x11; }

tools::Outcome<std::unique_ptr<GuiWindow>> GuiWindow::open(const std::string& title, uint32_t width, uint32_t height,
                                                           bool xembed) {
    // State exists before anything is opened, so every early return frees whatever was already
    // created through State's destructor.
    auto state = std::make_unique<State>();
    state->display = XOpenDisplay(nullptr);
    if (state->display == nullptr) return tools::fail("cannot open the X display (is DISPLAY set?)");
    Display* d = state->display;
    state->window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, width, height, 0, 0, k_background);
    XStoreName(d, state->window, title.c_str());
    state->delete_message = XInternAtom(d, "WM_DELETE_WINDOW", False);
    // With WM_DELETE_WINDOW registered, the window manager sends a ClientMessage when the user
    // closes the window rather than destroying it; handle() turns that message into the closed
    // flag.
    XSetWMProtocols(d, state->window, &state->delete_message, 1);
    // StructureNotifyMask is what lets wait_until_mapped see the MapNotify.
    XSelectInput(d, state->window, StructureNotifyMask);
    XMapWindow(d, state->window);
    state->wait_until_mapped();
    // SubstructureRedirectMask is selected only after our own window is mapped; from then on the
    // server turns a child's XMapWindow into a MapRequest, which handle() grants only when the
    // child's _XEMBED_INFO says mapped.
    if (xembed) {
        state->xembed_info = XInternAtom(d, "_XEMBED_INFO", False);
        XSelectInput(d, state->window, StructureNotifyMask | SubstructureRedirectMask);
    }
    XSetInputFocus(d, state->window, RevertToParent, CurrentTime);  // as a DAW's window has it
    // Waits until the server has processed the requests, so the window exists and has focus before
    // its id goes to the plug-in.
    XSync(d, False);
    return std::unique_ptr<GuiWindow>(new GuiWindow(std::move(state)));
}

GuiWindow::GuiWindow(std::unique_ptr<State> state) : state_(std::move(state)) {}
GuiWindow::~GuiWindow() = default;

// The editor is embedded into a window that is already on screen, as in a DAW.
void GuiWindow::State::wait_until_mapped() {
    XEvent event;
    do {
        // XWindowEvent blocks until a structure event for this window arrives and removes it from
        // the queue, so events before the MapNotify are consumed here.
        XWindowEvent(display, window, StructureNotifyMask, &event);
    } while (event.type != MapNotify);
}

clap_window_t GuiWindow::parent() const {
    clap_window_t w{};
    w.api = api();
    // This X window id becomes the parent the plug-in embeds its editor into.
    w.x11 = state_->window;
    return w;
}

void GuiWindow::resize(uint32_t width, uint32_t height) {
    XResizeWindow(state_->display, state_->window, width, height);
    // Waits until the server has applied the new size before returning.
    XSync(state_->display, False);
}

std::vector<int> GuiWindow::serve_until(Clock::time_point deadline, const std::vector<int>& watched) {
    State& s = *state_;
    // Slot 0 is the X connection's socket and the watched descriptors follow it, which is why the
    // readiness scan starts at index 1.
    std::vector<pollfd> fds{{ConnectionNumber(s.display), POLLIN, 0}};
    for (const int fd : watched) fds.push_back({fd, POLLIN, 0});
    for (;;) {
        // Xlib may already have read events into its own queue, where poll on the socket cannot
        // see them, so the queue is drained before every wait.
        while (XPending(s.display) > 0) {
            XEvent event;
            XNextEvent(s.display, &event);
            s.handle(event);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // The remaining time is truncated to whole milliseconds, so less than 1 ms left counts as
        // the deadline passed, and an empty list is returned.
        if (left <= 0) return {};
        // After a timeout, an error, or activity on the X socket alone, the loop goes round again
        // to handle events and recheck the deadline.
        if (poll(fds.data(), fds.size(), static_cast<int>(left)) <= 0) continue;
        std::vector<int> ready;
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if ((fds[i].revents & POLLIN) != 0) ready.push_back(fds[i].fd);
        }
        if (!ready.empty()) return ready;
    }
}

std::string GuiWindow::keyboard_focus() const {
    const State& s = *state_;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(s.display, &focus, &revert);
    if (focus == s.window) return "host";
    // The editor is taken to be our window's first child, so focus on that child means the
    // plug-in's window holds the keyboard.
    const Window editor = s.editor_window();
    if (focus != None && focus == editor) return "editor";
    return "elsewhere";
}

void GuiWindow::State::handle(const XEvent& event) {
    // Only the flag is set; the window itself stays until GuiWindow is destroyed.
    if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == delete_message) closed = true;
    if (event.type == MapRequest && asks_to_be_mapped(event.xmaprequest.window)) {
        XMapWindow(display, event.xmaprequest.window);
    }
}

// The XEmbed flag XEMBED_MAPPED, the second word of _XEMBED_INFO.
bool GuiWindow::State::asks_to_be_mapped(Window client) const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for two 32-bit words of type _XEMBED_INFO, starting at offset 0, without deleting the
    // property.
    const int read = XGetWindowProperty(display, client, xembed_info, 0, 2, False, xembed_info, &type, &format, &count,
                                        &after, &data);
    bool mapped = false;
    if (read == Success && data != nullptr && format == 32 && count == 2) {
        // Xlib hands back format-32 properties as arrays of long, even where long has 64 bits,
        // hence the long cast; bit 0 of the flags word is the mapped flag.
        mapped = (reinterpret_cast<const long*>(data)[1] & 1) != 0;
    }
    // Freed whenever Xlib returned data, including when the format or count did not match.
    if (data != nullptr) XFree(data);
    return mapped;
}

bool GuiWindow::closed() const { return state_->closed; }

tools::Outcome<Image> GuiWindow::capture() const {
    const State& s = *state_;
    XWindowAttributes attributes;
    // The size is read at capture time, so a window the editor has resized is captured whole.
    XGetWindowAttributes(s.display, s.window, &attributes);
    XImage* shot = XGetImage(s.display, s.window, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (shot == nullptr) return tools::fail("cannot read the window's pixels back");
    Image image{static_cast<uint32_t>(attributes.width), static_cast<uint32_t>(attributes.height), {}};
    // Four bytes per pixel in row order; for example, 800 x 600 reserves 1,920,000 bytes.
    image.rgba.reserve(std::size_t{image.width} * image.height * 4);
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const unsigned long pixel = XGetPixel(shot, static_cast<int>(x), static_cast<int>(y));
            // Each channel is read through the image's own masks, so the result does not depend on
            // the server's pixel layout; alpha is always 255.
            image.rgba.insert(image.rgba.end(), {channel(pixel, shot->red_mask), channel(pixel, shot->green_mask),
                                                 channel(pixel, shot->blue_mask), 255});
        }
    }
    XDestroyImage(shot);
    return image;
}

Window GuiWindow::State::editor_window() const {
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    // XQueryTree returns zero on failure and lists children in stacking order with the bottom-most
    // first.
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return None;
    const Window found = count > 0 ? children[0] : None;
    // Xlib allocates the children list, so it is freed once the first entry has been read.
    if (children != nullptr) XFree(children);
    return found;
}

bool GuiWindow::send_pointer(PointerAction action, int x, int y) {
    State& s = *state_;
    const Window editor = s.editor_window();
    if (editor == None) return false;
    XEvent event{};
    long mask = PointerMotionMask;
    if (action == PointerAction::Move) {
        s.fill(event.xmotion, editor, x, y, MotionNotify);
        event.xmotion.is_hint = NotifyNormal;
    } else {
        const bool press = action == PointerAction::Press;
        s.fill(event.xbutton, editor, x, y, press ? ButtonPress : ButtonRelease);
        event.xbutton.button = Button1;
        // Set after fill(), so a press reports no held button and its release reports Button1Mask.
        s.button_held = press;
        mask = press ? ButtonPressMask : ButtonReleaseMask;
    }
    // With propagate False, the event goes only to clients that selected `mask` on the editor
    // window; XFlush sends it without waiting for the server.
    XSendEvent(s.display, editor, False, mask, &event);
    XFlush(s.display);
    return true;
}

// The fields that pointer motion and button events share.
template <class PointerEvent>
void GuiWindow::State::fill(PointerEvent& e, Window editor, int x, int y, int type) const {
    e.type = type;
    e.display = display;
    e.window = editor;
    e.root = DefaultRootWindow(display);
    e.subwindow = None;
    e.time = CurrentTime;
    e.x = x;
    e.y = y;
    Window child = None;
    // The server computes the root coordinates from the editor-relative x and y; `child` is not
    // used, since subwindow stays None.
    XTranslateCoordinates(display, editor, e.root, x, y, &e.x_root, &e.y_root, &child);
    e.state = button_held ? Button1Mask : 0;  // before the event, as the server reports it
    e.same_screen = True;
}

}  // namespace host
