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
from table_writer import write_table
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
    ("snow", "Snowstorm", "暴风雪", "Calls a snowstorm that strikes every enemy each turn for {2} turns.", "召唤暴风雪，在{2}回合内每回合打击所有敌人。"),
    ("volley", "Volley", "齐射", "Fires {0} extra arrows.", "额外发射{0}支箭。"),
    ("bash", "Shield Bash", "盾击", "{1}% chance to push the target back one tile.", "{1}%的概率将目标击退一格。"),
    ("regen", "Regeneration", "再生", "Restores {1}% of max HP every turn.", "每回合恢复{1}%最大生命值。"),
    ("execute", "Execute", "处决", "Deals {1}% more damage to enemies below half HP.", "对生命值低于一半的敌人造成的伤害提高{1}%。"),
    ("summon_wolf", "Call of the Pack", "狼群召唤", "{1}% chance to call {0} wolves when a wave starts.",
     "波次开始时有{1}%的概率召唤{0}只狼。"),
    ("cleanse", "Purify", "净化", "Removes harmful effects from nearby allies every {0} turns.", "每{0}回合清除附近友军的负面效果。"),
]
TEMPLATE_INDEX = {k: i + 1 for i, (k, *_rest) in enumerate(ABILITY_TEMPLATES)}


def ability_text_ids(key):
    base = 520000 + TEMPLATE_INDEX[key] * 10
    return base, base + 1


# --------------------------------------------------------------------------
# Blocks. Rarity drives cost, merge growth and a stat multiplier; the role gives base stats and the description.
RARITY_COST = {"Common": 10, "Rare": 15, "Special": 20, "Legend": 30}
RARITY_MERGE = {"Common": 1.8, "Rare": 1.82, "Special": 1.85, "Legend": 1.9}
RARITY_STAT = {"Common": 1.0, "Rare": 1.25, "Special": 1.5, "Legend": 1.9}

# role -> (description eng, cn, hp, statType, statValue)
ROLES = {
    "melee": ("Strikes an enemy within {0} tiles every {1} turns.", "每{1}回合攻击{0}格内的一名敌人。",
              160, "Attack", 16),
    "tank": ("Holds the line and strikes an enemy within {0} tiles every {1} turns.",
             "坚守阵线，每{1}回合攻击{0}格内的一名敌人。", 260, "Attack", 9),
    "range": ("Shoots an enemy within {0} tiles every {1} turns.", "每{1}回合射击{0}格内的一名敌人。",
              90, "Attack", 14),
    "magic": ("Casts a spell on an enemy within {0} tiles every {1} turns.", "每{1}回合对{0}格内的一名敌人施放法术。",
              80, "Attack", 18),
    "coin": ("Produces silver every {1} turns.", "每{1}回合产出银币。", 120, "Coin", 3),
    "buff": ("Strengthens allies within {0} tiles every {1} turns.", "每{1}回合强化{0}格内的友军。", 140, "Buff", 10),
    "heal": ("Heals allies within {0} tiles every {1} turns.", "每{1}回合治疗{0}格内的友军。", 150, "Buff", 12),
    "guard": ("Shields allies within {0} tiles every {1} turns.", "每{1}回合为{0}格内的友军提供护盾。",
              220, "Buff", 8),
    "mine": ("Lays a mine on an empty tile every {1} turns.", "每{1}回合在空地上布置一枚地雷。", 120, "Attack", 30),
    "summon": ("Strikes an enemy within {0} tiles every {1} turns and calls wolves to fight.",
               "每{1}回合攻击{0}格内的一名敌人，并召唤狼群助战。", 200, "Attack", 18),
}

