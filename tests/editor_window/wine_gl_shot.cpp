// wine-gl-shot: the picture of a Windows program's OpenGL child window under
// Wine, read on the X side.
//
//   wine-gl-shot --size WxH --frames N --close TITLE --out OUT.png -- COMMAND...
//
// Wine draws OpenGL in a child window into an X window of its own that the X
// Composite extension redirects off screen, and copies it onto the screen
// after each buffer swap. Debian's Wine 8 leaves the child's X drawable at 0,
// so that copy fails: the picture exists only in the redirected window. This
// runs COMMAND on the current display, finds the redirected window of the
// given size, waits until it has been drawn N times (X Damage), reads it
// through its Composite pixmap into OUT.png, then closes the top-level window
// titled TITLE as a user does and waits for COMMAND to end.
//
// Exit status: COMMAND's, or 124 when no picture was taken (COMMAND is then
// ended as well); the reason goes to stderr.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int k_no_picture = 124;
// Far more than a working run needs: the limits only end a broken one.
constexpr std::chrono::seconds k_picture_limit{120};
constexpr std::chrono::seconds k_exit_limit{60};
constexpr int k_poll_ms = 20;

struct Options {
    unsigned width = 0;
    unsigned height = 0;
    int frames = 0;
    std::string close_title;
    std::string out;
    std::vector<std::string> command;
};

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    int i = 1;
    for (; i + 1 < argc && std::strcmp(argv[i], "--") != 0; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--size") {
            if (std::sscanf(value, "%ux%u", &o.width, &o.height) != 2) return std::nullopt;
        } else if (name == "--frames") {
            o.frames = std::atoi(value);
        } else if (name == "--close") {
            o.close_title = value;
        } else if (name == "--out") {
            o.out = value;
        } else {
            return std::nullopt;
        }
    }
    if (i >= argc || std::strcmp(argv[i], "--") != 0) return std::nullopt;
    o.command.assign(argv + i + 1, argv + argc);
    if (o.width == 0 || o.height == 0 || o.frames <= 0 || o.close_title.empty() || o.out.empty() || o.command.empty()) {
        return std::nullopt;
    }
    return o;
}

// X errors are expected here (windows come and go while we look at them):
// the last one is recorded instead of ending the program.
int g_last_error = Success;
int record_error(Display*, XErrorEvent* event) {
    g_last_error = event->error_code;
    return 0;
}

// Runs `call` and says whether the server accepted it.
template <class Call>
bool without_error(Display* display, Call call) {
    XSync(display, False);
    g_last_error = Success;
    call();
    XSync(display, False);
    return g_last_error == Success;
}

std::vector<Window> children(Display* display, Window parent) {
    Window root = None, up = None;
    Window* list = nullptr;
    unsigned count = 0;
    std::vector<Window> found;
    if (XQueryTree(display, parent, &root, &up, &list, &count) != 0 && list != nullptr) {
        found.assign(list, list + count);
        XFree(list);
    }
    return found;
}

// Every window of the display, top-level ones first.
std::vector<Window> all_windows(Display* display) {
    std::vector<Window> windows = children(display, DefaultRootWindow(display));
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const std::vector<Window> below = children(display, windows[i]);
        windows.insert(windows.end(), below.begin(), below.end());
    }
    return windows;
}

// The window that Composite redirects off screen and whose size is the
// editor's: only redirected windows have a Composite pixmap.
Window find_redirected(Display* display, unsigned width, unsigned height) {
    for (const Window w : all_windows(display)) {
        XWindowAttributes a;
        if (!without_error(display, [&] { XGetWindowAttributes(display, w, &a); })) continue;
        if (static_cast<unsigned>(a.width) != width || static_cast<unsigned>(a.height) != height) continue;
        Pixmap pixmap = None;
        if (!without_error(display, [&] { pixmap = XCompositeNameWindowPixmap(display, w); })) continue;
        XFreePixmap(display, pixmap);
        return w;
    }
    return None;
}

uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255u / (mask >> shift));
}

// The window's off-screen picture as RGB rows, or nothing when it is gone or
// no longer of the given size.
std::optional<std::vector<uint8_t>> read_picture(Display* display, Window window, unsigned width, unsigned height) {
    XWindowAttributes a;
    if (!without_error(display, [&] { XGetWindowAttributes(display, window, &a); })) return std::nullopt;
    if (static_cast<unsigned>(a.width) != width || static_cast<unsigned>(a.height) != height) return std::nullopt;
    Pixmap pixmap = None;
    if (!without_error(display, [&] { pixmap = XCompositeNameWindowPixmap(display, window); })) return std::nullopt;
    XImage* image = nullptr;
    without_error(display, [&] {
        image = XGetImage(display, pixmap, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                          AllPlanes, ZPixmap);
    });
    XFreePixmap(display, pixmap);
    if (image == nullptr) return std::nullopt;
    // A pixmap's image carries no colour masks: the window's visual has them.
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(a.width) * a.height * 3);
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            rgb.insert(rgb.end(), {channel(p, a.visual->red_mask), channel(p, a.visual->green_mask),
                                   channel(p, a.visual->blue_mask)});
        }
    }
    XDestroyImage(image);
    return rgb;
}

