/*
 * Carries out the host tool's commands: run_command picks a runner by command, and each runner
 * either loads the plug-in file alone (info, presets) or opens a Session around it, then reports
 * on stdout or writes files. The render, state-save and gui runners all prepare the plug-in
 * through prepare_plugin, so a saved state, a preset and --set assignments are applied in one
 * fixed order. Rendering reads an input file or builds a test signal, picks a layout, activates
 * the plug-in and turns notes and timed parameter values into a RenderRequest. It then writes the
 * output WAV and, on request, a notes file. Every step returns a failed Status or Outcome on
 * error, and the first failure ends the command with nothing further done.
 */
#include "command_line/commands.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include "command_line/table.hpp"
#include "gui/gui_command.hpp"
#include "offline/test_signals.hpp"
#include "offline/wav.hpp"
#include "render/notes_file.hpp"
#include "render/render.hpp"
#include "session/params.hpp"
#include "session/session.hpp"
#include "stress/stress.hpp"
#include "vorel/tools/files.hpp"

namespace host {
namespace {

constexpr const char* k_default_signal = "growl";
constexpr uint32_t k_default_signal_rate = 48000;
// Limits both the channels of any WAV read as input and the chosen layout's input and output
// channel counts, since only mono and stereo files are handled.
constexpr uint32_t k_max_file_channels = 2;

// Reads and decodes a WAV file, prefixing decode errors with the path, and rejects files with more
// than two channels before trimming the sample data to whole frames.
tools::Outcome<offline::WavData> read_input_wav(const std::string& path) {
    tools::Outcome<std::vector<uint8_t>> bytes = tools::read_file(path);
    if (!bytes) return bytes.failure();
    dsp::Result<offline::WavData> wav = offline::read_wav(bytes.value());
    if (!wav) return tools::fail(path + ": " + wav.error());
    if (wav.value().channels > k_max_file_channels) {
        return tools::fail(path + " has " + std::to_string(wav.value().channels) +
                           " channels; only mono and stereo files can be rendered");
    }
    // A partial frame at the end of the data is not audio.
    wav.value().samples.resize(wav.value().samples.size() / wav.value().channels * wav.value().channels);
    return std::move(wav).value();
}

// Joins the signal names with ", " for the unknown-signal error, e.g. "a, b, c"; an empty list
// gives an empty string.
std::string signal_names(const std::vector<offline::TestSignal>& signals) {
    std::string names;
    for (const offline::TestSignal& s : signals) names += (names.empty() ? "" : ", ") + s.name;
    return names;
}

// Builds every test signal at the given rate and returns the one whose name matches as mono data
// (1 channel) at that rate; the two optional fields are left unset.
tools::Outcome<offline::WavData> test_signal_wav(const std::string& name, uint32_t sample_rate) {
    std::vector<offline::TestSignal> signals = offline::test_signals(static_cast<float>(sample_rate));
    for (offline::TestSignal& s : signals) {
        if (s.name == name) return offline::WavData{std::move(s.samples), std::nullopt, sample_rate, std::nullopt, 1};
    }
    return tools::fail("unknown test signal \"" + name + "\" (known: " + signal_names(signals) + ")");
}

// The file to render, or the named built-in test signal when no file is given.
tools::Outcome<offline::WavData> render_input(const Options& o) {
    // Three positional files mean plug-in, input and output; with fewer, the built-in signal is
    // used at --rate or 48000 Hz.
    if (o.files.size() == 3) return read_input_wav(o.files[1]);
    return test_signal_wav(o.signal.value_or(k_default_signal), o.rate.value_or(k_default_signal_rate));
}

// A saved state first, then a preset, then the parameters set on the command line.
tools::Status prepare_plugin(Session& session, const Options& o) {
    const Plugin& plugin = session.plugin();
    if (o.state) {
        tools::Outcome<std::vector<uint8_t>> blob = tools::read_file(*o.state);
        if (!blob) return blob.failure();
        const tools::Status loaded = load_state(plugin, blob.value());
        // Names the state file in the error, since load_state's message alone does not say which
        // file failed.
        if (!loaded) return tools::fail(loaded.error() + " in " + *o.state);
    }
    if (o.preset) {
        const tools::Status loaded = load_preset(session, *o.preset);
        if (!loaded) return loaded;
    }
    // Every --set assignment is parsed before any is applied, so one bad assignment fails the
    // command with none of them applied.
    const std::vector<ParamInfo> params = param_infos(plugin);
    std::vector<ParamEdit> edits;
    for (const std::string& assignment : o.sets) {
        tools::Outcome<ParamEdit> edit = parse_param_edit(plugin, params, assignment);
        if (!edit) return edit.failure();
        edits.push_back(edit.value());
    }
    apply_param_edits(plugin, edits);
    return tools::Done{};
}

// Saves the plug-in's state to the path and prints its size only after the write succeeds.
tools::Status save_state_file(const Plugin& plugin, const std::string& path) {
    tools::Outcome<std::vector<uint8_t>> blob = save_state(plugin);
    if (!blob) return blob.failure();
    const tools::Status written = tools::write_file(path, blob.value());
    if (!written) return written;
    std::printf("saved %zu bytes of state to %s\n", blob.value().size(), path.c_str());
    return tools::Done{};
}

// Prints one row per parameter in param_infos order; a missing value shows "(no value)", and the
// text is only requested when a value exists.
void print_param_values(const Plugin& plugin) {
    Table table({"index", "id", "name", "value", "text"});
    const std::vector<ParamInfo> params = param_infos(plugin);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const ParamInfo& p = params[i];
        const std::optional<double> value = current_value(plugin, p.id);
        const std::optional<std::string> text = value ? value_text(plugin, p.id, *value) : std::nullopt;
        table.add({std::to_string(i), std::to_string(p.id), p.name, value ? number_text(*value) : "(no value)",
                   text.value_or("(no text)")});
    }
    table.print(stdout, "  ");
}

void print_render_summary(const Rendered& r, const Layout& layout, const offline::WavData& out,
                          const std::string& path) {
    const double rate = out.sample_rate;
    // Real-time factor is audio length over wall time: 10 s of audio rendered in 0.5 s prints
    // 20.0x; a zero wall time prints 0.0 instead of dividing by zero.
    const double audio_seconds = static_cast<double>(r.frames_processed) / rate;
    std::printf("layout: %s (%u in, %u out)\n", layout.name.c_str(), layout.input_channels, layout.output_channels);
    // Latency in ms is samples over rate: 480 samples at 48000 Hz give 10.00 ms.
    std::printf("latency: %u samples (%.2f ms)\n", r.latency, 1000.0 * r.latency / rate);
    std::printf("rendered %.3f s of audio in %.3f s: %.1fx real time\n", audio_seconds, r.seconds,
                r.seconds > 0.0 ? audio_seconds / r.seconds : 0.0);
    std::printf("wrote %s (%s, %u Hz, %s)\n", path.c_str(), count_text(out.channels, "channel").c_str(),
                out.sample_rate, count_text(out.samples.size() / out.channels, "frame").c_str());
}

// Only describes the plug-in file, so no Session is opened and no plug-in is activated.
tools::Status run_info(const Options& o) {
    tools::Outcome<std::unique_ptr<tools::PluginFile>> file = tools::PluginFile::load(o.files[0]);
    if (!file) return file.failure();
    tools::HostContext host{k_host_identity};
    return print_info(*file.value(), host);
}

// The --set-at values in time order; values at the same time keep their command-line order.
tools::Outcome<std::vector<TimedParamValue>> schedule_param_values(const Plugin& plugin,
                                                                   const std::vector<TimedSetCommand>& commands,
                                                                   double sample_rate) {
    const std::vector<ParamInfo> params = param_infos(plugin);
    std::vector<TimedParamValue> values;
    for (const TimedSetCommand& c : commands) {
        tools::Outcome<ParamEdit> edit = parse_param_edit(plugin, params, c.assignment);
        if (!edit) return edit.failure();
        values.push_back({frame_of(c.time, sample_rate), edit.value().param.id, edit.value().value});
    }
    std::stable_sort(values.begin(), values.end(),
                     [](const TimedParamValue& a, const TimedParamValue& b) { return a.frame < b.frame; });
    return values;
}

// Input, session and preparation come before layout selection and activation, and the sidechain,
// notes and timed values are only gathered once the plug-in is active.
tools::Status run_render(const Options& o) {
    tools::Outcome<offline::WavData> input = render_input(o);
    if (!input) return input.failure();
    // --rate, when given, sets the activation, scheduling and output rate; otherwise the input's
    // own rate is used.
    const uint32_t rate = o.rate.value_or(input.value().sample_rate);
    tools::Outcome<std::unique_ptr<Session>> session = Session::open(o.files[0]);
    if (!session) return session.failure();
    Plugin& plugin = session.value()->plugin();
    const tools::Status prepared = prepare_plugin(*session.value(), o);
    if (!prepared) return prepared;
    tools::Outcome<Layout> layout = select_layout(plugin, o.layout, input.value().channels);
    if (!layout) return layout.failure();
    // The layout is checked against the two-channel limit because its channels are written
    // straight into the output WAV.
    if (layout.value().input_channels > k_max_file_channels || layout.value().output_channels > k_max_file_channels) {
        return tools::fail("the plug-in's layout has more than two channels");
    }
    const tools::Status active = plugin.activate(rate, 1, o.block);
    if (!active) return active;

    const std::string& out_path = o.files.back();
    RenderRequest request;
    // The input is reshaped from the file's channel count to the layout's input channel count
    // before rendering.
    request.input = fit_channels(input.value().samples, input.value().channels, layout.value().input_channels);
    request.input_channels = layout.value().input_channels;
    if (o.sidechain) {
        tools::Outcome<offline::WavData> side = read_input_wav(*o.sidechain);
        if (!side) return side.failure();
        // The sidechain is compared with the input data's rate, not with a --rate override.
        if (side.value().sample_rate != input.value().sample_rate) {
            return tools::fail(*o.sidechain + " has another sample rate than the input");
        }
        request.sidechain = fit_channels(side.value().samples, side.value().channels, layout.value().input_channels);
    }
    request.output_channels = layout.value().output_channels;
    request.sample_rate = rate;
    request.max_block = o.block;
    request.vary_blocks = o.vary_blocks;
    request.trim_latency = o.trim_latency;
    // Notes and timed parameter values are both converted to frames at the same render rate, so
    // they line up with the rendered audio.
    request.notes = schedule_notes(o.notes, rate);
    tools::Outcome<std::vector<TimedParamValue>> values = schedule_param_values(plugin, o.timed_sets, rate);
    if (!values) return values.failure();
    request.param_values = std::move(values).value();
    tools::Outcome<Rendered> rendered = render(plugin, session.value()->host(), request);
    if (!rendered) return rendered.failure();

    offline::WavData out;
    out.samples = std::move(rendered.value().output);
    out.sample_rate = rate;
    out.channels = static_cast<uint16_t>(layout.value().output_channels);
    // The output takes the render rate and the layout's output channel count, not the input
    // file's.
    if (const std::error_code error = offline::write_wav(tools::path_from_utf8(out_path), out)) {
        return tools::file_failure("write", out_path, error);
    }
    print_render_summary(rendered.value(), layout.value(), out, out_path);
    // The notes file is only written after the WAV and the summary, using the note events the
    // render reported as sent.
    if (o.notes_out) {
        const tools::Status written = write_notes_file(*o.notes_out, rendered.value().notes_sent, rate);
        if (!written) return written;
        std::printf("wrote %s (%s)\n", o.notes_out->c_str(),
                    count_text(rendered.value().notes_sent.size(), "note event").c_str());
    }
    return tools::Done{};
}

tools::Status run_presets(const Options& o) {
    tools::Outcome<std::unique_ptr<tools::PluginFile>> file = tools::PluginFile::load(o.files[0]);
    if (!file) return file.failure();
    return print_presets(*file.value());
}

// The saved state reflects the loaded state, preset and --set values applied by prepare_plugin;
// files[1] is the output path.
tools::Status run_state_save(const Options& o) {
    tools::Outcome<std::unique_ptr<Session>> session = Session::open(o.files[0]);
    if (!session) return session.failure();
    const tools::Status prepared = prepare_plugin(*session.value(), o);
    if (!prepared) return prepared;
    return save_state_file(session.value()->plugin(), o.files[1]);
}

// The state file is read before the plug-in is opened, so an unreadable file fails without loading
// the plug-in; no preset or --set is applied here.
tools::Status run_state_load(const Options& o) {
    const std::string& path = o.files[1];
    tools::Outcome<std::vector<uint8_t>> blob = tools::read_file(path);
    if (!blob) return blob.failure();
    tools::Outcome<std::unique_ptr<Session>> session = Session::open(o.files[0]);
    if (!session) return session.failure();
    const Plugin& plugin = session.value()->plugin();
    const tools::Status loaded = load_state(plugin, blob.value());
    if (!loaded) return tools::fail(loaded.error() + " in " + path);
    std::printf("loaded %zu bytes of state from %s\n", blob.value().size(), path.c_str());
    if (o.print) print_param_values(plugin);
    if (o.resave) return save_state_file(plugin, *o.resave);
    return tools::Done{};
}

tools::Status run_gui_command(const Options& o) {
    // The GUI input ignores --rate: a file keeps its own rate and the test signal is always built
    // at 48000 Hz.
    tools::Outcome<offline::WavData> input =
        o.gui.input ? read_input_wav(*o.gui.input)
                    : test_signal_wav(o.signal.value_or(k_default_signal), k_default_signal_rate);
    if (!input) return input.failure();
    std::vector<GuiInstance> instances;
    for (uint32_t i = 0; i < o.gui.instances; ++i) {
        // The gui host comes first: the plug-in may call it until destroyed.
        auto gui_host = std::make_unique<GuiHost>(o.gui.timer_support, o.gui.fd_support);
        // Only the first instance opens the plug-in file; each later one comes from the first
        // session's another(), each with its own gui host.
        tools::Outcome<std::unique_ptr<Session>> session = instances.empty()
                                                               ? Session::open(o.files[0], gui_host.get())
                                                               : instances.front().session->another(gui_host.get());
        if (!session) return session.failure();
        // Every instance is prepared the same way, so all start from the same state, preset and
        // parameter values.
        const tools::Status prepared = prepare_plugin(*session.value(), o);
        if (!prepared) return prepared;
        instances.push_back({std::move(gui_host), std::move(session).value()});
    }
    offline::WavData& wav = input.value();
    // The input samples are moved into the looped signal, leaving the WAV data empty afterwards.
    return run_gui(std::move(instances), o.gui, LoopedSignal{std::move(wav.samples), wav.channels, wav.sample_rate},
                   o.block);
}

}  // namespace

// Each known command returns its runner's status; Help falls out of the switch to print the usage
// text and succeed.
tools::Status run_command(const Options& o) {
    switch (o.command) {
        case Command::Info: return run_info(o);
        case Command::Presets: return run_presets(o);
        case Command::Render: return run_render(o);
        case Command::StateSave: return run_state_save(o);
        case Command::StateLoad: return run_state_load(o);
        case Command::Gui: return run_gui_command(o);
        case Command::Stress: return run_stress(o.files[0], o.stress);
        case Command::Help: break;
    }
    std::fputs(k_usage, stdout);
    return tools::Done{};
}

}  // namespace host
