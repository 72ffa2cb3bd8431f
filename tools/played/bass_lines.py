"""The bass lines played for the evaluation: our own, in E minor, from E1 to E3
with a few notes up to G3, at bass tempos.

A line is written as text: tokens "NAME/LENGTH" with LENGTH in sixteenths,
"-/LENGTH" for a rest, and a trailing "!" for an accent; "|" marks bars for
the reader and is skipped. Each note sounds for the line's `held` share of its
slot: 1 is legato (the next note starts as this one ends), 0.45 staccato.
"""
import dataclasses
import fractions
import math

from midi_file import PPQ, Note, note_number, tempo_us

SIXTEENTH = PPQ // 4
VELOCITY = 96
ACCENT_VELOCITY = 118


@dataclasses.dataclass(frozen=True)
class BassLine:
    name: str
    description: str
    bpm: int
    notes: tuple  # Note, in order, none overlapping

    def seconds(self, tick):
        """Exact time of a tick, as a fraction of seconds."""
        return fractions.Fraction(tick * tempo_us(self.bpm), PPQ * 1_000_000)

    def first_frame_at_or_after(self, tick, rate):
        """The first sample frame at or after the tick at the sample rate."""
        return math.ceil(self.seconds(tick) * rate)


def parse_line(text, held):
    """The notes of a line written as described above."""
    notes = []
    tick = 0
    for token in text.split():
        if token == "|":
            continue
        accent = token.endswith("!")
        name, _, length = token.rstrip("!").partition("/")
        if not length.isdigit() or int(length) == 0:
            raise ValueError(f"bad token {token!r}: expected NAME/LENGTH")
        slot = int(length) * SIXTEENTH
        if name != "-":
            sounding = max(1, round(slot * held))
            notes.append(Note(tick, sounding, note_number(name), ACCENT_VELOCITY if accent else VELOCITY))
        tick += slot
    return tuple(notes)


def _line(name, description, bpm, held, text):
    return BassLine(name, description, bpm, parse_line(text, held))


LINES = (
    _line("slow-legato", "whole and half notes, legato, 75 BPM", 75, 1.0,
          "-/4 | E1/16! | C2/8! D2/8 | G1/16! | A1/8! B1/8 | E2/16! | D3/8! C3/8 | B2/8! G2/8 | E3/8! E1/8"),
    _line("walking", "quarter notes walking over two octaves, slightly detached, 100 BPM", 100, 0.92,
          "-/4 | E1/4! G1/4 A1/4 B1/4 | C2/4! B1/4 A1/4 G1/4 | A1/4! C2/4 E2/4 A2/4 | G2/4! E2/4 D2/4 B1/4"
          " | E2/4! F#2/4 G2/4 A2/4 | B2/4! A2/4 G2/4 F#2/4 | E2/4! D2/4 C2/4 B1/4 | E1/4! B1/4 E2/4 E3/4"),
    _line("staccato-eighths", "eighth notes and rests, staccato, 120 BPM", 120, 0.45,
          "-/4 | E1/2! E1/2 -/2 G1/2 -/2 A1/2 B1/2 -/2 | D2/2! D2/2 -/2 E2/2 -/2 D2/2 B1/2 -/2"
          " | A1/2! A1/2 -/2 C2/2 -/2 E2/2 G2/2 -/2 | B2/2! A2/2 -/2 G2/2 -/2 E2/2 D2/2 -/2"
          " | E1/2! -/2 E2/2 -/2 G1/2! -/2 G2/2 -/2 | A1/2! -/2 A2/2 -/2 B1/2! -/2 B2/2 -/2"
          " | C2/2! C2/2 -/2 D2/2 -/2 E2/2 F#2/2 -/2 | G2/2! F#2/2 -/2 E2/2 -/2 B1/2 E1/2! -/2"),
    _line("octaves", "eighth notes jumping between a root and its octave, 125 BPM", 125, 0.85,
          "-/4 | E1/2! E2/2 E1/2 E2/2 E1/2 E2/2 E1/2 E2/2 | A1/2! A2/2 A1/2 A2/2 A1/2 A2/2 A1/2 A2/2"
          " | D2/2! D3/2 D2/2 D3/2 D2/2 D3/2 D2/2 D3/2 | G1/2! G2/2 G1/2 G2/2 G1/2 G2/2 G1/2 G2/2"
          " | C2/2! C3/2 C2/2 C3/2 C2/2 C3/2 C2/2 C3/2 | B1/2! B2/2 B1/2 B2/2 B1/2 B2/2 B1/2 B2/2"
          " | E2/2! E3/2 E2/2 E3/2 E2/2 E3/2 E2/2 E3/2 | E1/2! E2/2 E1/2 E2/2 E1/8!"),
    _line("sixteenths", "repeated sixteenth notes and sixteenth runs, 120 BPM", 120, 0.8,
          "-/4 | E1/1! E1/1 E1/1 E1/1 E1/1! E1/1 E1/1 E1/1 G1/1! G1/1 G1/1 G1/1 A1/1! A1/1 A1/1 A1/1"
          " | E1/1! E1/1 E1/1 E1/1 E1/1! E1/1 E1/1 E1/1 D2/1! D2/1 D2/1 D2/1 B1/1! B1/1 B1/1 B1/1"
          " | C2/1! C2/1 C2/1 C2/1 C2/1! C2/1 C2/1 C2/1 C2/1! C2/1 C2/1 C2/1 D2/1! D2/1 D2/1 D2/1"
          " | E2/1! E2/1 E2/1 E2/1 E2/1! E2/1 E2/1 E2/1 B1/1! B1/1 B1/1 B1/1 G1/1! G1/1 A1/1 B1/1"
          " | E1/1! F#1/1 G1/1 A1/1 B1/1! C2/1 D2/1 E2/1 F#2/1! G2/1 A2/1 B2/1 C3/1! D3/1 E3/1 D3/1"
          " | B2/1! A2/1 G2/1 F#2/1 E2/1! D2/1 C2/1 B1/1 A1/1! G1/1 F#1/1 E1/1 E1/1! E1/1 E1/1 E1/1"
          " | A1/1! A1/1 A1/1 A1/1 A2/1! A2/1 A1/1 A1/1 G1/1! G1/1 G2/1 G2/1 B1/1! B1/1 B2/1 B2/1"
          " | E1/1! E1/1 E1/1 E1/1 E2/1! E2/1 E1/1 E1/1 E1/8!"),
    _line("high-riff", "a melodic riff of eighths and sixteenths up to G3, 96 BPM", 96, 0.9,
          "-/4 | E2/2! G2/2 B2/2 E3/2 D3/1 E3/1 G3/2 F#3/2 E3/2 | D3/2! B2/2 A2/2 B2/2 G2/4 E2/4"
          " | A2/2! C3/2 E3/2 A2/2 G3/1 F#3/1 E3/2 D3/2 C3/2 | B2/2! D3/2 F#3/2 B2/2 A2/4 F#2/4"
          " | G2/2! B2/2 D3/2 G3/2 F#3/1 E3/1 D3/2 B2/2 G2/2 | A2/2! E3/2 C3/2 A2/2 B2/4 D3/4"
          " | E3/2! B2/2 G2/2 E2/2 F#2/1 G2/1 A2/2 B2/2 D3/2 | E3/4! B2/4 E2/8!"),
)


def line_named(name):
    for line in LINES:
        if line.name == name:
            return line
    raise KeyError(f"no bass line {name!r} (known: {', '.join(line.name for line in LINES)})")
