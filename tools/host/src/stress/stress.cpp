/*
 * Stress-tests one plug-in for a set number of seconds from a seed. A main thread loads saved and
 * damaged states, saves, stops and restarts, re-activates with other settings and opens the
 * editor, while an audio thread processes blocks of random size, input and events. The two meet
 * through AudioControl, whose mutex and condition variable order starting, stopping and
 * deactivation, and both report into shared Findings and Counts. A second instance checks that
 * each save loads back to the same bytes, and a watchdog thread ends the process when either
 * thread stops progressing. The run ends early at the first finding.
 */
#include "stress/stress.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "gui/gui_host.hpp"
#include "gui/gui_window.hpp"
#include "render/layout.hpp"
#include "session/params.hpp"
#include "session/session.hpp"
#include "vorel/tools/event_lists.hpp"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds k_watchdog{60};  // without progress: a hang
// Largest block and the length of every channel buffer; block_size never returns more.
constexpr uint32_t k_largest_block = 4096;
// At most two channels are fed, however many the plug-in's main port has.
constexpr uint32_t k_max_channels = 2;
// Sample rates and block limits that reactivate picks from.
constexpr double k_rates[] = {8000, 22050, 44100, 48000, 88200, 96000, 192000};
constexpr uint32_t k_block_limits[] = {1, 16, 64, 256, 512, 1024, 4096};
constexpr std::size_t k_saved_pool = 16;  // saved states kept to load again
constexpr double k_pi = 3.14159265358979323846;

// Values a damaged project or a careless host may hold in place of a number.
constexpr const char* k_odd_numbers[] = {"1e39",       "-1e39",       "1e308", "-1e308", "1e-320", "null",
                                         "2147483647", "-2147483648", "0",     "-0.0",   "13",     "-25",
                                         "4294967296", "0.5",         "true",  "\"x\"",  "[]",     "{}"};

// A seeded mt19937_64, so each Random replays the same sequence of draws for a given seed.
class Random {
public:
    explicit Random(uint64_t seed) : engine_(seed) {}
    // below(n) is uniform over 0 to n-1 and gives 0 for n of 0, so pick always lands inside its
    // array.
    uint32_t below(uint32_t n) { return n == 0 ? 0 : std::uniform_int_distribution<uint32_t>(0, n - 1)(engine_); }
    // chance(p) is true with probability p, e.g. chance(0.1) about one call in ten.
    bool chance(double p) { return unit() < p; }
    double between(double low, double high) { return low + (high - low) * unit(); }
    template <class T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(N)];
    }

private:
    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
    std::mt19937_64 engine_;
};

// What both threads found; the first one is reported.
class Findings {
public:
    // Every finding is counted, but only the first message is kept.
    void add(std::string what) {
        std::lock_guard lock(mutex_);
        if (count_++ == 0) first_ = std::move(what);
    }
    bool any() const { return count() > 0; }
    uint64_t count() const {
        std::lock_guard lock(mutex_);
        return count_;
    }
    std::string first() const {
        std::lock_guard lock(mutex_);
        return first_;
    }

private:
    mutable std::mutex mutex_;
    uint64_t count_ = 0;
    std::string first_;
};

// The atomic counters are written by the audio thread and read by summary on the main thread; the
// plain ones are touched only by the main thread.
struct Counts {
    std::atomic<uint64_t> blocks{0}, frames{0}, non_finite_inputs{0}, flushes{0}, resets{0};
    uint64_t loads = 0, refused = 0, saves = 0, stops = 0, activations = 0, editors = 0;
};

// Refused holds after a failed start_processing until the main thread withdraws its request.
enum class AudioState { Idle, Processing, Refused };

// The handshake between the main thread and the audio thread. Only the audio
// thread calls start_processing, process, flush (while active), reset and
// stop_processing; the main thread waits for it to be idle before it
// deactivates or re-activates.
struct AudioControl {
    std::mutex mutex;
    std::condition_variable changed;
    // Set by the main thread; the audio thread processes while this holds and quit does not.
    bool want_processing = false;
    bool quit = false;
    AudioState state = AudioState::Idle;
    // Settings the audio thread copies when it starts processing; the main thread changes them
    // only while the audio thread is idle.
    uint32_t max_frames = 0;
    uint32_t channels = 0;
    uint64_t recovery_frames = 0;  // the latency plus one second
};

