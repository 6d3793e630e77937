"""Block definitions: every block's BlockData (basic action, actor and inactive abilities) and the
shared pieces they name, written to content/definitions/blocks.json.

Each ability template of battle_units.py is one shared BlockAbility ("Ability.<template>"); a block
binds it at the index of its ability row, so the numbers come from that row (value1 to value3).
"""
import json
import os

import battle_units

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "definitions", "blocks.json")

BASIC_TYPE = {"Melee": "Melee", "Range": "Range", "Magic": "Magic", "Support": "Support", "Enemy": "Melee",
              "None": "None", "Trader": "None"}

# Callback numbers of a block's general callbacks.
WAVE_START, HP_MODIFIED, WAVE_END, AFTER_TURN_ACTION, BEFORE_BASIC_ACTION = 2, 5, 7, 15, 16


def when(index):
    return {"$type": "GeneralCallback", "index": index}


def passive(effects, conditions=None, update=None, on_off=False):
    p = {"_effects": effects}
    if conditions:
        p["_conditionSlots"] = conditions
    if update is not None:
        p["_updateTimes"] = [when(i) for i in update]
    if on_off:
        p["_evocationType"] = "OnOff"
    return p


def effect(piece, params=None):
    e = {"Effect": piece}
    if params:
        e["Parameters"] = params
    return e


def condition(piece, params):
    return {"Content": piece, "Parameters": params}


def modifier(prop, kind, value):
    return effect({"$type": "AddPropertyModifier", "propertyType": prop, "modifierType": kind}, [value])


def after_hit(effect_id, values, cond=None, cond_values=None):
    e = {"$type": "AddAttackResultEffect", "_effect": effect_id, "_effectValues": values}
    if cond:
        e["_condition"] = cond
        e["_conditionValues"] = cond_values
    return effect(e, ["Value1", "Value2", "Value3"])


def status_hit(status):
    return after_hit({"$type": "AttackResultEffects.ApplyStatusEffect", "_statusEffect": status},
                     ["Value3", "Value1"], "ARE.Chance", ["Value2"])


def ability(passives=(), actives=()):
    a = {"$type": "BlockAbility"}
    if passives:
        a["_passives"] = list(passives)
    if actives:
        a["_actives"] = list(actives)
    return a


def active(action, params, interval="Value1", decorator=0, targets=0, self_only=False, around=None, sort=None):
    """An ability's own action on its own timer: a parallel slot, so it fires beside the basic action
    ("every {0} turns") instead of taking the basic action's turn."""
    a = {"Action": action, "Parameters": params, "Interval": interval, "Decorator": decorator, "IsParallel": True}
    if targets:
        a["AdditionalTargetCount"] = targets
    if self_only:
        a["isTargetSelf"] = True
    if around is not None:
        a.update({"useIndependantRange": True, "rangeType": "Around", "useBuiltInRange": True, "builtinRange": around})
    if sort:
        a["filterAndSortMode"] = {"_useSort": True, "_sortMethod": sort}
    return a


# Before every basic action a chance (value2) that it fires once more: the count is raised while
# the roll holds and lowered once it fails (double strike, double silver, a second heal).
ONE_MORE_ACTION = ability([passive([effect({"$type": "AddActionCount", "_type": "BasicAction"})],
                                   [condition({"$type": "Chance"}, ["Value2"])], [BEFORE_BASIC_ACTION], True)])

