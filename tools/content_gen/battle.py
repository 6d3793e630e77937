"""Generates every battle-side table under content/tables/ and TextData.battle.csv, and the
commander, equipment and artifact definitions under content/definitions/.

Run: python3 tools/content_gen/battle.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from table_writer import Texts  # noqa: E402
import battle_units  # noqa: E402
import battle_commanders  # noqa: E402
import battle_artifacts  # noqa: E402
import battle_stages  # noqa: E402
import battle_check  # noqa: E402
import battle_definitions  # noqa: E402
import commander_definitions  # noqa: E402


def main():
    texts = Texts("TextData.battle", 500000, 599999)
    battle_units.build_blocks(texts)
    battle_units.build_block_levels()
    battle_commanders.build_commanders(texts)
    battle_artifacts.build_artifacts(texts)
    battle_stages.build_stages(texts)
    texts.write()
    battle_definitions.build_definitions()
    commander_definitions.build_definitions()
    errors = battle_check.check()
    if errors:
        print("\n".join(errors))
        raise SystemExit(1)


if __name__ == "__main__":
    main()
