#!/usr/bin/env python3
"""Tests of render_pictures.py on a small manifest, mapping and icon set made here."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "render_pictures.py")
sys.dont_write_bytecode = True  # no __pycache__ beside the sources
sys.path.insert(0, HERE)
import render_pictures  # noqa: E402

SQUARE = {"body": '<path fill="currentColor" d="M64 64h384v384H64z"/>', "width": 512, "height": 512}
PALETTE = {
    "rarity": {"common": "#5f7688", "rare": "#2e6bc6"},
    "tier": ["#c8d0d8", "#74d36f", "#4fb4ff", "#ffd23f"],
    "class": {"melee": "#c0473b"},
}


class Fixture(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="render_pictures_")
        self.manifest = {"size": [40, 40], "pixelsPerUnit": 100,
                         "textures": ["Unit/cha_a_00", "Unit/cha_a_01", "Tile/t", "UI/forgotten",
                                      {"key": "Sheet", "size": [20, 10], "sprites": ["Sheet_0"]}]}
        self.mapping = {"palette": PALETTE, "groups": [
            {"pattern": "Unit/cha_{name}_{tier}", "tiers": ["00", "01"], "style": "unit",
             "items": {"a": {"icon": "square", "tint": "#ffffff", "rarity": "rare"}}},
            {"pattern": "{name}", "style": "badge",
             "items": {"Tile/t": {"style": "tile", "class": "melee", "tier": 2},
                       "Sheet_0": {"shape": "circle", "tint": "#3f9a3f", "label": "+"}}}]}
        self.icons = {"icons": {"square": SQUARE}}
        self.write()

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self):
        for name, doc in (("manifest.json", self.manifest), ("mapping.json", self.mapping), ("icons.json", self.icons)):
            with open(self.path(name), "w", encoding="utf-8") as f:
                json.dump(doc, f)

    def run_tool(self, verb, out="out"):
        args = [sys.executable, TOOL, verb, "--manifest", self.path("manifest.json"), "--mapping",
                self.path("mapping.json"), "--icons", self.path("icons.json")]
        if verb == "render":
            args += ["--out", self.path(out), "--list", self.path(out + ".txt")]
        return subprocess.run(args, capture_output=True, text=True, check=False)


class MappingTest(Fixture):
    def test_groups_expand_into_keys_with_their_tier_index(self):
        entries = render_pictures.expand(self.mapping)
        self.assertEqual(sorted(entries), ["Sheet_0", "Tile/t", "Unit/cha_a_00", "Unit/cha_a_01"])
        self.assertEqual(entries["Unit/cha_a_01"]["tier"], 1)
        self.assertEqual(entries["Unit/cha_a_00"]["style"], "unit")
        self.assertEqual(entries["Tile/t"]["style"], "tile")

    def test_the_check_lists_forgotten_keys_unknown_icons_and_strays(self):
        self.mapping["groups"][0]["items"]["a"]["icon"] = "no-such-icon"
        self.mapping["groups"][1]["items"]["Stray/key"] = {"shape": "circle", "tint": "#000000"}
        self.write()
        done = self.run_tool("check")
        self.assertEqual(done.returncode, 1)
        for line in ("UI/forgotten: no picture mapped", "Unit/cha_a_00: no icon no-such-icon",
                     "Stray/key: mapped but not in the manifest"):
            self.assertIn(line, done.stderr)

    def test_a_name_mapped_twice_fails(self):
        self.mapping["groups"].append({"pattern": "Tile/{name}", "style": "panel", "items": {"t": {}}})
        self.write()
        done = self.run_tool("check")
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("Tile/t twice", done.stderr)


@unittest.skipUnless(shutil.which("rsvg-convert"), "rsvg-convert (librsvg2-bin) is not installed")
class RenderTest(Fixture):
    def png_size(self, rel):
        with open(os.path.join(self.path("out"), rel), "rb") as f:
            head = f.read(24)
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")

    def test_mapped_keys_render_at_their_size_and_forgotten_ones_are_listed(self):
        done = self.run_tool("render")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.png_size("Unit/cha_a_00.png"), (40, 40))
        self.assertEqual(self.png_size("Sheet_0.png"), (20, 10))
        self.assertFalse(os.path.exists(os.path.join(self.path("out"), "UI/forgotten.png")))
        self.assertIn("no picture mapped for UI/forgotten", done.stderr)
        with open(self.path("out.txt"), encoding="utf-8") as f:
            self.assertEqual(f.read().split(), ["Sheet_0.png", "Tile/t.png", "Unit/cha_a_00.png", "Unit/cha_a_01.png"])

    def test_the_same_inputs_give_the_same_bytes_and_tiers_differ(self):
        self.assertEqual(self.run_tool("render", "a").returncode, 0)
        self.assertEqual(self.run_tool("render", "b").returncode, 0)
        for rel in ("Unit/cha_a_00.png", "Unit/cha_a_01.png", "Tile/t.png", "Sheet_0.png"):
            with open(os.path.join(self.path("a"), rel), "rb") as a, open(os.path.join(self.path("b"), rel), "rb") as b:
                self.assertEqual(a.read(), b.read(), rel)
        with open(os.path.join(self.path("a"), "Unit/cha_a_00.png"), "rb") as t0, \
                open(os.path.join(self.path("a"), "Unit/cha_a_01.png"), "rb") as t1:
            self.assertNotEqual(t0.read(), t1.read())

    def test_unchanged_pictures_are_left_alone_and_dropped_ones_removed(self):
        self.assertEqual(self.run_tool("render").returncode, 0)
        kept = os.path.join(self.path("out"), "Unit/cha_a_00.png")
        os.utime(kept, (1, 1))
        self.mapping["groups"][1]["items"].pop("Sheet_0")
        self.write()
        done = self.run_tool("render")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(os.stat(kept).st_mtime, 1)
        self.assertFalse(os.path.exists(os.path.join(self.path("out"), "Sheet_0.png")))

    def test_an_unsafe_key_is_refused(self):
        self.manifest["textures"].append("../escape")
        self.mapping["groups"][1]["items"]["../escape"] = {"shape": "circle", "tint": "#000000"}
        self.write()
        done = self.run_tool("render")
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("unsafe key ../escape", done.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "escape.png")))


if __name__ == "__main__":
    unittest.main()
