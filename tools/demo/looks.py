"""The harmonic shapes the demo renders, and the saved plug-in state of each."""
import json
import math
import struct
from dataclasses import dataclass

PLUGIN_VERSION = "0.3.0"
HARMONIC_COUNT = 32
EFFECTIVE_GAIN_LIMITS_DB = (-30.0, 18.0)

# Every parameter in its saved form at its default, by id. The plug-in writes
# them in this (byte) order.
DEFAULT_PARAMS = {
    "bends": {"bool": False},
    "between": {"f32": 0.0},
    "bypass": {"bool": False},
    "gate": {"f32": -42.0},
    "harmonics": {"i32": 24},
    "mix": {"f32": 100.0},
    "note": {"i32": 29},
    "odd-even": {"f32": 0.0},
    "output": {"f32": 0.0},
    "scale": {"string": "free"},
    "smooth": {"f32": 10.0},
    "snap": {"bool": True},
    "source": {"string": "audio"},
    "tilt": {"f32": 0.0},
    "width": {"f32": 20.0},
}
DEFAULT_EDITOR_SIZE = (1040, 650)


@dataclass(frozen=True)
class Look:
    key: str          # used in file names
    title: str        # shown on the pictures
    description: str
    gains: tuple      # the 32 drawn gains in dB, harmonic 1 first
    tilt: float = 0.0       # dB per octave of harmonic number
    odd_even: float = 0.0   # dB between odd and even harmonics
    harmonics: int = 24     # harmonics above this pass unchanged

    def effective_gain(self, k):
        """The gain the plug-in puts on harmonic k (1 = fundamental), in dB."""
        if k < 1 or k > min(self.harmonics, HARMONIC_COUNT):
            return 0.0
        odd_even_share = 0.5 if k % 2 == 1 else -0.5
        g = math.log2(k) * self.tilt + self.gains[k - 1] + odd_even_share * self.odd_even
        low, high = EFFECTIVE_GAIN_LIMITS_DB
        return min(high, max(low, g))

    def state_document(self, params=None):
        """The saved document; params: saved values by id that replace the look's own."""
        saved = dict(DEFAULT_PARAMS)
        saved["tilt"] = {"f32": float(self.tilt)}
        saved["odd-even"] = {"f32": float(self.odd_even)}
        saved["harmonics"] = {"i32": int(self.harmonics)}
        saved.update(params or {})
        fields = {
            "editor": compact({"size": list(DEFAULT_EDITOR_SIZE)}),
            "vorel-gains": compact([float(g) for g in self.gains]),
        }
        return compact({"version": PLUGIN_VERSION, "params": saved, "fields": fields})

    def state_blob(self, params=None):
        """The bytes the plug-in saves: 8-byte little-endian length, then the document."""
        document = self.state_document(params).encode("utf-8")
        return struct.pack("<Q", len(document)) + document


def compact(value):
    return json.dumps(value, separators=(",", ":"), sort_keys=True)


def drawn(gain_of_harmonic):
    return tuple(float(gain_of_harmonic(k)) for k in range(1, HARMONIC_COUNT + 1))


LOOKS = (
    Look("hollow", "HOLLOW", "-12 dB on harmonics 2 to 4",
         drawn(lambda k: -12.0 if 2 <= k <= 4 else 0.0)),
    Look("odd-only", "ODD ONLY", "0 dB on odd, -24 dB on even harmonics",
         drawn(lambda k: 0.0 if k % 2 == 1 else -24.0)),
    Look("dark-tilt", "DARK TILT", "Tilt -6 dB per octave of harmonic number, nothing drawn",
         drawn(lambda k: 0.0), tilt=-6.0),
)
