"""Which frames the follower gets wrong on a played line, and when: its track
(voiced, followed note per input frame, from vorel-score --tracks) read
against the line's labels and notes.

Counts add up over lines, instruments and settings (`Tally.add`); the
per-note times are kept as lists so that their medians can be taken over any
group.
"""
import dataclasses

import numpy as np

import labels

TOLERANCE = 0.5          # a voiced note within half a semitone of the label is right, as vorel-score counts
SINCE_ONSET_MS = (100, 200)  # frames of a note are told apart by their time since its note-on: below, between, after

# What a wrong voiced note is, tried in this order: still the last different
# note before this one (which an octave line also puts an octave away), an
# octave below or above, or else.
WRONG_CLASSES = ("previous note", "octave low", "octave high", "other note")
# What the follower says at the first scored frame of a note.
FIRST_CLASSES = ("right",) + WRONG_CLASSES + ("not voiced",)
TIME_BINS = (f"<{SINCE_ONSET_MS[0]} ms", f"{SINCE_ONSET_MS[0]}-{SINCE_ONSET_MS[1]} ms", f">={SINCE_ONSET_MS[1]} ms")


def read_track(path):
    """(voiced as bools, followed note as float64) per frame from a track file."""
    with open(path, "rb") as file:
        file.readline()  # "voiced,note"
        lines = file.read().splitlines()
    # A track holds few distinct lines: each is parsed once.
    distinct = {}
    which = np.fromiter((distinct.setdefault(line, len(distinct)) for line in lines), dtype=np.int64,
                        count=len(lines))
    table = np.array([[float(word) for word in line.split(b",")] for line in distinct], dtype=np.float64)
    table = table.reshape(-1, 2)[which]
    return table[:, 0] > 0.5, table[:, 1]


def _zeros(*shape):
    return np.zeros(shape, dtype=np.int64)


@dataclasses.dataclass
class Tally:
    scored: int = 0                 # frames labelled note or silence
    errors: int = 0
    misses: int = 0
    silence_errors: int = 0         # voiced where silence is labelled
    wrong: np.ndarray = dataclasses.field(default_factory=lambda: _zeros(len(WRONG_CLASSES), len(TIME_BINS)))
    missed: np.ndarray = dataclasses.field(default_factory=lambda: _zeros(len(TIME_BINS)))
    first: np.ndarray = dataclasses.field(default_factory=lambda: _zeros(len(FIRST_CLASSES)))
    notes: int = 0                  # notes with scored frames
    time_to_right_ms: list = dataclasses.field(default_factory=list)  # of the notes that become right
    octave_low_ms: list = dataclasses.field(default_factory=list)  # of the notes voiced an octave low a while
    never_right: int = 0

    def add(self, other):
        for field in dataclasses.fields(self):
            setattr(self, field.name, getattr(self, field.name) + getattr(other, field.name))
        return self


def _wrong_class(followed, label, previous):
    """Index into WRONG_CLASSES of each wrong frame."""
    diff = followed - label
    classes = np.full(followed.shape, WRONG_CLASSES.index("other note"))
    classes[np.abs(diff - 12.0) <= TOLERANCE] = WRONG_CLASSES.index("octave high")
    classes[np.abs(diff + 12.0) <= TOLERANCE] = WRONG_CLASSES.index("octave low")
    classes[np.abs(followed - previous) <= TOLERANCE] = WRONG_CLASSES.index("previous note")
    return classes


def _previous_different(numbers):
    """For every note, the last earlier note with another number (NaN for none): what a
    follower that has not yet switched still holds, also across a run of repeated notes."""
    before = np.full(numbers.shape, np.nan)
    for n in range(1, len(numbers)):
        before[n] = numbers[n - 1] if numbers[n - 1] != numbers[n] else before[n - 1]
    return before


def diagnose(line, rate, kinds, values, voiced, followed):
    """The tally of one track of a line."""
    frames = min(len(kinds), len(voiced))
    kinds, values, voiced, followed = kinds[:frames], values[:frames], voiced[:frames], followed[:frames]
    starts, ends = labels.note_frames(line, rate)
    numbers = np.array([note.number for note in line.notes], dtype=np.float64)

    # For every frame: the different note before the one sounding or last sounded, and the time since its start.
    index = np.searchsorted(starts, np.arange(frames), side="right") - 1
    previous = np.where(index >= 0, _previous_different(numbers)[np.maximum(index, 0)], np.nan)
    since_ms = (np.arange(frames) - starts[np.maximum(index, 0)]) * 1000.0 / rate
    time_bin = np.searchsorted(np.array(SINCE_ONSET_MS, dtype=np.float64), since_ms, side="right")

    tally = Tally()
    is_note = kinds == labels.NOTE
    is_silence = kinds == labels.SILENCE
    right = voiced & (np.abs(followed - values) <= TOLERANCE)
    missed = is_note & ~voiced
    wrong = is_note & voiced & ~right
    # Every frame's index into FIRST_CLASSES: right, one of the wrong kinds, or not voiced.
    verdict = np.full(frames, FIRST_CLASSES.index("not voiced"))
    verdict[right] = FIRST_CLASSES.index("right")
    verdict[wrong] = 1 + _wrong_class(followed[wrong], values[wrong], previous[wrong])

    tally.scored = int(np.count_nonzero(is_note | is_silence))
    tally.silence_errors = int(np.count_nonzero(is_silence & voiced))
    tally.misses = int(np.count_nonzero(missed))
    tally.errors = tally.silence_errors + int(np.count_nonzero(wrong))
    np.add.at(tally.missed, time_bin[missed], 1)
    np.add.at(tally.wrong, (verdict[wrong] - 1, time_bin[wrong]), 1)

    octave_low = FIRST_CLASSES.index("octave low")
    for start, end in zip(starts, ends):
        scored = np.flatnonzero(is_note[start:min(end, frames)]) + start
        if scored.size == 0:
            continue
        tally.notes += 1
        tally.first[verdict[scored[0]]] += 1
        low = np.count_nonzero(verdict[scored] == octave_low)
        if low:
            tally.octave_low_ms.append(low * 1000.0 / rate)
        good = scored[right[scored]]
        if good.size:
            tally.time_to_right_ms.append((good[0] - start) * 1000.0 / rate)
        else:
            tally.never_right += 1
    return tally
