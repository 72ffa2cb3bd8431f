"""A copy of the editor's picture with numbered callouts on its parts, for the
manual.

The picture is taken through the plug-in's C ABI, which reports no positions
of the editor's items, so the callouts sit at fixed places of the layout. Every
part is anchored to the window's edges: the header, the body row (note readout,
shapes, canvas with its level strip), the controls card and the hint line keep
their distance from the top, the pitch panel and bypass from the right edge,
the grip from the bottom-right corner, and the canvas card spans from 260 px
to the right edge. From the minimum size (960 x 610) up, every
callout stays on its part.
"""
import matplotlib

matplotlib.use("Agg")
import matplotlib.image as mpimg  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402

CANVAS_LEFT = 260.0  # where the canvas card starts, in logical pixels


def _between_canvas_edges(share):
    """(fraction of the width, pixels): a point share of the way across the canvas card."""
    return (share, CANVAS_LEFT * (1.0 - share))


# (number, part, x, y): x and y as (fraction of the window's size, logical pixels).
CALLOUTS = (
    (1, "header", (0.0, 60.0), (0.0, 42.0)),
    (2, "view toggle", (0.0, 168.0), (0.0, 12.0)),
    (3, "pitch panel", (1.0, -352.0), (0.0, 42.0)),
    (4, "bypass", (1.0, -14.0), (0.0, 46.0)),
    (5, "note readout", (0.0, 140.0), (0.0, 112.0)),
    (6, "shapes", (0.0, 228.0), (0.0, 212.0)),
    (7, "canvas", _between_canvas_edges(0.45), (0.0, 110.0)),
    (8, "level bars", (0.0, 292.0), (0.0, 362.0)),
    (9, "knobs", (0.0, 30.0), (0.0, 440.0)),
    (10, "hint line", (0.0, 560.0), (0.0, 616.0)),
    (11, "resize grip", (1.0, -44.0), (1.0, -16.0)),
)
BADGE_COLOUR = "#ffd600"
BADGE_RADIUS = 11.0


def annotate(picture, annotated, scale=1.0):
    """Writes a copy of picture (the editor at the given scale factor) with
    the callouts and a key to them below."""
    image = mpimg.imread(str(picture))
    height, width = image.shape[:2]
    key_height = 36
    dpi = 100.0
    figure = plt.figure(figsize=(width / dpi, (height + key_height) / dpi), dpi=dpi)
    axis = figure.add_axes((0.0, key_height / (height + key_height), 1.0, height / (height + key_height)))
    axis.imshow(image, interpolation="none")
    axis.set_xlim(0, width)
    axis.set_ylim(height, 0)
    axis.axis("off")
    logical = (width / scale, height / scale)
    for number, _, x, y in CALLOUTS:
        px = (x[0] * logical[0] + x[1]) * scale
        py = (y[0] * logical[1] + y[1]) * scale
        axis.add_patch(plt.Circle((px, py), BADGE_RADIUS * scale, color=BADGE_COLOUR, ec="black", lw=1.0))
        axis.text(px, py, str(number), ha="center", va="center", fontsize=9 * scale, weight="bold",
                  color="black")
    key = "   ".join(f"{number} {part}" for number, part, _, _ in CALLOUTS)
    figure.text(0.01, key_height / 2 / (height + key_height), key, ha="left", va="center", fontsize=9,
                color="black")
    figure.savefig(annotated, dpi=dpi, facecolor="white")
    plt.close(figure)
