"""The demo report's pictures: spectrograms with the followed note drawn over
them, and the level of every harmonic before and after the plug-in."""
import textwrap

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import analysis  # noqa: E402
from looks import EFFECTIVE_GAIN_LIMITS_DB  # noqa: E402

TOP_HZ = 1000.0            # bass: the shaped harmonics of low notes lie below this
SPECTROGRAM_BLOCK = 4096   # about 85 ms at 48 kHz: resolves harmonics 43 Hz apart
SPECTRUM_FLOOR_DB = -100.0
TRACK_STEP = 240            # draw the track every 5 ms at 48 kHz
MARKED_GAIN_DB = 1.0        # harmonics moved less than this are not drawn
SPECTRUM_COLOURS = "gray"   # grey, so that the drawn lines stand out
CUT_COLOUR = "#00b0ff"
BOOST_COLOUR = "#ffab00"
NOTE_COLOUR = "#ff1744"
INPUT_COLOUR = "#9e9e9e"
OUTPUT_COLOUR = "#e53935"
CAPTION_WIDTH = 150          # characters per line of a chart's caption


def _draw_spectrogram(axis, samples, rate, title):
    with np.errstate(divide="ignore"):  # digital silence has no level
        axis.specgram(samples, NFFT=SPECTROGRAM_BLOCK, Fs=rate, noverlap=SPECTROGRAM_BLOCK - 512,
                      cmap=SPECTRUM_COLOURS, vmin=SPECTRUM_FLOOR_DB, vmax=-10.0, scale="dB",
                      mode="magnitude")
    axis.set_ylim(0.0, TOP_HZ)
    axis.set_ylabel("Hz")
    axis.set_title(title, fontsize=10, loc="left")


def _draw_track(axis, rate, voiced, note, look):
    index = np.arange(0, len(note), TRACK_STEP)
    t = index / rate
    followed = np.where(voiced[index], analysis.note_to_hz(note[index]), np.nan)
    axis.plot(t, followed, color=NOTE_COLOUR, linewidth=1.2, label="followed fundamental")
    if look is None:
        return
    bands = analysis.band_fundamental(voiced[index], note[index])
    for k in range(2, look.harmonics + 1):
        gain = look.effective_gain(k)
        if abs(gain) < MARKED_GAIN_DB:
            continue
        colour = CUT_COLOUR if gain < 0 else BOOST_COLOUR
        axis.plot(t, k * bands, color=colour, linewidth=1.0, linestyle=(0, (3, 2)),
                  alpha=min(1.0, 0.5 + abs(gain) / 24.0))


def spectrogram_figure(path, signal, rate, track, input_samples, outputs, looks):
    """One panel for the input and one per look's output, sharing the time axis."""
    voiced, note = track
    figure, axes = plt.subplots(len(outputs) + 1, 1, figsize=(11, 2.6 * (len(outputs) + 1)),
                                sharex=True, constrained_layout=True)
    _draw_spectrogram(axes[0], input_samples, rate, f"{signal}: input")
    _draw_track(axes[0], rate, voiced, note, None)
    for axis, output, look in zip(axes[1:], outputs, looks):
        _draw_spectrogram(axis, output, rate, f"{signal}: {look.title} ({look.description})")
        _draw_track(axis, rate, voiced, note, look)
    axes[-1].set_xlabel("seconds")
    handles = [plt.Line2D([], [], color=NOTE_COLOUR, label="followed fundamental"),
               plt.Line2D([], [], color=CUT_COLOUR, linestyle="--", label="cut harmonic"),
               plt.Line2D([], [], color=BOOST_COLOUR, linestyle="--", label="boosted harmonic")]
    axes[0].legend(handles=handles, loc="upper right", fontsize=8)
    figure.savefig(path, dpi=90)
    plt.close(figure)


def marks_note(band_width):
    """What the marks on the harmonic charts mean; band_width in percent of the harmonic spacing."""
    return (f"Marks: input level + the gain the shape puts on the harmonic. Each band is "
            f"{band_width:g} % of the harmonic spacing wide, so a harmonic also takes part "
            f"of its neighbours' gains: where they all cut, it is cut a dB or two more than its own gain.")


