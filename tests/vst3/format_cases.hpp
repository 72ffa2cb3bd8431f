#pragma once
// The renders both formats must agree on, natively and under Wine: notes and
// parameter changes inside blocks, at several block sizes, both layouts, a
// state saved by the CLAP build, detection from a sidechain, and the notes
// the plug-in sends.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace format_cases {

// How a test names a file to the host it runs (a Windows path under Wine).
using PathText = std::function<std::string(const std::filesystem::path&)>;

struct RenderCase {
    const char* name;
    // After the files; "@state" names the saved state, "@sidechain" the
    // sidechain's file, "@notes" the render's file of sent notes.
    std::vector<std::string> options;
};

const std::vector<RenderCase>& render_cases();
// The parameters the saved state sets, as vorel-host state save takes them.
std::vector<std::string> state_sets();

// Writes the input (in.wav) and the sidechain (side.wav, two other notes) into
// `dir`; the state goes to dir/saved.state.
void write_input(const std::filesystem::path& dir);
std::filesystem::path state_path(const std::filesystem::path& dir);
// vorel-host's arguments rendering `c` with `plugin` from dir/in.wav into dir/`output`.
std::vector<std::string> render_arguments(const RenderCase& c, const std::string& plugin,
                                          const std::filesystem::path& dir, const char* output,
                                          const PathText& path_text);
// A failed test unless both WAV files hold the same samples, and they are not
// simply the delayed input.
void expect_same_samples(const std::filesystem::path& a, const std::filesystem::path& b);
// Unless `c` writes no notes, a failed test unless the renders into `a` and
// `b` (in one directory) sent the same notes at the same frames, and some.
void expect_same_notes(const RenderCase& c, const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace format_cases
