// Every way a run can fail ends with one line on stderr and a non-zero exit.
#include <gtest/gtest.h>

#include <fstream>

#include "host_runner.hpp"

namespace {

// One expected failure. `what` names the case in every failed expectation, and `says` only has to
// appear somewhere in the error text, not match it whole.
struct FailureCase {
    const char* what;
    std::vector<std::string> arguments;  // after the program
    const char* says;                    // a part of the message
};

// Each case runs the host as a child process. run maps a child killed by a signal to 128 plus the
// signal number, so the second check keeps a crash from passing as a clean error. The error text
// must be exactly one line that starts with the host's prefix.
void expect_failures(const std::vector<FailureCase>& cases) {
    for (const FailureCase& c : cases) {
        std::vector<std::string> command = {VOREL_HOST_EXE};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const host_test::Run r = host_test::run(command);
        EXPECT_NE(r.exit_code, 0) << c.what;
        EXPECT_LT(r.exit_code, 128) << c.what << ": killed by a signal";
        EXPECT_TRUE(host_test::is_one_error_line(r.err)) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
    }
}

// The fixtures are made fresh in a cleared directory: a silent mono WAV of 64 frames at 48000 Hz,
// a file that starts with RIFF but is not a wave, a plain text file given a .clap name, and a
// four-channel WAV.
TEST(HostErrors, OneLineAndNonZeroExit) {
    const auto dir = host_test::work_dir("errors");
    const std::string in = (dir / "in.wav").string();
    const std::string out = (dir / "out.wav").string();
    host_test::write_wav_file(in, host_test::silence(1, 48000, 64));
    std::ofstream(dir / "garbage.wav") << "RIFF but not really a wave file";
    std::ofstream(dir / "text.clap") << "not a library";
    host_test::write_wav_file(dir / "quad.wav", host_test::silence(4, 48000, 8));
    const std::string probe = PROBE_PLUGIN;

    // Cases that name a file check that the message carries the file name. The activation case
    // checks the full message for the mono 48000 Hz input given no --block, which reports blocks
    // of 1 to 512 frames. A block of 0 and a non-numeric rate must both be refused and name their
    // option.
    expect_failures({
        {"no command", {}, "no command"},
        {"unknown command", {"play", probe}, "unknown command \"play\""},
        {"unknown option", {"render", probe, in, out, "--bogus"}, "unknown option --bogus"},
        {"option of another command", {"info", probe, "--rate", "48000"}, "does not apply to info"},
        {"option without its value", {"render", probe, in, out, "--block"}, "needs a value"},
        {"block of 0", {"render", probe, in, out, "--block", "0"}, "--block"},
        {"rate not a number", {"render", probe, in, out, "--rate", "fast"}, "--rate"},
        {"note without a time", {"render", probe, in, out, "--note-on", "60"}, "TIME:NOTE"},
        {"note out of range", {"render", probe, in, out, "--note-on", "0:128"}, "not a note"},
        {"negative time", {"render", probe, in, out, "--note-off", "-5:60"}, "not a time"},
        {"too many files", {"info", probe, in}, "exactly one PLUGIN"},
        {"missing plug-in", {"info", (dir / "absent.clap").string()}, "absent.clap"},
        {"not a library", {"info", (dir / "text.clap").string()}, "text.clap"},
        {"no clap_entry", {"info", NO_ENTRY_LIBRARY}, "no clap_entry"},
        {"entry refuses", {"info", PROBE_REFUSE_ENTRY}, "failed to initialise"},
        {"plug-in refuses init", {"info", PROBE_REFUSE_INIT}, "failed to initialise"},
        {"plug-in refuses activation",
         {"render", PROBE_REFUSE_ACTIVATE, in, out},
         "the plug-in refused to activate (48000 Hz, mono, blocks of 1 to 512 frames)"},
        {"missing input", {"render", probe, (dir / "absent.wav").string(), out}, "absent.wav"},
        {"bad WAV", {"render", probe, (dir / "garbage.wav").string(), out}, "expected RIFF/WAVE"},
        {"four channels", {"render", probe, (dir / "quad.wav").string(), out}, "4 channels"},
        {"unknown signal", {"render", probe, "--signal", "kick", out}, "unknown test signal \"kick\""},
        {"unwritable output", {"render", probe, in, (dir / "no" / "out.wav").string()}, "cannot write"},
        {"parameter on a plug-in without any", {"render", probe, in, out, "--set", "tilt=1"}, "unknown parameter"},
        {"no state to save", {"state", "save", probe, (dir / "s.state").string()}, "no state"},
        {"missing state file", {"state", "load", probe, (dir / "absent.state").string()}, "absent.state"},
    });
}

}  // namespace
