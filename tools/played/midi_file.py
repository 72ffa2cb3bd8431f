"""Standard MIDI files of one monophonic part: the notes of a bass line on
channel 1 with one program, written as a format 0 file.

Times are in ticks; a file holds one tempo from its start. Note-offs sort
before note-ons at the same tick, so a note repeated legato ends before it
starts again.
"""
import dataclasses
import struct

PPQ = 480          # ticks per quarter note
CHANNEL = 0        # MIDI channel 1
NOTE_OFF_VELOCITY = 64

_NAMES = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10,
          "B": 11}


@dataclasses.dataclass(frozen=True)
class Note:
    start: int      # tick
    length: int     # ticks, more than 0
    number: int     # MIDI note number
    velocity: int   # 1..127


def note_number(name):
    """The MIDI note number of a sharp name with its octave: "E1" is 28, "F#2" is 42."""
    pitch, octave = name[:-1], name[-1]
    if name[-2:-1] == "-" or not octave.isdigit() or pitch not in _NAMES:
        raise ValueError(f"not a note name: {name!r}")
    return 12 * (int(octave) + 1) + _NAMES[pitch]


def tempo_us(bpm):
    """Microseconds per quarter note; the tempos used divide a minute evenly."""
    us, rest = divmod(60_000_000, bpm)
    if rest:
        raise ValueError(f"{bpm} BPM is not a whole number of microseconds per quarter")
    return us


def _variable_length(value):
    groups = [value & 0x7F]
    value >>= 7
    while value:
        groups.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(groups))


def smf_bytes(notes, program, bpm, end_tick):
    """A format 0 file: the tempo, a program change to GM program `program`
    (1..128), the notes, and the end of the track at `end_tick`, which a
    renderer plays up to."""
    if not 1 <= program <= 128:
        raise ValueError(f"GM program {program} is outside 1..128")
    events = []  # (tick, order at that tick, bytes)
    events.append((0, 0, b"\xff\x51\x03" + tempo_us(bpm).to_bytes(3, "big")))
    events.append((0, 1, bytes([0xC0 | CHANNEL, program - 1])))
    for note in notes:
        if note.length <= 0 or not 0 <= note.number <= 127 or not 1 <= note.velocity <= 127:
            raise ValueError(f"not a playable note: {note}")
        events.append((note.start, 3, bytes([0x90 | CHANNEL, note.number, note.velocity])))
        events.append((note.start + note.length, 2, bytes([0x80 | CHANNEL, note.number, NOTE_OFF_VELOCITY])))
    last = max(tick for tick, _, _ in events)
    if end_tick < last:
        raise ValueError(f"the track ends at tick {end_tick}, before its last event at {last}")
    events.sort(key=lambda event: (event[0], event[1]))
    events.append((end_tick, 4, b"\xff\x2f\x00"))

    track = bytearray()
    now = 0
    for tick, _, data in events:
        track += _variable_length(tick - now) + data
        now = tick
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, PPQ)
    return header + b"MTrk" + struct.pack(">I", len(track)) + bytes(track)
