"""The report's factory presets: every factory preset the plug-in's preset
discovery reports, loaded by vorel-host through the preset-load extension (the
path a host takes) and played the steady sawtooth at its fixed note, with its
measured harmonic response; and a few presets on the test signal each is made
for (the manual's recipes)."""
import html
import re
from dataclasses import dataclass

import analysis
import figures
import reference
from looks import HARMONIC_COUNT, Look, read_state

FOLDER = "presets"     # under output/, pictures/ and states/
FIXED_NOTE_STATE = "fixed-note.state"
# (test signal, preset key): a preset on the sound it is made for.
RECIPES = (
    ("growl", "growl-tamer"),
    ("reese", "reese-clean-up"),
    ("808 slide", "warm-808-slide"),
)


@dataclass(frozen=True)
class Preset:
    key: str
    name: str
    description: str
    tags: str


def parse_listing(listing):
    """The factory presets in the output of vorel-host presets, in its order:
    a table whose columns start where their headings do."""
    lines = listing.splitlines()
    header_at = next((i for i, line in enumerate(lines) if "load key or file" in line), None)
    if header_at is None:
        raise ValueError("vorel-host presets printed no preset table")
    header = lines[header_at]
    starts = {match.group(): match.start() for match in re.finditer(r"\S+(?: \S+)*", header)}
    columns = sorted(starts.values())

    def cell(line, heading):
        start = starts[heading]
        following = [c for c in columns if c > start]
        return line[start:following[0] if following else None].strip()

    presets = []
    for line in lines[header_at + 1:]:
        if not line.startswith("  "):
            break
        if cell(line, "content") == "factory":
            presets.append(Preset(cell(line, "load key or file"), cell(line, "name"), cell(line, "description"),
                                  cell(line, "features")))
    return presets


def stem(signal):
    return signal.replace(" ", "-")


def audio_name(key, signal):
    """Where the preset's render of the signal lies in the report."""
    return f"output/{FOLDER}/{key}/{stem(signal)}.wav"


def picture_name(key, signal):
    return f"pictures/{FOLDER}/{key}-{stem(signal)}.png"


def render(tools, out, states, defaults_state, factory):
    """The renders of the section, as vorel-host commands: each preset on the
    sawtooth at its fixed note (states/FIXED_NOTE_STATE) and on the recipes'
    test signals (defaults_state), and each preset's state saved, to read its
    gains and macros from. Returns the vorel-host commands, to run in any order."""
    (states / FOLDER).mkdir(parents=True, exist_ok=True)
    work = []
    for preset in factory:
        (out / audio_name(preset.key, reference.NAME)).parent.mkdir(parents=True, exist_ok=True)
        work.append([tools["host"], "state", "save", tools["plugin"], states / FOLDER / f"{preset.key}.state",
                     "--preset", preset.key])
        work.append([tools["host"], "render", tools["plugin"], out / "input" / f"{reference.NAME}.wav",
                     out / audio_name(preset.key, reference.NAME), "--state", states / FIXED_NOTE_STATE,
                     "--preset", preset.key, "--trim-latency"])
    for signal, key in RECIPES:
        work.append([tools["host"], "render", tools["plugin"], out / "input" / f"{stem(signal)}.wav",
                     out / audio_name(key, signal), "--state", defaults_state, "--preset", key, "--trim-latency"])
    return work


def preset_look(states, preset):
    """What the preset drew and set, as the report's shapes are described."""
    document = read_state((states / FOLDER / f"{preset.key}.state").read_bytes())
    return Look.from_state(preset.key, preset.name, preset.description, document)


def response(out, preset):
    """(input, output) levels of harmonics 1..32 in dBFS with the preset on the sawtooth."""
    samples, rate = analysis.read_mono(out / "input" / f"{reference.NAME}.wav")
    output, _ = analysis.read_mono(out / audio_name(preset.key, reference.NAME))
    notes = analysis.steady_notes(reference.band_fundamental(len(samples)), rate)
    return analysis.harmonic_levels([samples, output], rate, notes, HARMONIC_COUNT)


def draw(out, states, factory, read_track):
    """The section's pictures; read_track(signal, length) gives a test signal's
    followed-note track."""
    (out / "pictures" / FOLDER).mkdir(parents=True, exist_ok=True)
    for preset in factory:
        levels_in, levels_out = response(out, preset)
        figures.response_figure(out / picture_name(preset.key, reference.NAME), preset.name, preset.description,
                                levels_in, levels_out, reference.NAME)
    by_key = {preset.key: preset for preset in factory}
    for signal, key in RECIPES:
        if key not in by_key:
            continue
        look = preset_look(states, by_key[key])
        samples, rate = analysis.read_mono(out / "input" / f"{stem(signal)}.wav")
        output, _ = analysis.read_mono(out / audio_name(key, signal))
        figures.spectrogram_figure(out / picture_name(key, signal), signal, rate,
                                   read_track(signal, len(samples)), samples, [output], [look])


def players(sources):
    return "<div class='players'>" + "".join(
        f"<figure><figcaption>{html.escape(label)}</figcaption>"
        f"<audio controls preload='none' src='{html.escape(path)}'></audio></figure>" for label, path in sources
    ) + "</div>"


def section(factory):
    """The report's section, its links relative to the report's folder."""
    if not factory:
        return "<h2>Factory presets</h2><p class='caption'>The plug-in reported no factory presets.</p>"
    dry = f"input/{reference.NAME}.wav"
    parts = ["<h2>Factory presets</h2>",
             f"<p>Each factory preset, loaded as a host loads it, on the steady sawtooth with the pitch source on "
             f"its note, F1 ({reference.fundamental_hz():.2f} Hz). The bars are the level of each harmonic in and "
             "out, measured as for the test signals above; the line is the change the preset makes to it.</p>",
             players([("sawtooth, dry", dry)])]
    for preset in factory:
        wet = audio_name(preset.key, reference.NAME)
        parts.append(f"<h3>{html.escape(preset.name)}</h3><p>{html.escape(preset.description)} "
                     f"<span class='caption'>({html.escape(preset.tags)}; key <code>{html.escape(preset.key)}"
                     "</code>)</span></p>"
                     + players([(f"sawtooth, {preset.name}", wet)])
                     + f"<img src='{picture_name(preset.key, reference.NAME)}' "
                       f"alt='{html.escape(preset.name)}: harmonic response'>")
    names = {preset.key: preset.name for preset in factory}
    recipes = [(signal, key) for signal, key in RECIPES if key in names]
    if recipes:
        parts.append("<h3>On the sounds they are made for</h3>")
    for signal, key in recipes:
        parts.append(f"<h4>{html.escape(names[key])} on {html.escape(signal)}</h4>"
                     + players([(f"{signal}, dry", f"input/{stem(signal)}.wav"),
                                (f"{signal}, {names[key]}", audio_name(key, signal))])
                     + f"<img src='{picture_name(key, signal)}' alt='{html.escape(signal)}: spectrograms'>")
    return "".join(parts)


