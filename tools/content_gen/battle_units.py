"""Blocks, block abilities, block levels, commanders and commander equipment.

Text ids:
  500000 + block id * 10 (+0 name, +1 description)
  520000 + ability template * 10 (+0 name, +1 description)
  540000 + commander id * 10 (+0 name, +1 description)
  541000 / 542000 + skill id * 10 (active / passive: +0 name, +1 description)
  543000 + buff id * 10 (description)
  544000 + equipment id (name)
  546000 + option id * 10 (description)
"""
from battle_common import write_table
from battle_artifacts import ABILITY_KEYWORDS, with_keywords

# --------------------------------------------------------------------------
# Ability templates: key -> (index, name eng, name cn, desc eng, desc cn)
# {0} = value1, {1} = value2 x 100, {2} = value3
ABILITY_TEMPLATES = [
    ("atk_up", "Sharpened Arms", "精锐武装", "Attack +{1}%.", "攻击力+{1}%。"),
    ("hp_up", "Tough Body", "坚韧体魄", "Max HP +{1}%.", "最大生命值+{1}%。"),
    ("crit", "Critical Strike", "致命一击", "{1}% chance to deal {0}x damage.", "{1}%的概率造成{0}倍伤害。"),
    ("double", "Double Strike", "连击", "{1}% chance to attack twice.", "{1}%的概率连续攻击两次。"),
    ("dmg_red", "Iron Guard", "铁壁", "Takes {1}% less damage.", "受到的伤害降低{1}%。"),
    ("evasion", "Nimble", "灵巧", "{1}% chance to dodge an attack.", "{1}%的概率闪避攻击。"),
    ("lifesteal", "Bloodthirst", "嗜血", "Heals itself for {1}% of the damage dealt.", "按造成伤害的{1}%恢复自身生命值。"),
    ("pierce", "Piercing Shot", "穿透射击", "Shots pierce up to {0} enemies.", "射击最多可穿透{0}名敌人。"),
    ("range_up", "Eagle Eye", "鹰眼", "Range +{0}.", "射程+{0}。"),
    ("splash", "Splash", "溅射", "Deals {1}% of the damage to enemies next to the target.", "对目标周围的敌人造成{1}%的伤害。"),
    ("burn", "Ignite", "点燃", "{1}% chance to burn the target for {2} turns.", "{1}%的概率使目标燃烧{2}回合。"),
    ("freeze", "Frostbite", "冰冻", "{1}% chance to freeze the target for {2} turns.", "{1}%的概率冰冻目标{2}回合。"),
    ("poison", "Venom", "剧毒", "{1}% chance to poison the target for {2} turns.", "{1}%的概率使目标中毒{2}回合。"),
    ("stun", "Concussion", "震荡", "{1}% chance to stun the target for {2} turns.", "{1}%的概率眩晕目标{2}回合。"),
    ("heal", "Mend", "治愈", "Heals nearby allies for {1}% of their max HP every {0} turns.", "每{0}回合为附近友军恢复{1}%最大生命值。"),
    ("shield", "Aegis", "庇护", "Gives nearby allies a shield of {1}% of their max HP.", "为附近友军提供相当于其最大生命值{1}%的护盾。"),
    ("aura_atk", "War Song", "战歌", "Allies in range gain {1}% attack.", "范围内友军攻击力提高{1}%。"),
    ("aura_hp", "Rally", "鼓舞", "Allies in range gain {1}% max HP.", "范围内友军最大生命值提高{1}%。"),
    ("coin_up", "Bountiful Harvest", "丰收", "Silver produced +{1}%.", "产出的银币+{1}%。"),
    ("coin_kill", "Bounty", "赏金", "Gains {0} silver when a nearby enemy is defeated.", "附近敌人被击败时获得{0}银币。"),
    ("lucky_coin", "Lucky Coin", "幸运金币", "{1}% chance to produce double silver.", "{1}%的概率产出双倍银币。"),
    ("giant", "Giant Slayer", "屠巨者", "Deals {1}% more damage to enemies of a higher level.", "对等级更高的敌人造成的伤害提高{1}%。"),
    ("chain", "Chain Lightning", "连锁闪电", "Lightning jumps to {0} more enemies.", "闪电会额外弹射{0}名敌人。"),
    ("mine_count", "Minefield", "雷区", "Lays {0} extra mines.", "额外布置{0}枚地雷。"),
    ("mine_range", "Big Blast", "大爆炸", "Mine blast range +{0}.", "地雷爆炸范围+{0}。"),
    ("mine_dmg", "Black Powder", "黑火药", "Mine damage +{1}%.", "地雷伤害+{1}%。"),
    ("summon", "Mirror Image", "镜像", "{1}% chance to summon a copy of itself when a wave starts.", "波次开始时有{1}%的概率召唤一个自身的复制体。"),
    ("artifact", "Treasure Sense", "寻宝", "{1}% chance to find an artifact when a wave ends.", "波次结束时有{1}%的概率找到一件神器。"),
    ("snow", "Snowstorm", "暴风雪", "Calls a snowstorm that strikes every enemy each turn for {2} turns.", "召唤暴风雪，在{2}回合内每回合打击所有敌人。"),
    ("volley", "Volley", "齐射", "Fires {0} extra arrows.", "额外发射{0}支箭。"),
    ("bash", "Shield Bash", "盾击", "{1}% chance to push the target back one tile.", "{1}%的概率将目标击退一格。"),
    ("regen", "Regeneration", "再生", "Restores {1}% of max HP every turn.", "每回合恢复{1}%最大生命值。"),
    ("execute", "Execute", "处决", "Deals {1}% more damage to enemies below half HP.", "对生命值低于一半的敌人造成的伤害提高{1}%。"),
    ("cleanse", "Purify", "净化", "Removes harmful effects from nearby allies every {0} turns.", "每{0}回合清除附近友军的负面效果。"),
]
TEMPLATE_INDEX = {k: i + 1 for i, (k, *_rest) in enumerate(ABILITY_TEMPLATES)}


