// The audio thread never waits. This binary watches the C library's entry
// points for allocation, locks, yields, sleeps and system calls
// (realtime_probe); the plug-in's audio-thread calls (process, reset, start
// and stop processing, parameter flushes) make none of them, while the main
// thread loads and saves states, reads values and texts and re-activates,
// and while the editor's side takes the engine's snapshots.
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "no_editor_host.hpp"
#include "realtime_probe.hpp"
#include "vorel/shell/vorel_plugin.hpp"
#include "vorel_fixture.hpp"

namespace vorel_test {
namespace {

using test_host::state_blob;
using test_host::state_document;

// Each kind of call the probe must see on a watched thread, and not elsewhere.
TEST(RealtimeProbe, SeesEveryKindOfWaitOnAWatchedThreadOnly) {
    std::mutex mutex;
    std::shared_mutex shared;
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"new",
         [] {
             int* volatile p = new int(1);
             delete p;
         }},
        {"vector growth", [] { std::vector<float>(100).push_back(1.0f); }},
        {"mutex", [&] { const std::lock_guard lock(mutex); }},
        {"shared lock", [&] { const std::shared_lock lock(shared); }},
        {"yield", [] { std::this_thread::yield(); }},
        {"sleep", [] { std::this_thread::sleep_for(std::chrono::microseconds(1)); }},
        {"file", [] { std::fclose(std::fopen("/dev/null", "r")); }},
    };
    for (const auto& [name, call] : cases) {
        realtime_probe::clear();
        call();
        EXPECT_EQ(realtime_probe::count(), 0) << name << ": " << realtime_probe::names();
        {
            const realtime_probe::Watch watch;
            call();
        }
        EXPECT_GT(realtime_probe::count(), 0) << name;
    }
    realtime_probe::clear();
}

// A state with the shaping parameters, the source and the drawn gains changed.
std::string preset(int i) {
    std::string gains = "[" + std::to_string(-24 + i % 37) + ".0";
    for (int h = 1; h < 32; ++h) gains += ",0.0";
    gains += "]";
    const char* sources[] = {"audio", "midi", "note"};
    return R"({"version":"0.3.0","params":{"bends":{"bool":false},"between":{"f32":0.0},"bypass":{"bool":false},)"
           R"("gate":{"f32":-42.0},"harmonics":{"i32":)" +
           std::to_string(8 + i % 25) +
           R"(},"mix":{"f32":100.0},"note":{"i32":29},"odd-even":{"f32":0.0},"output":{"f32":0.0},)"
           R"("scale":{"string":"free"},"smooth":{"f32":10.0},"snap":{"bool":true},"source":{"string":")" +
           sources[i % 3] + R"("},"tilt":{"f32":)" + std::to_string(-12 + i % 25) +
           R"(.0},"width":{"f32":20.0}},"fields":{"editor":"{\"size\":[1040,650]}","vorel-gains":")" + gains + R"("}})";
}

constexpr uint32_t k_block = 64;

// The host's audio thread: blocks of a bass tone with automation and notes,
// stopping and starting processing when the main thread asks to re-activate.
class AudioThread {
public:
    AudioThread(test_host::TestHost& host, const clap_plugin_t* plugin) : host_(host), plugin_(plugin) {
        const clap_id automated[] = {ids::tilt,   ids::odd_even, ids::width, ids::harmonics,
                                     ids::source, ids::mix,      ids::detect};
        for (std::size_t b = 0; b < events_.size(); ++b) {
            events_[b].param_value(static_cast<uint32_t>(b * 7) % k_block, automated[b % std::size(automated)],
                                   (b % 5) / 4.0);
            if (b % 4 == 0) events_[b].note_on(3, static_cast<int16_t>(28 + b % 12), 0.8);
            if (b % 4 == 2) events_[b].note_off(9, static_cast<int16_t>(28 + (b - 2) % 12));
            if (b % 8 == 5) events_[b].transport(32);
        }
        out_events_.events.reserve(4096);
        thread_ = std::thread([this] { run(); });
    }
    ~AudioThread() {
        stop_ = true;
        thread_.join();
    }

