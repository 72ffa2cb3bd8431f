#pragma once
// The renders both formats must agree on, natively and under Wine: notes and
// parameter changes inside blocks, at several block sizes, both layouts, and
// a state saved by the CLAP build.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace format_cases {

// How a test names a file to the host it runs (a Windows path under Wine).
using PathText = std::function<std::string(const std::filesystem::path&)>;

struct RenderCase {
    const char* name;
    std::vector<std::string> options;  // after the files; "@state" names the saved state
};

const std::vector<RenderCase>& render_cases();
// The parameters the saved state sets, as vorel-host state save takes them.
std::vector<std::string> state_sets();

// Writes the input (in.wav) into `dir`; the state goes to dir/saved.state.
void write_input(const std::filesystem::path& dir);
std::filesystem::path state_path(const std::filesystem::path& dir);
// vorel-host's arguments rendering `c` with `plugin` from dir/in.wav into dir/`output`.
std::vector<std::string> render_arguments(const RenderCase& c, const std::string& plugin,
                                          const std::filesystem::path& dir, const char* output,
                                          const PathText& path_text);
// A failed test unless both WAV files hold the same samples, and they are not
// simply the delayed input.
void expect_same_samples(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace format_cases
