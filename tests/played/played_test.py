#!/usr/bin/python3
"""The played-bass evaluation's own pieces, without fluidsynth: the MIDI file
of a tiny line byte for byte, its labels frame by frame, the diagnosis of a
made-up track, and a tone rendered from a line's notes, labelled and scored
by the built vorel-score, which must find its notes where the labels put them.

Usage: played_test.py --score VOREL_SCORE --work DIR
"""
import argparse
import shutil
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "played"))
import numpy as np  # noqa: E402
from scipy.io import wavfile  # noqa: E402

import diagnosis  # noqa: E402
import labels  # noqa: E402
import score_played  # noqa: E402
from bass_lines import BassLine, parse_line  # noqa: E402
from labels import NOTE, SILENCE, UNSCORED  # noqa: E402
from midi_file import PPQ, smf_bytes  # noqa: E402

ARGS = None

# At 8000 Hz and 120 BPM a sixteenth is 1000 frames; notes sound for half their slot.
RATE = 8000
TINY = BassLine("tiny", "two short E1 and a G1", 120, parse_line("-/4 E1/2! E1/2 -/8 G1/4", 0.5))


def runs(kinds, values):
    """(first frame, end frame, kind, value) of every stretch of equal labels."""
    change = np.flatnonzero((np.diff(kinds) != 0) | (np.diff(values) != 0)) + 1
    bounds = [0, *change.tolist(), len(kinds)]
    return [(a, b, int(kinds[a]), float(values[a])) for a, b in zip(bounds, bounds[1:])]


class MidiFile(unittest.TestCase):
    def test_a_repeated_note_ends_before_it_starts_again(self):
        line = BassLine("two", "E1 twice, legato", 120, parse_line("E1/2! E1/2", 1.0))
        expected = bytes.fromhex(
            "4d546864 00000006 0000 0001 01e0"    # format 0, one track, 480 ticks per quarter
            "4d54726b 00000020"                   # 32 bytes of track
            "00 ff5103 07a120"                    # 500000 us per quarter
            "00 c021"                             # program 34 (finger bass)
            "00 901c76"                           # E1, accented
            "8170 801c40 00 901c60"               # 240 ticks on: off, then on again
            "8170 801c40"
            "78 ff2f00")                          # the end 120 ticks later
        self.assertEqual(smf_bytes(line.notes, 34, line.bpm, 600), expected)

    def test_refuses_what_it_cannot_write(self):
        line = BassLine("two", "", 120, parse_line("E1/2 E1/2", 1.0))
        for program, bpm, end in ((0, 120, 600), (34, 7, 600), (34, 120, 100)):
            with self.subTest(program=program, bpm=bpm, end=end), self.assertRaises(ValueError):
                smf_bytes(line.notes, program, bpm, end)


class Labels(unittest.TestCase):
    def test_tiny_line_frame_by_frame(self):
        kinds, values = labels.label_frames(TINY, RATE)
        self.assertEqual(runs(kinds, values), [
            (0, 4000, SILENCE, 0.0),
            (4000, 4240, UNSCORED, 0.0),      # the first 30 ms of the note
            (4240, 5000, NOTE, 28.0),
            (5000, 6240, UNSCORED, 0.0),      # its release, then the first 30 ms of the next
            (6240, 7000, NOTE, 28.0),
            (7000, 9400, UNSCORED, 0.0),      # 300 ms of release
            (9400, 16000, SILENCE, 0.0),
            (16000, 16240, UNSCORED, 0.0),
            (16240, 18000, NOTE, 31.0),
            (18000, 20400, UNSCORED, 0.0),
            (20400, 24400, SILENCE, 0.0),     # 500 ms of silence to end with
        ])

    def test_label_file_lines(self):
        kinds, values = labels.label_frames(TINY, RATE)
        lines = labels.labels_text(kinds, values).splitlines()
        self.assertEqual(len(lines), 1 + len(kinds))
        self.assertEqual([lines[0], lines[1], lines[1 + 4000], lines[1 + 4240], lines[1 + 16240]],
                         ["kind,value", "1,0", "2,0", "0,28", "0,31"])