def harmonics_figure(path, signal, levels_in, levels_out, looks, method, band_width):
    """Per look: input and output level of each harmonic, and where the drawn
    shape should have put the output; method says how the levels were measured,
    band_width is the bands' width in percent."""
    count = len(levels_in)
    k = np.arange(1, count + 1)
    figure, axes = plt.subplots(len(looks), 1, figsize=(11, 0.9 + 2.8 * len(looks)), sharex=True,
                                constrained_layout=True)
    caption = "\n".join(textwrap.wrap(f"{method} {marks_note(band_width)}", CAPTION_WIDTH))
    figure.suptitle(caption, x=0.01, ha="left", fontsize=9, color="#424242")
    for axis, look, out in zip(np.atleast_1d(axes), looks, levels_out):
        expected = levels_in + np.array([look.effective_gain(int(h)) for h in k])
        finite = np.concatenate([levels_in[np.isfinite(levels_in)], out[np.isfinite(out)]])
        bottom = np.floor(finite.min() / 10.0) * 10.0 - 10.0 if finite.size else -100.0
        # Bars rise from the bottom of the scale, so a cut reads as a shorter bar.
        axis.bar(k - 0.2, np.nan_to_num(levels_in - bottom), bottom=bottom, width=0.4,
                 color=INPUT_COLOUR, label="in")
        axis.bar(k + 0.2, np.nan_to_num(out - bottom), bottom=bottom, width=0.4,
                 color=OUTPUT_COLOUR, label="out")
        axis.plot(k, expected, linestyle="none", marker="_", markersize=12, color="black",
                  label="in + shaped gain")
        axis.set_ylim(bottom, 0.0)
        axis.set_ylabel("dBFS")
        axis.set_title(f"{signal}: {look.title} ({look.description})", fontsize=10, loc="left")
        axis.legend(loc="upper right", fontsize=8, ncol=3)
    np.atleast_1d(axes)[-1].set_xlabel("harmonic number")
    np.atleast_1d(axes)[-1].set_xticks(k)
    figure.savefig(path, dpi=90)
    plt.close(figure)


def no_note_figure(path, signal, followed):
    """In place of the harmonic levels: followed tells whether any note was followed at all."""
    steady_s = analysis.SETTLE_S + analysis.MIN_STEADY_S
    text = (f"{signal}: no followed note stayed voiced on one band fundamental for {steady_s:g} s, so no harmonic "
            f"was steady long enough to measure" if followed else
            f"{signal}: no note was followed, so there are no harmonics to measure")
    figure, axis = plt.subplots(figsize=(11, 2))
    axis.axis("off")
    axis.text(0.5, 0.5, text, ha="center", va="center", fontsize=12)
    figure.savefig(path, dpi=90)
    plt.close(figure)


def response_figure(path, title, description, levels_in, levels_out, signal):
    """One preset on a steady signal: the level of each harmonic in and out,
    and the change between them."""
    count = len(levels_in)
    k = np.arange(1, count + 1)
    figure, axis = plt.subplots(figsize=(11, 3.4), constrained_layout=True)
    finite = np.concatenate([levels_in[np.isfinite(levels_in)], levels_out[np.isfinite(levels_out)]])
    bottom = np.floor(finite.min() / 10.0) * 10.0 - 10.0 if finite.size else -100.0
    axis.bar(k - 0.2, np.nan_to_num(levels_in - bottom), bottom=bottom, width=0.4, color=INPUT_COLOUR, label="in")
    axis.bar(k + 0.2, np.nan_to_num(levels_out - bottom), bottom=bottom, width=0.4, color=OUTPUT_COLOUR,
             label="out")
    axis.set_ylim(bottom, 0.0)
    axis.set_ylabel("dBFS")
    axis.set_xlabel("harmonic number")
    axis.set_xticks(k)
    change = axis.twinx()
    change.axhline(0.0, color="#bdbdbd", linewidth=0.8)
    change.plot(k, levels_out - levels_in, color="black", marker="o", markersize=3, linewidth=1.2,
                label="change (out \u2212 in)")
    change.set_ylim(*EFFECTIVE_GAIN_LIMITS_DB)
    change.set_ylabel("change, dB")
    caption = "\n".join(textwrap.wrap(f"{title} on the {signal}: {description}", CAPTION_WIDTH))
    axis.set_title(caption, fontsize=9, loc="left")
    handles = axis.get_legend_handles_labels()[0] + change.get_legend_handles_labels()[0]
    axis.legend(handles=handles, loc="upper right", fontsize=8, ncol=3)
    figure.savefig(path, dpi=90)
    plt.close(figure)
