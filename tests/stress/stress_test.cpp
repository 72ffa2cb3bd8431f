// vorel-host stress: a short run on the plug-in finds nothing, and a plug-in
// that goes wrong is caught with a one-line finding and a failing exit code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_runner.hpp"

namespace {

using host_test::run;

// Runs the host tool's stress command on `plugin` for `seconds`, with a fixed seed so a run can be
// repeated.
host_test::Run stress(const std::string& plugin, const std::string& seconds, const std::string& seed) {
    return run({VOREL_HOST_EXE, "stress", plugin, "--seconds", seconds, "--seed", seed});
}

TEST(StressDriver, ThePluginSurvivesAShortStress) {
    // Two seeds, so two different sequences of work must both come out clean.
    for (const char* seed : {"1", "2"}) {
        const host_test::Run r = stress(VOREL_PLUGIN, "4", seed);
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("no findings"), std::string::npos) << r.out;
        // Every kind of work happened.
        for (const char* zero : {" 0 blocks", " 0 state loads", " 0 saves", " 0 activations"}) {
            EXPECT_EQ(r.out.find(zero), std::string::npos) << zero << ": " << r.out;
        }
    }
}

TEST(StressDriver, APluginWithoutStateIsStressedWithoutIt) {
    // The run still succeeds and reports zero state loads rather than failing.
    const host_test::Run r = stress(PROBE_PLUGIN, "1", "3");
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(" 0 state loads"), std::string::npos) << r.out;
}

TEST(StressDriver, ANonFiniteOutputSampleIsAFinding) {
    // The finding must fail the run with exit code 1 and exactly one error line naming it.
    const host_test::Run r = stress(PROBE_NAN, "2", "1");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(host_test::is_one_error_line(r.err)) << r.err;
    EXPECT_NE(r.err.find("a non-finite output sample for finite input"), std::string::npos) << r.err;
}

TEST(StressDriver, RefusesBadOptions) {
    // Each set is appended after the plug-in path: a zero duration, a seed that is not a number
    // and a rate option must each fail with one error line.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--seconds", "0"}, {"--seed", "x"}, {"--rate", "48000"}}) {
        std::vector<std::string> command = {VOREL_HOST_EXE, "stress", VOREL_PLUGIN};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const host_test::Run r = run(command);
        EXPECT_EQ(r.exit_code, 1) << arguments[0];
        EXPECT_TRUE(host_test::is_one_error_line(r.err)) << r.err;
    }
}

}  // namespace