def ability_text_ids(key):
    base = 520000 + TEMPLATE_INDEX[key] * 10
    return base, base + 1


# --------------------------------------------------------------------------
# Blocks. Rarity drives cost and merge growth; abilities are (template, v1, v2, v3).
RARITY_COST = {"Common": 10, "Rare": 15, "Special": 20, "Legend": 30}
RARITY_MERGE = {"Common": 1.8, "Rare": 1.82, "Special": 1.85, "Legend": 1.9}

DESC = {
    "melee": ("Strikes an enemy within {0} tiles every {1} turns.", "每{1}回合攻击{0}格内的一名敌人。"),
    "tank": ("Holds the line and strikes an enemy within {0} tiles every {1} turns.", "坚守阵线，每{1}回合攻击{0}格内的一名敌人。"),
    "range": ("Shoots an enemy within {0} tiles every {1} turns.", "每{1}回合射击{0}格内的一名敌人。"),
    "magic": ("Casts a spell on an enemy within {0} tiles every {1} turns.", "每{1}回合对{0}格内的一名敌人施放法术。"),
    "coin": ("Produces silver every {1} turns.", "每{1}回合产出银币。"),
    "buff": ("Strengthens allies within {0} tiles every {1} turns.", "每{1}回合强化{0}格内的友军。"),
    "heal": ("Heals allies within {0} tiles every {1} turns.", "每{1}回合治疗{0}格内的友军。"),
    "mine": ("Lays a mine on an empty tile every {1} turns.", "每{1}回合在空地上布置一枚地雷。"),
    "summon": ("Casts a spell on an enemy within {0} tiles every {1} turns and can copy itself.", "每{1}回合对{0}格内的一名敌人施放法术，并能复制自身。"),
    "treasure": ("Shoots an enemy within {0} tiles every {1} turns and hunts for treasure.", "每{1}回合射击{0}格内的一名敌人，并搜寻宝藏。"),
}

