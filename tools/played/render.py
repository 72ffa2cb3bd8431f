"""Sampled basses: the General MIDI bass programs of Debian's sound fonts,
rendered by fluidsynth, dry, and mixed to mono at a fixed peak level.

Every rendered line is brought to the same peak (PEAK_DBFS), as a producer
would bring a bass track up to level, so the input gate meets every
instrument the same way however loud its font plays it.
"""
import dataclasses
import subprocess
import warnings
from pathlib import Path

import numpy as np
from scipy.io import wavfile

RATE = 48000
FLUIDSYNTH_GAIN = 0.5    # well below clipping for one bass voice
PEAK_DBFS = -6.0


@dataclasses.dataclass(frozen=True)
class SoundFont:
    name: str
    package: str   # the Debian package that installs it (scripts/setup)
    path: Path


@dataclasses.dataclass(frozen=True)
class Instrument:
    font: SoundFont
    program: int   # GM program, 1..128
    program_name: str

    @property
    def name(self):
        return f"{self.font.name} {self.program_name}"

    @property
    def stem(self):
        return self.name.replace(" ", "-")


# Two fonts with bass samples of their own: Debian's other General MIDI fonts derive from FluidR3, share
# TimGM6mb's bass samples, or imitate an FM chip.
FONTS = (
    SoundFont("FluidR3", "fluid-soundfont-gm", Path("/usr/share/sounds/sf2/FluidR3_GM.sf2")),
    SoundFont("TimGM6mb", "timgm6mb-soundfont", Path("/usr/share/sounds/sf2/TimGM6mb.sf2")),
)

# The bass family of General MIDI.
PROGRAMS = ((33, "acoustic"), (34, "finger"), (35, "pick"), (36, "fretless"), (37, "slap 1"), (38, "slap 2"),
            (39, "synth 1"), (40, "synth 2"))

INSTRUMENTS = tuple(Instrument(font, program, name) for font in FONTS for program, name in PROGRAMS)


class RenderError(Exception):
    pass


def missing_fonts():
    """The fonts whose file is not installed."""
    return [font for font in FONTS if not font.path.is_file()]


def fluidsynth(font, midi_path, wav_path):
    """Renders a MIDI file with fluidsynth at RATE, reverb and chorus off, as 32-bit float stereo."""
    command = ["fluidsynth", "-n", "-i", "-q", "-R", "0", "-C", "0", "-r", str(RATE), "-g", str(FLUIDSYNTH_GAIN),
               "-O", "float", "-F", str(wav_path), str(font.path), str(midi_path)]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0 or not Path(wav_path).is_file():
        raise RenderError(f"fluidsynth failed on {midi_path}: {result.stderr.strip() or result.stdout.strip()}")


def read_mono(path):
    """(float32 mono samples, rate): the mean of the channels."""
    with warnings.catch_warnings():  # fluidsynth writes chunks that scipy skips, with a warning
        warnings.simplefilter("ignore", wavfile.WavFileWarning)
        rate, samples = wavfile.read(path)
    samples = np.asarray(samples, dtype=np.float32)
    if samples.ndim == 2:
        samples = samples.mean(axis=1)
    return samples, rate


def level_to_peak(samples, peak_dbfs=PEAK_DBFS):
    """The samples scaled so that their peak lies at peak_dbfs; silence stays silent."""
    peak = float(np.max(np.abs(samples))) if samples.size else 0.0
    if peak == 0.0:
        return samples
    return (samples * (10.0 ** (peak_dbfs / 20.0) / peak)).astype(np.float32)


def fit_length(samples, frames):
    """Cut or padded with silence to exactly `frames`."""
    if samples.size >= frames:
        return samples[:frames]
    return np.concatenate([samples, np.zeros(frames - samples.size, dtype=np.float32)])


def render_mono(font, midi_path, stereo_path, frames):
    """The line rendered, mixed to mono, leveled and fitted to `frames`; the stereo file is removed."""
    fluidsynth(font, midi_path, stereo_path)
    samples, rate = read_mono(stereo_path)
    Path(stereo_path).unlink()
    if rate != RATE:
        raise RenderError(f"fluidsynth wrote {rate} Hz instead of {RATE} Hz")
    return level_to_peak(fit_length(samples, frames))