# id, type, rarity, eng, cn, role, rangeType, range, interval, (hp factor, stat factor), abilities
BLOCKS = [
    (1, "Melee", "Common", "Swordsman", "剑士", "melee", "Front", 1, 1, (1.0, 1.0),
     [("atk_up", 0, 0.1, 0), ("double", 0, 0.1, 0), ("crit", 2, 0.1, 0)]),
    (2, "Melee", "Common", "Spearman", "长枪兵", "melee", "Front", 2, 1, (0.9, 0.95),
     [("pierce", 2, 0, 0), ("atk_up", 0, 0.1, 0), ("range_up", 1, 0, 0)]),
    (3, "Melee", "Rare", "Heavy Infantry", "重装步兵", "tank", "Front", 1, 1, (1.0, 1.0),
     [("dmg_red", 0, 0.1, 0), ("hp_up", 0, 0.15, 0), ("bash", 0, 0.1, 0)]),
    (4, "Range", "Common", "Archer", "弓箭手", "range", "Front", 3, 1, (1.0, 1.0),
     [("atk_up", 0, 0.1, 0), ("range_up", 1, 0, 0), ("volley", 1, 0, 0)]),
    (5, "Range", "Common", "Crossbowman", "弩手", "range", "Front", 3, 2, (1.1, 1.6),
     [("crit", 2, 0.1, 0), ("pierce", 2, 0, 0), ("atk_up", 0, 0.12, 0)]),
    (6, "Range", "Rare", "Cannoneer", "炮手", "range", "Front", 3, 3, (1.3, 2.0),
     [("splash", 0, 0.5, 0), ("stun", 0, 0.1, 1), ("atk_up", 0, 0.12, 0)]),
    (7, "Support", "Common", "Farmer", "农夫", "coin", "Around", 1, 3, (1.0, 1.0),
     [("coin_up", 0, 0.2, 0), ("lucky_coin", 0, 0.1, 0), ("hp_up", 0, 0.2, 0)]),
    (8, "Support", "Rare", "Bard", "吟游诗人", "buff", "Around", 1, 1, (1.0, 1.0),
     [("aura_atk", 0, 0.1, 0), ("aura_hp", 0, 0.1, 0), ("evasion", 0, 0.1, 0)]),
    (9, "Support", "Rare", "Priest", "牧师", "heal", "Around", 1, 2, (1.0, 1.0),
     [("heal", 2, 0.1, 0), ("cleanse", 3, 0, 0), ("shield", 0, 0.1, 0)]),
    (10, "Magic", "Common", "Flame Wizard", "火焰法师", "magic", "Diamond", 2, 2, (1.0, 1.0),
     [("burn", 0, 0.25, 3), ("splash", 0, 0.3, 0), ("atk_up", 0, 0.1, 0)]),
    (11, "Magic", "Rare", "Lightning Wizard", "闪电法师", "magic", "Diamond", 2, 2, (0.95, 1.05),
     [("chain", 2, 0, 0), ("stun", 0, 0.1, 1), ("atk_up", 0, 0.12, 0)]),
    (12, "Magic", "Rare", "Ice Wizard", "冰霜法师", "magic", "Diamond", 2, 2, (1.0, 0.95),
     [("freeze", 0, 0.2, 2), ("splash", 0, 0.35, 0), ("snow", 0, 0.2, 3)]),
    (13, "Melee", "Rare", "Barbarian", "野蛮人", "melee", "Front", 1, 1, (1.1, 1.15),
     [("lifesteal", 0, 0.1, 0), ("double", 0, 0.15, 0), ("execute", 0, 0.3, 0)]),
    (14, "Range", "Rare", "Bounty Hunter", "赏金猎人", "range", "Front", 3, 1, (1.0, 1.0),
     [("coin_kill", 2, 0, 0), ("giant", 0, 0.2, 0), ("crit", 2, 0.15, 0)]),
    (15, "Melee", "Rare", "Mercenary", "佣兵", "melee", "Front", 1, 1, (1.0, 1.05),
     [("atk_up", 0, 0.12, 0), ("coin_kill", 1, 0, 0), ("double", 0, 0.15, 0)]),
    (16, "Support", "Special", "Shaman", "萨满", "heal", "Around", 1, 2, (1.0, 1.0),
     [("heal", 2, 0.12, 0), ("aura_atk", 0, 0.1, 0), ("regen", 0, 0.02, 0)]),
    (17, "Range", "Legend", "Sniper", "狙击手", "range", "Front", 5, 2, (0.9, 1.8),
     [("crit", 2.5, 0.2, 0), ("giant", 0, 0.3, 0), ("range_up", 1, 0, 0), ("execute", 0, 0.3, 0)]),
    (18, "Melee", "Special", "Royal Guard", "皇家卫兵", "tank", "Front", 1, 1, (1.1, 1.2),
     [("dmg_red", 0, 0.15, 0), ("regen", 0, 0.03, 0), ("bash", 0, 0.15, 0)]),
    (19, "Melee", "Common", "Varlet", "侍从", "melee", "Front", 1, 1, (1.1, 0.8),
     [("hp_up", 0, 0.1, 0), ("atk_up", 0, 0.1, 0), ("regen", 0, 0.02, 0)]),
    (20, "Melee", "Special", "Assassin", "刺客", "melee", "Front", 1, 1, (0.8, 1.3),
     [("crit", 3, 0.2, 0), ("evasion", 0, 0.15, 0), ("execute", 0, 0.4, 0)]),
    (21, "Melee", "Legend", "Werewolf", "狼人", "summon", "Front", 1, 1, (1.0, 1.0),
     [("summon_wolf", 1, 0.2, 0), ("lifesteal", 0, 0.15, 0), ("double", 0, 0.2, 0), ("summon_wolf", 2, 0.3, 0)]),
    (22, "Melee", "Rare", "Berserker", "狂战士", "melee", "Front", 1, 1, (1.15, 1.2),
     [("lifesteal", 0, 0.1, 0), ("atk_up", 0, 0.15, 0), ("giant", 0, 0.2, 0)]),
    (23, "Range", "Special", "Hawk Tamer", "驯鹰师", "range", "Front", 4, 1, (1.0, 1.0),
     [("volley", 1, 0, 0), ("poison", 0, 0.2, 3), ("range_up", 1, 0, 0)]),
    (24, "Support", "Rare", "Tin Golem", "锡铁魔像", "guard", "Around", 1, 2, (1.3, 1.0),
     [("shield", 0, 0.1, 0), ("dmg_red", 0, 0.15, 0), ("aura_hp", 0, 0.1, 0)]),
    (25, "Range", "Common", "Fisher Cat", "渔猫", "range", "Front", 2, 1, (1.1, 0.9),
     [("evasion", 0, 0.1, 0), ("poison", 0, 0.15, 2), ("atk_up", 0, 0.1, 0)]),
    (26, "Melee", "Common", "Militia", "民兵", "melee", "Front", 1, 1, (1.05, 0.9),
     [("hp_up", 0, 0.12, 0), ("bash", 0, 0.08, 0), ("atk_up", 0, 0.1, 0)]),
    (27, "Magic", "Special", "Alchemist", "炼金术士", "magic", "Diamond", 2, 2, (1.0, 1.0),
     [("poison", 0, 0.3, 3), ("splash", 0, 0.3, 0), ("execute", 0, 0.25, 0)]),
    (28, "Support", "Special", "Engineer", "工程师", "mine", "Cross", 1, 3, (1.0, 1.0),
     [("mine_dmg", 0, 0.2, 0), ("mine_count", 1, 0, 0), ("mine_range", 1, 0, 0)]),
    (29, "Range", "Special", "Bomber", "投弹手", "range", "Front", 3, 2, (1.1, 1.7),
     [("splash", 0, 0.5, 0), ("burn", 0, 0.2, 2), ("stun", 0, 0.1, 1)]),
    (30, "Support", "Common", "Miner", "矿工", "coin", "Around", 1, 3, (1.1, 1.0),
     [("coin_up", 0, 0.2, 0), ("coin_kill", 1, 0, 0), ("lucky_coin", 0, 0.1, 0)]),
    (31, "Support", "Rare", "Tailor", "裁缝", "buff", "Around", 1, 1, (1.0, 1.0),
     [("aura_hp", 0, 0.12, 0), ("shield", 0, 0.08, 0), ("aura_atk", 0, 0.06, 0)]),
    (32, "Range", "Rare", "Acrobat", "杂技演员", "range", "Front", 2, 1, (1.0, 1.0),
     [("evasion", 0, 0.2, 0), ("double", 0, 0.15, 0), ("crit", 2, 0.12, 0)]),
    (33, "Melee", "Legend", "Holy Knight", "圣骑士", "tank", "Cross", 1, 1, (1.1, 1.6),
     [("dmg_red", 0, 0.15, 0), ("aura_hp", 0, 0.1, 0), ("lifesteal", 0, 0.15, 0), ("stun", 0, 0.15, 1)]),
    (34, "Support", "Common", "Shield Bearer", "持盾者", "guard", "Around", 1, 2, (1.0, 1.0),
     [("shield", 0, 0.08, 0), ("dmg_red", 0, 0.1, 0), ("bash", 0, 0.08, 0)]),
    (35, "Range", "Rare", "Gambler", "赌徒", "range", "Front", 3, 1, (0.9, 1.1),
     [("crit", 3, 0.15, 0), ("lucky_coin", 0, 0.1, 0), ("double", 0, 0.15, 0)]),
    (36, "Magic", "Special", "Wind Wizard", "风之法师", "magic", "Diamond", 2, 2, (1.0, 1.0),
     [("bash", 0, 0.2, 0), ("splash", 0, 0.4, 0), ("evasion", 0, 0.15, 0)]),
    (37, "Magic", "Common", "Rock Wizard", "岩石法师", "magic", "Diamond", 2, 2, (1.2, 0.95),
     [("stun", 0, 0.12, 1), ("hp_up", 0, 0.15, 0), ("splash", 0, 0.3, 0)]),
    (38, "Magic", "Legend", "Light Wizard", "光明法师", "magic", "Diamond", 3, 2, (1.0, 1.0),
     [("chain", 2, 0, 0), ("heal", 3, 0.08, 0), ("splash", 0, 0.5, 0), ("atk_up", 0, 0.2, 0)]),
    (39, "Support", "Special", "Chef", "厨师", "heal", "Around", 1, 2, (1.0, 1.0),
     [("heal", 2, 0.1, 0), ("aura_hp", 0, 0.12, 0), ("lucky_coin", 0, 0.1, 0)]),
    (40, "Support", "Legend", "Aide", "副官", "buff", "Around", 2, 1, (1.0, 1.0),
     [("aura_atk", 0, 0.15, 0), ("aura_hp", 0, 0.15, 0), ("shield", 0, 0.12, 0), ("cleanse", 2, 0, 0)]),
]

