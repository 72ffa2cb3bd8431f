"""Audio, followed-note tracks and per-harmonic levels for the demo report.

A harmonic's level is measured on whole steady notes: one window over each
stretch in which the plug-in's band fundamental stays put, evaluated at exactly
k times that fundamental. A window that long separates the steady partial from
its neighbours' leakage and from the sidebands of the signal's own modulation
(a few hertz away), so the change the plug-in makes to the partial is shown as
it is.
"""
import numpy as np
from scipy.io import wavfile

LEVEL_FLOOR_DB = -120.0
SETTLE_S = 0.1        # left out at the start of every steady note: the band gains settle with 20 ms
MIN_STEADY_S = 0.25   # shorter steady notes are not measured


def read_mono(path):
    """(float32 samples, sample rate); several channels are averaged."""
    rate, samples = wavfile.read(path)
    samples = np.asarray(samples, dtype=np.float32)
    if samples.ndim == 2:
        samples = samples.mean(axis=1)
    return samples, rate


def read_track(path):
    """(voiced as bools, followed note) for every sample, from vorel-score --tracks."""
    table = np.loadtxt(path, delimiter=",", skiprows=1, dtype=np.float64, ndmin=2)
    return table[:, 0] > 0.5, table[:, 1]


def note_to_hz(note):
    return 440.0 * np.power(2.0, (np.asarray(note, dtype=np.float64) - 69.0) / 12.0)


def band_fundamental(voiced, note, snap=True):
    """Where the plug-in places its bands: the followed note, snapped to a
    semitone (halves away from zero), in Hz; NaN where nothing is voiced."""
    placed = np.where(note >= 0, np.floor(note + 0.5), np.ceil(note - 0.5)) if snap else note
    return np.where(voiced, note_to_hz(placed), np.nan)


def steady_notes(fundamental, rate):
    """(start, end, fundamental in Hz) of every run of samples with one voiced
    band fundamental, without its first SETTLE_S; runs shorter than
    MIN_STEADY_S after that are left out."""
    fundamental = np.asarray(fundamental, dtype=np.float64)
    finite = np.isfinite(fundamental)
    # A run starts wherever the fundamental appears or changes.
    changed = np.ones(len(fundamental), dtype=bool)
    changed[1:] = ~(finite[1:] & finite[:-1] & (fundamental[1:] == fundamental[:-1]))
    starts = np.flatnonzero(changed)
    ends = np.append(starts[1:], len(fundamental))
    settle = int(round(SETTLE_S * rate))
    shortest = int(round(MIN_STEADY_S * rate))
    notes = []
    for start, end in zip(starts, ends):
        if finite[start] and end - (start + settle) >= shortest:
            notes.append((int(start + settle), int(end), float(fundamental[start])))
    return notes


def harmonic_levels(signals, rate, notes, count):
    """Level in dBFS of harmonics 1..count in each of the given signals (a sine
    of amplitude 1 reads 0 dB): on every steady note one Hann window over the
    whole note, evaluated at exactly k times its fundamental, and the powers
    averaged over the notes weighted by their length. NaN at or above Nyquist
    and where no note was measured. Returns one row per signal."""
    signals = [np.asarray(s, dtype=np.float64) for s in signals]
    power = np.zeros((len(signals), count))
    weight = np.zeros(count)
    for start, end, f0 in notes:
        length = end - start
        window = np.hanning(length)
        block = np.stack([s[start:end] for s in signals]) * window
        step = np.exp(-2j * np.pi * f0 * np.arange(length) / rate)
        basis = np.ones(length, dtype=np.complex128)
        for k in range(1, count + 1):
            basis *= step  # exp(-2 pi i k f0 n / rate)
            if k * f0 >= rate / 2:
                break
            amplitude = 2.0 * np.abs(block @ basis) / window.sum()
            power[:, k - 1] += length * amplitude ** 2
            weight[k - 1] += length
    with np.errstate(divide="ignore", invalid="ignore"):
        levels = 10.0 * np.log10(power / weight)
    levels[:, weight == 0] = np.nan
    return np.where(np.isnan(levels), np.nan, np.maximum(levels, LEVEL_FLOOR_DB))


def describe(notes, rate):
    """How the levels of harmonic_levels were measured, for a chart."""
    seconds = sum(end - start for start, end, _ in notes) / rate
    count = f"{len(notes)} steady note" + ("s" if len(notes) != 1 else "")
    return (f"Level of each harmonic at exactly k \u00d7 the band fundamental, one Hann window over each "
            f"steady note ({count}, {seconds:.1f} s; the first {SETTLE_S * 1000:.0f} ms of each left out). "
            f"Where the sound is modulated, part of a harmonic's energy lies in sidebands a few hertz away, "
            f"which this leaves out and the bands cut less.")
