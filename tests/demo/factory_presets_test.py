#!/usr/bin/python3
"""The report's factory presets section, written by the report's own code with
the built plug-in, vorel-host and vorel-score: every factory preset the
plug-in's discovery reports is rendered on the sawtooth through preset-load,
and the recipes' presets on their test signals; each render is as long as its
input and finite, and each picture and sound the section links to exists. The
manual's copy in the report finds every file it links to, but the editor's
pictures (they need a virtual display).

Usage: factory_presets_test.py --host VOREL_HOST --plugin VOREL_CLAP --score VOREL_SCORE --work DIR
"""
import argparse
import re
import shutil
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "demo"))
import numpy as np  # noqa: E402

import analysis  # noqa: E402
import make_report  # noqa: E402
import presets  # noqa: E402
import reference  # noqa: E402

FACTORY_FOLDER = Path(__file__).resolve().parents[2] / "plugins" / "vorel" / "presets" / "factory"
ARGS = None


class FactoryPresetsSection(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        out = Path(ARGS.work)
        shutil.rmtree(out, ignore_errors=True)
        (out / "pictures").mkdir(parents=True)
        tools = {"plugin": Path(ARGS.plugin), "host": Path(ARGS.host), "score": Path(ARGS.score)}
        make_report.score_signals(tools, out)
        make_report.write_reference_input(out)
        states, _ = make_report.write_states(tools, out)
        cls.factory = make_report.render_presets(tools, out, states, 2)
        presets.draw(out, states, cls.factory, lambda signal, length: make_report.read_track(out, signal, length))
        cls.out = out

    def test_every_factory_preset_is_listed(self):
        self.assertEqual(sorted(p.key for p in self.factory),
                         sorted(f.stem for f in FACTORY_FOLDER.glob("*.vorelpreset")))
        for preset in self.factory:
            with self.subTest(preset=preset.key):
                self.assertTrue(preset.name and preset.description and preset.tags)

    def test_every_render_is_whole_and_finite(self):
        renders = [(p.key, reference.NAME) for p in self.factory] + [(k, s) for s, k in presets.RECIPES]
        for key, signal in renders:
            with self.subTest(preset=key, signal=signal):
                samples, _ = analysis.read_mono(self.out / "input" / f"{presets.stem(signal)}.wav")
                output, _ = analysis.read_mono(self.out / presets.audio_name(key, signal))
                self.assertEqual(len(output), len(samples))
                self.assertTrue(np.isfinite(output).all())
                self.assertGreater(np.abs(output).max(), 0.01)

    def test_the_section_links_to_files_that_exist(self):
        links = re.findall(r"(?:src|href)='([^']+)'", presets.section(self.factory))
        self.assertGreater(len(links), 2 * len(self.factory))
        for link in links:
            with self.subTest(link=link):
                self.assertTrue((self.out / link).is_file())

    def test_the_manual_finds_what_it_links_to(self):
        missing = make_report.write_manual(self.out)
        editor = {f"pictures/{make_report.EDITOR_PICTURE}", f"pictures/{make_report.ANNOTATED_EDITOR_PICTURE}"}
        self.assertEqual(set(missing) - editor, set())
        self.assertTrue((self.out / make_report.MANUAL_FOLDER / "manual.md").is_file())


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for option in ("--host", "--plugin", "--score", "--work"):
        parser.add_argument(option, required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
