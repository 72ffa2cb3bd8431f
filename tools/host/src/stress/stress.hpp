#pragma once
// vorel-host stress: a plug-in driven the way a busy DAW session drives it,
// with random input, for a while. An audio thread processes blocks of random
// sizes (1 to the activation's maximum, at most 4096) with random parameter
// values and modulation (extremes and out-of-range values included), notes
// (wildcard keys, MIDI note on and off, all-notes-off), transport changes and
// now and then a non-finite sample, and sometimes flushes or resets instead.
// The main thread meanwhile loads saved, extreme and damaged states, saves,
// stops and restarts processing, and re-activates at other sample rates, block
// limits and layouts (stop processing, deactivate, activate, start processing,
// as CLAP requires), and with --gui opens and closes the editor.
//
// Findings: a crash; a hang (a thread without progress for a minute, ended by
// a watchdog); an error from process; a non-finite output sample for finite
// input (no non-finite sample went in within the latency plus one second, or
// since the last reset); an activation or a start of processing refused; a
// saved state that fails to load or loads into different bytes.
#include <cstdint>
#include <string>

#include "vorel/tools/outcome.hpp"

namespace host {

inline constexpr uint32_t k_max_stress_seconds = 86400;

struct StressOptions {
    uint32_t seconds = 5;
    uint32_t seed = 1;
    bool editor = false;  // open and close the editor: needs a display
};

// Prints a one-line summary; fails with the first finding when there is one.
tools::Status run_stress(const std::string& plugin_path, const StressOptions& options);

}  // namespace host