ABILITIES = {
    "atk_up": ability([passive([modifier("Attack", "Multiplier", "Value2")])]),
    "hp_up": ability([passive([modifier("MaxHP", "Multiplier", "Value2")])]),
    "dmg_red": ability([passive([modifier("DamageReduction", "Adder", "Value2")])]),
    "evasion": ability([passive([modifier("Evasion", "Adder", "Value2")])]),
    "range_up": ability([passive([modifier("Range", "Adder", "Value1")])]),
    "giant": ability([passive([modifier("MoreDamageToMelee", "Adder", "Value2")])]),
    "crit": ability([passive([after_hit("ARE.ExtraDamage", ["Value1"], "ARE.Chance", ["Value2"])])]),
    "double": ONE_MORE_ACTION,
    "lucky_coin": ONE_MORE_ACTION,
    # The ore's harvest doubles on a critical: the miner's lucky coin is its critical chance.
    "lucky_coin.ore": ability([passive([modifier("CriticalChance", "Adder", "Value2")])]),
    "lucky_coin.second": ONE_MORE_ACTION,
    "lifesteal": ability([passive([after_hit("ARE.LifeSteal", ["Value2"])])]),
    "pierce": ability([passive([effect({"$type": "AddActionTargetCount", "_type": "BasicAction", "defaultValue": -1},
                                       ["Value1"])])]),
    "pierce.thrust": ability([passive([effect({"$type": "AddActionTargetCount", "_type": "BasicAction",
                                               "defaultValue": -1}, ["Value1"])])]),
    # Every shot is followed by value1 more arrows.
    "volley": ability([passive([effect({"$type": "AddActionCount", "_type": "BasicAction"}, ["Value1"])])]),
    # The bolt bounces on to value1 more enemies.
    "chain": ability([passive([effect({"$type": "ShooterBoundCount", "projectile": "Projectile/MagicBolt"},
                                      ["Value1"])])]),
    "splash": ability([passive([after_hit("ARE.Splash", ["Value2"])])]),
    "burn": ability([passive([status_hit("SE.Burn")])]),
    "poison": ability([passive([status_hit("SE.Poison")])]),
    "freeze": ability([passive([status_hit("SE.Frozen")])]),
    "stun": ability([passive([status_hit("SE.Stun")])]),
    "bash": ability([passive([status_hit("SE.Stun")])]),
    "execute": ability([passive([modifier("Attack", "Multiplier", "Value2")],
                                [condition({"$type": "CompareHPRatio", "_method": "LessOrEqual"}, ["Value1"])],
                                [HP_MODIFIED], True)]),
    # The farm and the ore produce their attack value as silver: "silver produced +x%" raises it.
    "coin_up": ability([passive([modifier("Attack", "Multiplier", "Value2")])]),
    "coin_kill": ability([passive([after_hit("ARE.Silver", ["Value1"], "ARE.Kill", [])])]),
    "coin_kill.wave": ability([passive([effect({"$type": "AddMoney"}, ["Value1"])], update=[WAVE_END])]),
    "lucky_coin.bounty": ability([passive([after_hit("ARE.Silver", ["Value1"], "ARE.Chance", ["Value2"])])]),
    "heal": ability(actives=[active({"$type": "HealAlly", "_source": "TargetMaxHP"}, ["Value2"], around=1,
                                    targets=8)]),
    "aura_hp": ability(actives=[active({"$type": "HealAlly", "_source": "TargetMaxHP"}, ["Value2"], decorator=1,
                                       targets=8)]),
    "regen": ability(actives=[active({"$type": "HealAlly", "_source": "TargetMaxHP"}, ["Value2"], decorator=1,
                                     self_only=True)]),
    "cleanse": ability(actives=[active("Action.Cleanse", ["Value1"], around=1, targets=8)]),
    "shield": ability([passive([effect({"$type": "MyNamespace.ApplyShield", "_target": "Other", "_source": "One",
                                        "_multiplier": {"$type": "ValueBlockProperty", "_type": "MaxHP"}},
                                       ["Value2"])], update=[WAVE_START])]),
    "aura_atk": ability([passive([effect({"$type": "EnableAura"}), modifier("Attack", "Multiplier", "Value2")])]),
    "snow": ability([passive([effect({"$type": "BlizzardAddon"}, ["Value3", "Value2"]),
                              effect({"$type": "TryCastBlizzard"}, ["Value1", "Value2", "Value1"])],
                             update=[WAVE_START])]),
    # value1 the interval, value3 the wolf's block id.
    "summon_wolf": ability(actives=[active("Action.CallWolf", ["Value3"])]),
    "summon_wolf.dire": ability(actives=[active("Action.CallWolf", ["Value3"])]),
    "mine_count": ability([passive([effect({"$type": "AddActionCount", "_type": "BasicAction"}, ["Value1"])])]),
    # The blast range is read by the mine itself from the engineer's third ability row.
    "mine_range": ability(),
    # The mine damage opens on the mine (its own ability row); the engineer's slot holds nothing.
    "mine_dmg": ability(),
}
MINE_ABILITY = ability([passive([modifier("Attack", "Multiplier", "Value2")])])

