#!/usr/bin/python3
"""Writes the demo report: every test signal through the built plug-in with a
few harmonic shapes, the pitch tracker's scores (also on played bass), the
factory presets, pictures of all of them, and the user manual with its
pictures and sounds.

Needs a build with the targets vorel_plugin, vorel-host and vorel-score
(scripts/demo builds them and runs this).
"""
import argparse
import concurrent.futures
import csv
import html
import json
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True  # keep the source tree clean
import numpy as np  # noqa: E402
from scipy.io import wavfile  # noqa: E402

import analysis  # noqa: E402
import annotate  # noqa: E402
import figures  # noqa: E402
import presets  # noqa: E402
import reference  # noqa: E402
from looks import HARMONIC_COUNT, LOOKS, read_state, state_blob  # noqa: E402

REPO = Path(__file__).resolve().parents[2]
REFERENCE_RATE = 48000
EDITOR_PICTURE = "editor.png"
ANNOTATED_EDITOR_PICTURE = "editor-annotated.png"
MANUAL = REPO / "docs" / "manual.md"
MANUAL_FOLDER = "manual"  # the report's copy of the manual, with what it links to
EDITOR_FRAMES = 50          # 2 s of the editor following the signal
EDITOR_TIMEOUT_S = 180


class DemoError(Exception):
    pass


def run(command):
    result = subprocess.run([str(c) for c in command], capture_output=True, text=True)
    if result.returncode != 0:
        message = result.stderr.strip() or result.stdout.strip()
        raise DemoError(f"{Path(command[0]).name} failed: {message}")
    return result.stdout


def tools_in(build):
    tools = {
        "plugin": build / "vorel.clap",
        "host": build / "tools" / "host" / "vorel-host",
        "score": build / "tools" / "score" / "vorel-score",
    }
    for name, path in tools.items():
        if not path.exists():
            raise DemoError(f"{path} is missing: build the {name} first (scripts/demo does)")
    return tools


def stem(signal):
    return signal.replace(" ", "-")


def score_signals(tools, out):
    """Writes the input WAVs, labels, followed-note tracks and score tables;
    returns the signal names and the text table."""
    table = run([tools["score"], "--write-wavs", out / "input", "--tracks", out / "tracks",
                 "--json", out / "scores.json", "--csv", out / "scores.csv"])
    (out / "scores.txt").write_text(table)
    signals = [row["signal"] for row in json.loads((out / "scores.json").read_text())["scores"]]
    return signals, table


def score_played(tools, out, jobs):
    """The played-bass evaluation (tools/played) into out/played, and the
    eight signals scored with its rules; returns (the report's overall table
    and the signals' table, None), or (None, why not)."""
    played_table = run([tools["score"], "--played"])
    (out / "scores-played.txt").write_text(played_table)
    result = subprocess.run(["/usr/bin/python3", "-B", str(REPO / "tools" / "played" / "score_played.py"),
                             "--score", str(tools["score"]), "--out", str(out / "played"), "--jobs", str(jobs)],
                            capture_output=True, text=True)
    if result.returncode != 0:
        return None, (result.stderr.strip() or result.stdout.strip()).splitlines()[-1]
    report = (out / "played" / "report.md").read_text()
    overall = report[report.index("### Overall"):]
    overall = overall[:overall.index("\n###", 1)].strip()
    return (overall, played_table), None


def played_section(played, missing_reason):
    if played is None:
        return f"<h2>Played bass</h2><p class='caption'>Not scored: {html.escape(missing_reason)}.</p>"
    overall, signals_table = played
    return ("<h2>Played bass</h2><p>The pitch follower on sampled basses: our bass lines rendered with the "
            "General MIDI bass programs of two sound fonts and scored against their MIDI "
            "(<a href='played/report.md'>the full report</a>: by font, line and instrument, and where the "
            "wrong frames fall).</p>"
            f"<pre>{html.escape(overall)}</pre>"
            "<p>The eight test signals with the played-bass rules on, as above with the defaults:</p>"
            f"<pre>{html.escape(signals_table)}</pre>")


