"""The harmonic shapes the demo renders, and the saved plug-in state of each."""
import json
import math
import struct
from dataclasses import dataclass

HARMONIC_COUNT = 32
EFFECTIVE_GAIN_LIMITS_DB = (-30.0, 18.0)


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

    def state_blob(self, defaults, params=None):
        """The bytes of a saved state with this look drawn. defaults: the
        plug-in's own saved document at its defaults (read_state); params:
        saved values by id that replace the look's own."""
        own = {"tilt": {"f32": float(self.tilt)}, "odd-even": {"f32": float(self.odd_even)},
               "harmonics": {"i32": int(self.harmonics)}}
        return state_blob(defaults, {**own, **(params or {})}, self.gains)

    @staticmethod
    def from_state(key, title, description, document):
        """The look a saved document holds (its gains, tilt, odd/even and harmonics)."""
        params = document["params"]
        return Look(key, title, description, tuple(json.loads(document["fields"]["vorel-gains"])),
                    tilt=params["tilt"]["f32"], odd_even=params["odd-even"]["f32"],
                    harmonics=params["harmonics"]["i32"])


def state_blob(defaults, params, gains=None):
    """The bytes of a saved state: the plug-in's own document at its defaults
    (read_state) with the given saved values by id and, if given, the 32
    drawn gains."""
    saved = {**defaults["params"], **params}
    fields = dict(defaults["fields"])
    if gains is not None:
        fields["vorel-gains"] = compact([float(g) for g in gains])
    document = compact({"version": defaults["version"], "params": saved, "fields": fields}).encode("utf-8")
    return struct.pack("<Q", len(document)) + document


def read_state(blob):
    """The document of a saved state: an 8-byte little-endian length, then JSON."""
    if len(blob) < 8 or struct.unpack_from("<Q", blob)[0] != len(blob) - 8:
        raise ValueError("not a saved state: its length does not match")
    return json.loads(blob[8:].decode("utf-8"))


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