PIECES = {
    "Motion.Squash": {"$type": "PivotUpdate"},
    "Motion.Pulse": {"$type": "ScaleMotion", "useBlockAnim": False},
    "Action.Melee": {"$type": "MeleeAttack", "_motion": "Motion.Squash"},
    "Action.Arrow": {"$type": "ShootProjectile", "projectile": "Projectile/Arrow", "_useCritical": True},
    "Action.MagicBolt": {"$type": "ShootProjectile", "projectile": "Projectile/MagicBolt", "_useCritical": True},
    "Action.Heal": {"$type": "HealAlly", "_motion": "Motion.Pulse"},
    "Action.Shield": {"$type": "ApplyShield", "_motion": "Motion.Pulse"},
    "Action.Farm": {"$type": "GainMoneyFromFarm"},
    "Action.Ore": {"$type": "GainMoneyFromOre"},
    "Action.LayMine": {"$type": "SummonBlock"},
    "Action.ExplodeMine": {"$type": "ExplodeMine"},
    "Action.Bite": {"$type": "Bite"},
    "Action.Swing": {"$type": "SwingAttack"},
    "Action.Cheer": {"$type": "SetAdditionalActionCount", "_target": "BasicAction"},
    "Action.SpeedUp": {"$type": "TickActionSlot", "_slot": "BasicAction"},
    "Action.CallWolf": {"$type": "SummonBlock"},
    "Action.MoveTrader": {"$type": "MoveTrader"},
    "Action.Cleanse": {"$type": "ShootProjectile", "projectile": "Projectile/Cleanse", "toAlly": True},
    "Projectile.Cleanse": {
        "$type": "ProjectileTemplate", "path": "Projectile/Cleanse", "sprite": "Projectile/magic_bolt",
        "movement": {"type": "Speedbase", "defaultSpeed": 6},
        "defaultEffects": [{"Effect": "ProjectileEffect.Cleanse", "Target": None, "Parameters": [], "Delay": 0}],
    },
    "ARE.Chance": {"$type": "AttackResultEffects.Chance"},
    "ARE.Kill": {"$type": "AttackResultEffects.Filter", "_flag": "Kill"},
    "ARE.ExtraDamage": {"$type": "AttackResultEffects.AdditionalDamage"},
    "ARE.LifeSteal": {"$type": "AttackResultEffects.LifeSteal"},
    "ARE.Silver": {"$type": "AttackResultEffects.MoneySteal"},
    "ARE.Splash": {"$type": "AttackResultEffects.Explode", "_rangeType": "Around", "_range": 1},
    "SE.Burn": {"$type": "StatusEffects.DamageOverTime", "id": "burn"},
    "SE.Poison": {"$type": "StatusEffects.DamageOverTime", "id": "poison"},
    "SE.Frozen": {"$type": "StatusEffects.Frozen", "id": "frozen"},
    "SE.Stun": {"$type": "StatusEffects.Stun", "id": "stun"},
}