class AudioSide {
public:
    // The audio side's engine is seeded with seed*2+1, a different seed from the main thread's:
    // seed 0 gives 1, seed 5 gives 11.
    AudioSide(Plugin& plugin, tools::HostContext& host, const std::vector<ParamInfo>& params, AudioControl& control,
              Findings& findings, Counts& counts, uint32_t seed)
        : plugin_(plugin),
          host_(host),
          params_(params),
          control_(control),
          findings_(findings),
          counts_(counts),
          random_(uint64_t{seed} * 2 + 1) {
        // Buffers are sized once for the largest block, so blocks never resize them.
        for (auto& c : input_) c.assign(k_largest_block, 0.0f);
        for (auto& c : output_) c.assign(k_largest_block, 0.0f);
    }

    void run();
    // Incremented after each processed block; the watchdog reads it.
    std::atomic<uint64_t> heartbeat{0};

private:
    bool keep_processing();
    void one_block(uint32_t max_frames, uint32_t channels, uint64_t recovery_frames);
    uint32_t block_size(uint32_t max_frames);
    bool fill_input(uint32_t frames, uint32_t channels);
    void add_events(uint32_t frames);
    double param_value(const ParamInfo& p);
    void check_output(uint32_t frames, uint32_t channels, uint64_t recovery_frames);

    Plugin& plugin_;
    tools::HostContext& host_;
    const std::vector<ParamInfo>& params_;
    AudioControl& control_;
    Findings& findings_;
    Counts& counts_;
    Random random_;
    std::array<std::vector<float>, k_max_channels> input_;
    std::array<std::vector<float>, k_max_channels> output_;
    tools::InputEvents events_;
    tools::OutputEvents out_events_{tools::OutputEvents::Record::none};
    int64_t steady_time_ = 0;
    double phase_ = 0.0;
    // Frames since a non-finite input sample; none since a reset, which clears
    // a plug-in's buffers. Stopping and starting does not, so it counts on.
    uint64_t since_bad_input_ = std::numeric_limits<uint64_t>::max();
};

// Serves one processing session per request: waits, starts processing as the audio thread,
// processes blocks until asked to stop, then stops and reports Idle. The settings are copied under
// the lock, so they stay fixed for the whole session.
void AudioSide::run() {
    for (;;) {
        uint32_t max_frames = 0;
        uint32_t channels = 0;
        uint64_t recovery_frames = 0;
        {
            std::unique_lock lock(control_.mutex);
            control_.changed.wait(lock, [&] { return control_.want_processing || control_.quit; });
            if (control_.quit) return;
            max_frames = control_.max_frames;
            channels = control_.channels;
            recovery_frames = control_.recovery_frames;
        }
        // Taken before start_processing, so the plug-in's thread checks see the audio thread for
        // every call up to stop_processing.
        host_.become_audio_thread();
        const bool started = static_cast<bool>(plugin_.start_processing());
        {
            std::lock_guard lock(control_.mutex);
            control_.state = started ? AudioState::Processing : AudioState::Refused;
        }
        // Wakes the main thread, which waits in start_processing for a state other than Idle.
        control_.changed.notify_all();
        if (started) {
            while (keep_processing()) {
                one_block(max_frames, channels, recovery_frames);
                heartbeat.fetch_add(1, std::memory_order_relaxed);
            }
            plugin_.stop_processing();
        }
        host_.leave_audio_thread();
        std::unique_lock lock(control_.mutex);
        // A refusal stands until the main thread has seen it.
        control_.changed.wait(lock, [&] { return !control_.want_processing || control_.quit; });
        // Idle is set only once want_processing is false, so the main thread may deactivate as
        // soon as it sees Idle.
        control_.state = AudioState::Idle;
        control_.changed.notify_all();
    }
}

// Checked under the lock before each block, so a stop request takes effect within one block.
bool AudioSide::keep_processing() {
    std::lock_guard lock(control_.mutex);
    return control_.want_processing && !control_.quit;
}

// About 10% of blocks use the largest size, about 13.5% (0.9 × 0.15) a size from 1 to 16, and the
// rest any size from 1 to largest; with max_frames 256, largest is 256.
uint32_t AudioSide::block_size(uint32_t max_frames) {
    const uint32_t largest = std::min(max_frames, k_largest_block);
    if (random_.chance(0.1)) return largest;
    if (random_.chance(0.15)) return 1 + random_.below(std::min<uint32_t>(largest, 16));
    return 1 + random_.below(largest);
}

