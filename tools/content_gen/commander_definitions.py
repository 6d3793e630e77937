"""Definitions of the commanders (skills), the equipment (options) and the artifacts (elements and
appear conditions), written as JSON under content/definitions/ from the same lists the tables
come from, so every table id has its definition.

Files:
  content/definitions/status_effects.json          status effects the artifacts and skills apply
  content/definitions/commanders/commanders.json   CommanderData of every commander
  content/definitions/commanders/equipment.json    Equipment of every item
  content/definitions/artifacts/artifacts.json     Artifact of every artifact and the ArtifactList
"""
import json
import os

from table_writer import ROOT
import battle_artifacts
import battle_commanders

DEF_DIR = os.path.join(ROOT, "content", "definitions")

ARROW = "Projectile/Arrow"
FALLING_BOLT = "Projectile/MagicBolt"

STATUS = {
    "StatusEffect.Frozen": {"$type": "StatusEffects.Frozen", "id": "Frozen"},
    "StatusEffect.Stun": {"$type": "StatusEffects.Stun", "id": "Stun"},
    "StatusEffect.Burn": {"$type": "StatusEffects.DamageOverTime", "id": "Burn"},
}


def write(rel, comment, doc):
    path = os.path.join(DEF_DIR, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"$comment": comment, **doc}, f, ensure_ascii=False, indent=1)
        f.write("\n")


# ---------------------------------------------------------------- commanders

def cs(kind, **fields):
    return {"$type": "CommanderSystem." + kind, **fields}


COMMANDER_CONDITIONS = {
    "Commanders.HasAlly": cs("HasAlly"),
    "Commanders.HasEnemy": cs("HasEnemy"),
    "Commanders.HasEmptyTile": cs("HasEmptyPossessionTile"),
    "Commanders.PrivateEquip": cs("CommanderPrivateEquip"),
}


def block_property(types, prop, value="Value2"):
    return cs("ModifyBlockProperty", _blockType=types, _propertyType=prop, _valueType=value)


# Active skills by commander: (conditions, effects); the numbers are the skill row's.
ACTIVE_SKILLS = {
    1: ([], [block_property("Melee", "Stat")]),
    2: (["Commanders.HasEnemy"], [cs("ShootProjectile", projectile=ARROW, useTargetCount=True,
                                     targetCount="Value3", weight="Value1", spawanStartPosition="Shooter",
                                     spawanPositionOffset=[0, 0.3, -1.2])]),
    3: (["Commanders.HasAlly"], [cs("RecoverBlockHp")]),
    4: (["Commanders.HasEnemy"], [cs("ApplyDamage", useWeight=True, weight="Value1")]),
    5: (["Commanders.HasEnemy"], [cs("ApplyStatusEffect", _statusEffect="StatusEffect.Frozen", duration="Value3")]),
    6: ([], [cs("AddSilver")]),
    7: (["Commanders.HasEmptyTile"], [cs("MakeBlockByDeck")]),
    8: ([], [cs("AddArtifact", useCount=True, count="Value1")]),
}

# Passive skills by commander: effects; the main value (entry 1) carries the tier growth.
PASSIVE_SKILLS = {
    1: [block_property("Melee", "HP")],
    2: [block_property("Range", "Stat")],
    3: [cs("ModifyHealFactor")],
    4: [block_property("Magic", "Stat")],
    5: [block_property("All", "Stat")],
    6: [cs("ModifyBlockPriceDiscount", _blockType="All")],
    7: [block_property(["Melee", "Range"], "Evasion")],
    8: [block_property("All", "HP")],
}

# Equipment options by item type: value1 of the option row is the share.
OPTION_EFFECTS = {
    "Sword": block_property("Melee", "Stat", "Value1"),
    "Bow": block_property("Range", "Stat", "Value1"),
    "Harp": block_property("Support", "HP", "Value1"),
    "Staff": block_property("Magic", "Stat", "Value1"),
    "Book": block_property("All", "HP", "Value1"),
}