# id, type, rarity, eng, cn, desc key, hp, statType, statValue, rangeType, range, interval, abilities
BLOCKS = [
    (1, "Melee", "Common", "Swordsman", "剑士", "melee", 160, "Attack", 16, "Front", 1, 1,
     [("atk_up", 0, 0.1, 0), ("double", 0, 0.1, 0)]),
    (2, "Melee", "Common", "Shield Guard", "盾卫", "tank", 260, "Attack", 9, "Front", 1, 1,
     [("dmg_red", 0, 0.1, 0), ("bash", 0, 0.1, 0)]),
    (3, "Melee", "Rare", "Spearman", "长枪兵", "melee", 190, "Attack", 20, "Front", 2, 1,
     [("atk_up", 0, 0.12, 0), ("pierce", 2, 0, 0), ("crit", 2, 0.15, 0)]),
    (4, "Range", "Common", "Archer", "弓箭手", "range", 90, "Attack", 14, "Front", 3, 1,
     [("atk_up", 0, 0.1, 0), ("range_up", 1, 0, 0)]),
    (5, "Range", "Common", "Crossbowman", "弩手", "range", 100, "Attack", 22, "Front", 3, 2,
     [("crit", 2, 0.1, 0), ("pierce", 2, 0, 0)]),
    (6, "Magic", "Common", "Apprentice Mage", "见习法师", "magic", 80, "Attack", 18, "Diamond", 2, 2,
     [("splash", 0, 0.3, 0), ("atk_up", 0, 0.1, 0)]),
    (7, "Support", "Common", "Farmer", "农夫", "coin", 120, "Coin", 3, "Around", 1, 3,
     [("coin_up", 0, 0.2, 0), ("lucky_coin", 0, 0.1, 0)]),
    (8, "Support", "Rare", "Tax Collector", "税务官", "coin", 130, "Coin", 5, "Around", 1, 3,
     [("coin_up", 0, 0.2, 0), ("coin_kill", 2, 0, 0), ("lucky_coin", 0, 0.15, 0)]),
    (9, "Support", "Rare", "Drummer", "鼓手", "buff", 140, "Buff", 10, "Around", 1, 1,
     [("aura_atk", 0, 0.1, 0), ("aura_hp", 0, 0.1, 0), ("hp_up", 0, 0.15, 0)]),
    (10, "Melee", "Rare", "Berserker", "狂战士", "melee", 200, "Attack", 24, "Front", 1, 1,
     [("lifesteal", 0, 0.1, 0), ("double", 0, 0.15, 0), ("execute", 0, 0.3, 0)]),
    (11, "Range", "Rare", "Hunter", "猎人", "range", 110, "Attack", 18, "Front", 4, 1,
     [("poison", 0, 0.2, 3), ("volley", 1, 0, 0), ("giant", 0, 0.2, 0)]),
    (12, "Magic", "Rare", "Fire Mage", "火焰法师", "magic", 90, "Attack", 24, "Diamond", 2, 2,
     [("burn", 0, 0.25, 3), ("splash", 0, 0.35, 0), ("atk_up", 0, 0.12, 0)]),
    (13, "Melee", "Special", "Knight", "骑士", "tank", 320, "Attack", 22, "Front", 1, 1,
     [("dmg_red", 0, 0.15, 0), ("regen", 0, 0.03, 0), ("bash", 0, 0.15, 0)]),
    (14, "Range", "Special", "Sniper", "狙击手", "range", 110, "Attack", 40, "Front", 5, 2,
     [("crit", 2.5, 0.2, 0), ("giant", 0, 0.3, 0), ("range_up", 1, 0, 0)]),
    (15, "Magic", "Special", "Frost Mage", "冰霜法师", "magic", 100, "Attack", 26, "Diamond", 2, 2,
     [("freeze", 0, 0.2, 2), ("splash", 0, 0.4, 0), ("snow", 0, 0.2, 3)]),
    (16, "Support", "Special", "Cleric", "牧师", "heal", 150, "Buff", 12, "Around", 1, 2,
     [("heal", 2, 0.1, 0), ("shield", 0, 0.1, 0), ("cleanse", 3, 0, 0)]),
    (17, "Melee", "Legend", "Paladin", "圣骑士", "tank", 400, "Attack", 32, "Cross", 1, 1,
     [("dmg_red", 0, 0.15, 0), ("aura_hp", 0, 0.1, 0), ("lifesteal", 0, 0.15, 0), ("stun", 0, 0.15, 1)]),
    (18, "Range", "Legend", "Dragon Archer", "龙弓射手", "range", 150, "Attack", 36, "Front", 5, 1,
     [("volley", 2, 0, 0), ("burn", 0, 0.2, 3), ("pierce", 3, 0, 0), ("crit", 2.5, 0.2, 0)]),
    (19, "Melee", "Common", "Footman", "步兵", "melee", 180, "Attack", 13, "Front", 1, 1,
     [("hp_up", 0, 0.1, 0), ("atk_up", 0, 0.1, 0)]),
    (20, "Magic", "Legend", "Archmage", "大法师", "magic", 130, "Attack", 34, "Diamond", 3, 2,
     [("chain", 2, 0, 0), ("stun", 0, 0.15, 1), ("splash", 0, 0.5, 0), ("atk_up", 0, 0.2, 0)]),
    (21, "Support", "Legend", "Saint", "圣者", "heal", 200, "Buff", 16, "Around", 2, 2,
     [("heal", 2, 0.15, 0), ("shield", 0, 0.15, 0), ("aura_atk", 0, 0.15, 0), ("cleanse", 2, 0, 0)]),
    (22, "Range", "Rare", "Cannoneer", "炮手", "range", 130, "Attack", 30, "Front", 3, 3,
     [("splash", 0, 0.5, 0), ("stun", 0, 0.1, 1), ("atk_up", 0, 0.12, 0)]),
    (23, "Magic", "Rare", "Alchemist", "炼金术士", "magic", 95, "Attack", 20, "Diamond", 2, 2,
     [("poison", 0, 0.3, 3), ("splash", 0, 0.3, 0), ("execute", 0, 0.25, 0)]),
    (24, "Support", "Common", "Banner Bearer", "旗手", "buff", 150, "Buff", 8, "Around", 1, 1,
     [("aura_atk", 0, 0.08, 0), ("aura_hp", 0, 0.08, 0)]),
    (28, "Magic", "Special", "Sapper", "工兵", "mine", 120, "Attack", 30, "Cross", 1, 3,
     [("mine_dmg", 0, 0.2, 0), ("mine_count", 1, 0, 0), ("mine_range", 1, 0, 0)]),
    (30, "Magic", "Rare", "Illusionist", "幻术师", "summon", 90, "Attack", 20, "Diamond", 2, 2,
     [("summon", 0, 0.1, 0), ("evasion", 0, 0.15, 0), ("summon", 0, 0.2, 0)]),
    (31, "Range", "Special", "Treasure Hunter", "寻宝猎人", "treasure", 110, "Attack", 20, "Front", 3, 1,
     [("artifact", 0, 0.1, 0), ("coin_kill", 3, 0, 0), ("artifact", 0, 0.2, 0)]),
    (39, "Support", "Legend", "Goldsmith", "金匠", "coin", 180, "Coin", 8, "Around", 1, 3,
     [("coin_up", 0, 0.3, 0), ("lucky_coin", 0, 0.2, 0), ("coin_kill", 3, 0, 0), ("aura_atk", 0, 0.1, 0)]),
]