// A bass tone, sometimes silence or subnormal values, and now and then one
// non-finite sample; true when every sample is finite.
bool AudioSide::fill_input(uint32_t frames, uint32_t channels) {
    // The step assumes 48000 Hz whatever the rate, giving 30 to 300 cycles a second there; phase_
    // carries over, so consecutive blocks join.
    const double step = 2.0 * k_pi * random_.between(30.0, 300.0) / 48000.0;
    const float level = random_.chance(0.1) ? 0.0f : static_cast<float>(random_.between(0.0, 1.0));
    // 1e-40f is below the smallest normal float, so about one block in twenty adds a subnormal
    // offset to every sample.
    const float tiny = random_.chance(0.05) ? 1e-40f : 0.0f;
    for (uint32_t i = 0; i < frames; ++i) {
        phase_ = std::fmod(phase_ + step, 2.0 * k_pi);
        const float tone = level * static_cast<float>(std::sin(phase_));
        for (uint32_t c = 0; c < channels; ++c) input_[c][i] = tone + tiny;
    }
    // About one block in fifty gets a single NaN or infinite sample at a random channel and frame.
    if (!random_.chance(0.02)) return true;
    constexpr float k_bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()};
    input_[random_.below(channels)][random_.below(frames)] = random_.pick(k_bad);
    counts_.non_finite_inputs.fetch_add(1, std::memory_order_relaxed);
    return false;
}

// Eight equally likely cases: each bound, below min or above max by up to 1e6, a non-finite or
// extreme value, and in three of eight a value inside the range. For min 0 and max 1, case 3 can
// return up to 1000001.
double AudioSide::param_value(const ParamInfo& p) {
    switch (random_.below(8)) {
        case 0: return p.min;
        case 1: return p.max;
        case 2: return p.min - random_.between(0.0, 1e6);
        case 3: return p.max + random_.between(0.0, 1e6);
        case 4: {
            constexpr double k_odd[] = {std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity(),
                                        std::numeric_limits<double>::quiet_NaN(),
                                        1e39,
                                        -1e308,
                                        std::numeric_limits<double>::denorm_min()};
            return random_.pick(k_odd);
        }
        default: return random_.between(p.min, p.max);
    }
}

void AudioSide::add_events(uint32_t frames) {
    events_.clear();
    // Usually 0 to 5 events, and in about one block in twenty a burst of 64 to 127.
    const uint32_t count = random_.chance(0.05) ? 64 + random_.below(64) : random_.below(6);
    for (uint32_t n = 0; n < count; ++n) {
        const uint32_t time = random_.below(frames);
        // key is -1 one time in five, otherwise 0 to 127; channel runs from -1 to 15.
        const auto key = static_cast<int16_t>(random_.chance(0.2) ? -1 : static_cast<int>(random_.below(128)));
        const auto channel = static_cast<int16_t>(static_cast<int>(random_.below(17)) - 1);
        const auto midi_channel = static_cast<uint8_t>(random_.below(16));
        // Ten equally likely kinds; parameter values take two of them, so they come twice as often
        // as each other kind.
        switch (random_.below(10)) {
            case 0:
            case 1:
                if (!params_.empty()) {
                    const ParamInfo& p = params_[random_.below(static_cast<uint32_t>(params_.size()))];
                    // In this order, so that a seed keeps its sequence of events.
                    const double value = param_value(p);
                    void* const cookie = random_.chance(0.5) ? p.cookie : nullptr;
                    events_.param_value(time, p.id, value, cookie);
                }
                break;
            case 2:
                if (!params_.empty()) {
                    const ParamInfo& p = params_[random_.below(static_cast<uint32_t>(params_.size()))];
                    // A modulation amount is mostly between -2 and 2, and one time in ten an
                    // out-of-range or non-finite value from param_value.
                    events_.param_mod(time, p.id, random_.chance(0.1) ? param_value(p) : random_.between(-2, 2),
                                      p.cookie);
                }
                break;
            case 3: events_.note_on(time, key, random_.between(0.0, 1.0), channel); break;
            case 4: events_.note_off(time, key, channel); break;
            case 5: events_.choke(time, key, channel); break;
            // The low four bits of the status byte carry midi_channel.
            case 6: events_.midi(time, 0x90 | midi_channel, random_.below(128), random_.below(128)); break;
            case 7: events_.midi(time, 0x80 | midi_channel, random_.below(128), random_.below(128)); break;
            case 8: events_.midi(time, 0xB0 | midi_channel, 123, 0); break;
            default:
                // The last kind is either a transport event or three fully random MIDI bytes.
                if (random_.chance(0.5)) {
                    events_.transport(time);
                } else {
                    events_.midi(time, static_cast<uint8_t>(random_.below(256)), random_.below(256),
                                 random_.below(256));
                }
        }
    }
    // Events get random times, so they are sorted before the plug-in sees them.
    events_.sort_by_time();
}

