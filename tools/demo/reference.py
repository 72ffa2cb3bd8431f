"""A steady sawtooth played into the plug-in with its pitch source on a fixed
note: every harmonic is a steady partial exactly where the bands sit, so the
change the plug-in makes to each one can be read off directly. The report shows
it first; the test of the report's measurement renders it too."""
import numpy as np

NAME = "sawtooth"
NOTE = 29        # F1, the plug-in's default fixed note
SECONDS = 2.0
PEAK = 0.5


def fundamental_hz(note=NOTE):
    return 440.0 * 2.0 ** ((note - 69.0) / 12.0)


def sawtooth(rate, note=NOTE, seconds=SECONDS, tremolo_hz=0.0, tremolo_depth=0.0):
    """A band-limited sawtooth (every harmonic below Nyquist, harmonic k at
    1/k), float32, scaled to a peak of about PEAK; with a tremolo its level
    swings by tremolo_depth at tremolo_hz, which puts sidebands tremolo_hz
    either side of every harmonic."""
    t = np.arange(int(round(seconds * rate))) / rate
    f0 = fundamental_hz(note)
    turn = np.exp(2j * np.pi * f0 * t)
    partial = np.ones_like(turn)
    wave = np.zeros_like(t)
    k = 1
    while k * f0 < rate / 2:
        partial *= turn  # exp(2 pi i k f0 t)
        wave += partial.imag / k
        k += 1
    wave *= PEAK / (np.pi / 2.0)  # the sum of sin(kx)/k swings about +-pi/2 (a little more at the jump)
    wave *= 1.0 + tremolo_depth * np.sin(2.0 * np.pi * tremolo_hz * t)
    return wave.astype(np.float32)


def fixed_note_params(note=NOTE, width=None):
    """Saved parameter values that make the plug-in follow the fixed note
    (and, if given, set the band width in percent)."""
    params = {"source": {"string": "note"}, "note": {"i32": int(note)}}
    if width is not None:
        params["width"] = {"f32": float(width)}
    return params


def band_fundamental(length, note=NOTE):
    """The plug-in's band fundamental for every sample: the fixed note throughout."""
    return np.full(length, fundamental_hz(note))