# Blocks outside the collection: the werewolf's wolves, the engineer's mine and the travelling merchant.
SPECIAL_BLOCKS = [
    (1000, "Enemy", "Common", "Wolf", "狼", ("Bites an enemy within {0} tiles every {1} turns.", "每{1}回合撕咬{0}格内的一名敌人。"),
     120, "Attack", 14, 1.8, "Front", 1, 0, 1),
    (1003, "Enemy", "Rare", "Dire Wolf", "恐狼", ("Bites an enemy within {0} tiles every {1} turns.", "每{1}回合撕咬{0}格内的一名敌人。"),
     200, "Attack", 22, 1.85, "Front", 1, 0, 1),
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
    for (bid, btype, rarity, en, cn, role, rtype, rval, interval, (hf, sf), abilities) in BLOCKS:
        n, d = block_text_ids(bid)
        den, dcn, base_hp, stype, base_stat = ROLES[role]
        texts.add(n, en, cn)
        if rval == 1:
            den = den.replace("{0} tiles", "{0} tile")
        if interval == 1:
            den = den.replace("every {1} turns", "every turn")
            dcn = dcn.replace("每{1}回合", "每回合")
        texts.add(d, den, dcn)
        mult = RARITY_STAT[rarity]
        hp = int(round(base_hp * hf * mult))
        sval = max(1, int(round(base_stat * sf * mult)))
        ab_ids = []
        for slot, (tkey, v1, v2, v3) in enumerate(abilities, start=1):
            aid = bid * 10 + slot
            an, ad = ability_text_ids(tkey)
            ability_rows.append([aid, an, ad, float(v1), float(v2), float(v3)])
            ab_ids.append(aid)
        info_rows.append([bid, n, d, btype, rarity, hp, stype, sval, RARITY_MERGE[rarity], rtype, rval,
                          RARITY_COST[rarity], interval, ab_ids])
    for (bid, btype, rarity, en, cn, desc, hp, stype, sval, merge, rtype, rval, cost, interval) in sorted(SPECIAL_BLOCKS):
        n, d = block_text_ids(bid)
        texts.add(n, en, cn)
        den, dcn = desc
        if rval == 1:
            den = den.replace("{0} tiles", "{0} tile")
        if interval == 1:
            den = den.replace("every {1} turns", "every turn")
            dcn = dcn.replace("每{1}回合", "每回合")
        texts.add(d, den, dcn)
        info_rows.append([bid, n, d, btype, rarity, hp, stype, sval, merge, rtype, rval, cost, interval, []])
    write_table("BlockInfoData", ["id", "name", "desc", "type", "rarity", "hp", "statType", "statValue",
                                  "mergeValue", "rangeType", "rangeValue", "cost", "actionInterval", "ability"],
                info_rows)
    write_table("BlockAbilityData", ["id", "name", "desc", "value1", "value2", "value3"], ability_rows)
    return info_rows


# Collection levels: xp sums to the block xp cap (1587). Abilities open at levels 3, 4, 7 and 10, the
# rows the collection screens name: the level list shows slot 1 at row 4, slot 2 at row 7 and slot 3
# at row 10 (slot 0 at any other row), and the level-up popup slot 0 at row 3, slot 2 at row 7 and
# slot 3 at row 10.
BLOCK_LEVELS = [
    # level, statusBonus, techType, techValue, xp, price
    (1, 0.0, "None", 0, 0, 0),
    (2, 0.1, "StatusUp", 0.1, 3, 20),
    (3, 0.2, "AbilityUnlock", 1, 4, 50),
    (4, 0.3, "AbilityUnlock", 2, 10, 100),
    (5, 0.45, "MergeLevel", 1, 20, 250),
    (6, 0.6, "StatusUp", 0.3, 50, 500),
    (7, 0.8, "AbilityUnlock", 3, 100, 1000),
    (8, 1.0, "StatusUp", 0.4, 200, 2000),
    (9, 1.25, "StatusUp", 0.25, 300, 4000),
    (10, 1.5, "AbilityUnlock", 4, 400, 7000),
    (11, 2.0, "MergeLevel", 2, 500, 12000),
]


def build_block_levels():
    assert sum(r[4] for r in BLOCK_LEVELS) == 1587
    rows = [[lv, lv, float(sb), tt, float(tv), xp, price] for (lv, sb, tt, tv, xp, price) in BLOCK_LEVELS]
    write_table("BlockLevelData", ["id", "level", "statusBonus", "techType", "techValue", "xp", "price"], rows)
    return rows
