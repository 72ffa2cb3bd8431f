"""A check of the rendered material against the labels' assumptions: every
instrument plays a few isolated notes across the range, and for each note we
measure how late its sound starts after the note-on, how long it rings on
after the note-off, and whether it sounds at the written pitch.

The labels leave the first ONSET_S of a note and RELEASE_S after a note-off
unscored; a start later than half of ONSET_S, or a release longer
than RELEASE_S, would misplace them. A note that sounds an octave away from
its MIDI number would make every right answer look wrong.
"""
import dataclasses

import numpy as np

import labels
from bass_lines import BassLine, parse_line

PROBE = BassLine("probe", "isolated notes", 120, parse_line("-/4 E1/4 -/8 A1/4 -/8 E2/4 -/8 B2/4 -/8 G3/4 -/8", 1.0))

START_DB = -40.0       # a note has started when its sound first comes within this of its peak
RELEASE_DB = -60.0     # and has ended when it has fallen this far below its peak
LATE_START_MS = labels.ONSET_S * 1000.0 / 2.0
HARMONICS = 8
OFF_PITCH_DB = -20.0   # energy half-way between the harmonics this close to them means an octave lower


@dataclasses.dataclass(frozen=True)
class NoteCheck:
    number: int
    start_ms: float       # from the note-on to the first sound
    release_ms: float     # from the note-off to the end of the sound
    between_db: float     # the strongest line half-way between harmonics, against the strongest harmonic
    fundamental_db: float  # the written fundamental against the strongest harmonic


def _level_at(spectrum, freqs, hz):
    near = np.abs(freqs - hz) <= 1.5
    return float(spectrum[near].max()) if near.any() else 0.0


def _db(ratio):
    return 20.0 * np.log10(max(ratio, 1e-12))


def check_note(samples, rate, start, end, number):
    """The checks of one note from `start` to `end`; the samples end before anything else sounds."""
    magnitude = np.abs(samples)
    peak = float(magnitude[start:end].max()) or 1e-12
    first = np.flatnonzero(magnitude[start:end] >= peak * 10.0 ** (START_DB / 20.0))
    start_ms = first[0] * 1000.0 / rate if first.size else np.nan
    tail = np.flatnonzero(magnitude[end:] >= peak * 10.0 ** (RELEASE_DB / 20.0))
    release_ms = (tail[-1] + 1) * 1000.0 / rate if tail.size else 0.0

    steady = samples[start + rate // 10:end]
    padded = 1 << int(np.ceil(np.log2(len(steady) * 8)))
    spectrum = np.abs(np.fft.rfft(steady * np.hanning(len(steady)), padded))
    freqs = np.fft.rfftfreq(padded, 1.0 / rate)
    f0 = 440.0 * 2.0 ** ((number - 69) / 12.0)
    harmonics = [_level_at(spectrum, freqs, k * f0) for k in range(1, HARMONICS + 1)]
    between = [_level_at(spectrum, freqs, (k + 0.5) * f0) for k in range(1, HARMONICS)]
    strongest = max(harmonics) or 1e-12
    return NoteCheck(number, start_ms, release_ms, _db(max(between) / strongest), _db(harmonics[0] / strongest))


def check_probe(samples, rate):
    """The checks of every probe note in a rendering of PROBE, which leaves each note's release its own rest."""
    starts, ends = labels.note_frames(PROBE, rate)
    return [check_note(samples[:starts[i + 1]] if i + 1 < len(starts) else samples, rate, s, e, note.number)
            for i, (s, e, note) in enumerate(zip(starts, ends, PROBE.notes))]


def doubts(checks):
    """What in the checks of one instrument contradicts the labels."""
    found = []
    for c in checks:
        if not c.start_ms <= LATE_START_MS:
            found.append(f"note {c.number} starts {c.start_ms:.1f} ms after its note-on")
        if c.release_ms > labels.RELEASE_S * 1000.0:
            found.append(f"note {c.number} rings {c.release_ms:.0f} ms after its note-off")
        if c.between_db > OFF_PITCH_DB:
            found.append(f"note {c.number} may sound an octave low ({c.between_db:.0f} dB between harmonics)")
    return found