    // Main thread: stops processing, runs `work`, starts again.
    void paused(const std::function<void()>& work) {
        pause_ = true;
        while (!paused_) std::this_thread::yield();
        work();
        pause_ = false;
        paused_ = false;
    }
    // Main thread: waits until the audio thread has processed `count` more blocks.
    void wait_blocks(long count) {
        const long until = blocks_ + count;
        while (blocks_ < until) std::this_thread::yield();
    }
    long blocks() const { return blocks_; }
    bool finite() const { return finite_; }

private:
    void run() {
        const test_host::AudioThread as_audio_thread(host_);
        call([&] { plugin_->start_processing(plugin_); });
        std::vector<float> in_left(k_block), in_right(k_block), out_left(k_block), out_right(k_block);
        std::vector<float> side(k_block);
        float* inputs[] = {in_left.data(), in_right.data()};
        float* sidechain[] = {side.data()};  // mono into the stereo layout
        float* outputs[] = {out_left.data(), out_right.data()};
        const clap_audio_buffer_t in[] = {{inputs, nullptr, 2, 0, 0}, {sidechain, nullptr, 1, 0, 0}};
        clap_audio_buffer_t out{outputs, nullptr, 2, 0, 0};
        const auto* params = static_cast<const clap_plugin_params_t*>(plugin_->get_extension(plugin_, "clap.params"));
        uint64_t frame = 0;
        for (long b = 0; !stop_; ++b) {
            if (pause_) {
                call([&] { plugin_->stop_processing(plugin_); });
                paused_ = true;
                while (paused_) std::this_thread::yield();
                call([&] { plugin_->start_processing(plugin_); });
            }
            for (uint32_t i = 0; i < k_block; ++i, ++frame) {
                in_left[i] = in_right[i] = 0.4f * std::sin(0.0072f * static_cast<float>(frame % 8731));
                side[i] = 0.5f * std::sin(0.0036f * static_cast<float>(frame % 8731));
            }
            const tools::InputEvents& events = events_[b % events_.size()];
            // A sidechain that comes and goes.
            const uint32_t inputs_connected = b % 300 < 150 ? 2 : 1;
            const clap_process_t process{-1, k_block,       nullptr,           in, &out, inputs_connected,
                                         1,  events.clap(), out_events_.clap()};
            call([&] { plugin_->process(plugin_, &process); });
            if (b % 97 == 0) call([&] { params->flush(plugin_, events.clap(), out_events_.clap()); });
            if (b % 211 == 0) call([&] { plugin_->reset(plugin_); });
            out_events_.events.clear();
            for (float v : out_left) finite_ = finite_ && std::isfinite(v);
            ++blocks_;
        }
        call([&] { plugin_->stop_processing(plugin_); });
    }

    // A call of the plug-in's, watched.
    template <class Call>
    static void call(Call plugin_call) {
        const realtime_probe::Watch watch;
        plugin_call();
    }

    test_host::TestHost& host_;
    const clap_plugin_t* plugin_;
    std::array<tools::InputEvents, 16> events_;
    tools::OutputEvents out_events_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> pause_{false};
    std::atomic<bool> paused_{false};
    std::atomic<long> blocks_{0};
    std::atomic<bool> finite_{true};
    std::thread thread_;
};

TEST_F(PluginAbi, TheAudioThreadNeverWaitsWhileTheMainThreadWorks) {
    ASSERT_TRUE(plugin.activate(48000, k_block));
    const auto* params = plugin.extension<clap_plugin_params_t>("clap.params");
    ASSERT_NE(params, nullptr);
    const uint32_t count = params->count(plugin.clap());
    realtime_probe::clear();
    {
        AudioThread audio(host, plugin.clap());
        for (int i = 0; i < 48; ++i) {
            audio.wait_blocks(3);
            const std::string document = preset(i);
            EXPECT_TRUE(plugin.load(state_blob(document))) << i;
            audio.wait_blocks(1);
            // The load landed: automation moves the parameters, but not the drawn gains.
            const std::string gains = document.substr(document.find("vorel-gains"));
            EXPECT_NE(state_document(plugin.save()).find(gains), std::string::npos) << i;
            for (uint32_t p = 0; p < count; ++p) {
                clap_param_info_t info{};
                ASSERT_TRUE(params->get_info(plugin.clap(), p, &info));
                const auto value = plugin.value(info.id);
                ASSERT_TRUE(value.has_value());
                EXPECT_TRUE(plugin.text(info.id, *value).has_value());
            }
            if (i % 8 == 7) {
                audio.paused([&] { ASSERT_TRUE(plugin.activate(i % 16 == 7 ? 44100 : 48000, k_block)); });
            }
        }
        audio.wait_blocks(8);
        EXPECT_TRUE(audio.finite());
    }
    EXPECT_EQ(realtime_probe::count(), 0) << realtime_probe::names();
}

// The editor's side takes snapshots as fast as it can while the plug-in
// object publishes them from the audio thread.
TEST(VorelPluginObjectRealtime, PublishingSnapshotsNeverWaitsForTheEditor) {
    test_host::NoEditorHost host;
    framework::ParamSetter setter{nullptr};
    vorel::shell::VorelPlugin object{framework::Services{setter, host}};
    framework::InitContext context;
    auto activation = object.initialize({0, "Stereo", 2, "stereo"}, {48000.0f, 1, k_block}, context);
    ASSERT_NE(activation, nullptr);
    (void)object.commit(std::move(activation), false);
    const auto snapshots = object.editor_link().snapshots;

    realtime_probe::clear();
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> left(k_block), right(k_block);
        float* channels[] = {left.data(), right.data()};
        for (int b = 0; b < 6000; ++b) {  // 8 s at 48 kHz: 240 snapshots
            framework::AudioBlock block{channels, k_block};
            framework::NoteEvents notes(nullptr, 0, 0, 0);
            const realtime_probe::Watch watch;
            (void)object.process(block, notes);
        }
        done = true;
    });
    long taken = 0;
    while (!done) taken += snapshots->take().has_value() ? 1 : 0;
    audio.join();
    // A loaded machine may not run this thread before the blocks are done;
    // the latest snapshot is still there to take.
    taken += snapshots->take().has_value() ? 1 : 0;
    EXPECT_GT(taken, 0);
    EXPECT_EQ(realtime_probe::count(), 0) << realtime_probe::names();
}

}  // namespace
}  // namespace vorel_test