# Blocks outside the collection: the mine laid by the sapper and the travelling merchant.
SPECIAL_BLOCKS = [
    (1001, "None", "Common", "Mine", "地雷", ("Explodes when an enemy comes within {0} tiles.", "敌人进入{0}格内时爆炸。"),
     60, "Attack", 40, 1.85, "Cross", 1, 0, 1),
    (1002, "Trader", "Common", "Travelling Merchant", "旅行商人",
     ("Sells artifacts between waves. Protect the merchant!", "在波次之间出售神器。请保护好商人！"),
     200, "Attack", 0, 1.5, "None", 0, 0, 1),
]


def block_text_ids(bid):
    return 500000 + bid * 10, 500000 + bid * 10 + 1


def build_blocks(texts):
    info_rows, ability_rows = [], []
    for key, name_en, name_cn, desc_en, desc_cn in ABILITY_TEMPLATES:
        n, d = ability_text_ids(key)
        texts.add(n, name_en, name_cn)
        kw = ABILITY_KEYWORDS.get(key, [])
        texts.add(d, with_keywords(desc_en, kw), with_keywords(desc_cn, kw))
    for (bid, btype, rarity, en, cn, dkey, hp, stype, sval, rtype, rval, interval, abilities) in BLOCKS:
        n, d = block_text_ids(bid)
        texts.add(n, en, cn)
        texts.add(d, *DESC[dkey])
        ab_ids = []
        for slot, (tkey, v1, v2, v3) in enumerate(abilities, start=1):
            aid = bid * 10 + slot
            an, ad = ability_text_ids(tkey)
            ability_rows.append([aid, an, ad, float(v1), float(v2), float(v3)])
            ab_ids.append(aid)
        info_rows.append([bid, n, d, btype, rarity, hp, stype, sval, RARITY_MERGE[rarity], rtype, rval,
                          RARITY_COST[rarity], interval, ab_ids])
    for (bid, btype, rarity, en, cn, desc, hp, stype, sval, merge, rtype, rval, cost, interval) in SPECIAL_BLOCKS:
        n, d = block_text_ids(bid)
        texts.add(n, en, cn)
        texts.add(d, *desc)
        info_rows.append([bid, n, d, btype, rarity, hp, stype, sval, merge, rtype, rval, cost, interval, []])
    write_table("BlockInfoData", ["id", "name", "desc", "type", "rarity", "hp", "statType", "statValue",
                                  "mergeValue", "rangeType", "rangeValue", "cost", "actionInterval", "ability"],
                info_rows)
    write_table("BlockAbilityData", ["id", "name", "desc", "value1", "value2", "value3"], ability_rows)
    return info_rows