# Basic action by role: (action, the numbers it gets, how it picks its target).
ROLE_ACTION = {
    "melee": ("Action.Melee", None, None),
    "tank": ("Action.Melee", None, None),
    "summon": ("Action.Melee", None, None),
    "range": ("Action.Arrow", None, None),
    "magic": ("Action.MagicBolt", None, None),
    "heal": ("Action.Heal", [1, 0, 0], "HPRatio"),  # the most wounded ally: hurt ones only
    "guard": ("Action.Shield", None, "Shield"),
    "coin": ("Action.Farm", None, None),
    "buff": ("Action.Cheer", [1, 0, 0], None),
    "mine": ("Action.LayMine", [1001, 0, 0], None),
}
BLOCK_ACTION = {
    30: ("Action.Ore", None, None),
    31: ("Action.SpeedUp", [1, 0, 0], None),
    33: ("Action.Swing", None, None),
    1000: ("Action.Bite", [1, 0, 0], None),
    1003: ("Action.Bite", [1, 0, 0], None),
    1001: ("Action.ExplodeMine", None, None),
    1002: ("Action.MoveTrader", None, None),
}
# Target filters of basic actions, by block id: a cheer goes to an ally not cheered yet, a speed-up to
# an ally whose next action a tick brings nearer.
NOT_CHEERED = [{"$type": "HasAdditionalActionCount", "_target": "BasicAction", "_mode": "Exclude"}]
BASIC_FILTERS = {8: NOT_CHEERED, 40: NOT_CHEERED,
                 31: [{"$type": "CanTickActionSlot", "_target": "BasicAction"}]}
# Built-in abilities of blocks outside the collection: the merchant's opening once it appears.
BUILT_IN = {1002: ["Ability.TraderOpening"]}
BUILT_IN_ABILITIES = {"Ability.TraderOpening": ability([passive([effect({"$type": "TraderProcess"})])])}


# Blocks whose basic action reads an ability template its own way: (block id, template) -> ability.
BLOCK_ABILITY = {(30, "lucky_coin"): "Ability.lucky_coin.ore"}


def ability_id(key, variant):
    return "Ability." + key + ("." + variant if variant else "")


def block(bid, btype, action, params, sort, abilities):
    b = {"$type": "BlockData", "id": bid, "basicAttackType": BASIC_TYPE[btype], "defaultAction": action}
    if params:
        b["basicActionParameters"] = params
    if sort:
        b["_filterAndSortMethod"] = {"_useSort": True, "_sortMethod": sort}
        if sort == "HPRatio":
            b["_filterAndSortMethod"]["_filters"] = [{"$type": "IsHurt"}]
    if bid in BASIC_FILTERS:
        b.setdefault("_filterAndSortMethod", {})["_filters"] = BASIC_FILTERS[bid]
    slots = [{"Index": i, "Ability": a} for i, a in enumerate(abilities)]
    slots += [{"Index": -1, "Ability": a} for a in BUILT_IN.get(bid, [])]
    if slots:
        b["actorAbilities"] = slots
    return b


def build_definitions():
    out = {"$comment": "Generated by tools/content_gen/battle.py (battle_definitions.py): do not edit by hand."}
    out.update(PIECES)
    used = set()
    blocks = []
    for (bid, btype, _rarity, en, _cn, role, *_rest, abilities) in battle_units.BLOCKS:
        action, params, sort = BLOCK_ACTION.get(bid, ROLE_ACTION[role])
        ids = []
        for (key, _v1, _v2, _v3, *variant) in abilities:
            aid = BLOCK_ABILITY.get((bid, key)) or ability_id(key, variant[0] if variant else None)
            used.add(aid)
            ids.append(aid)
        name = "Block." + en.replace(" ", "")
        out[name] = block(bid, btype, action, params, sort, ids)
        blocks.append(name)
    for (bid, btype, _rarity, en, *_rest) in sorted(battle_units.SPECIAL_BLOCKS):
        action, params, sort = BLOCK_ACTION.get(bid, (None, None, None))
        name = "Block." + en.replace(" ", "")
        out[name] = block(bid, btype, action, params, sort, ["Ability.MineDamage"] if bid == 1001 else [])
        blocks.append(name)
    out["Ability.MineDamage"] = MINE_ABILITY
    out.update(BUILT_IN_ABILITIES)
    for key, a in ABILITIES.items():
        aid = "Ability." + key
        if aid in used:
            out[aid] = a
    missing = sorted(used - set(out))
    if missing:
        raise SystemExit("abilities without a definition: " + ", ".join(missing))
    out["BlockDataList"] = {"$type": "BlockDataList", "blockDatas": blocks}
    with open(OUT, "w", encoding="utf-8") as f:
        json.dump(out, f, ensure_ascii=False, indent=1)
        f.write("\n")
