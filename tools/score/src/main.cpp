// vorel-score: the pitch tracker followed offline over labelled signals.
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dsp/score_tracker.hpp"
#include "dsp/test_signals.hpp"
#include "dsp/wav.hpp"
#include "files.hpp"
#include "label_file.hpp"
#include "options.hpp"
#include "outcome.hpp"
#include "score_report.hpp"

namespace score {
namespace {

struct Input {
    dsp::TestSignal signal;
    uint32_t sample_rate = 0;
};

std::string signal_names(const std::vector<dsp::TestSignal>& signals) {
    std::string names;
    for (const dsp::TestSignal& signal : signals) names += (names.empty() ? "" : ", ") + signal.name;
    return names;
}

Outcome<std::vector<Input>> built_in_inputs(const Options& options) {
    const uint32_t rate = options.rate.value_or(k_default_rate);
    std::vector<dsp::TestSignal> signals = dsp::test_signals(static_cast<float>(rate));
    for (const std::string& name : options.signals) {
        bool known = false;
        for (const dsp::TestSignal& signal : signals) known = known || signal.name == name;
        if (!known) return Failure{"unknown signal '" + name + "' (known: " + signal_names(signals) + ")"};
    }
    std::vector<Input> inputs;
    for (dsp::TestSignal& signal : signals) {
        bool chosen = options.signals.empty();
        for (const std::string& name : options.signals) chosen = chosen || signal.name == name;
        if (chosen) inputs.push_back({std::move(signal), rate});
    }
    return inputs;
}

// The mean of the channels of every frame, as the tracker mixes a stereo input.
std::vector<float> mono_mix(const dsp::WavData& wav) {
    const std::size_t frames = wav.samples.size() / wav.channels;
    std::vector<float> mono(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0.0f;
        for (std::size_t c = 0; c < wav.channels; ++c) sum += wav.samples[i * wav.channels + c];
        mono[i] = sum / static_cast<float>(wav.channels);
    }
    return mono;
}

Outcome<std::vector<Input>> wav_input(const Options& options) {
    const std::filesystem::path& wav_path = *options.wav;
    const std::filesystem::path& label_path = *options.labels;
    Outcome<std::vector<uint8_t>> wav_bytes = read_file(wav_path);
    if (!wav_bytes.ok()) return wav_bytes.failure();
    dsp::Result<dsp::WavData> wav = dsp::read_wav(wav_bytes.value());
    if (!wav) return Failure{wav_path.string() + ": " + wav.error()};
    Outcome<std::vector<uint8_t>> label_bytes = read_file(label_path);
    if (!label_bytes.ok()) return label_bytes.failure();
    const std::string_view label_text(reinterpret_cast<const char*>(label_bytes.value().data()),
                                      label_bytes.value().size());
    Outcome<std::vector<dsp::Label>> labels = parse_labels(label_text, label_path.string());
    if (!labels.ok()) return labels.failure();

    Input input{{wav_path.stem().string(), mono_mix(wav.value()), std::move(labels.value())},
                options.rate.value_or(wav.value().sample_rate)};
    if (!supported_rate(input.sample_rate)) {
        return Failure{wav_path.string() + ": " + std::to_string(input.sample_rate) +
                       " Hz is outside 8000 to 768000 Hz (choose one with --rate)"};
    }
    if (input.signal.labels.size() != input.signal.samples.size()) {
        return Failure{label_path.string() + " has " + std::to_string(input.signal.labels.size()) + " labels but " +
                       wav_path.string() + " has " + std::to_string(input.signal.samples.size()) + " frames"};
    }
    return std::vector<Input>{std::move(input)};
}

Check write_signals(const std::vector<Input>& inputs, const std::filesystem::path& dir) {
    if (Check check = make_directory(dir)) return check;
    for (const Input& input : inputs) {
        const std::filesystem::path stem = dir / file_stem(input.signal.name);
        const dsp::WavData wav{input.signal.samples, std::nullopt, input.sample_rate, std::nullopt, 1};
        const std::filesystem::path wav_path = stem.string() + ".wav";
        if (std::error_code ec = dsp::write_wav(wav_path, wav)) {
            return Failure{"cannot write " + wav_path.string() + ": " + ec.message()};
        }
        if (Check check = write_file(stem.string() + ".labels.csv", labels_csv(input.signal.labels))) return check;
    }
    return std::nullopt;
}

Outcome<std::vector<ScoreRow>> score_inputs(const std::vector<Input>& inputs, const Options& options) {
    if (options.track_dir) {
        if (Check check = make_directory(*options.track_dir)) return *check;
    }
    std::vector<ScoreRow> rows;
    for (const Input& input : inputs) {
        const auto rate = static_cast<float>(input.sample_rate);
        const dsp::FollowerTrack track = dsp::follow_track(rate, {}, options.follower, input.signal.samples);
        rows.push_back({input.signal.name, dsp::score_track(track, input.signal.labels, rate)});
        if (options.track_dir) {
            const std::filesystem::path path = *options.track_dir / (file_stem(input.signal.name) + ".track.csv");
            if (Check check = write_file(path, track_csv(track))) return *check;
        }
    }
    return rows;
}

Check write_reports(const std::vector<ScoreRow>& rows, const ScoreSetup& setup, const Options& options) {
    if (options.json) {
        if (Check check = write_file(*options.json, score_json(rows, setup))) return check;
    }
    if (options.csv) {
        if (Check check = write_file(*options.csv, score_csv(rows))) return check;
    }
    return std::nullopt;
}

Check run(const Options& options) {
    Outcome<std::vector<Input>> inputs = options.wav ? wav_input(options) : built_in_inputs(options);
    if (!inputs.ok()) return inputs.failure();
    if (options.wav_dir) {
        if (Check check = write_signals(inputs.value(), *options.wav_dir)) return check;
    }
    Outcome<std::vector<ScoreRow>> rows = score_inputs(inputs.value(), options);
    if (!rows.ok()) return rows.failure();
    const ScoreSetup setup{inputs.value().front().sample_rate, options.follower};
    if (Check check = write_reports(rows.value(), setup, options)) return check;
    std::fputs(score_table(rows.value()).c_str(), stdout);
    return std::nullopt;
}

int fail(const Failure& failure, int code) {
    std::fprintf(stderr, "vorel-score: %s\n", failure.message.c_str());
    return code;
}

}  // namespace
}  // namespace score

int main(int argc, char** argv) {
    using namespace score;
    constexpr int k_usage_error = 2;
    constexpr int k_run_error = 1;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    Outcome<Options> options = parse_options(args);
    if (!options.ok()) return fail(options.failure(), k_usage_error);
    if (options.value().help) {
        std::fputs(usage_text().c_str(), stdout);
        return 0;
    }
    if (Check check = run(options.value())) return fail(*check, k_run_error);
    return 0;
}