def write_reference_input(out):
    """The steady sawtooth, beside the test signals' inputs."""
    wavfile.write(out / "input" / f"{reference.NAME}.wav", REFERENCE_RATE, reference.sawtooth(REFERENCE_RATE))


def write_states(tools, out):
    """The plug-in's own state at its defaults, and with the pitch source on
    the sawtooth's fixed note; each look as a saved state on top of it, and
    the same on the fixed note. Returns the folder and the defaults' document."""
    states = out / "states"
    states.mkdir(parents=True, exist_ok=True)
    run([tools["host"], "state", "save", tools["plugin"], states / "defaults.state"])
    defaults = read_state((states / "defaults.state").read_bytes())
    (states / presets.FIXED_NOTE_STATE).write_bytes(state_blob(defaults, reference.fixed_note_params()))
    for look in LOOKS:
        (states / f"{look.key}.state").write_bytes(look.state_blob(defaults))
        (states / f"{look.key}-fixed-note.state").write_bytes(
            look.state_blob(defaults, reference.fixed_note_params()))
    return states, defaults


def state_for(states, look, signal):
    suffix = "-fixed-note" if signal == reference.NAME else ""
    return states / f"{look.key}{suffix}.state"


def run_all(work, jobs):
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for _ in pool.map(run, work):
            pass


def render_all(tools, out, signals, states, jobs):
    """Every signal through the plug-in with every look, the output aligned with the input."""
    work = []
    for look in LOOKS:
        (out / "output" / look.key).mkdir(parents=True, exist_ok=True)
        for signal in signals:
            work.append([tools["host"], "render", tools["plugin"],
                         out / "input" / f"{stem(signal)}.wav",
                         out / "output" / look.key / f"{stem(signal)}.wav",
                         "--state", state_for(states, look, signal), "--trim-latency"])
    run_all(work, jobs)


def render_presets(tools, out, states, jobs):
    """The factory presets the plug-in's discovery reports, each rendered as
    its section shows it; returns them."""
    factory = presets.parse_listing(run([tools["host"], "presets", tools["plugin"]]))
    run_all(presets.render(tools, out, states, states / "defaults.state", factory), jobs)
    return factory


def picture_editor(tools, out, states):
    """The editor with the first look drawn, while it follows "growl", on a
    virtual display; returns why there is no picture, or None."""
    xvfb_run = shutil.which("xvfb-run")
    if not xvfb_run:
        return "xvfb-run is not installed"
    path = out / "pictures" / EDITOR_PICTURE
    path.unlink(missing_ok=True)
    command = [xvfb_run, "-a", "-s", "-screen 0 1280x800x24", tools["host"], "gui", tools["plugin"],
               "--signal", "growl", "--state", state_for(states, LOOKS[0], "growl"),
               "--screenshot", path, "--frames", str(EDITOR_FRAMES)]
    try:
        result = subprocess.run([str(c) for c in command], capture_output=True, text=True,
                                timeout=EDITOR_TIMEOUT_S)
    except subprocess.TimeoutExpired:
        return f"the editor did not close within {EDITOR_TIMEOUT_S} s"
    if result.returncode != 0 or not path.exists():
        lines = (result.stderr.strip() or result.stdout.strip() or "no message").splitlines()
        return f"the virtual display or the editor failed ({lines[-1]})"
    annotate.annotate(path, path.with_name(ANNOTATED_EDITOR_PICTURE))
    return None


def read_track(out, signal, length):
    """(voiced, followed note) per sample: the tracker's for a test signal, the
    fixed note throughout for the sawtooth."""
    if signal == reference.NAME:
        return np.ones(length, dtype=bool), np.full(length, float(reference.NOTE))
    return analysis.read_track(out / "tracks" / f"{stem(signal)}.track.csv")


