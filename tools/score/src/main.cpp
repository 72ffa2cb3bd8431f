// vorel-score: the pitch tracker followed offline over labelled signals.
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "label_file.hpp"
#include "offline/score_tracker.hpp"
#include "offline/test_signals.hpp"
#include "offline/wav.hpp"
#include "options.hpp"
#include "score_report.hpp"
#include "vorel/tools/console.hpp"
#include "vorel/tools/files.hpp"
#include "vorel/tools/outcome.hpp"

namespace score {
namespace {

// One signal to follow and score: its name, its mono samples with one label per sample, and the
// rate it is followed and scored at. Each Input is built with an explicit rate; the default of 0
// is not used.
struct Input {
    offline::TestSignal signal;
    uint32_t sample_rate = 0;
};

// A file name for a signal name: blanks become hyphens ("hard growl" -> "hard-growl").
std::string file_stem(std::string_view signal_name) {
    std::string stem(signal_name);
    for (char& c : stem) {
        if (c == ' ') c = '-';
    }
    return stem;
}

// DIR/NAME as UTF-8.
std::string path_in(const std::string& dir, const std::string& name) {
    // Joins the two as filesystem paths rather than as strings, so the platform's separator is
    // used, then gives the result back as UTF-8 text for the file calls.
    return tools::utf8_of(tools::path_from_utf8(dir) / tools::path_from_utf8(name));
}

// Comma-separated names for an error message; {growl, wobble} gives "growl, wobble".
std::string signal_names(const std::vector<offline::TestSignal>& signals) {
    std::string names;
    for (const offline::TestSignal& signal : signals) names += (names.empty() ? "" : ", ") + signal.name;
    return names;
}

// Checks every requested name before building anything, so one unknown name fails the run. The
// kept signals come out in built-in order, not command-line order. Asking for one name twice still
// yields one input, because each built-in signal is tested once.
tools::Outcome<std::vector<Input>> built_in_inputs(const Options& options) {
    // A --rate value has already been range-checked when it was parsed.
    const uint32_t rate = options.rate.value_or(k_default_rate);
    std::vector<offline::TestSignal> signals = offline::test_signals(static_cast<float>(rate));
    for (const std::string& name : options.signals) {
        bool known = false;
        for (const offline::TestSignal& signal : signals) known = known || signal.name == name;
        if (!known) return tools::fail("unknown signal '" + name + "' (known: " + signal_names(signals) + ")");
    }
    std::vector<Input> inputs;
    for (offline::TestSignal& signal : signals) {
        // An empty selection means every built-in signal.
        bool chosen = options.signals.empty();
        for (const std::string& name : options.signals) chosen = chosen || signal.name == name;
        // The signal is moved out; signals is not read after this loop.
        if (chosen) inputs.push_back({std::move(signal), rate});
    }
    return inputs;
}

// The mean of the channels of every frame, as the tracker mixes a stereo input.
std::vector<float> mono_mix(const offline::WavData& wav) {
    // Integer division drops a trailing partial frame. For stereo [L0,R0,L1,R1]: 2 frames, and
    // mono[1] = (L1+R1)/2.
    const std::size_t frames = wav.samples.size() / wav.channels;
    std::vector<float> mono(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0.0f;
        for (std::size_t c = 0; c < wav.channels; ++c) sum += wav.samples[i * wav.channels + c];
        mono[i] = sum / static_cast<float>(wav.channels);
    }
    return mono;
}

// Runs only when --wav is set, and parse_options has required --labels alongside it. The WAV is
// read and decoded before the label file is opened, so a bad WAV is reported first. The result is
// always exactly one input.
tools::Outcome<std::vector<Input>> wav_input(const Options& options) {
    const std::string& wav_path = *options.wav;
    const std::string& label_path = *options.labels;
    tools::Outcome<std::vector<uint8_t>> wav_bytes = tools::read_file(wav_path);
    if (!wav_bytes) return wav_bytes.failure();
    dsp::Result<offline::WavData> wav = offline::read_wav(wav_bytes.value());
    if (!wav) return tools::fail(wav_path + ": " + wav.error());
    tools::Outcome<std::vector<uint8_t>> label_bytes = tools::read_file(label_path);
    if (!label_bytes) return label_bytes.failure();
    // A view over the bytes without a copy; label_bytes stays alive until the function returns.
    const std::string_view label_text(reinterpret_cast<const char*>(label_bytes.value().data()),
                                      label_bytes.value().size());
    tools::Outcome<std::vector<offline::Label>> labels = parse_labels(label_text, label_path);
    if (!labels) return labels.failure();

    // The name is the file name without folder or extension ("takes/bass.wav" gives "bass").
    // --rate, when given, replaces the file's own rate and leaves the samples as they are.
    Input input{
        {tools::utf8_of(tools::path_from_utf8(wav_path).stem()), mono_mix(wav.value()), std::move(labels.value())},
        options.rate.value_or(wav.value().sample_rate)};
    // A --rate value was already checked, so this only catches a file's own rate outside the
    // range.
    if (!supported_rate(input.sample_rate)) {
        return tools::fail(wav_path + ": " + std::to_string(input.sample_rate) +
                           " Hz is outside 8000 to 768000 Hz (choose one with --rate)");
    }
    // Each mono frame needs exactly one label: a 48000-frame file needs 48000 labels.
    if (input.signal.labels.size() != input.signal.samples.size()) {
        return tools::fail(label_path + " has " + std::to_string(input.signal.labels.size()) + " labels but " +
                           wav_path + " has " + std::to_string(input.signal.samples.size()) + " frames");
    }
    return std::vector<Input>{std::move(input)};
}

// Creates the folder once, then writes NAME.wav and NAME.labels.csv for each input in turn. It
// stops at the first failure, and files already written stay in place.
tools::Status write_signals(const std::vector<Input>& inputs, const std::string& dir) {
    if (tools::Status made = tools::make_directory(dir); !made) return made;
    for (const Input& input : inputs) {
        const std::string stem = path_in(dir, file_stem(input.signal.name));
        // Written as a single channel at the input's rate.
        const offline::WavData wav{input.signal.samples, std::nullopt, input.sample_rate, std::nullopt, 1};
        const std::string wav_path = stem + ".wav";
        // A non-zero error code means the write failed.
        if (std::error_code error = offline::write_wav(tools::path_from_utf8(wav_path), wav)) {
            return tools::file_failure("write", wav_path, error);
        }
        tools::Status labels = tools::write_file(stem + ".labels.csv", labels_csv(input.signal.labels));
        if (!labels) return labels;
    }
    return tools::Done{};
}

// The track folder is created before any signal is followed, so a bad folder fails without wasted
// work. Each track CSV is written straight after its signal is scored. Rows come out in input
// order.
tools::Outcome<std::vector<ScoreRow>> score_inputs(const std::vector<Input>& inputs, const Options& options) {
    if (options.track_dir) {
        if (tools::Status made = tools::make_directory(*options.track_dir); !made) return made.failure();
    }
    std::vector<ScoreRow> rows;
    for (const Input& input : inputs) {
        const auto rate = static_cast<float>(input.sample_rate);
        const offline::FollowerTrack track = offline::follow_track(rate, {}, options.follower, input.signal.samples);
        rows.push_back({input.signal.name, offline::score_track(track, input.signal.labels, rate)});
        if (options.track_dir) {
            const std::string path = path_in(*options.track_dir, file_stem(input.signal.name) + ".track.csv");
            if (tools::Status written = tools::write_file(path, track_csv(track)); !written) return written.failure();
        }
    }
    return rows;
}

// JSON is written before CSV; if the JSON write fails, no CSV is written.
tools::Status write_reports(const std::vector<ScoreRow>& rows, const ScoreSetup& setup, const Options& options) {
    if (options.json) {
        if (tools::Status written = tools::write_file(*options.json, score_json(rows, setup)); !written) return written;
    }
    if (options.csv) {
        if (tools::Status written = tools::write_file(*options.csv, score_csv(rows)); !written) return written;
    }
    return tools::Done{};
}

// The order is: inputs, optional signal files, scoring, report files, table. Signal files are
// written before scoring, so they exist even if a later step fails. The table is printed only
// after every report file has been written.
tools::Status run(const Options& options) {
    tools::Outcome<std::vector<Input>> inputs = options.wav ? wav_input(options) : built_in_inputs(options);
    if (!inputs) return inputs.failure();
    if (options.wav_dir) {
        if (tools::Status written = write_signals(inputs.value(), *options.wav_dir); !written) return written;
    }
    tools::Outcome<std::vector<ScoreRow>> rows = score_inputs(inputs.value(), options);
    if (!rows) return rows.failure();
    // The first input's rate holds for every row: built-in inputs all share one rate, and a WAV
    // run has a single input.
    const ScoreSetup setup{inputs.value().front().sample_rate, options.follower};
    if (tools::Status written = write_reports(rows.value(), setup, options); !written) return written;
    std::fputs(score_table(rows.value()).c_str(), stdout);
    return tools::Done{};
}

// Prints the message to standard error and returns the code, so callers can write "return
// report(...)".
int report(const std::string& message, int code) {
    std::fprintf(stderr, "vorel-score: %s\n", message.c_str());
    return code;
}

}  // namespace
}  // namespace score

// Exit status 0 on success or help, 2 when the command line does not parse, 1 when the run fails.
int main(int argc, char** argv) {
    using namespace score;
    constexpr int k_usage_error = 2;
    constexpr int k_run_error = 1;
    const std::vector<std::string> arguments = tools::command_line(argc, argv);
    // The views point into arguments, which lives until main returns.
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
    tools::Outcome<Options> options = parse_options(args);
    if (!options) return report(options.error(), k_usage_error);
    if (options.value().help) {
        std::fputs(usage_text().c_str(), stdout);
        return 0;
    }
    if (tools::Status status = run(options.value()); !status) return report(status.error(), k_run_error);
    return 0;
}
