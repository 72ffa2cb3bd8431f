/*
 * Turns the gui command's option names and values into a GuiOptions. set_gui_option picks a
 * validator by name, one per kind of value. When a value is malformed or out of range, the
 * validator returns a failure naming the option and the given text and leaves the options
 * untouched. The two path options are stored as given, and the flags ignore their value. --click
 * and --drag append on each use; every other option overwrites, so its last occurrence wins.
 */
#include "gui/gui_options.hpp"
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "vorel/tools/number_text.hpp"

namespace host {
namespace {

// These bounds limit what the user may pass; k_max_side bounds window sides as well as coordinates
// and drag offsets.
constexpr uint32_t k_max_frames = 1'000'000;
constexpr uint32_t k_max_side = 16384;
constexpr uint32_t k_max_reopen = 1000;
constexpr uint32_t k_max_instances = 16;
constexpr double k_min_scale = 0.25;
constexpr double k_max_scale = 8.0;

// "A<separator>B" as two numbers.
template <class T>
std::optional<std::pair<T, T>> parse_pair(std::string_view text, char separator) {
    // Splits only at the first separator, and a half that fails to parse, or is empty as in "x20",
    // makes the whole pair fail.
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    const std::optional<T> a = tools::parse_exact<T>(text.substr(0, at));
    const std::optional<T> b = tools::parse_exact<T>(text.substr(at + 1));
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
}

tools::Status set_frames(GuiOptions& o, const std::string& text) {
    const std::optional<uint32_t> n = tools::parse_exact<uint32_t>(text);
    // Zero is refused here, unlike set_frame_count, because a run of 0 frames is never wanted.
    if (!n || *n == 0 || *n > k_max_frames) {
        return tools::fail("--frames needs a count from 1 to " + std::to_string(k_max_frames) + ", got \"" + text +
                           "\"");
    }
    o.frames = *n;
    return tools::Done{};
}

tools::Status set_size(GuiOptions& o, const std::string& text) {
    const auto size = parse_pair<uint32_t>(text, 'x');
    // Both sides must lie from 1 to 16384, so "0x300" and "800x20000" fail.
    if (!size || size->first == 0 || size->second == 0 || size->first > k_max_side || size->second > k_max_side) {
        return tools::fail("--size needs WIDTHxHEIGHT in pixels, got \"" + text + "\"");
    }
    o.size = WindowSize{size->first, size->second};
    return tools::Done{};
}

tools::Status set_scale(std::optional<double>& target, std::string_view name, const std::string& text) {
    // from_chars for double is missing from some of the standard libraries we build with.
    char* end = nullptr;
    const double scale = std::strtod(text.c_str(), &end);
    // The end check rejects trailing text such as "1.5x", the empty check rejects "", and the
    // negated range test also rejects NaN, since every comparison with NaN is false.
    if (text.empty() || end != text.c_str() + text.size() || !(scale >= k_min_scale && scale <= k_max_scale)) {
        return tools::fail(std::string(name) + " needs a factor from 0.25 to 8, got \"" + text + "\"");
    }
    target = scale;
    return tools::Done{};
}

tools::Status add_click(GuiOptions& o, const std::string& text) {
    const auto point = parse_pair<int>(text, ',');
    // Each coordinate must lie from 0 to 16384.
    if (!point || point->first < 0 || point->second < 0 || point->first > static_cast<int>(k_max_side) ||
        point->second > static_cast<int>(k_max_side)) {
        return tools::fail("--click needs X,Y in the editor's pixels, got \"" + text + "\"");
    }
    o.clicks.push_back(PointerPoint{point->first, point->second});
    return tools::Done{};
}

tools::Status set_drag(GuiOptions& o, const std::string& text) {
    const auto drag = parse_pair<int>(text, ',');
    // Offsets may be negative; only their magnitudes are bounded.
    if (!drag || std::abs(drag->first) > static_cast<int>(k_max_side) ||
        std::abs(drag->second) > static_cast<int>(k_max_side)) {
        return tools::fail("--drag-grip needs DX,DY in pixels, got \"" + text + "\"");
    }
    o.drag_grip = GripDrag{drag->first, drag->second};
    return tools::Done{};
}

tools::Status add_drag(GuiOptions& o, const std::string& text) {
    // For "10,20,-5,3" the first comma is at 2 and the second at 5, giving from "10,20" and by
    // "-5,3". With no comma at all, npos + 1 wraps to 0, the search finds nothing, and the text
    // fails.
    const std::size_t split = text.find(',', text.find(',') + 1);  // X,Y | DX,DY
    const auto from = split == std::string::npos ? std::nullopt : parse_pair<int>(text.substr(0, split), ',');
    const auto by = split == std::string::npos ? std::nullopt : parse_pair<int>(text.substr(split + 1), ',');
    const auto fits = [](int v) { return std::abs(v) <= static_cast<int>(k_max_side); };
    // The start point must not be negative, while the offsets may be.
    if (!from || !by || from->first < 0 || from->second < 0 || !fits(from->first) || !fits(from->second) ||
        !fits(by->first) || !fits(by->second)) {
        return tools::fail("--drag needs X,Y,DX,DY in the editor's pixels, got \"" + text + "\"");
    }
    o.drags.push_back(PointerDrag{{from->first, from->second}, {by->first, by->second}});
    return tools::Done{};
}

// A frame count from 0 to the largest run.
tools::Status set_frame_count(uint32_t& target, std::string_view name, const std::string& text) {
    // Zero is accepted, so --stopped-frames 0 starts processing at once.
    const std::optional<uint32_t> n = tools::parse_exact<uint32_t>(text);
    if (!n || *n > k_max_frames) {
        return tools::fail(std::string(name) + " needs a count from 0 to " + std::to_string(k_max_frames) + ", got \"" +
                           text + "\"");
    }
    target = *n;
    return tools::Done{};
}

tools::Status set_reopen(GuiOptions& o, const std::string& text) {
    const std::optional<uint32_t> n = tools::parse_exact<uint32_t>(text);
    // Zero is allowed and means no reopening.
    if (!n || *n > k_max_reopen) {
        return tools::fail("--reopen needs a count from 0 to " + std::to_string(k_max_reopen) + ", got \"" + text +
                           "\"");
    }
    o.reopen = *n;
    return tools::Done{};
}

tools::Status set_instances(GuiOptions& o, const std::string& text) {
    const std::optional<uint32_t> n = tools::parse_exact<uint32_t>(text);
    // At least one instance, at most 16.
    if (!n || *n == 0 || *n > k_max_instances) {
        return tools::fail("--instances needs a count from 1 to " + std::to_string(k_max_instances) + ", got \"" +
                           text + "\"");
    }
    o.instances = *n;
    return tools::Done{};
}

}  // namespace

tools::Status set_gui_option(GuiOptions& o, std::string_view name, const std::string& value) {
    // The value of a flag is ignored; paths are not checked here.
    if (name == "--input") o.input = value;
    else if (name == "--screenshot") o.screenshot = value;
    else if (name == "--frames") return set_frames(o, value);
    else if (name == "--size") return set_size(o, value);
    else if (name == "--scale") return set_scale(o.scale, name, value);
    else if (name == "--rescale") return set_scale(o.rescale, name, value);
    else if (name == "--click") return add_click(o, value);
    else if (name == "--drag") return add_drag(o, value);
    else if (name == "--drag-grip") return set_drag(o, value);
    else if (name == "--stopped-frames") return set_frame_count(o.stopped_frames, name, value);
    else if (name == "--flush-every") return set_frame_count(o.flush_every, name, value);
    else if (name == "--reopen") return set_reopen(o, value);
    else if (name == "--instances") return set_instances(o, value);
    else if (name == "--leave-open") o.leave_open = true;
    else if (name == "--close-window-first") o.close_window_first = true;
    else if (name == "--no-timer-support") o.timer_support = false;
    else if (name == "--no-fd-support") o.fd_support = false;
    else if (name == "--xembed") o.xembed = true;
    else return tools::fail("unknown option " + std::string(name));
    // Reached by the branches that store directly; every validator branch returns its own status.
    return tools::Done{};
}

}  // namespace host