def picture_signal(out, signal, band_width, level_rows):
    pictures = out / "pictures"
    name = stem(signal)
    samples, rate = analysis.read_mono(out / "input" / f"{name}.wav")
    outputs = [analysis.read_mono(out / "output" / look.key / f"{name}.wav")[0] for look in LOOKS]
    voiced, note = read_track(out, signal, len(samples))
    figures.spectrogram_figure(pictures / f"{name}-spectrogram.png", signal, rate, (voiced, note),
                               samples, outputs, LOOKS)

    length = min(len(samples), *(len(o) for o in outputs))
    fundamental = analysis.band_fundamental(voiced[:length], note[:length])
    notes = analysis.steady_notes(fundamental, rate)
    harmonics_path = pictures / f"{name}-harmonics.png"
    if not notes:
        figures.no_note_figure(harmonics_path, signal, np.isfinite(fundamental).any())
        return
    levels_in, *levels_out = analysis.harmonic_levels([samples, *outputs], rate, notes, HARMONIC_COUNT)
    figures.harmonics_figure(harmonics_path, signal, levels_in, levels_out, LOOKS,
                             analysis.describe(notes, rate), band_width)
    for look, out_levels in zip(LOOKS, levels_out):
        for k in range(1, HARMONIC_COUNT + 1):
            level_rows.append([signal, look.key, k, levels_in[k - 1], out_levels[k - 1],
                               look.effective_gain(k)])


def write_levels(out, rows):
    with open(out / "harmonic-levels.csv", "w", newline="") as file:
        writer = csv.writer(file)
        writer.writerow(["signal", "look", "harmonic", "in_dbfs", "out_dbfs", "shaped_gain_db"])
        for signal, look, k, level_in, level_out, gain in rows:
            writer.writerow([signal, look, k, f"{level_in:.2f}", f"{level_out:.2f}", f"{gain:.4g}"])


def players(signal):
    """An audio player for the input and for each look's output."""
    name = stem(signal)
    sources = [("input", f"input/{name}.wav")] + [(l.title, f"output/{l.key}/{name}.wav") for l in LOOKS]
    return "<div class='players'>" + "".join(
        f"<figure><figcaption>{html.escape(label)}</figcaption>"
        f"<audio controls preload='none' src='{html.escape(path)}'></audio></figure>" for label, path in sources
    ) + "</div>"


def editor_section(missing_reason):
    if missing_reason is None:
        return (f"<img class='editor' src='pictures/{EDITOR_PICTURE}' alt='The Vorel editor'>"
                f"<p class='caption'>The editor with {html.escape(LOOKS[0].title)} drawn, following "
                "&ldquo;growl&rdquo;.</p>")
    return f"<p class='caption'>No picture of the editor: {html.escape(missing_reason)}.</p>"


def write_index(out, signals, table, editor_missing, played, played_missing, factory):
    looks = "".join(f"<li><b>{html.escape(l.title)}</b>: {html.escape(l.description)}</li>" for l in LOOKS)
    sections = []
    for signal in [reference.NAME] + signals:
        name = stem(signal)
        intro = ""
        if signal == reference.NAME:
            intro = (f"<p>A steady sawtooth with the pitch source on its note, F1 "
                     f"({reference.fundamental_hz():.2f} Hz): every harmonic is a steady partial on its band, "
                     "so the bars show what the bands do to each harmonic.</p>")
        sections.append(
            f"<h2>{html.escape(signal)}</h2>{intro}{players(signal)}"
            f"<img src='pictures/{name}-spectrogram.png' alt='{html.escape(signal)}: spectrograms'>"
            f"<img src='pictures/{name}-harmonics.png' alt='{html.escape(signal)}: harmonic levels'>")
    (out / "index.html").write_text(
        "<!doctype html><meta charset='utf-8'><title>Vorel demo report</title>"
        "<style>body{font-family:sans-serif;max-width:1000px;margin:auto}img{max-width:100%}"
        ".players{display:flex;flex-wrap:wrap;gap:8px 16px;margin:8px 0}figure{margin:0}"
        "figcaption{font-size:0.85em;color:#555}audio{width:230px}.caption{color:#555}</style>"
        "<h1>Vorel demo report</h1>"
        f"<p><a href='{MANUAL_FOLDER}/manual.md'>The user manual</a>, with its pictures and sounds beside it.</p>"
        + editor_section(editor_missing)
        + "<p>The pitch tracker on the eight test signals "
        "(<a href='scores.csv'>CSV</a>, <a href='scores.json'>JSON</a>):</p>"
        f"<pre>{html.escape(table)}</pre>"
        + played_section(played, played_missing)
        + f"<p>Shapes rendered:</p><ul>{looks}</ul>"
        "<p>Each harmonic's level is measured over whole steady notes, at exactly its frequency "
        "(<a href='harmonic-levels.csv'>harmonic-levels.csv</a>); the charts say how.</p>"
        + "".join(sections)
        + presets.section(factory))


