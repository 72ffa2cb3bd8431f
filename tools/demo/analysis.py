"""Audio, followed-note tracks and per-harmonic levels for the demo report."""
import numpy as np
from scipy.io import wavfile

LEVEL_FLOOR_DB = -120.0
BLOCK = 4096  # about 85 ms at 48 kHz: resolves harmonics 43 Hz apart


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


def steady_blocks(fundamental, length):
    """Start indices of half-overlapping blocks in which one fundamental is voiced throughout."""
    starts = []
    for start in range(0, length - BLOCK + 1, BLOCK // 2):
        block = fundamental[start:start + BLOCK]
        if np.all(np.isfinite(block)) and np.ptp(block) < 1e-6 * block[0]:
            starts.append(start)
    return starts


def harmonic_levels(samples, rate, fundamental, starts, count):
    """Level in dBFS of harmonics 1..count of the band fundamental, power-averaged
    over the given blocks (a sine of amplitude 1 reads 0 dB); NaN above Nyquist
    or without blocks."""
    levels = np.full(count, np.nan)
    if not starts:
        return levels
    window = np.hanning(BLOCK)
    n = np.arange(BLOCK)
    power = np.zeros(count)
    for start in starts:
        f0 = fundamental[start]
        frequencies = f0 * np.arange(1, count + 1)
        basis = np.exp(-2j * np.pi * np.outer(frequencies, n) / rate)
        amplitude = 2.0 * np.abs(basis @ (samples[start:start + BLOCK] * window)) / window.sum()
        power += np.where(frequencies < rate / 2, amplitude ** 2, np.nan)
    with np.errstate(divide="ignore"):
        levels = 10.0 * np.log10(power / len(starts))
    return np.maximum(levels, LEVEL_FLOOR_DB)
