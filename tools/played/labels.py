"""The ground truth of a rendered bass line, one label per sample frame, from
its notes alone, in vorel-score's label file form ("kind,value" lines).

- From a note-on to its note-off the note sounds (kind 0, value its number),
  except its first 30 ms, which are not scored (kind 2), as for every note of
  the built-in test signals: the follower cannot know a note before it has
  heard some of it.
- After a note-off that no note follows at once, the sound font's release
  still sounds for a while: the next RELEASE_S are not scored either (kind 2).
  Following the fading note there is right and letting it go is right too;
  only what comes after counts as silence.
- Everything else is silence (kind 1): voicing a note there is an error.

The rendered file is as long as the line's last note-off plus RELEASE_S and
TRAILING_SILENCE_S, so every line ends in scored silence.
"""
import math

import numpy as np

ONSET_S = 0.03
RELEASE_S = 0.3          # longer than every release measured in the fonts used (see material.py)
TRAILING_SILENCE_S = 0.5

NOTE, SILENCE, UNSCORED = 0, 1, 2


def frame_count(line, rate):
    """Frames of a rendered line."""
    last_off = max(note.start + note.length for note in line.notes)
    return math.ceil((line.seconds(last_off) + RELEASE_S + TRAILING_SILENCE_S) * rate)


def note_frames(line, rate):
    """(first frame, frame after the last) of every note, as int64 arrays."""
    starts = np.array([line.first_frame_at_or_after(n.start, rate) for n in line.notes], dtype=np.int64)
    ends = np.array([line.first_frame_at_or_after(n.start + n.length, rate) for n in line.notes],
                    dtype=np.int64)
    return starts, ends


def label_frames(line, rate, frames=None):
    """(kinds as uint8, note numbers as float32) for every frame."""
    frames = frame_count(line, rate) if frames is None else frames
    kinds = np.full(frames, SILENCE, dtype=np.uint8)
    values = np.zeros(frames, dtype=np.float32)
    starts, ends = note_frames(line, rate)
    onset = math.ceil(ONSET_S * rate)
    release = math.ceil(RELEASE_S * rate)
    for end in ends:
        kinds[end:end + release] = UNSCORED  # a later note's own frames are labelled below
    for start, end, note in zip(starts, ends, line.notes):
        kinds[start:end] = NOTE
        values[start:end] = note.number
        kinds[start:min(start + onset, end)] = UNSCORED
        values[start:min(start + onset, end)] = 0.0
    return kinds, values


def labels_text(kinds, values):
    """The label file: a "kind,value" header, then one line per frame (the notes here are whole numbers)."""
    codes, which = np.unique(kinds.astype(np.int64) * 128 + values.astype(np.int64), return_inverse=True)
    words = np.array([f"{code // 128},{code % 128}" for code in codes.tolist()])
    return "kind,value\n" + "\n".join(words[which].tolist()) + "\n"
