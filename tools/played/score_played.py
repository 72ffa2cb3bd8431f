#!/usr/bin/python3
"""Scores the pitch follower on played bass: our bass lines as MIDI, rendered
with every General MIDI bass program of two sound fonts by fluidsynth,
labelled from the MIDI and scored by vorel-score under a few follower
settings; writes the tables and a diagnosis of the wrong frames.

Needs fluidsynth and the sound fonts (scripts/setup installs them) and a
built vorel-score (scripts/score-played builds it and runs this).
"""
import argparse
import concurrent.futures
import dataclasses
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True  # keep the source tree clean
from scipy.io import wavfile  # noqa: E402

import diagnosis  # noqa: E402
import labels  # noqa: E402
import material  # noqa: E402
import render  # noqa: E402
import report  # noqa: E402
from bass_lines import LINES, line_named  # noqa: E402
from midi_file import PPQ, smf_bytes  # noqa: E402


@dataclasses.dataclass(frozen=True)
class Setting:
    key: str
    description: str
    options: tuple  # vorel-score's options for it


# What a producer would set on a bass; the first is the plug-in's defaults.
SETTINGS = (
    Setting("default", "the plug-in's defaults: bends off, key lock off, gate -42 dB", ()),
    Setting("bends", "bends on", ("--bends",)),
    Setting("key", "key lock to E minor, the lines' key", ("--scale", "minor", "--root", "E1")),
    Setting("gate-54", "gate at -54 dB", ("--gate", "-54")),
    Setting("played", "the played-bass rules", ("--played",)),
)


@dataclasses.dataclass
class Result:
    instrument: str
    font: str
    program: int
    line: str
    setting: str
    score: dict               # vorel-score's row
    tally: diagnosis.Tally


class PlayedError(Exception):
    pass


def midi_path(work, line, program):
    return work / "midi" / f"{line.name}-{program}.mid"


def label_path(work, line):
    return work / "labels" / f"{line.name}.labels.csv"


def end_tick(line, rate):
    """A tick at or after the end of the rendered line, so that the renderer plays all of it."""
    ticks_per_second = PPQ * line.bpm / 60.0
    return int(labels.frame_count(line, rate) / rate * ticks_per_second) + 1


def write_material(work):
    """The MIDI files of every line and program, and each line's labels."""
    (work / "midi").mkdir(parents=True, exist_ok=True)
    (work / "labels").mkdir(parents=True, exist_ok=True)
    for line in LINES + (material.PROBE,):
        for program, _ in render.PROGRAMS:
            midi_path(work, line, program).write_bytes(
                smf_bytes(line.notes, program, line.bpm, end_tick(line, render.RATE)))
    for line in LINES:
        label_path(work, line).write_text(labels.labels_text(*labels.label_frames(line, render.RATE)))


def check_instrument(work, instrument):
    """The material checks of one instrument (see material.py)."""
    with tempfile.TemporaryDirectory(dir=work) as scratch:
        frames = labels.frame_count(material.PROBE, render.RATE)
        samples = render.render_mono(instrument.font, midi_path(work, material.PROBE, instrument.program),
                                     Path(scratch) / "probe.wav", frames)
    return instrument.name, material.check_probe(samples, render.RATE)


def score_file(score_tool, work, wav, line, setting, scratch):
    """vorel-score's row and the diagnosis of its track, for one setting."""
    json_path = scratch / "score.json"
    command = [score_tool, "--wav", wav, "--labels", label_path(work, line), "--tracks", scratch, "--json", json_path,
               *setting.options]
    result = subprocess.run([str(word) for word in command], capture_output=True, text=True)
    if result.returncode != 0:
        raise PlayedError(f"vorel-score failed on {wav.name} ({setting.key}): {result.stderr.strip()}")
    row = json.loads(json_path.read_text())["scores"][0]
    track_path = scratch / f"{wav.stem}.track.csv"
    voiced, followed = diagnosis.read_track(track_path)
    track_path.unlink()
    kinds, values = labels.label_frames(line, render.RATE, len(voiced))
    tally = diagnosis.diagnose(line, render.RATE, kinds, values, voiced, followed)
    for name, count in (("error_rate", tally.errors), ("miss_rate", tally.misses)):
        if abs(count / max(tally.scored, 1) - row[name]) > 1e-6:
            raise PlayedError(f"{wav}, {setting.key}: vorel-score's {name} {row[name]} disagrees with its track "
                              f"({count} of {tally.scored} frames)")
    return row, tally


