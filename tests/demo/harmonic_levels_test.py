#!/usr/bin/python3
"""The demo report's harmonic levels tell the truth: a sawtooth at a fixed note,
rendered through the built plug-in with each of the report's shapes, and
measured by the report's own code, shows every harmonic changed by the gain the
shape puts on it, within 0.5 dB. The sawtooth with a tremolo carries sidebands
3 Hz either side of every harmonic, which the bands treat differently from the
harmonic itself; short analysis blocks mix them in and misread the cut by
several dB.

The bands are set to their narrowest width (5 % of the harmonic spacing), where
a band's skirt moves the neighbouring harmonics by less than 0.2 dB, so each
harmonic's change is its own band's gain.

Usage: harmonic_levels_test.py --host VOREL_HOST --plugin VOREL_CLAP --work DIR
"""
import argparse
import subprocess
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "demo"))
import numpy as np  # noqa: E402
from scipy.io import wavfile  # noqa: E402

import analysis  # noqa: E402
import reference  # noqa: E402
from looks import HARMONIC_COUNT, LOOKS, read_state  # noqa: E402

RATE = 48000
NARROWEST_WIDTH = 5.0
TOLERANCE_DB = 0.5
INPUTS = {
    "steady": {},
    "tremolo": {"tremolo_hz": 3.0, "tremolo_depth": 0.5},
}

ARGS = None


def host(*arguments):
    result = subprocess.run([ARGS.host, *arguments], capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError(f"vorel-host {arguments[0]} failed: {result.stderr.strip()}")


def render(input_path, output_path, state_path):
    host("render", ARGS.plugin, input_path, output_path, "--state", state_path, "--trim-latency")


def plugin_defaults(work):
    """The plug-in's own saved document at its defaults."""
    path = work / "defaults.state"
    host("state", "save", ARGS.plugin, path)
    return read_state(path.read_bytes())


class HarmonicLevels(unittest.TestCase):
    def test_each_harmonic_changes_by_its_shaped_gain(self):
        work = Path(ARGS.work)
        work.mkdir(parents=True, exist_ok=True)
        defaults = plugin_defaults(work)
        for input_name, modulation in INPUTS.items():
            input_path = work / f"{input_name}.wav"
            wavfile.write(input_path, RATE, reference.sawtooth(RATE, **modulation))
            for look in LOOKS:
                with self.subTest(input=input_name, shape=look.key):
                    state_path = work / f"{look.key}.state"
                    state_path.write_bytes(
                        look.state_blob(defaults, reference.fixed_note_params(width=NARROWEST_WIDTH)))
                    output_path = work / f"{input_name}-{look.key}.wav"
                    render(input_path, output_path, state_path)
                    self.check(look, input_path, output_path)

    def check(self, look, input_path, output_path):
        samples, rate = analysis.read_mono(input_path)
        output, _ = analysis.read_mono(output_path)
        self.assertEqual(len(output), len(samples))
        notes = analysis.steady_notes(reference.band_fundamental(len(samples)), rate)
        self.assertEqual(len(notes), 1)
        level_in, level_out = analysis.harmonic_levels([samples, output], rate, notes, HARMONIC_COUNT)
        k = np.arange(1, HARMONIC_COUNT + 1)
        measured = level_out - level_in
        shaped = np.array([look.effective_gain(int(h)) for h in k])
        wrong = np.flatnonzero(~(np.abs(measured - shaped) <= TOLERANCE_DB))
        self.assertEqual(len(wrong), 0, "harmonic: measured change / shaped gain (dB)\n" + "\n".join(
            f"  {k[i]}: {measured[i]:.2f} / {shaped[i]:.2f}" for i in wrong))


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--plugin", required=True)
    parser.add_argument("--work", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