void AudioSide::one_block(uint32_t max_frames, uint32_t channels, uint64_t recovery_frames) {
    const uint32_t frames = block_size(max_frames);
    add_events(frames);
    // About one block in a hundred is replaced by a flush: its events go to flush instead of
    // process, no audio runs, and neither steady_time_ nor since_bad_input_ advances.
    if (random_.chance(0.01)) {  // a flush on the audio thread, as hosts do between blocks
        if (plugin_.extensions().params != nullptr) {
            plugin_.extensions().params->flush(&plugin_.clap(), events_.clap(), out_events_.clap());
        }
        counts_.flushes.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (random_.chance(0.003)) {
        plugin_.clap().reset(&plugin_.clap());
        // A reset clears the plug-in's buffers, so earlier bad input no longer counts and output
        // is checked again at once.
        since_bad_input_ = std::numeric_limits<uint64_t>::max();
        counts_.resets.fetch_add(1, std::memory_order_relaxed);
    }
    // A bad sample restarts the count at 0, which silences check_output until recovery_frames have
    // passed.
    if (!fill_input(frames, channels)) since_bad_input_ = 0;
    std::array<float*, k_max_channels> in{};
    std::array<float*, k_max_channels> out{};
    for (uint32_t c = 0; c < channels; ++c) {
        in[c] = input_[c].data();
        out[c] = output_[c].data();
    }
    // Only 32-bit buffers are given; latency and constant mask are 0.
    clap_audio_buffer_t in_buffer{in.data(), nullptr, channels, 0, 0};
    clap_audio_buffer_t out_buffer{out.data(), nullptr, channels, 0, 0};
    clap_process_t process{};
    process.steady_time = steady_time_;
    process.frames_count = frames;
    process.audio_inputs = &in_buffer;
    process.audio_outputs = &out_buffer;
    process.audio_inputs_count = 1;
    process.audio_outputs_count = 1;
    process.in_events = events_.clap();
    process.out_events = out_events_.clap();
    const clap_process_status status = plugin_.process(process);
    // steady_time_ counts every processed frame since this side was created, across stops and
    // restarts.
    steady_time_ += frames;
    counts_.blocks.fetch_add(1, std::memory_order_relaxed);
    counts_.frames.fetch_add(frames, std::memory_order_relaxed);
    // Only an error status is a finding; other statuses are accepted.
    if (status == clap_abi::process_error)
        findings_.add("process answered an error for a block of " + std::to_string(frames) + " frames");
    check_output(frames, channels, recovery_frames);
    // The count moves on only after the check, so the block holding the bad sample is judged at 0
    // and skipped.
    if (since_bad_input_ != std::numeric_limits<uint64_t>::max()) since_bad_input_ += frames;
}

// The input counts as finite when no non-finite sample went in within the
// latency plus one second: a plug-in may delay a bad sample, but must recover.
void AudioSide::check_output(uint32_t frames, uint32_t channels, uint64_t recovery_frames) {
    // At 48000 Hz with 64 frames of latency, recovery_frames is 48064, so after a bad sample the
    // output goes unchecked until more than 48064 frames have passed; the maximum value, meaning
    // no bad sample since a reset, is always checked.
    if (since_bad_input_ <= recovery_frames) return;
    for (uint32_t c = 0; c < channels; ++c) {
        for (uint32_t i = 0; i < frames; ++i) {
            if (!std::isfinite(output_[c][i])) {
                findings_.add("a non-finite output sample for finite input (channel " + std::to_string(c) + ", frame " +
                              std::to_string(i) + " of a block of " + std::to_string(frames) + ")");
                // One report per block; the run stops at the first finding anyway.
                return;
            }
        }
    }
}

// The state blob with the length prefix set to the document's length.
void fix_length(std::vector<uint8_t>& blob) {
    // The first 8 bytes hold the length of the rest, least significant byte first: a 108-byte blob
    // gets 100 in byte 0 and 0 in the other seven. Shorter blobs are left as they are.
    if (blob.size() < 8) return;
    const uint64_t length = blob.size() - 8;
    for (int i = 0; i < 8; ++i) blob[static_cast<std::size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
}

// Where numbers and literals start and end in the document.
std::vector<std::pair<std::size_t, std::size_t>> value_tokens(const std::vector<uint8_t>& blob) {
    std::vector<std::pair<std::size_t, std::size_t>> tokens;
    auto part_of_number = [](uint8_t c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    };
    // Starting at 9 keeps blob[i - 1] at index 8 or later, past the length prefix.
    for (std::size_t i = 9; i < blob.size(); ++i) {
        const uint8_t before = blob[i - 1];
        // A token starts right after ':', ',' or '[' with a number character or t, f or n, and
        // runs over number characters and lowercase letters: in ":true," it covers "true", in
        // "[-1.5e3]" it covers "-1.5e3".
        if ((before != ':' && before != ',' && before != '[') ||
            !(part_of_number(blob[i]) || blob[i] == 't' || blob[i] == 'f' || blob[i] == 'n'))
            continue;
        std::size_t end = i;
        while (end < blob.size() && (part_of_number(blob[end]) || (blob[end] >= 'a' && blob[end] <= 'z'))) ++end;
        tokens.emplace_back(i, end);
    }
    return tokens;
}

// A damaged or edited copy of a saved state.
std::vector<uint8_t> mutated(std::vector<uint8_t> blob, Random& random) {
    // Six equally likely cases: cut to a random length from 0 to the full size, overwrite 1 to 8
    // random bytes, alter one byte of the length prefix, or, in three of six, replace 1 to 4 value
    // tokens with odd text.
    switch (random.below(6)) {
        case 0: blob.resize(random.below(static_cast<uint32_t>(blob.size()) + 1)); break;
        case 1:
            for (uint32_t n = 1 + random.below(8); n > 0 && !blob.empty(); --n)
                blob[random.below(static_cast<uint32_t>(blob.size()))] = static_cast<uint8_t>(random.below(256));
            break;
        case 2:
            // XOR with 1 to 255 always changes the chosen byte.
            if (blob.size() >= 8) blob[random.below(8)] ^= static_cast<uint8_t>(1 + random.below(255));
            break;
        default: {
            for (uint32_t n = 1 + random.below(4); n > 0; --n) {
                // Tokens are found again each round, since each replacement shifts the bytes after
                // it.
                const auto tokens = value_tokens(blob);
                if (tokens.empty()) break;
                const auto [first, last] = tokens[random.below(static_cast<uint32_t>(tokens.size()))];
                const std::string text = random.pick(k_odd_numbers);
                blob.erase(blob.begin() + static_cast<std::ptrdiff_t>(first),
                           blob.begin() + static_cast<std::ptrdiff_t>(last));
                blob.insert(blob.begin() + static_cast<std::ptrdiff_t>(first), text.begin(), text.end());
            }
            // The prefix is rewritten so the damage lies in the document, not in its length.
            fix_length(blob);
        }
    }
    return blob;
}

class Stress {
public:
    // params_, control_, findings_ and counts_ are declared before audio_, so they are built
    // before audio_ takes references to them.
    Stress(Session& session, GuiHost* gui_host, const StressOptions& options)
        : session_(session),
          plugin_(session.plugin()),
          gui_host_(gui_host),
          options_(options),
          random_(options.seed),
          params_(param_infos(plugin_)),
          audio_(plugin_, session.host(), params_, control_, findings_, counts_, options.seed) {}

    tools::Status run();

private:
    tools::Status prepare();
    void act();
    void serve_main_thread();
    void load_saved();
    void load_damaged();
    void save();
    void check_round_trip(const std::vector<uint8_t>& saved);
    void stop_and_restart();
    void reactivate();
    bool activate(double rate, uint32_t max_frames);
    bool start_processing();
    void stop_processing();
    void open_and_close_editor();
    void watch(std::stop_token stop);
    std::string summary() const;

    Session& session_;
    Plugin& plugin_;
    GuiHost* gui_host_;
    const StressOptions& options_;
    Random random_;
    std::vector<ParamInfo> params_;
    AudioControl control_;
    Findings findings_;
    Counts counts_;
    AudioSide audio_;
    std::atomic<uint64_t> main_heartbeat_{0};
    std::vector<std::vector<uint8_t>> saved_;
    // The checker gets a host of its own, separate from the session's.
    tools::HostContext checker_host_{k_host_identity};
    std::unique_ptr<Plugin> checker_;  // loads every saved state back
    std::unique_ptr<GuiWindow> window_;
};

tools::Status Stress::prepare() {
    if (plugin_.extensions().state == nullptr) return tools::Done{};  // nothing to load or save
    // A second instance of the same factory entry, never activated here, to load each saved state
    // back.
    tools::Outcome<std::unique_ptr<Plugin>> checker = Plugin::create(session_.file(), checker_host_, 0);
    if (!checker) return checker.failure();
    checker_ = std::move(checker).value();
    tools::Outcome<std::vector<uint8_t>> first = save_state(plugin_);
    if (!first) return first.failure();
    // The initial save seeds the pool, so the state actions have something to load.
    saved_.push_back(first.value());
    return tools::Done{};
}

tools::Status Stress::run() {
    const tools::Status prepared = prepare();
    if (!prepared) return prepared;
    // The audio thread starts out waiting; from here on the main thread drives it through
    // control_.
    std::thread audio([this] { audio_.run(); });
    std::jthread watchdog([this](std::stop_token stop) { watch(stop); });
    // A refused activation is already a finding and ends the loop below at once.
    if (activate(48000, k_largest_block)) start_processing();
    const Clock::time_point end = Clock::now() + std::chrono::seconds(options_.seconds);
    while (Clock::now() < end && !findings_.any()) {
        act();
        serve_main_thread();
        main_heartbeat_.fetch_add(1, std::memory_order_relaxed);
        // A random pause of up to 10 ms varies where actions fall relative to blocks.
        std::this_thread::sleep_for(std::chrono::microseconds(random_.below(10000)));
    }
    // Processing stops and the audio thread is idle before deactivation; quit then releases its
    // wait so it can be joined.
    stop_processing();
    plugin_.deactivate();
    {
        std::lock_guard lock(control_.mutex);
        control_.quit = true;
    }
    control_.changed.notify_all();
    audio.join();
    watchdog.request_stop();
    watchdog.join();
    // The checker instance and the window are released here, before the summary and before the
    // Stress object's destructor.
    checker_.reset();
    window_.reset();

    std::printf("%s\n", summary().c_str());
    if (findings_.any()) {
        return tools::fail("stress (seed " + std::to_string(options_.seed) + ") found " +
                           std::to_string(findings_.count()) + " problem(s); the first: " + findings_.first());
    }
    return tools::Done{};
}

void Stress::act() {
    // With saved states: 25% load, 30% damaged load, 15% save, 8% stop and restart, 6% reactivate,
    // 4% editor when enabled, 12% nothing. Without any, every roll under 78 lands on stop and
    // restart.
    const uint32_t roll = random_.below(100);
    const bool states = !saved_.empty();
    if (roll < 25 && states) return load_saved();
    if (roll < 55 && states) return load_damaged();
    if (roll < 70 && states) return save();
    if (roll < 78) return stop_and_restart();
    if (roll < 84) return reactivate();
    if (roll < 88 && options_.editor) return open_and_close_editor();
}

void Stress::serve_main_thread() {
    // Each pass answers at most one pending callback request on the main thread.
    if (session_.host().take_callback_request()) plugin_.clap().on_main_thread(&plugin_.clap());
    (void)session_.host().take_flush_request();  // the audio thread flushes on its own
    if (gui_host_ == nullptr) return;
    const auto* timers =
        static_cast<const clap_plugin_timer_support_t*>(plugin_.extension(clap_abi::k_ext_timer_support));
    if (timers == nullptr) return;
    // Runs the plug-in's timers that the GUI host reports as due now.
    for (const clap_id id : gui_host_->take_due_timers(Clock::now())) timers->on_timer(&plugin_.clap(), id);
}

void Stress::load_saved() {
    const std::vector<uint8_t>& blob = saved_[random_.below(static_cast<uint32_t>(saved_.size()))];
    ++counts_.loads;
    // A state the plug-in itself saved must load.
    if (!load_state(plugin_, blob)) findings_.add("a state the plug-in saved was refused on loading");
}

void Stress::load_damaged() {
    const std::vector<uint8_t> blob = mutated(saved_[random_.below(static_cast<uint32_t>(saved_.size()))], random_);
    ++counts_.loads;
    // Refusing damaged data is allowed and only counted.
    if (!load_state(plugin_, blob)) {
        ++counts_.refused;
        return;
    }
    save();  // what loaded must save and load back
}

void Stress::save() {
    tools::Outcome<std::vector<uint8_t>> blob = save_state(plugin_);
    ++counts_.saves;
    if (!blob) return findings_.add(blob.error());
    // The round trip is checked before the blob is moved into the pool.
    check_round_trip(blob.value());
    // At 16 states a random one of them is dropped before the new one goes in, so the pool stays
    // at 16.
    if (saved_.size() >= k_saved_pool) saved_.erase(saved_.begin() + random_.below(k_saved_pool));
    saved_.push_back(std::move(blob).value());
}

void Stress::check_round_trip(const std::vector<uint8_t>& saved) {
    if (!load_state(*checker_, saved)) return findings_.add("a saved state was refused by a second instance");
    tools::Outcome<std::vector<uint8_t>> again = save_state(*checker_);
    // The bytes must match exactly; a state that loads but saves differently is a finding.
    if (!again || again.value() != saved) findings_.add("a saved state loaded back into different bytes");
}

bool Stress::start_processing() {
    std::unique_lock lock(control_.mutex);
    control_.want_processing = true;
    control_.changed.notify_all();
    // Waits until the audio thread reports Processing or Refused. On Refused the request is
    // withdrawn and the wait continues until Idle, so the audio thread is back to waiting before
    // this returns false.
    control_.changed.wait(lock, [&] { return control_.state != AudioState::Idle; });
    if (control_.state == AudioState::Refused) {
        control_.want_processing = false;
        control_.changed.notify_all();
        control_.changed.wait(lock, [&] { return control_.state == AudioState::Idle; });
        findings_.add("the plug-in refused to start processing");
        return false;
    }
    return true;
}

void Stress::stop_processing() {
    std::unique_lock lock(control_.mutex);
    control_.want_processing = false;
    control_.changed.notify_all();
    // Returns at once when the audio thread is already idle, since the predicate is checked before
    // waiting.
    control_.changed.wait(lock, [&] { return control_.state == AudioState::Idle; });
}

void Stress::stop_and_restart() {
    stop_processing();
    ++counts_.stops;
    // Up to 5 ms pass between stop and start.
    std::this_thread::sleep_for(std::chrono::microseconds(random_.below(5000)));
    start_processing();
}

bool Stress::activate(double rate, uint32_t max_frames) {
    ++counts_.activations;
    const tools::Status active = plugin_.activate(rate, 1, max_frames);
    if (!active) {
        findings_.add(active.error());
        return false;
    }
    std::lock_guard lock(control_.mutex);
    control_.max_frames = max_frames;
    // Written under the lock while the audio thread is idle; they take effect at its next start.
    // At 44100 Hz with no latency, recovery_frames is 44100.
    control_.channels = std::min(main_port_channels(plugin_, true), k_max_channels);
    control_.recovery_frames = plugin_.latency() + static_cast<uint64_t>(rate);
    return true;
}

// As a DAW changes its audio settings: stop, deactivate, maybe another
// layout and a flush on the main thread, activate, start.
void Stress::reactivate() {
    // The audio thread must be idle before the plug-in leaves the active state.
    stop_processing();
    plugin_.deactivate();
    const auto* configs = plugin_.extensions().audio_ports_config;
    if (configs != nullptr && random_.chance(0.3)) {
        const uint32_t count = configs->count(&plugin_.clap());
        clap_audio_ports_config_t config{};
        if (count > 0 && configs->get(&plugin_.clap(), random_.below(count), &config)) {
            configs->select(&plugin_.clap(), config.id);
        }
    }
    // The plug-in is inactive here, so the flush runs on the main thread; the value may lie up to
    // 1 outside the range.
    if (plugin_.extensions().params != nullptr && !params_.empty()) {
        tools::InputEvents in;
        const ParamInfo& p = params_[random_.below(static_cast<uint32_t>(params_.size()))];
        in.param_value(0, p.id, random_.between(p.min - 1.0, p.max + 1.0), p.cookie);
        const tools::OutputEvents out{tools::OutputEvents::Record::none};
        plugin_.extensions().params->flush(&plugin_.clap(), in.clap(), out.clap());
    }
    // Half the time a fixed limit from the table, otherwise any size from 1 to 4096.
    const uint32_t max_frames = random_.chance(0.5) ? random_.pick(k_block_limits) : 1 + random_.below(k_largest_block);
    // If activation fails, processing is not started and the finding ends the run.
    if (activate(random_.pick(k_rates), max_frames)) start_processing();
}

void Stress::open_and_close_editor() {
    // The GUI extension is looked up on each opening rather than cached.
    const auto* gui = static_cast<const clap_plugin_gui_t*>(plugin_.extension(clap_abi::k_ext_gui));
    if (gui == nullptr || gui_host_ == nullptr) return;
    const clap_plugin_t* p = &plugin_.clap();
    // Created embedded rather than floating, with the API the window offers.
    if (!gui->create(p, GuiWindow::api(), false)) return findings_.add("the editor could not be created");
    ++counts_.editors;
    constexpr double k_scales[] = {1.0, 1.25, 2.0};
    gui->set_scale(p, random_.pick(k_scales));
    WindowSize size;
    if (!gui->get_size(p, &size.width, &size.height) || size.width == 0 || size.height == 0) {
        gui->destroy(p);
        return findings_.add("the editor reports no size");
    }
    // The host window is opened once and reused, resized for each new editor.
    if (!window_) {
        tools::Outcome<std::unique_ptr<GuiWindow>> window =
            GuiWindow::open("vorel-host stress", size.width, size.height);
        if (!window) {
            gui->destroy(p);
            return findings_.add(window.error());
        }
        window_ = std::move(window).value();
    } else {
        window_->resize(size.width, size.height);
    }
    const clap_window_t parent = window_->parent();
    // A failed set_parent is recorded, but the editor is still shown and later destroyed.
    if (!gui->set_parent(p, &parent)) findings_.add("the editor could not open its window in ours");
    gui->show(p);
    // Keeps the editor open 20 to 219 ms, serving window events in slices of at most 10 ms or
    // until the next timer, so timers and resize requests are answered while it shows.
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(20 + random_.below(200));
    while (Clock::now() < end) {
        window_->serve_until(gui_host_->next_timer(std::min(end, Clock::now() + std::chrono::milliseconds(10))));
        serve_main_thread();
        if (const std::optional<WindowSize> wanted = gui_host_->take_resize_request()) {
            window_->resize(wanted->width, wanted->height);
            gui->set_size(p, wanted->width, wanted->height);
        }
    }
    gui->destroy(p);
}

// Ends the process when a thread stops making progress: a hang is a finding
// that no later check would report.
void Stress::watch(std::stop_token stop) {
    // A local condition variable that nothing notifies: wait_for returns when stop is requested or
    // after one second.
    std::mutex mutex;
    std::condition_variable_any wake;
    uint64_t main_seen = main_heartbeat_.load();
    uint64_t audio_seen = audio_.heartbeat.load();
    Clock::time_point main_moved = Clock::now();
    Clock::time_point audio_moved = main_moved;
    std::unique_lock lock(mutex);
    while (!stop.stop_requested()) {
        wake.wait_for(lock, stop, std::chrono::seconds(1), [] { return false; });
        if (stop.stop_requested()) break;
        const Clock::time_point now = Clock::now();
        const uint64_t main_now = main_heartbeat_.load();
        const uint64_t audio_now = audio_.heartbeat.load();
        bool audio_busy = false;
        {
            std::lock_guard control_lock(control_.mutex);
            audio_busy = control_.state == AudioState::Processing && control_.want_processing;
        }
        if (main_now != main_seen) main_moved = now;
        // The audio thread counts as moving whenever it is not busy processing, so time spent
        // waiting on the main thread is not taken for a hang.
        if (audio_now != audio_seen || !audio_busy) audio_moved = now;
        main_seen = main_now;
        audio_seen = audio_now;
        // The main thread is checked first, so when both stall the report names the main thread.
        const char* stuck = now - main_moved > k_watchdog    ? "the main thread"
                            : now - audio_moved > k_watchdog ? "the audio thread"
                                                             : nullptr;
        if (stuck != nullptr) {
            std::fflush(stdout);
            std::fprintf(stderr, "vorel-host: stress (seed %u): %s made no progress for %lld s (a hang)\n",
                         options_.seed, stuck, static_cast<long long>(k_watchdog.count()));
            std::fflush(stderr);
            // _Exit ends the process without unwinding or joining, which a hung thread would
            // block; stdout and stderr are flushed by hand first.
            std::_Exit(2);
        }
    }
}

std::string Stress::summary() const {
    char line[512];
    // snprintf cuts the line to 511 characters if it is longer.
    std::snprintf(line, sizeof line,
                  "stress: %u s, seed %u: %llu blocks (%llu frames, %llu with a non-finite sample), %llu flushes, "
                  "%llu resets, %llu state loads (%llu refused), %llu saves, %llu stops, %llu activations, "
                  "%llu editor openings: %s",
                  options_.seconds, options_.seed, static_cast<unsigned long long>(counts_.blocks.load()),
                  static_cast<unsigned long long>(counts_.frames.load()),
                  static_cast<unsigned long long>(counts_.non_finite_inputs.load()),
                  static_cast<unsigned long long>(counts_.flushes.load()),
                  static_cast<unsigned long long>(counts_.resets.load()),
                  static_cast<unsigned long long>(counts_.loads), static_cast<unsigned long long>(counts_.refused),
                  static_cast<unsigned long long>(counts_.saves), static_cast<unsigned long long>(counts_.stops),
                  static_cast<unsigned long long>(counts_.activations),
                  static_cast<unsigned long long>(counts_.editors), findings_.any() ? "see below" : "no findings");
    return line;
}

}  // namespace

tools::Status run_stress(const std::string& plugin_path, const StressOptions& options) {
    // When present, the GUI host also serves as the session's extra extensions.
    std::unique_ptr<GuiHost> gui_host = options.editor ? std::make_unique<GuiHost>() : nullptr;
    tools::Outcome<std::unique_ptr<Session>> session = Session::open(plugin_path, gui_host.get());
    if (!session) return session.failure();
    tools::Status status = tools::Done{};
    {
        // The Stress object, with its checker and window, is destroyed at the end of this scope,
        // before the session.
        Stress stress(*session.value(), gui_host.get(), options);
        status = stress.run();
    }
    session.value().reset();  // the plug-in goes before the host's extensions
    return status;
}

}  // namespace host
