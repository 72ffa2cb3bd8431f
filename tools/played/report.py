"""The played-bass report: figures pooled over groups of scored files, as
Markdown tables (report.md, also printed), one CSV row per file and setting
(scores.csv) and everything as JSON (scores.json).

Pooled figures count frames and note changes over the whole group, so a
long line weighs more than a short one, as in a single long recording.
"""
import csv
import dataclasses
import json

import numpy as np

import diagnosis
import material
from labels import ONSET_S, RELEASE_S


@dataclasses.dataclass(frozen=True)
class Figures:
    error_pct: float
    miss_pct: float
    extra_per_s: float
    changes_per_s: float


def _count(row, per_second):
    return round(row[per_second] * row["duration_s"])


def pooled(results):
    scored = sum(r.tally.scored for r in results)
    seconds = sum(r.score["duration_s"] for r in results)
    return Figures(100.0 * sum(r.tally.errors for r in results) / max(scored, 1),
                   100.0 * sum(r.tally.misses for r in results) / max(scored, 1),
                   sum(_count(r.score, "extra_changes_per_s") for r in results) / max(seconds, 1e-9),
                   sum(_count(r.score, "changes_per_s") for r in results) / max(seconds, 1e-9))


def tally_of(results):
    total = diagnosis.Tally()
    for r in results:
        total.add(r.tally)
    return total


def markdown(headers, rows):
    lines = ["| " + " | ".join(headers) + " |", "|" + "|".join("---" for _ in headers) + "|"]
    lines += ["| " + " | ".join(str(cell) for cell in row) + " |" for row in rows]
    return "\n".join(lines) + "\n"


def _cell(figures):
    return f"{figures.error_pct:.1f} / {figures.miss_pct:.1f} / {figures.extra_per_s:.2f}"


def grouped_table(title, label, groups, settings, results):
    """Rows: the groups (name, predicate on a result); columns: the settings."""
    rows = []
    for name, belongs in groups:
        mine = [r for r in results if belongs(r)]
        rows.append([name] + [_cell(pooled([r for r in mine if r.setting == s.key])) for s in settings])
    return f"### {title}\n\nerrors % / misses % / extra changes per second\n\n" + markdown(
        [label] + [s.key for s in settings], rows)


def overall_table(settings, results):
    rows = []
    for s in settings:
        f = pooled([r for r in results if r.setting == s.key])
        rows.append([s.key, s.description, f"{f.error_pct:.2f}", f"{f.miss_pct:.2f}", f"{f.extra_per_s:.2f}",
                     f"{f.changes_per_s:.2f}"])
    return "### Overall\n\n" + markdown(
        ["setting", "what", "errors %", "misses %", "extra changes/s", "changes/s"], rows)


def _share(part, whole):
    return f"{100.0 * part / whole:.1f}" if whole else "-"


def _time_figures(times_ms):
    """Median and 90th percentile, as text."""
    times = np.array(times_ms)
    if times.size == 0:
        return "-", "-"
    return f"{np.median(times):.0f}", f"{np.percentile(times, 90):.0f}"


def diagnosis_table(settings, results):
    """Where the errors and misses fall, by setting."""
    tallies = [tally_of([r for r in results if r.setting == s.key]) for s in settings]
    rows = [["errors, % of scored frames"] + [_share(t.errors, t.scored) for t in tallies],
            ["misses, % of scored frames"] + [_share(t.misses, t.scored) for t in tallies]]
    for c, kind in enumerate(diagnosis.WRONG_CLASSES):
        for b, when in enumerate(diagnosis.TIME_BINS):
            rows.append([f"errors on the {kind}, {when} after the note-on, % of errors"] +
                        [_share(t.wrong[c, b], t.errors) for t in tallies])
    rows.append(["errors voicing a note in silence, % of errors"] +
                [_share(t.silence_errors, t.errors) for t in tallies])
    for b, when in enumerate(diagnosis.TIME_BINS):
        rows.append([f"misses {when} after the note-on, % of misses"] + [_share(t.missed[b], t.misses)
                                                                      for t in tallies])
    for c, kind in enumerate(diagnosis.FIRST_CLASSES):
        rows.append([f"notes whose first scored frame is {kind}, %"] + [_share(t.first[c], t.notes)
                                                                        for t in tallies])
    times = [_time_figures(t.time_to_right_ms) for t in tallies]
    rows.append(["ms from the note-on to the right note, median"] + [m for m, _ in times])
    rows.append(["ms from the note-on to the right note, 90th percentile"] + [p for _, p in times])
    rows.append(["notes never right, %"] + [_share(t.never_right, t.notes) for t in tallies])
    rows.append(["notes voiced an octave low for a while, %"] + [_share(len(t.octave_low_ms), t.notes)
                                                                  for t in tallies])
    rows.append(["ms those notes are voiced an octave low, median"] + [_time_figures(t.octave_low_ms)[0]
                                                                        for t in tallies])
    return (f"### Where the wrong frames are\n\nThe first {ONSET_S * 1000:.0f} ms of a note are not scored, so its "
            f"first scored frame is {ONSET_S * 1000:.0f} ms after its note-on. A wrong note that is the line's "
            "previous note counts as that, even when it is also an octave away.\n\n"
            + markdown(["", *(s.key for s in settings)], rows))