std::string title_of(Display* display, Window w) {
    char* name = nullptr;
    std::string title;
    if (without_error(display, [&] { XFetchName(display, w, &name); }) && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

// Asks the top-level window titled `title` to close, as the window manager
// does for a user's click; false when there is no such window.
bool close_window(Display* display, const std::string& title) {
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    for (const Window w : all_windows(display)) {
        if (title_of(display, w) != title) continue;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(delete_window);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, w, False, NoEventMask, &event);
        XFlush(display);
        return true;
    }
    return false;
}

// The command, run as a child process.
struct Child {
    pid_t pid = -1;
    std::optional<int> status;  // once it has ended

    bool ended() {
        int s = 0;
        if (!status && waitpid(pid, &s, WNOHANG) == pid) status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
        return status.has_value();
    }
    // Waits up to `limit` for the end; kills it when it does not come.
    bool wait(std::chrono::seconds limit) {
        const Clock::time_point end = Clock::now() + limit;
        while (!ended() && Clock::now() < end) poll(nullptr, 0, k_poll_ms);
        if (ended()) return true;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return false;
    }
};

int fail(const std::string& message) {
    std::fprintf(stderr, "wine-gl-shot: %s\n", message.c_str());
    return k_no_picture;
}

class Shooter {
public:
    Shooter(Display* display, const Options& options) : display_(display), options_(options) {}

    // Waits for the window and its frames while the child runs; then the picture.
    std::optional<std::vector<uint8_t>> take(Child& child, std::string& why);

private:
    void follow(Window window);
    void count_damage();

    Display* display_;
    const Options& options_;
    int damage_event_ = 0;
    Window window_ = None;
    Damage damage_ = None;
    int frames_ = 0;
};

void Shooter::follow(Window window) {
    if (damage_ != None) XDamageDestroy(display_, damage_);
    window_ = window;
    frames_ = 0;
    damage_ = XDamageCreate(display_, window, XDamageReportNonEmpty);
    XFlush(display_);
}

// Each report is one drawing into the window since the last; taking it away
// arms the next.
void Shooter::count_damage() {
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != damage_event_ + XDamageNotify) continue;
        const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
        if (notify.damage != damage_) continue;
        XDamageSubtract(display_, damage_, None, None);
        ++frames_;
    }
}

std::optional<std::vector<uint8_t>> Shooter::take(Child& child, std::string& why) {
    int error_base = 0;
    if (!XDamageQueryExtension(display_, &damage_event_, &error_base)) {
        why = "the display has no X Damage extension";
        return std::nullopt;
    }
    const Clock::time_point end = Clock::now() + k_picture_limit;
    while (Clock::now() < end) {
        if (child.ended()) {
            why = "the program ended before its OpenGL window was drawn " + std::to_string(options_.frames) +
                  " times (" + std::to_string(frames_) + ")";
            return std::nullopt;
        }
        const Window found = find_redirected(display_, options_.width, options_.height);
        if (found != window_ && found != None) follow(found);
        count_damage();
        if (window_ != None && frames_ >= options_.frames) {
            std::optional<std::vector<uint8_t>> picture =
                read_picture(display_, window_, options_.width, options_.height);
            if (picture) return picture;
            window_ = None;  // gone or resized meanwhile: look again
        }
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        poll(&connection, 1, k_poll_ms);
    }
    why = window_ == None ? "no off-screen OpenGL window of " + std::to_string(options_.width) + " x " +
                                std::to_string(options_.height) + " appeared"
                          : "the OpenGL window was drawn only " + std::to_string(frames_) + " times";
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        return fail("usage: wine-gl-shot --size WxH --frames N --close TITLE --out OUT.png -- COMMAND...");
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return fail("cannot open the X display");
    XSetErrorHandler(record_error);
    int event_base = 0, error_base = 0;
    if (!XCompositeQueryExtension(display, &event_base, &error_base)) {
        return fail("the display has no X Composite extension");
    }

    Child child;
    child.pid = fork();
    if (child.pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : options->command) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        std::fprintf(stderr, "wine-gl-shot: cannot run %s: %s\n", args[0], std::strerror(errno));
        _exit(127);
    }
    if (child.pid < 0) return fail(std::string("fork: ") + std::strerror(errno));

    std::string why;
    Shooter shooter(display, *options);
    const std::optional<std::vector<uint8_t>> picture = shooter.take(child, why);
    const bool closing = close_window(display, options->close_title);
    const bool ended = child.wait(k_exit_limit);
    XCloseDisplay(display);
    if (!picture) return fail(why);
    if (!closing) return fail("no window titled \"" + options->close_title + "\" to close");
    if (!ended) return fail("the program did not end after its window was closed");
    if (stbi_write_png(options->out.c_str(), static_cast<int>(options->width), static_cast<int>(options->height), 3,
                       picture->data(), static_cast<int>(options->width * 3)) == 0) {
        return fail("cannot write " + options->out);
    }
    return *child.status;
}