def build_commander_definitions():
    ids = [c[0] for c in battle_commanders.COMMANDERS]
    assert set(ids) == set(ACTIVE_SKILLS) == set(PASSIVE_SKILLS), "every commander needs its skills"
    doc = dict(COMMANDER_CONDITIONS)
    for cid in ids:
        conditions, effects = ACTIVE_SKILLS[cid]
        doc[f"Commander.{cid}"] = {
            "$type": "CommanderData", "id": cid,
            "_active": {"_effectConditions": conditions, "_effects": effects},
            "_passive": {"_effects": PASSIVE_SKILLS[cid]},
        }
    write("commanders/commanders.json", "Every commander's active and passive skill", doc)

    doc = {}
    for t, effect in OPTION_EFFECTS.items():
        doc[f"EquipmentOption.{t}"] = effect
    doc["EquipmentOption.PrivateCooldown"] = cs("ModifyCommanderProperty", _propertyType="Cooldown")
    for eid in battle_commanders.equipment_ids():
        tier, type_index, variant = eid // 100, (eid // 10) % 10, eid % 10
        t = battle_commanders.ITEM_TYPES[type_index - 1]
        has_option = not (tier == 1 or (tier == 2 and variant == 1))
        has_private = tier >= 4
        doc[f"Equipment.{eid}"] = {
            "$type": "Equipment", "id": eid,
            "hasOption": has_option,
            "option": {"_effects": [f"EquipmentOption.{t}"]} if has_option else {},
            "hasPrivateOption": has_private,
            "privateOption": {"_effectConditions": ["Commanders.PrivateEquip"],
                              "_effects": ["EquipmentOption.PrivateCooldown"]} if has_private else {},
        }
    write("commanders/equipment.json", "Every equipment item's options", doc)


# ---------------------------------------------------------------- artifacts

def ar(kind, **fields):
    return {"$type": "ArtifactSystem." + kind, **fields}


def lasting(effects):
    """An element on while held: applied on acquisition and again on resume, scaled by the stack."""
    return {"_isEvaluateImmediate": True, "_isEvaluateOnLoad": True, "_evocationType": "OnOff", "_effects": effects}


def once(effects):
    """A one-off element: applied on each acquisition, never again on resume."""
    return {"_isEvaluateImmediate": True, "_evocationType": "Trigger", "_effects": effects}


def slot(effect, *selectors):
    return {"_effect": effect, "Parameters": list(selectors)}


def prop(types, kind):
    return ar("ModifyBlockProperty", _blockType=types, _propertyType=kind)


def env(kind, **fields):
    return ar("ModifyIngameEnvironmentVariable", _type=kind, **fields)


def gain(kind):
    return ar("AddIngameVariable", _type=kind)


def deck_has(block_type):
    return ar("DeckFilter", _mode="Type", type=block_type)


NOT_APPEAR = "Appear.Never"
APPEAR = {
    NOT_APPEAR: ar("NotAppear"),
    "Appear.BlockInField": ar("HasBlockInField"),
    "Appear.UnoccupiedTile": ar("HasUnoccupiedTile"),
}