def group_diagnosis_table(title, label, groups, setting, results):
    """Rows: the groups (name, predicate on a result), scored with one setting."""
    rows = []
    for name, belongs in groups:
        mine = [r for r in results if r.setting == setting.key and belongs(r)]
        t, f = tally_of(mine), pooled(mine)
        median, p90 = _time_figures(t.time_to_right_ms)
        first = dict(zip(diagnosis.FIRST_CLASSES, t.first))
        by_kind = dict(zip(diagnosis.WRONG_CLASSES, t.wrong.sum(axis=1)))
        rows.append([name, f"{f.error_pct:.1f}", f"{f.miss_pct:.1f}", _share(by_kind["previous note"], t.errors),
                     _share(by_kind["octave low"] + by_kind["octave high"], t.errors),
                     _share(first["not voiced"], t.notes), _share(len(t.octave_low_ms), t.notes),
                     _time_figures(t.octave_low_ms)[0], median, p90])
    return (f"### {title}, {setting.key}\n\n" + markdown(
        [label, "errors %", "misses %", "on the previous note, % of errors", "octave errors, % of errors",
         "notes not voiced 30 ms in, %", "notes voiced an octave low, %", "their ms an octave low, median",
         "ms to the right note, median", "90th pct"], rows))


def material_table(checks):
    rows = []
    for name, note_checks in checks.items():
        doubts = material.doubts(note_checks)
        rows.append([name, f"{max(c.start_ms for c in note_checks):.1f}",
                     f"{max(c.release_ms for c in note_checks):.0f}",
                     f"{max(c.between_db for c in note_checks):.0f}",
                     f"{min(c.fundamental_db for c in note_checks):.0f}", "; ".join(doubts) or "none"])
    return ("### The material\n\nIsolated notes E1, A1, E2, B2 and G3 of every instrument: the latest start of "
            f"a note's sound after its note-on (to {material.START_DB:.0f} dB of its peak), the longest ring "
            f"after its note-off (down to {material.RELEASE_DB:.0f} dB), the strongest line half-way between "
            "two harmonics and the weakest fundamental, both against the note's strongest harmonic. The labels "
            f"leave {ONSET_S * 1000:.0f} ms after each note-on and {RELEASE_S * 1000:.0f} ms after each "
            "note-off unscored.\n\n" + markdown(
                ["instrument", "latest start ms", "longest ring ms", "between harmonics dB", "weakest fundamental dB",
                 "doubts"], rows))


def _tally_json(tally):
    t = dataclasses.asdict(tally)
    t["wrong"] = {kind: dict(zip(diagnosis.TIME_BINS, tally.wrong[c].tolist()))
                  for c, kind in enumerate(diagnosis.WRONG_CLASSES)}
    t["missed"] = dict(zip(diagnosis.TIME_BINS, tally.missed.tolist()))
    t["first"] = dict(zip(diagnosis.FIRST_CLASSES, tally.first.tolist()))
    return t


def write_csv(path, results):
    with open(path, "w", newline="") as file:
        writer = csv.writer(file)
        writer.writerow(["font", "program", "instrument", "line", "setting", "duration_s", "scored_frames",
                         "error_rate", "miss_rate", "extra_changes_per_s", "changes_per_s"])
        for r in results:
            writer.writerow([r.font, r.program, r.instrument, r.line, r.setting, r.score["duration_s"],
                             r.tally.scored, r.score["error_rate"], r.score["miss_rate"],
                             r.score["extra_changes_per_s"], r.score["changes_per_s"]])


def write_json(path, settings, lines, checks, results):
    document = {
        "settings": [{"key": s.key, "description": s.description, "options": list(s.options)} for s in settings],
        "lines": [{"name": l.name, "description": l.description, "bpm": l.bpm, "notes": len(l.notes)}
                  for l in lines],
        "material": {name: [dataclasses.asdict(c) for c in note_checks] for name, note_checks in checks.items()},
        "results": [{"instrument": r.instrument, "font": r.font, "program": r.program, "line": r.line,
                     "setting": r.setting, "score": r.score, "diagnosis": _tally_json(r.tally)} for r in results],
    }
    path.write_text(json.dumps(document, indent=1) + "\n")


def write(out, settings, lines, instruments, checks, results, seconds):
    """Writes report.md, scores.csv and scores.json into `out`; returns the Markdown."""
    fonts = sorted({i.font.name for i in instruments}, key=[i.font.name for i in instruments].index)
    line_groups = [(line.name, lambda r, n=line.name: r.line == n) for line in lines]
    instrument_groups = [(i.name, lambda r, n=i.name: r.instrument == n) for i in instruments]
    sections = [
        overall_table(settings, results),
        grouped_table("By font and line", "font, line",
                      [(f"{font}, {line.name}", lambda r, f=font, n=line.name: r.font == f and r.line == n)
                       for font in fonts for line in lines], settings, results),
        grouped_table("By line", "line", line_groups, settings, results),
        grouped_table("By instrument", "instrument", instrument_groups, settings, results),
        diagnosis_table(settings, results),
        group_diagnosis_table("Diagnosis by line", "line", line_groups, settings[0], results),
        group_diagnosis_table("Diagnosis by instrument", "instrument", instrument_groups, settings[0], results),
        material_table(checks),
    ]
    audio_s = sum(r.score["duration_s"] for r in results if r.setting == settings[0].key)
    text = (f"## Played bass: {len(instruments)} instruments, {len(lines)} lines, {audio_s / 60:.1f} minutes of "
            f"audio per setting, scored in {seconds:.0f} s\n\n" + "\n".join(sections))
    (out / "report.md").write_text(text)
    write_csv(out / "scores.csv", results)
    write_json(out / "scores.json", settings, lines, checks, results)
    return text