class Diagnosis(unittest.TestCase):
    def test_made_up_track(self):
        kinds, values = labels.label_frames(TINY, RATE)
        voiced = np.zeros(len(kinds), dtype=bool)
        followed = np.zeros(len(kinds))
        for start, end, note in (
                (4240, 4640, 16.0),   # the first E1 an octave low for 50 ms, then right
                (4640, 8000, 28.0),   # through the second E1 and its release
                (9400, 9480, 28.0),   # 10 ms too long, in silence
                (17040, 17440, 28.0),  # G1: 100 ms not voiced, then 50 ms still on E1, then right
                (17440, 18000, 31.0)):
            voiced[start:end] = True
            followed[start:end] = note
        t = diagnosis.diagnose(TINY, RATE, kinds, values, voiced, followed)

        self.assertEqual((t.scored, t.errors, t.misses, t.silence_errors), (17880, 880, 800, 80))
        wrong = dict(zip(diagnosis.WRONG_CLASSES, t.wrong.tolist()))
        self.assertEqual(wrong, {"previous note": [0, 400, 0], "octave low": [400, 0, 0], "octave high": [0, 0, 0],
                                 "other note": [0, 0, 0]})
        self.assertEqual(t.missed.tolist(), [560, 240, 0])
        first = dict(zip(diagnosis.FIRST_CLASSES, t.first.tolist()))
        self.assertEqual(first, {"right": 1, "previous note": 0, "octave low": 1, "octave high": 0, "other note": 0,
                                 "not voiced": 1})
        self.assertEqual((t.notes, t.time_to_right_ms, t.octave_low_ms, t.never_right), (3, [80, 30, 180], [50], 0))


def tone(line, rate):
    """Each note as six harmonics of its pitch, with 5 ms fades in and out, at
    the times a renderer plays its MIDI ticks."""
    samples = np.zeros(labels.frame_count(line, rate))
    fade = int(0.005 * rate)
    def frame(tick):
        return round(tick * 60 * rate / (line.bpm * PPQ))

    for note in line.notes:
        start, end = frame(note.start), frame(note.start + note.length)
        t = np.arange(end - start) / rate
        f0 = 440.0 * 2.0 ** ((note.number - 69) / 12.0)
        wave = sum(np.sin(2 * np.pi * k * f0 * t) / k for k in range(1, 7))
        ramp = np.minimum(1.0, np.minimum(np.arange(end - start), np.arange(end - start)[::-1]) / fade)
        samples[start:end] = 0.3 * wave * ramp
    return samples.astype(np.float32)


class ScoredByVorelScore(unittest.TestCase):
    def test_a_clean_tone_is_followed_where_its_labels_say(self):
        rate = 48000
        line = BassLine("clean", "isolated notes over two octaves", 120,
                        parse_line("-/4 E1/4 -/4 A1/4 -/4 E2/4 -/4 G3/4 -/4", 0.9))
        work = Path(ARGS.work)
        shutil.rmtree(work, ignore_errors=True)
        (work / "labels").mkdir(parents=True)
        score_played.label_path(work, line).write_text(labels.labels_text(*labels.label_frames(line, rate)))
        wav = work / "clean.wav"
        wavfile.write(wav, rate, tone(line, rate))

        # score_file fails if vorel-score's figures and its track disagree.
        row, tally = score_played.score_file(Path(ARGS.score), work, wav, line, score_played.SETTINGS[0], work)
        self.assertEqual(tally.notes, len(line.notes))
        self.assertLess(row["error_rate"], 0.01)
        self.assertLess(row["miss_rate"], 0.01)
        self.assertEqual(row["extra_changes_per_s"], 0.0)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--score", required=True)
    parser.add_argument("--work", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest])


if __name__ == "__main__":
    main()