def score_instrument_line(score_tool, work, instrument, line_name, keep_audio):
    """Renders one line with one instrument and scores it under every setting."""
    line = line_named(line_name)
    folder = work / "audio" / instrument.stem
    folder.mkdir(parents=True, exist_ok=True)
    wav = folder / f"{line.name}.wav"
    results = []
    with tempfile.TemporaryDirectory(dir=work) as scratch:
        samples = render.render_mono(instrument.font, midi_path(work, line, instrument.program),
                                     Path(scratch) / "stereo.wav", labels.frame_count(line, render.RATE))
        wavfile.write(wav, render.RATE, samples)
        for setting in SETTINGS:
            row, tally = score_file(score_tool, work, wav, line, setting, Path(scratch))
            results.append(Result(instrument.name, instrument.font.name, instrument.program, line.name,
                                  setting.key, row, tally))
    if not keep_audio:
        wav.unlink()
    return results


def evaluate(score_tool, out, jobs, keep_audio):
    work = out / "material"
    shutil.rmtree(work, ignore_errors=True)
    write_material(work)
    checks = {}
    results = []
    with concurrent.futures.ProcessPoolExecutor(max_workers=jobs) as pool:
        probes = [pool.submit(check_instrument, work, instrument) for instrument in render.INSTRUMENTS]
        scored = [pool.submit(score_instrument_line, score_tool, work, instrument, line.name, keep_audio)
                  for instrument in render.INSTRUMENTS for line in LINES]
        for future in probes:
            name, note_checks = future.result()
            checks[name] = note_checks
        for done, future in enumerate(scored, 1):
            results.extend(future.result())
            print(f"\rscored {done} of {len(scored)} renders", end="", flush=True)
    print()
    if not keep_audio:
        shutil.rmtree(work / "audio", ignore_errors=True)
    return checks, results


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--score", type=Path, required=True, help="the vorel-score program")
    parser.add_argument("--out", type=Path, default=Path("played-report"),
                        help="report folder (default ./played-report)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="renders and scores run at once")
    parser.add_argument("--keep-audio", action="store_true",
                        help="keep the rendered lines as material/audio/INSTRUMENT/LINE.wav")
    args = parser.parse_args()
    out = args.out.resolve()
    missing = render.missing_fonts()
    if missing:
        print("score-played: missing sound fonts: " + ", ".join(f"{f.path} ({f.package})" for f in missing),
              file=sys.stderr)
        return 1
    if not args.score.is_file():
        print(f"score-played: {args.score} is missing: build vorel-score first", file=sys.stderr)
        return 1
    out.mkdir(parents=True, exist_ok=True)
    began = time.monotonic()
    try:
        checks, results = evaluate(args.score.resolve(), out, max(1, args.jobs), args.keep_audio)
    except (PlayedError, render.RenderError, OSError, ValueError) as error:
        print(f"score-played: {error}", file=sys.stderr)
        return 1
    text = report.write(out, SETTINGS, LINES, render.INSTRUMENTS, checks, results,
                        seconds=time.monotonic() - began)
    print(text, end="")
    for name, note_checks in checks.items():
        for doubt in material.doubts(note_checks):
            print(f"score-played: doubt about the material: {name}: {doubt}", file=sys.stderr)
    print(f"\nReport written to {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