def local_links(text):
    """The relative link targets of a Markdown text (no addresses, no anchors)."""
    targets = re.findall(r"\]\(([^)\s]+)\)", text)
    return sorted({t.split("#")[0] for t in targets if t.split("#")[0] and ":" not in t})


def write_manual(out):
    """The manual into out/MANUAL_FOLDER, with every file it links to beside
    it: from the manual's own folder where the file is there (other
    documents), else from the report. Returns the links it could not resolve."""
    folder = out / MANUAL_FOLDER
    folder.mkdir(exist_ok=True)
    text = MANUAL.read_text()
    (folder / MANUAL.name).write_text(text)
    missing = []
    for link in local_links(text):
        source = next((s for s in (MANUAL.parent / link, out / link) if s.is_file()), None)
        if source is None:
            missing.append(link)
            continue
        (folder / link).parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(source, folder / link)
    return missing


def make_report(build, out, jobs):
    """Writes the report; returns the score table."""
    tools = tools_in(build)
    out.mkdir(parents=True, exist_ok=True)
    (out / "pictures").mkdir(exist_ok=True)
    print("scoring the pitch tracker ...", flush=True)
    signals, table = score_signals(tools, out)
    write_reference_input(out)
    states, defaults = write_states(tools, out)
    everything = [reference.NAME] + signals
    print(f"rendering {len(everything)} signals with {len(LOOKS)} shapes ...", flush=True)
    render_all(tools, out, everything, states, jobs)
    print("rendering the factory presets ...", flush=True)
    started = time.monotonic()
    factory = render_presets(tools, out, states, jobs)
    print(f"  {len(factory)} presets in {time.monotonic() - started:.0f} s", flush=True)
    print("taking a picture of the editor ...", flush=True)
    editor_missing = picture_editor(tools, out, states)
    if editor_missing:
        print(f"demo: no picture of the editor: {editor_missing}; going on without it", flush=True)
    print("scoring the pitch follower on played bass (a few minutes) ...", flush=True)
    played, played_missing = score_played(tools, out, jobs)
    if played_missing:
        print(f"demo: played bass not scored: {played_missing}; going on without it", flush=True)
    print("drawing ...", flush=True)
    level_rows = []
    for signal in everything:
        picture_signal(out, signal, defaults["params"]["width"]["f32"], level_rows)
    write_levels(out, level_rows)
    started = time.monotonic()
    presets.draw(out, states, factory, lambda signal, length: read_track(out, signal, length))
    print(f"  the factory presets' pictures in {time.monotonic() - started:.0f} s", flush=True)
    write_index(out, signals, table, editor_missing, played, played_missing, factory)
    missing = write_manual(out)
    if missing:
        print(f"demo: the manual's copy lacks {', '.join(missing)}; going on without them", flush=True)
    return table


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=REPO / "build" / "linux", help="build directory")
    parser.add_argument("--out", type=Path, default=Path("report"), help="report directory (default ./report)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="renders run at once")
    args = parser.parse_args()
    out = args.out.resolve()
    try:
        table = make_report(args.build.resolve(), out, max(1, args.jobs))
    except (DemoError, OSError, ValueError) as error:
        print(f"demo: {error}", file=sys.stderr)
        return 1
    print(f"\nReport written to {out}/index.html\n")
    print(table, end="")
    return 0


if __name__ == "__main__":
    sys.exit(main())