# id: (elements, appear conditions, appear operation)
ARTIFACT_DEFS = {
    1: ([once([slot(gain("Silver"), "Value1")])], [NOT_APPEAR], "And"),
    2: ([lasting([slot(prop("Melee", "Attack"), "StackValue2")])], [deck_has("Melee")], "And"),
    3: ([lasting([slot(prop("Range", "Attack"), "StackValue2")])], [deck_has("Range")], "And"),
    4: ([lasting([slot(prop("Magic", "Attack"), "StackValue2")])], [deck_has("Magic")], "And"),
    5: ([lasting([slot(prop("Support", "HP"), "StackValue2")])], [deck_has("Support")], "And"),
    6: ([lasting([slot(prop("All", "HP"), "StackValue2")])], [], "And"),
    7: ([lasting([slot(prop("All", "Attack"), "StackValue2")])], [], "And"),
    8: ([lasting([slot(env("BlockDiscount"), "StackValue1")])], [], "And"),
    9: ([lasting([slot(env("SilverWeight"), "StackValue2")])], [], "And"),
    10: ([once([slot(ar("HealBlock"), "Value2")])], [ar("IsCastleDamaged"), "Appear.BlockInField"], "Or"),
    11: ([once([slot(ar("ResurrectBlock"), "Value1")])], [ar("CompareWave", _method="MoreOrEqual", _target=3)], "And"),
    12: ([once([slot(ar("BlockLevelUp", _target="AllAllies", sortMethod="Level", count=1), "Value1")])],
         ["Appear.BlockInField", ar("CompareMergeLevel", _method="LessOrEqual", _target=49)], "And"),
    13: ([once([slot(ar("AddBlock", isRandom=True, _levelMode="Parameter"), "Value1")])], ["Appear.UnoccupiedTile"], "And"),
    14: ([once([slot(gain("Gold"), "Value1")])], [NOT_APPEAR], "And"),
    15: ([once([slot(gain("Gem"), "Value1")])], [ar("GameModeFilter", _flag=["Stage", "Event"])], "And"),
    16: ([once([slot(gain("LootScore"), "Value1")])], [], "And"),
    17: ([once([slot(gain("BlessCount"), "Value1")])], [], "And"),
    18: ([once([slot(gain("TileOpen"), "Value1")])], [ar("HasEmptyLockedTile")], "And"),
    19: ([once([slot(ar("ApplyStatusEffect", _mode="AllEnemies", _statusEffect="StatusEffect.Frozen"), "Value1")])],
         [], "And"),
    20: ([once([slot(ar("ApplyStatusEffect", _mode="AllEnemies", _statusEffect="StatusEffect.Burn"),
                     "Value1", "Value3")])], [], "And"),
    21: ([once([slot(ar("ShieldToBlock", limitCount=True, target="All"), "Value2", "Value3")])],
         ["Appear.BlockInField"], "And"),
    22: ([lasting([slot(ar("AddAttackResultEffect", _flags="All", isEffectAllKindOfAttack=True,
                           _effect={"$type": "AttackResultEffects.LifeSteal"}, _parameters=["Value1"]),
                        "StackValue2")])], [], "And"),
    23: ([lasting([slot(prop("Melee", "DamageReduction"), "StackValue2")])], [deck_has("Melee")], "And"),
    24: ([lasting([slot(prop("Range", "Range"), "StackValue1")])], [deck_has("Range")], "And"),
    25: ([once([slot(ar("CallTrader"))])], [ar("IsTraderAppear", isAppear=False)], "And"),
    26: ([once([slot(ar("CooldownCommanderActive"), "Value2")])], [], "And"),
    27: ([once([slot(ar("DuplicateBlock"), "Value1")])], ["Appear.BlockInField", "Appear.UnoccupiedTile"], "And"),
    28: ([lasting([slot(env("BountyMultiplier"), "StackValue2")])], [], "And"),
    29: ([lasting([slot(env("HealMultiplier"), "StackValue2")])], [], "And"),
    30: ([once([slot(ar("GameClear"))])], [NOT_APPEAR], "And"),
    31: ([once([slot(ar("ShootProjectile", projectile=FALLING_BOLT), "Value1")])], ["Appear.BlockInField"], "And"),
    32: ([lasting([slot(env("ConditionedPriceDiscount", _conditionMethod="MoreOrEqual"), "Value1", "StackValue3")])],
         [ar("HasArtifacts", _targets=["Artifact.8"])], "And"),
}


def build_artifact_definitions():
    ids = [a[0] for a in battle_artifacts.ARTIFACTS]
    assert set(ids) == set(ARTIFACT_DEFS), "every artifact needs its definition"
    doc = dict(APPEAR)
    for aid in ids:
        elements, appear, operation = ARTIFACT_DEFS[aid]
        doc[f"Artifact.{aid}"] = {"$type": "Artifact", "id": aid, "_appearOperation": operation,
                                  "_appearConditions": appear, "_elements": elements}
    doc["ArtifactList"] = {"$type": "ArtifactList", "artifacts": [f"Artifact.{aid}" for aid in ids]}
    write("artifacts/artifacts.json", "Every artifact: its elements and when it may be offered", doc)


def build_definitions():
    write("status_effects.json", "Status effects the artifacts and commander skills apply", STATUS)
    build_commander_definitions()
    build_artifact_definitions()


if __name__ == "__main__":
    build_definitions()