# Collection levels: xp sums to the block xp cap (1587); abilities open at levels 1, 3, 6 and 9.
BLOCK_LEVELS = [
    # level, statusBonus, techType, techValue, xp, price
    (1, 0.0, "AbilityUnlock", 1, 0, 0),
    (2, 0.1, "StatusUp", 0.1, 3, 20),
    (3, 0.2, "AbilityUnlock", 2, 4, 50),
    (4, 0.3, "StatusUp", 0.1, 10, 100),
    (5, 0.45, "MergeLevel", 1, 20, 250),
    (6, 0.6, "AbilityUnlock", 3, 50, 500),
    (7, 0.8, "StatusUp", 0.2, 100, 1000),
    (8, 1.0, "StatusUp", 0.2, 200, 2000),
    (9, 1.25, "AbilityUnlock", 4, 300, 4000),
    (10, 1.5, "StatusUp", 0.25, 400, 7000),
    (11, 2.0, "MergeLevel", 2, 500, 12000),
]


def build_block_levels():
    assert sum(r[4] for r in BLOCK_LEVELS) == 1587
    rows = [[lv, lv, float(sb), tt, float(tv), xp, price] for (lv, sb, tt, tv, xp, price) in BLOCK_LEVELS]
    write_table("BlockLevelData", ["id", "level", "statusBonus", "techType", "techValue", "xp", "price"], rows)
    return rows
